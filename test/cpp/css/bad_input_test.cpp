// Hostile input gives an error or a result: never a crash, a hang or unbounded recursion.
#include <gtest/gtest.h>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

using testing::compile;

std::string repeat(std::string_view piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

TEST(BadInput, DeepNestingIsAnError) {
  for (const std::string& input :
       {repeat("a{", 100000), repeat("(", 100000), repeat("a{b:f(", 100000), "a{b:" + repeat("[", 100000),
        repeat(":is(", 100000) + "a{}", "@media " + repeat("(", 100000)}) {
    testing::Compiled result = compile(input);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.css.starts_with("Overflowed the maximum nesting depth")) << result.css.substr(0, 80);
  }
}

// Every "&" copies the parent: "& &" doubles the selector at each level, which must end in an error.
TEST(BadInput, ExponentialSelectorGrowthIsAnError) {
  testing::Compiled result = compile(".a{" + repeat("& &{", 40) + "c:d" + repeat("}", 41));
  // The fifteenth level (column 60) would pass 65536 components.
  EXPECT_EQ(result.css, "Overflowed the maximum nesting depth at src/Button.tsx:0:0:60");
}

TEST(BadInput, ModerateNestingWorks) {
  testing::Compiled result = compile(repeat(".a{", 40) + "color:red" + repeat("}", 40));
  ASSERT_TRUE(result.ok) << result.css;
  EXPECT_EQ(result.css, repeat(".a ", 39) + ".a {\n  color: red;\n}\n");
}

TEST(BadInput, UnterminatedConstructs) {
  EXPECT_EQ(compile("a{b:c} /* never closed").css, "a {\n  b: c;\n}\n");
  EXPECT_EQ(compile("a{b:\"never closed").css, "a {\n  b: \"never closed\";\n}\n");
  EXPECT_EQ(compile("a{b:url(never closed").css,
            "Unexpected token BadUrl(\"never closed\") at src/Button.tsx:0:0:5");
  EXPECT_EQ(compile("a{b:f(1, g(2").css, "a {\n  b: f(1, g(2));\n}\n");
}

TEST(BadInput, InvalidUtf8IsReadAsReplacementCharacters) {
  testing::Compiled result = compile(".a\xFF\xC0{b:\"\xE2\x82\"}");
  ASSERT_TRUE(result.ok) << result.css;
  // Each byte of an invalid sequence becomes one U+FFFD.
  EXPECT_EQ(result.css, ".a\xEF\xBF\xBD\xEF\xBF\xBD {\n  b: \"\xEF\xBF\xBD\xEF\xBF\xBD\";\n}\n");
}

// The reference compiler prints a leading byte order mark back into the output.
TEST(BadInput, ByteOrderMarkIsNotPrinted) {
  EXPECT_EQ(compile("\xEF\xBB\xBF"
                    "a{b:c}")
                .css,
            "a {\n  b: c;\n}\n");
}

TEST(BadInput, GarbageNeverCrashes) {
  // Every prefix of a sheet that uses most constructs: each must end in a result or an error.
  const std::string sheet =
      "@import url(a.css) layer(x) supports(display:grid) screen and (width>=1px);@namespace s url(x);"
      "@media (400px<width<=700px),not print{.a:is(.b,#c)>d[e|='f' i]::before{g:h!important;--x:{y}}}"
      "@keyframes k{from{a:b}to{c:d}}@font-face{src:url(x)}@page :first{margin:0;@top-left{a:b}}"
      "@supports not (a:b){.x{&:hover{y:z}@container c (width>1px){w:v}}}@scope (.a) to (.b){c{d:e}}"
      "@layer a.b,c;@property --p{syntax:'*'}@unknown x{y}:nth-child(2n+1 of .q){r:s}";
  for (std::size_t length = 0; length <= sheet.size(); ++length) {
    compile(sheet.substr(0, length));
    compile(sheet.substr(0, length), true);
  }
  SUCCEED();
}

}  // namespace
}  // namespace vantle::css
