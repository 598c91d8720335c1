// An @property rule that browsers would not register is reported; one they register compiles.
#include <gtest/gtest.h>

#include <string>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

// Builds @property rules around a syntax string and an initial value, parses them, and checks
// whether an error comes back and which one. The first two tests share the helpers that assemble
// the rule and reduce the parse result to an optional message: one lists values that must be
// refused, the other values that must pass. The third writes its rules out in full, since it
// varies the descriptors themselves and also compares the column of the error.
std::string property(const std::string& syntax, const std::string& initial_value) {
  // Both arguments are pasted in as they are, so the syntax has to bring its own quotes. An empty
  // initial value leaves "initial-value:}", which is the row expecting "Unexpected end of input".
  return "@property --x{syntax:" + syntax + ";inherits:false;initial-value:" + initial_value + "}";
}

std::optional<std::string> error_of(const std::string& css) {
  ParseResult result = parse_stylesheet(css, ParseOptions{"f", false});
  // An empty optional means the rule compiled; warnings do not count as errors here.
  if (!result.error) return std::nullopt;
  return result.error->message;
}

TEST(PropertyRule, InitialValueMustFitTheSyntax) {
  // The message names the token where the refused value starts, not the one that spoils it: "1px,"
  // under "<length>#" reports the Dimension, although the trailing comma is what makes it fail.
  // "+" takes a list separated by spaces and "#" one separated by commas, so swapping the
  // separators fails both ways.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"\"<length>\"", "red", "Unexpected token Ident(\"red\")"},
      {"\"<length>\"", "1px 2px", "Unexpected token Dimension"},
      {"\"<length>\"", "1foo", "Unexpected token Dimension"},
      {"\"<length>\"", "var(--y)", "Unexpected token Function(\"var\")"},
      {"\"<length>\"", "calc(1px + 10%)", "Unexpected token Function(\"calc\")"},
      {"\"<integer>\"", "1.5", "Unexpected token Number"},
      {"\"<percentage>\"", "1", "Unexpected token Number"},
      {"\"<angle>\"", "0", "Unexpected token Number"},
      {"\"<time>\"", "1px", "Unexpected token Dimension"},
      {"\"<color>\"", "bogus", "Unexpected token Ident(\"bogus\")"},
      {"\"<color>\"", "#ggg", "Unexpected token IDHash(\"ggg\")"},
      {"\"<color>\"", "rgb(1 2)", "Unexpected token Function(\"rgb\")"},
      {"\"<custom-ident>\"", "inherit", "Unexpected token Ident(\"inherit\")"},
      {"\"<string>\"", "a", "Unexpected token Ident(\"a\")"},
      {"\"<url>\"", "\"a\"", "Unexpected token String(\"a\")"},
      {"\"<image>\"", "bogus", "Unexpected token Ident(\"bogus\")"},
      {"\"<transform-function>\"", "bogus(1)", "Unexpected token Function(\"bogus\")"},
      {"\"<length> | AUTO\"", "auto", "Unexpected token Ident(\"auto\")"},  // literals match exactly
      {"\"<length>+\"", "1px, 2px", "Unexpected token Dimension"},
      {"\"<length>#\"", "1px 2px", "Unexpected token Dimension"},
      {"\"<length>#\"", "1px,", "Unexpected token Dimension"},
      {"\"<length>\"", "", "Unexpected end of input"},
  };
  for (auto [syntax, value, message] : cases) {
    std::string css = property(syntax, value);
    auto error = error_of(css);
    // Stops before the next line would dereference an empty optional.
    ASSERT_TRUE(error) << css;
    // Only the start is compared, because messages for numeric tokens go on to print the token's
    // fields after its kind.
    EXPECT_TRUE(error->starts_with(message)) << css << ": " << *error;
  }
}

TEST(PropertyRule, ValuesOfTheirSyntaxAreKept) {
  // Several rows are the counterpart of a refused one above: calc(1px + 10%) fits
  // "<length-percentage>" but not "<length>", and a plain 0 is a length but not an angle.
  // "inherit" passes as a literal of the syntax, though "<custom-ident>" refuses it. Type names
  // and units ignore case, as "<Length>" with 1PX shows, unlike literals.
  const std::pair<const char*, const char*> cases[] = {
      {"\"<length>\"", "0"},
      {"\"<length>\"", "1em"},
      {"\"<length>\"", "calc(1px + 1em)"},
      {"\"<length-percentage>\"", "calc(1px + 10%)"},
      {"\"<Length>\"", "1PX"},
      {"\"<number>\"", "-1e3"},
      {"\"<integer>\"", "calc(1)"},  // a calculation that gives an integer is one
      {"\"<color>\"", "RED"},
      {"\"<color>\"", "currentColor"},
      {"\"<color>\"", "#ffff"},
      {"\"<color>\"", "rgb(1, 2, 3)"},
      {"\"<color>\"", "rgb(from red r g b)"},
      {"\"<color>\"", "oklch(50% 0.1 20 / 0.5)"},
      {"\"<color>\"", "light-dark(red, blue)"},
      {"\"<image>\"", "linear-gradient(red, blue)"},
      {"\"<url>\"", "url(a.png)"},
      {"\"<transform-list>\"", "none"},
      {"\"<transform-list>\"", "rotate(1deg) scale(2)"},
      {"\" <length> | auto \"", "auto"},
      {"\"<length>+\"", "1px 2px"},
      {"\"<length>#\"", "1px, 2px"},
      {"\"foo | bar\"", "bar"},
      {"\"inherit\"", "inherit"},
  };
  for (auto [syntax, value] : cases) {
    std::string css = property(syntax, value);
    // The message is streamed only on failure, so the second parse costs nothing when the value is
    // accepted.
    EXPECT_FALSE(error_of(css)) << css << ": " << error_of(css).value_or("");
  }
}

TEST(PropertyRule, DescriptorsThemselves) {
  struct Case {
    const char* input;
    // Compared in full, unlike the prefixes of the first test.
    const char* message;
    uint32_t column;
  };
  // A missing descriptor is reported at the closing brace: in the first row "inherits:false" ends
  // at column 46, giving 47. A malformed syntax string is reported just after its closing quote,
  // so "<bogus>", which with its quotes fills columns 22 to 30, gives 31. A surplus token is
  // placed at the white space before it: "x" stands at 26 but is reported at 25.
  const Case cases[] = {
      {"@property --x{syntax:\"<length>\";inherits:false}", "Invalid @ rule body", 47},
      {"@property --x{syntax:\"<length>\";initial-value:0px}", "Invalid @ rule body", 50},
      {"@property --x{inherits:false;initial-value:0px}", "Invalid @ rule body", 47},
      {"@property --x{syntax:\"<bogus>\";inherits:false;initial-value:0px}", "Invalid value", 31},
      {"@property --x{syntax:\"\";inherits:true}", "Invalid value", 24},
      {"@property --x{syntax:\"<length> <color>\";inherits:true}", "Invalid value", 40},
      {"@property --x{syntax:\"<length>|\";inherits:true}", "Invalid value", 33},
      {"@property --x{syntax:\"<length>++\";inherits:true}", "Invalid value", 34},
      {"@property --x{syntax:\"<transform-list>+\";inherits:true}", "Invalid value", 41},
      {"@property --x{syntax:\"*|<length>\";inherits:true}", "Invalid value", 34},
      {"@property --x{syntax:\"1px\";inherits:true}", "Invalid value", 27},
      {"@property --x{syntax:<length>;inherits:true}", "Unexpected token Delim('<')", 22},
      {"@property --x{syntax:\"*\" \"x\";inherits:true}", "Unexpected token String(\"x\")", 25},
      {"@property --x{syntax:\"*\" !important;inherits:true}", "Unexpected token Delim('!')", 25},
      {"@property --x{syntax:\"*\";inherits:bogus}", "Unexpected token Ident(\"bogus\")", 35},
      {"@property --x{syntax:\"*\";inherits:true false}", "Unexpected token Ident(\"false\")", 39},
      {"@property --x{syntax:\"*\";inherits:}", "Unexpected end of input", 35},
  };
  for (const Case& c : cases) {
    ParseResult result = parse_stylesheet(c.input, ParseOptions{"f", false});
    ASSERT_TRUE(result.error) << c.input;
    EXPECT_EQ(result.error->message, c.message) << c.input;
    EXPECT_EQ(result.error->location->column, c.column) << c.input;
  }
  // The universal syntax needs no initial value and takes any; unknown descriptors and rules in the
  // block are ignored, as browsers ignore them.
  for (const char* input : {"@property --x{syntax:\"*\";inherits:TRUE}",
                            "@property --x{syntax:\"*\";inherits:true;initial-value:a ( ) 1px}",
                            "@property --x{syntax:\"*\";inherits:true;bogus:1;.a{b:c}}"}) {
    // The first input shows that the inherits keyword is matched without regard to case.
    EXPECT_FALSE(error_of(input)) << input;
  }
}

}  // namespace
}  // namespace vantle::css
