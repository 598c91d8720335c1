// Media Queries Level 4 ranges are always written as Level 3 min-/max- features.
#include <gtest/gtest.h>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

using testing::compile;

// The prelude of the printed @media rule for `@media <query>{a{b:c}}`.
std::string lowered(const std::string& query) {
  std::string css = compile("@media " + query + "{a{b:c}}").css;
  return css.substr(0, css.find(" {"));
}

TEST(MediaRanges, ComparisonsBecomeMinAndMaxFeatures) {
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
  EXPECT_EQ(compile("@media{a{b:c}}").css, "@media all {\n  a {\n    b: c;\n  }\n}\n");
}

TEST(MediaRanges, AlsoInContainerAndImportConditions) {
  EXPECT_EQ(compile("@container card (width > 10em){a{b:c}}").css,
            "@container card not (max-width: 10em) {\n  a {\n    b: c;\n  }\n}\n");
  EXPECT_EQ(compile("@import 'x.css' screen and (width >= 1px);").css,
            "@import \"x.css\" screen and (min-width: 1px);\n");
}

TEST(MediaRanges, InvalidQueriesFail) {
  const std::pair<const char*, const char*> cases[] = {
      {"(hover >= 1)", "Invalid media query"},
      {"(1px < width > 2px)", "Invalid media query"},
      {"(a) and (b) or (c)", "Unexpected token Ident(\"or\")"},
      {"foo bar", "Unexpected token Ident(\"bar\")"},
  };
  for (auto [query, message] : cases) {
    testing::Compiled result = compile(std::string("@media ") + query + "{a{b:c}}");
    EXPECT_FALSE(result.ok) << query;
    EXPECT_TRUE(result.css.starts_with(message)) << query << ": " << result.css;
  }
}

}  // namespace
}  // namespace vantle::css
