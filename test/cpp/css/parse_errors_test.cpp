// The first error ends the parse, with its message and location (line from 0, column from 1 in UTF-16
// code units).
#include <gtest/gtest.h>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

// Feeds short stylesheets to parse_stylesheet and checks either the error it reports or that it
// reports none. The rows of one table pair an input with the full message and position expected,
// and a single loop compares them. The other two tests cover how an error is displayed after a
// source name, and which odd-looking inputs still parse. Warnings and printed CSS are not looked
// at here.
struct ErrorCase {
  const char* input;
  const char* message;
  uint32_t line;
  uint32_t column;
};

TEST(ParseErrors, MessagesAndLocations) {
  const ErrorCase cases[] = {
      {"x", "Unexpected end of input", 0, 2},
      {"color: red;", "Unexpected end of input", 0, 12},
      {".a{:}", "Unexpected end of input", 0, 5},
      {"a{color}", "Unexpected end of input", 0, 8},
      {"a{}@import \"x.css\";",
       "@import rules must precede all rules aside from @charset and @layer statements", 0, 11},
      {"a{} @namespace q \"r\";",
       "@namespaces rules must precede all rules aside from @charset, @import, and @layer statements", 0, 15},
      {".a::before.b{}",
       "Pseudo-elements like '::before' or '::after' can't be followed by selectors like 'Delim('.')'", 0,
       11},
      {"[a]:after .b{}",
       "Pseudo-elements like '::before' or '::after' can't be followed by selectors like 'Delim('.')'", 0,
       10},
      {".a::before:first-child{}",
       "Invalid pseudo class after pseudo element, only user action pseudo classes (e.g. :hover, :active) "
       "are "
       "allowed",
       0, 12},
      {".a:horizontal{}", "Pseudo class must be prefixed by a ::-webkit-scrollbar pseudo element", 0, 4},
      {"::-webkit-scrollbar:first-child{}", "Invalid pseudo class after ::-webkit-scrollbar pseudo element",
       0, 21},
      {".a, {}", "Invalid empty selector", 0, 5},
      {"> .a{}", "Invalid empty selector", 0, 1},
      {".a:not(){}", "Invalid empty selector", 0, 8},
      {".a >> .b{}", "Invalid dangling combinator in selector", 0, 5},
      {".a..b{}", "Expected identifier in class selector, got Delim('.')", 0, 4},
      {"a{b:url(x y)}", "Unexpected token BadUrl(\"x y\")", 0, 5},
      {"a{b:c)}", "Unexpected token CloseParenthesis", 0, 6},
      {"a{b:\"x\n}", "Unexpected token BadString(\"x\")", 0, 5},
      {"[a=]{}", "Unexpected end of input", 0, 4},
      // An integer beyond 32 bits shows its clamped value.
      {"@media 99999999999{}",
       "Unexpected token Number { has_sign: false, value: 100000000000.0, int_value: Some(2147483647) }", 0,
       8},
      {"@media -99999999999{}",
       "Unexpected token Number { has_sign: true, value: -100000000000.0, int_value: Some(-2147483648) }", 0,
       8},
      {"a:nth-child(foo){}", "Unexpected token Ident(\"foo\")", 0, 16},
      {"\n\n  .a..b{}", "Expected identifier in class selector, got Delim('.')", 2, 6},
      {"/* \xF0\x9F\x98\x80 */ .a..b{}", "Expected identifier in class selector, got Delim('.')", 0, 13},
      {"a{}\r\n\f.a..b{}", "Expected identifier in class selector, got Delim('.')", 2, 4},
  };
  for (const ErrorCase& c : cases) {
    ParseResult result = parse_stylesheet(c.input, ParseOptions{"f", false});
    // Leaves the test at the first input that parses, because the lines below dereference the
    // error.
    ASSERT_TRUE(result.error) << c.input;
    EXPECT_EQ(result.error->message, c.message) << c.input;
    // The location is optional as well, so it is checked before its line and column are read.
    ASSERT_TRUE(result.error->location) << c.input;
    EXPECT_EQ(result.error->location->line, c.line) << c.input;
    EXPECT_EQ(result.error->location->column, c.column) << c.input;
  }
}

TEST(ParseErrors, DisplayNamesTheSource) {
  ParseResult result = parse_stylesheet("\n.a..b{}", ParseOptions{"src/App.tsx:3", false});
  ASSERT_TRUE(result.error);
  // The ":3" belongs to the source name passed in; the error adds ":1:4", its line counted from 0
  // and its column from 1.
  EXPECT_EQ(result.error->display("src/App.tsx:3"),
            "Expected identifier in class selector, got Delim('.') at src/App.tsx:3:1:4");
}

TEST(ParseErrors, AcceptedAsBrowsersDo) {
  // The end of the input closes an open block, so ".a{color:red" passes, while a bare "color:
  // red;" in the table above fails for want of a block.
  for (const char* input : {".a{color:red", ".a:hovr{}", ".a::foo{}", "@foo bar{baz}", "a|b{}", ".a{;;x:y;;}",
                            "a{b:}", "@media print{}", "@charset \"utf-8\";"}) {
    EXPECT_FALSE(parse_stylesheet(input, ParseOptions{"f", false}).error) << input;
  }
}

}  // namespace
}  // namespace vantle::css
