/*
 * Checks the three descriptors of an @property rule in two stages. check_property_rule first walks
 * the declarations: single_token makes sure that "syntax" and "inherits" hold one suitable token,
 * and parse_syntax turns the syntax string into a list of alternatives. The initial value is only
 * remembered there, because its syntax may come later in the rule. After the loop,
 * matches_component tests that value against the alternatives, using split to cut it into items
 * and matches_type to judge one token. Problems leave through fail with a message and a source
 * offset, so a normal return means that the rule passed.
 */
#include "lib/css/property_rule.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/css/ascii.h"
#include "lib/css/color_syntax.h"
#include "lib/css/parse_error.h"

namespace vantle::css {
namespace {

// One alternative of a syntax string: a data type ("<length>") or a literal identifier, with its
// multiplier ('+' space-separated, '#' comma-separated, 0 for one value).
struct SyntaxComponent {
  std::string type;  // without the angle brackets; empty for a literal
  std::string literal;
  char multiplier = 0;
};

// Lower-case names that parse_syntax accepts between angle brackets. A name added here also needs
// a branch in matches_type, or the syntax string is accepted while no initial value can fit it.
constexpr std::array<std::string_view, 15> kDataTypes = {"angle",
                                                         "color",
                                                         "custom-ident",
                                                         "image",
                                                         "integer",
                                                         "length",
                                                         "length-percentage",
                                                         "number",
                                                         "percentage",
                                                         "resolution",
                                                         "string",
                                                         "time",
                                                         "transform-function",
                                                         "transform-list",
                                                         "url"};

// Bytes from 0x80 up count as name characters, so UTF-8 text passes without decoding. The cast
// matters where char is signed: such bytes are negative there and the comparison would fail.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The components of a syntax string; none when it is "*"; nullopt when it is not a valid one.
std::optional<std::vector<SyntaxComponent>> parse_syntax(std::string_view text) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
  };
  text = trim(text);
  // The universal syntax gives an empty vector, which check_property_rule tells apart from
  // nullopt. The star counts only as the whole string: in "<length> | *" it fails the identifier
  // test below.
  if (text == "*") return std::vector<SyntaxComponent>{};
  std::vector<SyntaxComponent> components;
  while (true) {
    std::size_t bar = text.find('|');
    std::string_view part = trim(text.substr(0, bar));
    SyntaxComponent component;
    // The multiplier has to touch its component: "<length>+" leaves "<length>", while "<length> +"
    // leaves a space at the end, which makes the part neither a type nor an identifier.
    if (!part.empty() && (part.back() == '+' || part.back() == '#')) {
      component.multiplier = part.back();
      part.remove_suffix(1);
    }
    if (part.size() > 2 && part.front() == '<' && part.back() == '>') {
      component.type = ascii_lower(part.substr(1, part.size() - 2));
      // Empty braces make a nullopt here, not an empty vector, so an unknown type is not mistaken
      // for "*".
      if (std::find(kDataTypes.begin(), kDataTypes.end(), component.type) == kDataTypes.end()) return {};
      if (component.type == "transform-list" && component.multiplier) return {};
    } else {
      // An empty part, as in "a || b" or after a trailing bar, ends here and makes the whole
      // string invalid.
      bool ident = !part.empty() && !(part[0] >= '0' && part[0] <= '9') &&
                   std::all_of(part.begin(), part.end(), is_name_char);
      if (!ident) return {};
      component.literal = std::string(part);
    }
    components.push_back(std::move(component));
    if (bar == std::string_view::npos) return components;
    text = text.substr(bar + 1);
  }
}

bool unit_in(const Value& token, std::initializer_list<std::string_view> units) {
  std::string unit = ascii_lower(token.text);
  return std::find(units.begin(), units.end(), unit) != units.end();
}

bool is_length_unit(const Value& token) {
  return unit_in(token, {"px",  "em",   "rem",  "ex",  "rex", "ch",  "rch", "cap", "rcap",  "ic",   "ric",
                         "lh",  "rlh",  "cm",   "mm",  "q",   "in",  "pt",  "pc",  "vw",    "vh",   "vi",
                         "vb",  "vmin", "vmax", "svw", "svh", "lvw", "lvh", "dvw", "dvh",   "svi",  "svb",
                         "lvi", "lvb",  "dvi",  "dvb", "cqw", "cqh", "cqi", "cqb", "cqmin", "cqmax"});
}

bool is_math_function(const Value& token) {
  static constexpr std::array<std::string_view, 7> kMath = {"calc",  "min", "max", "clamp",
                                                            "round", "mod", "abs"};
  return token.kind == ValueKind::Function &&
         std::find(kMath.begin(), kMath.end(), ascii_lower(token.text)) != kMath.end();
}

// Looks through nested functions too: in min(1px, calc(10% + 1px)) the percentage is a child of
// the inner calc, found by the recursive call.
bool holds_percentage(const Value& token) {
  return std::any_of(token.children.begin(), token.children.end(), [](const Value& child) {
    return child.kind == ValueKind::Percentage || holds_percentage(child);
  });
}

bool is_function(const Value& token, std::initializer_list<std::string_view> names) {
  if (token.kind != ValueKind::Function) return false;
  std::string name = ascii_lower(token.text);
  // The prefix is 8 characters long. With it gone, "-webkit-linear-gradient" is compared as
  // "linear-gradient"; other vendor prefixes stay on and do not match.
  if (name.starts_with("-webkit-")) name = name.substr(8);
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_transform_function(const Value& token) {
  return is_function(
      token, {"matrix",  "matrix3d", "translate", "translatex", "translatey", "translatez", "translate3d",
              "scale",   "scalex",   "scaley",    "scalez",     "scale3d",    "rotate",     "rotatex",
              "rotatey", "rotatez",  "rotate3d",  "skew",       "skewx",      "skewy",      "perspective"});
}

bool is_url(const Value& token) {
  return token.kind == ValueKind::Url || is_function(token, {"url"});
}

bool is_css_wide(std::string_view name) {
  for (std::string_view word : {"initial", "inherit", "unset", "revert", "revert-layer", "default"})
    if (ascii_iequals(name, word)) return true;
  return false;
}

// One value of a data type.
bool matches_type(const std::string& type, const Value& token) {
  // Math functions are not evaluated: one of them fits any of the numeric types below, whatever
  // its arguments add up to. Only "length" looks inside, to keep percentages out.
  bool math = is_math_function(token);
  bool length =
      token.kind == ValueKind::Number || (token.kind == ValueKind::Dimension && is_length_unit(token));
  if (type == "length") return length || (math && !holds_percentage(token));
  if (type == "percentage") return token.kind == ValueKind::Percentage || math;
  if (type == "length-percentage") return length || token.kind == ValueKind::Percentage || math;
  if (type == "number") return token.kind == ValueKind::Number || math;
  if (type == "integer") return (token.kind == ValueKind::Number && token.is_integer) || math;
  if (type == "angle")
    return (token.kind == ValueKind::Dimension && unit_in(token, {"deg", "grad", "rad", "turn"})) || math;
  if (type == "time") return (token.kind == ValueKind::Dimension && unit_in(token, {"s", "ms"})) || math;
  if (type == "resolution")
    return (token.kind == ValueKind::Dimension && unit_in(token, {"dpi", "dpcm", "dppx", "x"})) || math;
  if (type == "color") return is_color_value(token);
  if (type == "url") return is_url(token);
  if (type == "image")
    return is_url(token) || is_function(token, {"linear-gradient", "radial-gradient", "conic-gradient",
                                                "repeating-linear-gradient", "repeating-radial-gradient",
                                                "repeating-conic-gradient", "image-set", "cross-fade",
                                                "image", "element", "gradient"});
  if (type == "string") return token.kind == ValueKind::String;
  if (type == "custom-ident") return token.kind == ValueKind::Ident && !is_css_wide(token.text);
  if (type == "transform-function") return is_transform_function(token);
  // Of the names in kDataTypes only "transform-list" has no branch above; matches_component
  // handles it without calling this.
  return false;
}

// The value split into its items: at white space for '+' (and transform lists), at commas for '#'.
// Empty items (a trailing comma) make the split fail.
std::optional<std::vector<std::vector<const Value*>>> split(std::span<const Value> value, char separator) {
  // Starts with one open item, so an empty last item means an empty value or a separator at the
  // end. The items point into `value` and are valid only as long as its tokens.
  std::vector<std::vector<const Value*>> items(1);
  for (const Value& token : value) {
    bool space = token.kind == ValueKind::Whitespace;
    if ((separator == ' ' && space) || (separator == ',' && token.kind == ValueKind::Comma)) {
      // Leading and repeated white space is skipped, but a comma with nothing before it is an
      // error: "a,,b" fails at the second comma.
      if (items.back().empty()) {
        if (space) continue;
        return std::nullopt;
      }
      items.emplace_back();
    } else if (!space) {
      items.back().push_back(&token);
    }
  }
  if (items.back().empty()) {
    // White space at the end has opened an item that nothing filled, so it is dropped. With a
    // single item the value held no token at all, and that fails.
    if (separator == ' ' && items.size() > 1) {
      items.pop_back();
      return items;
    }
    return std::nullopt;
  }
  return items;
}

bool matches_component(const SyntaxComponent& component, std::span<const Value> value) {
  bool list = component.type == "transform-list";
  // A separator of 0 means that one value is expected. split still runs at white space then, which
  // drops the space around the value and refuses "1px 2px" for giving two items.
  char separator = component.multiplier == '#' ? ',' : (component.multiplier == '+' || list ? ' ' : 0);
  std::vector<std::vector<const Value*>> items;
  if (separator) {
    auto split_items = split(value, separator);
    if (!split_items) return false;
    items = std::move(*split_items);
  } else {
    auto single = split(value, ' ');
    if (!single || single->size() != 1) return false;
    items = std::move(*single);
  }
  for (const auto& item : items) {
    // Two tokens in an item were not cut by the separator: "1px 2px, 3px" under '#' has the items
    // [1px 2px] and [3px] and fails on the first.
    if (item.size() != 1) return false;
    const Value& token = *item[0];
    if (list) {
      // "none" stands for the empty list, so it counts only as the sole item: "none rotate(1deg)"
      // fails.
      bool none = items.size() == 1 && token.kind == ValueKind::Ident && ascii_iequals(token.text, "none");
      if (!none && !is_transform_function(token)) return false;
    } else if (component.type.empty()) {
      if (token.kind != ValueKind::Ident || token.text != component.literal) return false;
    } else if (!matches_type(component.type, token)) {
      return false;
    }
  }
  return true;
}

// A descriptor value of one token that `fits`: "Unexpected token" at the first token when it does not,
// or at the first extra one, where the white space before it began.
template <typename Fits>
const Value& single_token(const Declaration& declaration, uint32_t end, Fits fits) {
  std::span<const Value> value = declaration.value;
  if (value.empty()) fail("Unexpected end of input", end);
  if (!fits(value[0])) fail("Unexpected token " + describe_token(value[0]), value[0].offset);
  if (value.size() > 1) {
    // Picks the token that is too many: index 2 for [a, space, b], index 1 for [a, b] and for [a,
    // space], where the white space itself is reported.
    std::size_t extra = value[1].kind == ValueKind::Whitespace && value.size() > 2 ? 2 : 1;
    fail("Unexpected token " + describe_token(value[extra]), value[0].end_offset);
  }
  if (declaration.important) fail("Unexpected token Delim('!')", value[0].end_offset);
  return value[0];
}

}  // namespace

void check_property_rule(const Rule& rule, uint32_t block_end) {
  std::optional<std::vector<SyntaxComponent>> syntax;
  const Declaration* initial_value = nullptr;
  bool inherits = false;
  for (const Declaration& declaration : rule.declarations) {
    uint32_t end = declaration.value.empty() ? block_end : declaration.value.back().end_offset;
    if (declaration.name == "syntax") {
      const Value& text =
          single_token(declaration, end, [](const Value& token) { return token.kind == ValueKind::String; });
      // A repeated descriptor replaces the earlier one, yet each "syntax" is checked, so an
      // invalid first one fails even when a valid one follows.
      syntax = parse_syntax(text.text);
      if (!syntax) fail("Invalid value", text.end_offset);
    } else if (declaration.name == "inherits") {
      single_token(declaration, end, [](const Value& token) {
        return token.kind == ValueKind::Ident &&
               (ascii_iequals(token.text, "true") || ascii_iequals(token.text, "false"));
      });
      // Only the presence of the descriptor counts from here on; true and false pass alike.
      inherits = true;
    } else if (declaration.name == "initial-value") {
      initial_value = &declaration;
    }
  }
  bool universal = syntax && syntax->empty();
  // Past this line `syntax` holds a value, and `initial_value` is set unless the syntax is
  // universal. The dereferences below depend on both.
  if (!syntax || !inherits || (!universal && !initial_value)) fail("Invalid @ rule body", block_end);
  if (universal) return;
  std::span<const Value> value = initial_value->value;
  if (value.empty()) fail("Unexpected end of input", block_end);
  bool fits = std::any_of(syntax->begin(), syntax->end(), [&](const SyntaxComponent& component) {
    return matches_component(component, value);
  });
  if (!fits) fail("Unexpected token " + describe_token(value.front()), value.front().offset);
}

}  // namespace vantle::css
