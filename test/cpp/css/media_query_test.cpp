// Media Queries Level 4 ranges are always written as Level 3 min-/max- features.
#include <gtest/gtest.h>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

using testing::compile;

// The prelude of the printed @media rule for `@media <query>{a{b:c}}`.
std::string lowered(const std::string& query) {
  // The rule inside is a dummy that gives the query a body to belong to.
  std::string css = compile("@media " + query + "{a{b:c}}").css;
  // The printed prelude ends at the first " {". If compilation fails and the text has no such
  // mark, find returns npos and substr keeps all of it, so the error message appears in the
  // mismatch.
  return css.substr(0, css.find(" {"));
}

TEST(MediaRanges, ComparisonsBecomeMinAndMaxFeatures) {
  // min- and max- include their limit, so a strict comparison becomes the negation of the opposite
  // one: width > 600px is not (max-width: 600px), which leaves out 600px itself. With the value on
  // the left the direction is turned round first. A negated strict comparison cancels out, and a
  // not joined by and or or to other conditions gets its own brackets, unless it follows a media
  // type.
  const std::pair<const char*, const char*> cases[] = {
      {"(width >= 600px)", "@media (min-width: 600px)"},
      {"(width <= 600px)", "@media (max-width: 600px)"},
      {"(width > 600px)", "@media not (max-width: 600px)"},
      {"(600px < width)", "@media not (max-width: 600px)"},
      {"(width < 600px)", "@media not (min-width: 600px)"},
      {"(600px >= width)", "@media (max-width: 600px)"},
      {"(width = 600px)", "@media (width: 600px)"},
      {"(400px <= width <= 700px)", "@media (min-width: 400px) and (max-width: 700px)"},
      {"(400px < width < 700px)", "@media (not (max-width: 400px)) and (not (min-width: 700px))"},
      {"(700px > width > 400px)", "@media (not (min-width: 700px)) and (not (max-width: 400px))"},
      {"not (width < 600px)", "@media (min-width: 600px)"},
      {"screen and (width < 600px)", "@media screen and not (min-width: 600px)"},
      {"(width >= 1px) and (height < 2px)", "@media (min-width: 1px) and (not (min-height: 2px))"},
      {"(width >= 1px), print and (color)", "@media (min-width: 1px), print and (color)"},
      {"(width < 1px) or (orientation: portrait)",
       "@media (not (min-width: 1px)) or (orientation: portrait)"},
      {"(aspect-ratio >= 16/9)", "@media (min-aspect-ratio: 16/9)"},
      {"(resolution > 2x)", "@media not (max-resolution: 2x)"},
      {"only screen and (min-width: 1px)", "@media only screen and (min-width: 1px)"},
  };
  for (auto [query, expected] : cases) EXPECT_EQ(lowered(query), expected) << query;
}

// An empty query list matches everything; the reference prints it as "not all", which matches nothing.
TEST(MediaRanges, EmptyQueryListIsAll) {
  // Written out as "all" so that the rule keeps applying everywhere.
  EXPECT_EQ(compile("@media{a{b:c}}").css, "@media all {\n  a {\n    b: c;\n  }\n}\n");
}

TEST(MediaRanges, AlsoInContainerAndImportConditions) {
  // The container name stays in front, and only the condition after it is rewritten.
  EXPECT_EQ(compile("@container card (width > 10em){a{b:c}}").css,
            "@container card not (max-width: 10em) {\n  a {\n    b: c;\n  }\n}\n");
  EXPECT_EQ(compile("@import 'x.css' screen and (width >= 1px);").css,
            "@import \"x.css\" screen and (min-width: 1px);\n");
}

TEST(MediaRanges, InvalidQueriesFail) {
  // The second string is the start of the error text. Both comparisons of a double range must
  // point the same way, and and may not be mixed with or without brackets. Typed features check
  // their value: a ratio is not a length, a resolution needs a unit, color takes a whole number
  // and grid only 0 or 1. An unfinished query before a comma is an error, unlike one at the end of
  // the list.
  const std::pair<const char*, const char*> cases[] = {
      {"(hover >= 1)", "Invalid media query"},
      {"(1px < width > 2px)", "Invalid media query"},
      {"(a) and (b) or (c)", "Unexpected token Ident(\"or\")"},
      {"foo bar", "Unexpected token Ident(\"bar\")"},
      // a known feature with a value of another type can never match
      {"(min-width: red)", "Invalid media query"},
      {"(max-height: #fff)", "Invalid media query"},
      {"(width >= bogus)", "Invalid media query"},
      {"(1px < height < auto)", "Invalid media query"},
      {"(aspect-ratio: 1px)", "Invalid media query"},
      {"(min-resolution: 2)", "Invalid media query"},
      {"(color: 1.5)", "Invalid media query"},
      {"(grid: 2)", "Invalid media query"},
      {"(orientation: 1)", "Invalid media query"},
      {"(prefers-color-scheme: 1px)", "Invalid media query"},
      {"(-webkit-min-device-pixel-ratio: high)", "Invalid media query"},
      // a feature value is one value
      {"(width: 1px 2px)", "Unexpected token Dimension"},
      {"(foo: a b)", "Unexpected token Ident(\"b\")"},
      {"(min-width: 1px !important)", "Unexpected token Delim('!')"},
      {"(foo: \"x\")", "Unexpected token Colon"},
      {"(width:)", "Unexpected token Colon"},
      // functions: only @container has queries written as functions
      {"style(--x)", "Unexpected token Function(\"style\")"},
      {"(foo(x))", "Invalid media query"},
      {"only", "Unexpected token Ident(\"only\")"},
      {"((x) and)", "Unexpected token ParenthesisBlock"},
      {"print and, screen", "Unexpected token Comma"},
      {"screen, (width >= ), print", "Unexpected token Comma"},
  };
  for (auto [query, message] : cases) {
    // On failure the css member carries the error message, which is why the checks below read it
    // there.
    testing::Compiled result = compile(std::string("@media ") + query + "{a{b:c}}");
    EXPECT_FALSE(result.ok) << query;
    // Only the beginning is compared, so text that follows the message does not matter.
    EXPECT_TRUE(result.css.starts_with(message)) << query << ": " << result.css;
  }
}

TEST(MediaRanges, TypedValuesThatFitAreKept) {
  // Accepted values are printed as written: calc() is not worked out and 1PX keeps its capitals.
  // Zero needs no unit as a length. Features that are not known take any single value, and
  // -moz-min-device-pixel-ratio is treated with the same tolerance, while the -webkit- spelling in
  // the table of failures is checked.
  const std::pair<const char*, const char*> cases[] = {
      {"(min-width: 0)", "@media (min-width: 0)"},
      {"(min-width: calc(1px + 1em))", "@media (min-width: calc(1px + 1em))"},
      {"(min-width: 1PX)", "@media (min-width: 1PX)"},
      {"(aspect-ratio: 16 / 9)", "@media (aspect-ratio: 16 / 9)"},
      {"(min-resolution: 96dpi)", "@media (min-resolution: 96dpi)"},
      {"(orientation: sideways)", "@media (orientation: sideways)"},  // an unknown keyword may come
      {"(monochrome)", "@media (monochrome)"},
      {"(min--moz-device-pixel-ratio: 1.5)", "@media (min--moz-device-pixel-ratio: 1.5)"},
      {"(-moz-min-device-pixel-ratio: x)", "@media (-moz-min-device-pixel-ratio: x)"},
      {"(unknown-feature: anything)", "@media (unknown-feature: anything)"},
  };
  for (auto [query, expected] : cases) EXPECT_EQ(lowered(query), expected) << query;
}

// A last query that the list's end cuts short is dropped, as browsers drop it; with none left the
// list matches nothing.
TEST(MediaRanges, UnfinishedLastQueryIsDropped) {
  // Only the last query can be dropped, and the ones before it survive: "screen, print and" leaves
  // screen. An empty result must print as "not all", because an empty list would match everything
  // and turn the meaning round.
  const std::pair<const char*, const char*> cases[] = {
      {"screen and", "@media not all"},
      {"not", "@media not all"},
      {"(x) or", "@media not all"},
      {"(width >=)", "@media not all"},
      {"(1px < width <)", "@media not all"},
      {"screen,", "@media screen"},
      {"screen, print and", "@media screen"},
      {"screen and (x),", "@media screen and (x)"},
      // no media type has these names
      {"and", "@media not all"},
      {"layer", "@media not all"},
  };
  for (auto [query, expected] : cases) EXPECT_EQ(lowered(query), expected) << query;
  // The same rule holds for @import, where the semicolon ends the list instead of a brace.
  EXPECT_EQ(compile("@import 'x.css' screen and;").css, "@import \"x.css\" not all;\n");
  EXPECT_FALSE(compile("@container (x) and{a{b:c}}").ok);  // conditions have no such rule
}

}  // namespace
}  // namespace vantle::css
