// An unknown pseudo-class or pseudo-element name keeps the sheet valid but gives a warning that names
// the other kind (":marker" is a pseudo-element, "::hover" a pseudo-class).
#include <gtest/gtest.h>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

std::string class_warning(const std::string& name) {
  return "'" + name + "' is not recognized as a valid pseudo-class. Did you mean '::" + name +
         "' (pseudo-element) or is this a typo?";
}

std::string element_warning(const std::string& name) {
  return "'" + name + "' is not recognized as a valid pseudo-element. Did you mean ':" + name +
         "' (pseudo-class) or is this a typo?";
}

std::vector<CssError> warnings_of(const char* css, bool css_modules = false) {
  ParseResult result = parse_stylesheet(css, ParseOptions{"f", css_modules});
  EXPECT_FALSE(result.error) << css;
  return result.warnings;
}

struct WarningCase {
  const char* input;
  std::string message;
  uint32_t column;  // line 0
};

TEST(PseudoWarnings, UnknownNamesNameTheOtherKind) {
  const WarningCase cases[] = {
      {".a:marker{}", class_warning("marker"), 4},
      {".a:placeholder{}", class_warning("placeholder"), 4},
      {".a::hover{}", element_warning("hover"), 4},
      {".a::first-child{}", element_warning("first-child"), 4},
      {".a:hovr{}", class_warning("hovr"), 4},
      {".a::bogus{}", element_warning("bogus"), 4},
      // the name as written: case and escapes resolved, not lower-cased
      {".a:MARKER{}", class_warning("MARKER"), 4},
      {".a:ma\\72ker{}", class_warning("marker"), 4},
      // functions: a pseudo-element function written as a class and the reverse; at the arguments
      {".a:part(x){}", class_warning("part"), 9},
      {".a::not(.b){}", element_warning("not"), 9},
      {".a::nth-child(2){}", element_warning("nth-child"), 15},
      {".a:bogus(){}", class_warning("bogus"), 10},
      // a name known only in the other form (plain or functional)
      {".a:lang{}", class_warning("lang"), 4},
      {".a::part{}", element_warning("part"), 4},
      {".a:hover(x){}", class_warning("hover"), 10},
      {".a::before(x){}", element_warning("before"), 12},
      // wherever the selector stands
      {".a:not(:bogus){}", class_warning("bogus"), 9},
      {"@media print{.x{.a:marker{}}}", class_warning("marker"), 20},
      {"@scope (.a:marker){}", class_warning("marker"), 12},
      // outside a scoped compile :global and :local are ordinary names
      {".a:global{}", class_warning("global"), 4},
  };
  for (const WarningCase& c : cases) {
    std::vector<CssError> warnings = warnings_of(c.input);
    ASSERT_EQ(warnings.size(), 1u) << c.input;
    EXPECT_EQ(warnings[0].message, c.message) << c.input;
    ASSERT_TRUE(warnings[0].location) << c.input;
    EXPECT_EQ(warnings[0].location->line, 0u) << c.input;
    EXPECT_EQ(warnings[0].location->column, c.column) << c.input;
  }
}

TEST(PseudoWarnings, KnownAndPrefixedNamesGiveNone) {
  for (const char* input :
       {".a:before,.a:after,.a:first-line,.a:first-letter{}", ".a::before,.a::marker,.a::placeholder{}",
        ".a:hover,.a:focus-visible,.a:user-invalid,.a:popover-open,.a:HOVER{}", ".a::BEFORE{}",
        ".a:not(.b):is(.c):where(.d):has(.e):lang(en):dir(rtl):nth-child(2n of .f):state(x){}",
        ".a::part(x),.b::slotted(.c){}", ".a::view-transition-group(x),.a::highlight(x),.a::cue(x){}",
        ".a:-webkit-any(.b),.a:-moz-focusring,.a::-webkit-bogus,.a:-x-y(z){}",
        "::-webkit-scrollbar:horizontal,::-webkit-scrollbar-thumb:window-inactive{}", ":host,:host(.a){}"}) {
    EXPECT_TRUE(warnings_of(input).empty()) << input;
  }
  EXPECT_TRUE(warnings_of(".a:global(.b) :local(.c){}", true).empty());
}

TEST(PseudoWarnings, EachOccurrenceInSourceOrder) {
  std::vector<CssError> warnings = warnings_of(".a:marker{}\n.b::hover,.c:bogus{}");
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0].message, class_warning("marker"));
  EXPECT_EQ(warnings[1].message, element_warning("hover"));
  EXPECT_EQ(warnings[2].location->line, 1u);
  EXPECT_EQ(warnings[2].location->column, 14u);
}

}  // namespace
}  // namespace vantle::css
