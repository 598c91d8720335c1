/*
 * Checks the value given to a media feature against the kind of value that feature takes, and
 * reports an error when they do not fit. The feature name is reduced to its base form and looked
 * up in a table to get a type, while the tokens are read as either one ratio or one single token.
 * That token, the type and the ratio flag then decide the outcome. Nothing is changed or returned:
 * a value that fits simply lets the call finish, and the code after each fail() relies on it not
 * returning.
 */
#include "lib/css/media_feature_values.h"

#include <algorithm>
#include <array>
#include <string>

#include "lib/css/ascii.h"
#include "lib/css/parse_error.h"

namespace vantle::css {
namespace {

// Any stands for a feature that is not in the table, whose value type is therefore not checked.
enum class FeatureType : uint8_t { Any, Length, Ratio, Resolution, Integer, Boolean, Ident, Number };

struct KnownFeature {
  std::string_view name;
  FeatureType type;
};

// Names are stored without min- or max-, which type_of strips before the lookup. The array size is
// written out, so a new row needs the count raised as well.
constexpr std::array<KnownFeature, 35> kFeatures = {{
    {"width", FeatureType::Length},
    {"height", FeatureType::Length},
    {"device-width", FeatureType::Length},
    {"device-height", FeatureType::Length},
    {"aspect-ratio", FeatureType::Ratio},
    {"device-aspect-ratio", FeatureType::Ratio},
    {"resolution", FeatureType::Resolution},
    {"color", FeatureType::Integer},
    {"color-index", FeatureType::Integer},
    {"monochrome", FeatureType::Integer},
    {"grid", FeatureType::Boolean},
    {"orientation", FeatureType::Ident},
    {"scan", FeatureType::Ident},
    {"update", FeatureType::Ident},
    {"overflow-block", FeatureType::Ident},
    {"overflow-inline", FeatureType::Ident},
    {"color-gamut", FeatureType::Ident},
    {"display-mode", FeatureType::Ident},
    {"hover", FeatureType::Ident},
    {"any-hover", FeatureType::Ident},
    {"pointer", FeatureType::Ident},
    {"any-pointer", FeatureType::Ident},
    {"scripting", FeatureType::Ident},
    {"forced-colors", FeatureType::Ident},
    {"inverted-colors", FeatureType::Ident},
    {"dynamic-range", FeatureType::Ident},
    {"video-dynamic-range", FeatureType::Ident},
    {"prefers-color-scheme", FeatureType::Ident},
    {"prefers-contrast", FeatureType::Ident},
    {"prefers-reduced-motion", FeatureType::Ident},
    {"prefers-reduced-transparency", FeatureType::Ident},
    {"prefers-reduced-data", FeatureType::Ident},
    {"-webkit-device-pixel-ratio", FeatureType::Number},
    {"-moz-device-pixel-ratio", FeatureType::Number},
    {"-webkit-transform-3d", FeatureType::Boolean},
}};

// Units are in lower case because matches() lowers the token's unit before searching; "PX" and "Q"
// are found as "px" and "q".
constexpr std::array<std::string_view, 43> kLengthUnits = {
    "px",  "em",   "rem",  "ex",  "rex", "ch",  "rch", "cap", "rcap",  "ic",   "ric",
    "lh",  "rlh",  "cm",   "mm",  "q",   "in",  "pt",  "pc",  "vw",    "vh",   "vi",
    "vb",  "vmin", "vmax", "svw", "svh", "lvw", "lvh", "dvw", "dvh",   "svi",  "svb",
    "lvi", "lvb",  "dvi",  "dvb", "cqw", "cqh", "cqi", "cqb", "cqmin", "cqmax"};

constexpr std::array<std::string_view, 4> kResolutionUnits = {"dpi", "dpcm", "dppx", "x"};

// A call to one of these is accepted by name alone, without looking at its arguments or the type
// of its result. env() is listed too, since its value is not known here.
constexpr std::array<std::string_view, 20> kMathFunctions = {
    "calc", "min", "max",  "clamp", "round", "mod",   "rem", "abs",  "sign",  "sin",
    "cos",  "tan", "asin", "acos",  "atan",  "atan2", "pow", "sqrt", "hypot", "env"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// "min-width" and "max-width" take the type of "width", "-webkit-min-device-pixel-ratio" and
// "min--moz-device-pixel-ratio" that of "-webkit-device-pixel-ratio" and "-moz-device-pixel-ratio".
FeatureType type_of(std::string_view name) {
  std::string plain(name);
  for (std::string_view range : {"min-", "max-"}) {
    if (name.starts_with(range)) {
      plain = name.substr(range.size());
      // One range prefix is removed at most: "min-max-width" becomes "max-width", which has no row
      // and so gets type Any.
      break;
    }
    for (std::string_view vendor : {"-webkit-"}) {
      if (name.starts_with(vendor) && name.substr(vendor.size()).starts_with(range))
        plain = std::string(vendor) + std::string(name.substr(vendor.size() + range.size()));
    }
  }
  for (const KnownFeature& feature : kFeatures)
    if (feature.name == plain) return feature.type;
  return FeatureType::Any;
}

bool is_math_function(const Value& token) {
  return token.kind == ValueKind::Function && contains(kMathFunctions, ascii_lower(token.text));
}

bool is_whitespace(const Value& token) {
  return token.kind == ValueKind::Whitespace;
}

// The result equals tokens.size() when only white space is left, so callers must test it before
// indexing.
std::size_t skip_whitespace(std::span<const Value> tokens, std::size_t i) {
  while (i < tokens.size() && is_whitespace(tokens[i])) ++i;
  return i;
}

// "a / b" from `i`: the index after it, or `i` when there is no ratio there.
std::size_t read_ratio(std::span<const Value> tokens, std::size_t i) {
  // Both sides must be plain numbers, so "calc(16) / 9" is no ratio. A match spans at least three
  // tokens, which keeps the returned index distinct from i: "16 / 9" with its spaces gives 5 from
  // 0.
  if (i >= tokens.size() || tokens[i].kind != ValueKind::Number) return i;
  std::size_t slash = skip_whitespace(tokens, i + 1);
  if (slash >= tokens.size() || tokens[slash].kind != ValueKind::Delim || tokens[slash].text != "/") return i;
  std::size_t second = skip_whitespace(tokens, slash + 1);
  if (second >= tokens.size() || tokens[second].kind != ValueKind::Number) return i;
  return second + 1;
}

bool matches(FeatureType type, const Value& token, bool ratio) {
  bool math = is_math_function(token);
  switch (type) {
    case FeatureType::Any:
      return true;
    case FeatureType::Length:
      // A number without a unit passes as a length, zero or not, whereas a resolution below needs
      // its unit.
      return math || token.kind == ValueKind::Number ||
             (token.kind == ValueKind::Dimension && contains(kLengthUnits, ascii_lower(token.text)));
    case FeatureType::Ratio:
      return ratio || math || token.kind == ValueKind::Number;
    case FeatureType::Resolution:
      return math ||
             (token.kind == ValueKind::Dimension && contains(kResolutionUnits, ascii_lower(token.text)));
    case FeatureType::Integer:
      return math || (token.kind == ValueKind::Number && token.is_integer);
    case FeatureType::Boolean:
      // Math functions are left out here, because only a literal 0 or 1 counts.
      return token.kind == ValueKind::Number && token.is_integer &&
             (token.int_value == 0 || token.int_value == 1);
    case FeatureType::Ident:
      // Only the token kind is tested; the keyword itself is not compared with those the feature
      // defines.
      return token.kind == ValueKind::Ident;
    case FeatureType::Number:
      return math || token.kind == ValueKind::Number;
  }
  return false;
}

}  // namespace

// White space before the value must already be removed, as the first token is taken to be the
// value. White space after it is skipped.
void check_media_feature_value(std::string_view name, std::span<const Value> value, uint32_t colon,
                               uint32_t block_end) {
  if (value.empty()) fail("Unexpected end of input", block_end);
  std::size_t end = read_ratio(value, 0);
  bool ratio = end > 0;
  // Without a ratio the value is exactly one token. This also keeps end at 1 or more, so value[end
  // - 1] is valid below.
  if (!ratio) end = 1;
  // For "600px 2" the message names the 2, but the position is the end of 600px, the last token
  // accepted.
  if (std::size_t extra = skip_whitespace(value, end); extra < value.size())
    fail("Unexpected token " + describe_token(value[extra]), value[end - 1].end_offset);
  const Value& token = value[0];
  bool value_like = ratio || is_math_function(token) || token.kind == ValueKind::Number ||
                    token.kind == ValueKind::Dimension || token.kind == ValueKind::Ident;
  FeatureType type = type_of(name);
  // This is the only test of the token's kind for a feature of type Any, as matches() accepts
  // everything for it. Length features skip it and get the "Invalid media query" error instead.
  if (!value_like && type != FeatureType::Length) fail("Unexpected token Colon", colon);
  // The position depends on the mismatch: "width: 2dppx" is reported at the colon, "width: red"
  // and "grid: 2" at the end of the block.
  if (!matches(type, token, ratio))
    fail("Invalid media query",
         type == FeatureType::Length && token.kind != ValueKind::Ident ? colon : block_end);
}

}  // namespace vantle::css
