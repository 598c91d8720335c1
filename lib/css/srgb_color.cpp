/*
 * Turns the text of one colour into sRGB channels from 0 to 1, or into an empty optional when the
 * text has another shape. parse_srgb_color picks the route from the text itself: a leading "#",
 * the word transparent, an opening parenthesis, or else a lookup in the sorted name table. The
 * routes end in srgb(), which clamps and rounds to 8-bit steps, so a parser may hand it a value
 * outside the range, such as an alpha of 2. Nothing is kept between calls.
 */
#include "lib/css/srgb_color.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lib/css/lower_value_scan.h"

namespace vantle::css {

namespace {

struct NamedColor {
  // Lower case, since the lookup lowers its input and then compares exactly.
  std::string_view name;
  // Packed as 0xRRGGBB; parse_srgb_color takes it apart with shifts of 16, 8 and 0 bits.
  std::uint32_t rgb;
};

// The named colours of CSS, sorted by name.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// Legacy sRGB colours hold eight bits per channel and for alpha.
WideColor srgb(float r, float g, float b, float alpha) {
  // Clamps first, then takes the nearest of 256 steps: 0.5 becomes 127.5, rounds to 128 and is
  // stored as 128/255, about 0.502. The same 8-bit colour thus gives the same floats whether it
  // was written in hex or as a function.
  auto byte = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255) / 255; };
  return WideColor{WideColor::Form::Predefined, "srgb", {byte(r), byte(g), byte(b)}, byte(alpha)};
}

// Returns -1 for a character that is no hex digit; parse_hex must test for that before it combines
// two digits.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<WideColor> parse_hex(std::string_view digits) {
  std::size_t n = digits.size();
  // Besides choosing the valid forms, this keeps the pair indexing below within bounds, as the
  // long forms have an even length.
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  std::vector<float> channels;
  std::size_t width = n <= 4 ? 1 : 2;
  for (std::size_t i = 0; i < n; i += width) {
    // With width 1 both indices name the same digit, which doubles it: "8" gives 8 * 16 + 8 = 136,
    // just as "88" does. With width 2 they name the two digits of a pair.
    int high = hex_digit(digits[i]), low = hex_digit(digits[i + width - 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels.push_back(static_cast<float>(high * 16 + low) / 255);
  }
  // A fourth channel exists only for 4 or 8 digits and is then alpha; otherwise the colour is
  // opaque.
  return srgb(channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1);
}

// A number, or a percentage scaled so that 100% is `percent_scale`.
std::optional<float> parse_number(std::string_view token, float percent_scale) {
  // std::from_chars accepts a leading minus but no plus, so the plus that CSS allows is removed
  // first.
  if (token.starts_with('+')) token.remove_prefix(1);
  float value = 0;
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // std::from_chars also reads "inf" and "nan" as floats; the finite test keeps them out of the
  // later arithmetic and clamping.
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  // What the number parse left unread is the unit. "50%" leaves "%" and with a scale of 255 gives
  // 127.5; "50px" leaves "px" and is refused.
  std::string_view unit = token.substr(static_cast<std::size_t>(end - token.data()));
  if (unit.empty()) return value;
  if (unit == "%") return value / 100 * percent_scale;
  return std::nullopt;
}

// Converts an angle to degrees by its suffix. The result is not wrapped: "2turn" gives 720, and
// parse_function brings it into range.
std::optional<float> parse_hue(std::string_view token) {
  // "grad" must be tried before "rad", because "100grad" ends in both: taken as "rad" it would
  // leave "100g", which parse_number refuses. Taken as "grad" it gives 100 * 0.9 = 90.
  for (auto [unit, degrees] :
       {std::pair<std::string_view, float>{"deg", 1}, {"turn", 360}, {"grad", 0.9f}, {"rad", 57.2957795f}}) {
    if (token.size() > unit.size() && equals_ascii_ci(token.substr(token.size() - unit.size()), unit)) {
      std::optional<float> value = parse_number(token.substr(0, token.size() - unit.size()), 1);
      if (value) return *value * degrees;
      return std::nullopt;
    }
  }
  // A number without an angle unit already counts as degrees.
  return parse_number(token, 1);
}

// The channels of rgb() or hsl(), in either the comma or the space syntax.
std::vector<std::string_view> channel_words(std::string_view args) {
  // The words are views into `args`, so they are valid only as long as that text is.
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i <= args.size(); ++i) {
    // One step past the end counts as a space, so that a word reaching the end of the text is
    // closed too.
    char c = i < args.size() ? args[i] : ' ';
    // A run of separators yields no empty words: "255, 0, 0" gives three words and "255 0 0 / 50%"
    // gives four, the last being alpha.
    bool separator = c == ' ' || c == ',' || c == '/' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    if (!separator && start == std::string_view::npos) start = i;
    if (separator && start != std::string_view::npos) {
      words.push_back(args.substr(start, i - start));
      start = std::string_view::npos;
    }
  }
  return words;
}

// Computes one channel from the hue; `n` is 0 for red, 8 for green and 4 for blue, and `h` must
// not be negative. For h = 120, s = 1, l = 0.5, green has k = 0, so the limited term is -1 and the
// result 0.5 + 0.5 = 1; red (k = 4) and blue (k = 8) have a term of 1 and give 0.
float hsl_channel(float n, float h, float s, float l) {
  float k = std::fmod(n + h / 30, 12.0f);
  float a = s * std::min(l, 1 - l);
  return l - a * std::max(-1.0f, std::min({k - 3, 9 - k, 1.0f}));
}

std::optional<WideColor> parse_function(std::string_view name, std::string_view args) {
  std::vector<std::string_view> words = channel_words(args);
  if (words.size() != 3 && words.size() != 4) return std::nullopt;
  // Alpha is a number or a percentage of 1, so "0.5" and "50%" agree; with three words it is 1.
  std::optional<float> alpha = words.size() == 4 ? parse_number(words[3], 1) : 1.0f;
  if (!alpha) return std::nullopt;
  if (equals_ascii_ci(name, "rgb") || equals_ascii_ci(name, "rgba")) {
    float rgb[3];
    for (int i = 0; i < 3; ++i) {
      // A percentage is scaled to 255 so that both notations share the division below: "50%"
      // becomes 127.5 and then 0.5.
      std::optional<float> channel = parse_number(words[i], 255);
      if (!channel) return std::nullopt;
      rgb[i] = std::clamp(*channel / 255, 0.0f, 1.0f);
    }
    return srgb(rgb[0], rgb[1], rgb[2], *alpha);
  }
  if (!equals_ascii_ci(name, "hsl") && !equals_ascii_ci(name, "hsla")) return std::nullopt;
  std::optional<float> hue = parse_hue(words[0]);
  // With a scale of 100, "50%" and a bare "50" both read as 50.
  std::optional<float> saturation = parse_number(words[1], 100), lightness = parse_number(words[2], 100);
  if (!hue || !saturation || !lightness) return std::nullopt;
  // std::fmod keeps the sign of its input, hence the added turn: -30 becomes 330. The outer fmod
  // takes that turn off again when the hue was positive, so 30 goes through 390 back to 30.
  float h = std::fmod(std::fmod(*hue, 360.0f) + 360, 360.0f);
  float s = std::clamp(*saturation / 100, 0.0f, 1.0f), l = std::clamp(*lightness / 100, 0.0f, 1.0f);
  return srgb(hsl_channel(0, h, s, l), hsl_channel(8, h, s, l), hsl_channel(4, h, s, l), *alpha);
}

}  // namespace

std::optional<WideColor> parse_srgb_color(std::string_view text) {
  if (text.starts_with('#')) return parse_hex(text.substr(1));
  // Handled apart from the name table, whose entries have no alpha and come out opaque.
  if (equals_ascii_ci(text, "transparent")) return srgb(0, 0, 0, 0);
  std::size_t paren = text.find('(');
  if (paren != std::string_view::npos) {
    // The closing parenthesis also guarantees that the length below cannot wrap. "rgb(1 2 3)" has
    // 10 characters and its parenthesis at 3, which leaves 5 for "1 2 3".
    if (!text.ends_with(')')) return std::nullopt;
    return parse_function(text.substr(0, paren), text.substr(paren + 1, text.size() - paren - 2));
  }
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  auto named =
      std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), lower,
                       [](const NamedColor& color, const std::string& name) { return color.name < name; });
  // The search returns the first name not less than the text, which for an unknown word is merely
  // a neighbour: "currentcolor" lands on "cyan". Only an equal name counts.
  if (named == std::end(kNamedColors) || named->name != lower) return std::nullopt;
  // For tomato, 0xff6347, the shifts give 255, 99 and 71 before the division.
  auto byte = [&](int shift) { return static_cast<float>((named->rgb >> shift) & 0xff) / 255; };
  return srgb(byte(16), byte(8), byte(0), 1);
}

}  // namespace vantle::css
