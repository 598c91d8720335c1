// A "!" stands in a value only as the "!important" that ends it. Style rules fail on any other; the
// descriptor lists that browsers read forgivingly drop the declaration.
#include <gtest/gtest.h>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

using testing::compile;

TEST(DeclarationValues, MisplacedBangFails) {
  struct Case {
    const char* input;
    const char* message;
    uint32_t column;
  };
  const Case cases[] = {
      {".a{color:red !ie}", "Unexpected token Delim('!')", 14},
      {".a{color:!}", "Unexpected token Delim('!')", 10},
      {".a{color:a ! b}", "Unexpected token Delim('!')", 12},
      // after "!important", what follows is reported where "important" ends
      {".a{color:red !important !important}", "Unexpected token Delim('!')", 24},
      {".a{color: !important red}", "Unexpected token Ident(\"red\")", 21},
      {".a{--x:a !important b}", "Unexpected token Ident(\"b\")", 20},
      {".a{--x:!}", "Unexpected token Delim('!')", 8},
      {".a{.b{color:red !x}}", "Unexpected token Delim('!')", 17},
      {"@page{margin:1px !x}", "Unexpected token Delim('!')", 18},
      {"@counter-style x{system:cyclic !x}", "Unexpected token Delim('!')", 32},
  };
  for (const Case& c : cases) {
    ParseResult result = parse_stylesheet(c.input, ParseOptions{"f", false});
    ASSERT_TRUE(result.error) << c.input;
    EXPECT_EQ(result.error->message, c.message) << c.input;
    EXPECT_EQ(result.error->location->column, c.column) << c.input;
  }
}

TEST(DeclarationValues, BangsThatStandRight) {
  const std::pair<const char*, const char*> cases[] = {
      {".a{color:red ! IMPORTANT}", ".a{color:red!important}"},
      {".a{color:red !/**/important}", ".a{color:red!important}"},
      {".a{--x:foo(!) [!] {!}}", ".a{--x:foo(!) [!] {!}}"},  // only the top level is checked
  };
  for (auto [input, expected] : cases) EXPECT_EQ(compile(input, false, true).css, expected) << input;
}

TEST(DeclarationValues, ForgivingDescriptorListsDropTheDeclaration) {
  const std::pair<const char*, const char*> cases[] = {
      {"@font-face{font-family:a !x;src:url(x)}", "@font-face{src:url(x)}"},
      // descriptors are never important
      {"@font-face{font-display:swap !important;font-family:a}", "@font-face{font-family:a}"},
      {"@view-transition{navigation:auto !important}", "@view-transition{}"},
      // a keyframe loses only the declaration (browsers keep the rest of it)
      {"@keyframes k{from{color:red !x;background:blue}}", "@keyframes k{from{background:blue}}"},
      {"@keyframes k{from{color:red !important}}", "@keyframes k{from{color:red!important}}"},
  };
  for (auto [input, expected] : cases) EXPECT_EQ(compile(input, false, true).css, expected) << input;
}

}  // namespace
}  // namespace vantle::css
