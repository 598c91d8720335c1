/*
 * Decides whether a single value token can stand as a colour, from its kind, its text and, for the
 * older colour functions, a count of its arguments. The public test branches on the token's kind
 * and uses the keyword table, the hex check or the function list to answer. It is a test of shape,
 * not a full parse: channel values, units and ranges are not examined. Nothing is stored or
 * changed, so calls do not depend on each other, and a token that does not fit gives false, not an
 * error.
 */
#include "lib/css/color_syntax.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "lib/css/ascii.h"

namespace vantle::css {
namespace {

// The named colours, the system colours and the two special keywords, sorted for binary search.
constexpr std::array<std::string_view, 169> kColorKeywords = {"accentcolor",
                                                              "accentcolortext",
                                                              "activetext",
                                                              "aliceblue",
                                                              "antiquewhite",
                                                              "aqua",
                                                              "aquamarine",
                                                              "azure",
                                                              "beige",
                                                              "bisque",
                                                              "black",
                                                              "blanchedalmond",
                                                              "blue",
                                                              "blueviolet",
                                                              "brown",
                                                              "burlywood",
                                                              "buttonborder",
                                                              "buttonface",
                                                              "buttontext",
                                                              "cadetblue",
                                                              "canvas",
                                                              "canvastext",
                                                              "chartreuse",
                                                              "chocolate",
                                                              "coral",
                                                              "cornflowerblue",
                                                              "cornsilk",
                                                              "crimson",
                                                              "currentcolor",
                                                              "cyan",
                                                              "darkblue",
                                                              "darkcyan",
                                                              "darkgoldenrod",
                                                              "darkgray",
                                                              "darkgreen",
                                                              "darkgrey",
                                                              "darkkhaki",
                                                              "darkmagenta",
                                                              "darkolivegreen",
                                                              "darkorange",
                                                              "darkorchid",
                                                              "darkred",
                                                              "darksalmon",
                                                              "darkseagreen",
                                                              "darkslateblue",
                                                              "darkslategray",
                                                              "darkslategrey",
                                                              "darkturquoise",
                                                              "darkviolet",
                                                              "deeppink",
                                                              "deepskyblue",
                                                              "dimgray",
                                                              "dimgrey",
                                                              "dodgerblue",
                                                              "field",
                                                              "fieldtext",
                                                              "firebrick",
                                                              "floralwhite",
                                                              "forestgreen",
                                                              "fuchsia",
                                                              "gainsboro",
                                                              "ghostwhite",
                                                              "gold",
                                                              "goldenrod",
                                                              "gray",
                                                              "graytext",
                                                              "green",
                                                              "greenyellow",
                                                              "grey",
                                                              "highlight",
                                                              "highlighttext",
                                                              "honeydew",
                                                              "hotpink",
                                                              "indianred",
                                                              "indigo",
                                                              "ivory",
                                                              "khaki",
                                                              "lavender",
                                                              "lavenderblush",
                                                              "lawngreen",
                                                              "lemonchiffon",
                                                              "lightblue",
                                                              "lightcoral",
                                                              "lightcyan",
                                                              "lightgoldenrodyellow",
                                                              "lightgray",
                                                              "lightgreen",
                                                              "lightgrey",
                                                              "lightpink",
                                                              "lightsalmon",
                                                              "lightseagreen",
                                                              "lightskyblue",
                                                              "lightslategray",
                                                              "lightslategrey",
                                                              "lightsteelblue",
                                                              "lightyellow",
                                                              "lime",
                                                              "limegreen",
                                                              "linen",
                                                              "linktext",
                                                              "magenta",
                                                              "mark",
                                                              "marktext",
                                                              "maroon",
                                                              "mediumaquamarine",
                                                              "mediumblue",
                                                              "mediumorchid",
                                                              "mediumpurple",
                                                              "mediumseagreen",
                                                              "mediumslateblue",
                                                              "mediumspringgreen",
                                                              "mediumturquoise",
                                                              "mediumvioletred",
                                                              "midnightblue",
                                                              "mintcream",
                                                              "mistyrose",
                                                              "moccasin",
                                                              "navajowhite",
                                                              "navy",
                                                              "oldlace",
                                                              "olive",
                                                              "olivedrab",
                                                              "orange",
                                                              "orangered",
                                                              "orchid",
                                                              "palegoldenrod",
                                                              "palegreen",
                                                              "paleturquoise",
                                                              "palevioletred",
                                                              "papayawhip",
                                                              "peachpuff",
                                                              "peru",
                                                              "pink",
                                                              "plum",
                                                              "powderblue",
                                                              "purple",
                                                              "rebeccapurple",
                                                              "red",
                                                              "rosybrown",
                                                              "royalblue",
                                                              "saddlebrown",
                                                              "salmon",
                                                              "sandybrown",
                                                              "seagreen",
                                                              "seashell",
                                                              "selecteditem",
                                                              "selecteditemtext",
                                                              "sienna",
                                                              "silver",
                                                              "skyblue",
                                                              "slateblue",
                                                              "slategray",
                                                              "slategrey",
                                                              "snow",
                                                              "springgreen",
                                                              "steelblue",
                                                              "tan",
                                                              "teal",
                                                              "thistle",
                                                              "tomato",
                                                              "transparent",
                                                              "turquoise",
                                                              "violet",
                                                              "visitedtext",
                                                              "wheat",
                                                              "white",
                                                              "whitesmoke",
                                                              "yellow",
                                                              "yellowgreen"};

// Searched from front to back, so unlike the keyword table this list may stand in any order. The
// entries have to be lower-case, because the function name is lower-cased before it is compared
// and the comparison itself is exact. A name added here is accepted with whatever arguments it
// has, unless it is also added to the `legacy` test in is_color_value.
constexpr std::array<std::string_view, 13> kColorFunctions = {
    "rgb",   "rgba",  "hsl",   "hsla",      "hwb",        "lab",           "lch",
    "oklab", "oklch", "color", "color-mix", "light-dark", "contrast-color"};

// True for an empty text, since all_of finds nothing to object to; the caller therefore checks the
// length first. Both letter cases are listed, so the text needs no lower-casing. The comparisons
// work on plain ranges, so bytes outside ASCII simply fail, whether char is signed or not.
bool is_hex(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

// rgb() and hsl() take three channels and an alpha, with commas or with spaces and "/".
bool plausible_legacy_channels(std::span<const Value> arguments) {
  // Counts the top-level tokens that are not separators. A nested function keeps its contents in
  // its own children and so counts once: rgb(calc(1 + 2) 3 4) has three channels, not five.
  std::size_t channels = 0;
  for (const Value& token : arguments) {
    // All three kinds of separator are skipped alike, so the comma form and the space form reach
    // the same count. "1, 2, 3" gives 3, and "1 2 3 / 50%" gives 4, the alpha included. Which
    // separators are used, and where they stand, has no influence on the result.
    bool separator = token.kind == ValueKind::Whitespace || token.kind == ValueKind::Comma ||
                     (token.kind == ValueKind::Delim && token.text == "/");
    if (!separator) ++channels;
    // A relative colour such as rgb(from red r g b) holds five tokens besides the white space:
    // from, red, r, g and b. The count would refuse it, so the word ends the check at once with a
    // yes. It is compared without regard to case, as CSS keywords are.
    if (token.kind == ValueKind::Ident && ascii_iequals(token.text, "from")) return true;  // relative
    // A var() can expand to any number of channels, so the count says nothing once one is present:
    // rgb(var(--c)) has a single token and is still accepted. Because the test is made inside the
    // loop, it also wins over a count that is already too high. Only direct arguments are seen
    // here; a var() inside calc() does not trigger it, and the calc() counts as one channel.
    if (token.kind == ValueKind::Function && ascii_iequals(token.text, "var")) return true;
  }
  // Three channels, or three and an alpha. An empty argument list leaves the count at 0 and is
  // refused, as is rgb(1 2) with 2.
  return channels == 3 || channels == 4;
}

}  // namespace

// Looks at this one token and nothing around it, so a caller with a longer value has to ask token
// by token. A bare var(--c) gives false: its name is not among the colour functions, even though
// it may stand for a colour once it is substituted.
bool is_color_value(const Value& token) {
  switch (token.kind) {
    case ValueKind::Ident:
      // The table is lower-case, so the text is lower-cased first and "RebeccaPurple" is found.
      // Binary search relies on the table staying in byte order: a name inserted out of place
      // could be missed itself and hide others. The array's size has to grow with each new name.
      // If it were larger than the list, the spare entries would be empty texts at the end, which
      // breaks the order.
      return std::binary_search(kColorKeywords.begin(), kColorKeywords.end(), ascii_lower(token.text));
    case ValueKind::Hash: {
      std::size_t n = token.text.size();
      // The text comes without its "#", so the lengths count digits alone: 3 or 6 for a colour, 4
      // or 8 for one with an alpha. "12345" fails on its length and "ggg" on its digits. The
      // token's is_id flag plays no part, because a colour such as #123 is not a valid identifier
      // and #fff is one.
      return (n == 3 || n == 4 || n == 6 || n == 8) && is_hex(token.text);
    }
    case ValueKind::Function: {
      // Function names ignore case in CSS, so one lower-cased copy serves both the list search and
      // the comparisons below, and RGB(1 2 3) is treated like rgb(1 2 3).
      std::string name = ascii_lower(token.text);
      if (std::find(kColorFunctions.begin(), kColorFunctions.end(), name) == kColorFunctions.end())
        return false;
      // The names with and without the final "a" are treated as the same function: rgb() may carry
      // an alpha and rgba() may leave it out. hwb() is not in this group, nor are lab(), color()
      // and the rest.
      bool legacy = name == "rgb" || name == "rgba" || name == "hsl" || name == "hsla";
      // Functions outside the group are accepted by name alone, whatever their arguments, so
      // color-mix() and light-dark(), whose arguments are not a plain row of channels, are never
      // counted. For the four older ones the arguments decide: hsl(120 50% 50%) passes with 3,
      // hsl(120) fails with 1.
      return !legacy || plausible_legacy_channels(token.children);
    }
    // Numbers, strings, URLs, blocks and separators are never colours by themselves. A kind added
    // to ValueKind later also ends up here, and so is no colour until it gets a case of its own.
    default:
      return false;
  }
}

}  // namespace vantle::css
