// At-rules whose prelude does not fit are rules that browsers drop whole: the parse reports them.
#include <gtest/gtest.h>

#include <span>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

// One rejected input: its error message must begin with `message` and point at `column`. Lines
// count from 0 but columns from 1, so in "@page x y{margin:0}" the space after the five characters
// of "@page" is column 6.
struct Case {
  const char* input;
  const char* message;
  uint32_t column;  // line 0
};

// Only parses and never prints, so each error has to come from the parser. ASSERT_TRUE leaves this
// helper at the first input that parses, because the lines after it dereference the error; the
// rest of that table then goes unchecked, while the calling test carries on.
void expect_errors(std::span<const Case> cases) {
  for (const Case& c : cases) {
    ParseResult result = parse_stylesheet(c.input, ParseOptions{"f", false});
    ASSERT_TRUE(result.error) << c.input;
    // A prefix match lets a case give just the token's kind, as "Unexpected token Number" does,
    // without fixing what may follow it.
    EXPECT_TRUE(result.error->message.starts_with(c.message)) << c.input << ": " << result.error->message;
    EXPECT_EQ(result.error->location->column, c.column) << c.input;
  }
}

void expect_accepted(std::initializer_list<const char*> inputs) {
  for (const char* input : inputs) {
    ParseResult result = parse_stylesheet(input, ParseOptions{"f", false});
    // The streamed text is evaluated only when the expectation fails, so the error is dereferenced
    // only when there is one.
    EXPECT_FALSE(result.error) << input << ": " << result.error->message;
  }
}

TEST(AtRulePreludes, NamesAndEmptyPreludes) {
  // In "@font-face  x {" the name is ten characters long, so x is reported at column 11, where the
  // two spaces begin, not at 13. "None" in "@keyframes None{" fills columns 12 to 15 and is
  // reported at 16, just past it. A missing name counts as end of input at the "{": column 15 for
  // "@counter-style{".
  const Case cases[] = {
      // unexpected tokens are reported where the white space before them began
      {"@counter-style \"x\"{system:cyclic}", "Unexpected token String(\"x\")", 15},
      {"@counter-style x y{system:cyclic}", "Unexpected token Ident(\"y\")", 17},
      {"@counter-style inherit{system:cyclic}", "Unexpected token Ident(\"inherit\")", 15},
      {"@counter-style{system:cyclic}", "Unexpected end of input", 15},
      {"@property x{syntax:\"*\";inherits:true}", "Unexpected token Ident(\"x\")", 10},
      {"@property --x --y{syntax:\"*\";inherits:true}", "Unexpected token Ident(\"--y\")", 14},
      {"@property{syntax:\"*\";inherits:true}", "Unexpected end of input", 10},
      {"@font-palette-values x{font-family:a}", "Unexpected token Ident(\"x\")", 21},
      {"@font-face  x {font-family:x}", "Unexpected token Ident(\"x\")", 11},
      {"@view-transition x{navigation:auto}", "Unexpected token Ident(\"x\")", 17},
      {"@starting-style x{.a{b:c}}", "Unexpected token Ident(\"x\")", 16},
      // names an animation or a container cannot have; keyframes report them where the name ends
      {"@keyframes None{from{b:c}}", "Unexpected token Ident(\"None\")", 16},
      {"@-webkit-keyframes initial{from{b:c}}", "Unexpected token Ident(\"initial\")", 27},
      {"@keyframes x y{from{b:c}}", "Unexpected token Ident(\"y\")", 13},
      {"@keyframes x;", "Unexpected token Semicolon", 14},
      {"@container none (width > 1px){.a{b:c}}", "Unexpected token Ident(\"none\")", 11},
      {"@container AND (width > 1px){.a{b:c}}", "Unexpected token Ident(\"AND\")", 11},
      {"@font-feature-values 1{@styleset{x:1}}", "Unexpected token Number", 22},
      {"@font-feature-values a 1{@styleset{x:1}}", "Unexpected token Number", 23},
      {"@font-feature-values a \"b\"{@styleset{x:1}}", "Unexpected token String(\"b\")", 23},
      {"@font-feature-values a,{@styleset{x:1}}", "Unexpected end of input", 24},
      {"@font-feature-values{@styleset{x:1}}", "Unexpected end of input", 21},
  };
  expect_errors(cases);
  // Near misses of the rejected inputs: a quoted "none" can name keyframes though the bare word
  // cannot, a dashed name fits, and a font family may be several words or a string.
  expect_accepted({"@counter-style --x{system:cyclic}", "@counter-style  x  {system:cyclic}",
                   "@keyframes \"none\"{from{b:c}}", "@keyframes --x{from{b:c}}",
                   "@container --x (width > 1px){.a{b:c}}", "@font-face{font-family:x}",
                   "@starting-style{.a{b:c}}", "@font-feature-values a  b, \"c\"{@styleset{x:1}}"});
}

// In "@page x, :bogus{margin:0}" the x would be valid alone, yet it is the token named, since one
// bad selector rejects the list.
TEST(AtRulePreludes, PageSelectors) {
  // Any selector that does not fit leaves the whole list unexplained from its first token.
  const Case cases[] = {
      {"@page :bogus{margin:0}", "Unexpected token Colon", 6},
      {"@page x y{margin:0}", "Unexpected token Ident(\"x\")", 6},
      {"@page x :first{margin:0}", "Unexpected token Ident(\"x\")", 6},
      {"@page ::first{margin:0}", "Unexpected token Colon", 6},
      {"@page x, :bogus{margin:0}", "Unexpected token Ident(\"x\")", 6},
      {"@page x,{margin:0}", "Unexpected token Ident(\"x\")", 6},
      {"@page :first(x){margin:0}", "Unexpected token Colon", 6},
  };
  expect_errors(cases);
  // The prelude may be empty, pseudo-classes may be stacked or repeated, and their case is
  // ignored.
  expect_accepted({"@page{margin:0}", "@page :first{margin:0}", "@page x:first:left, :blank{margin:0}",
                   "@page :FIRST:first{margin:0}"});
}

TEST(AtRulePreludes, SupportsConditions) {
  // An operator with no usable operand is itself the leftover token: "(a:b) and{" reports "and" at
  // column 16, where the space before it starts. Mixing operators fails at the second kind, so
  // "or" is reported after "(a:b) and (c:d)".
  const Case cases[] = {
      {"@supports display:grid{.a{b:c}}", "Unexpected token Ident(\"display\")", 11},
      {"@supports (a:b) and (c:d) or (e:f){.a{b:c}}", "Unexpected token Ident(\"or\")", 26},
      {"@supports (a:b) and{.a{b:c}}", "Unexpected token Ident(\"and\")", 16},
      {"@supports (a:b) and not (c:d){.a{b:c}}", "Unexpected token Ident(\"and\")", 16},
      {"@supports not (a:b) and (c:d){.a{b:c}}", "Unexpected token Ident(\"and\")", 20},
      {"@supports (a:b) (c:d){.a{b:c}}", "Unexpected token ParenthesisBlock", 16},
      {"@supports not{.a{b:c}}", "Unexpected end of input", 14},
      {"@import \"a.css\" supports(a b);", "Unexpected token Ident(\"b\")", 27},
      {"@import \"a.css\" supports();", "Unexpected end of input", 26},
  };
  expect_errors(cases);
  // "((a:b) and)" passes because the dangling "and" is inside parentheses; at the top level it is
  // an error. A bare display:grid fits the supports() of an import but not @supports.
  expect_accepted({"@supports (a:b) or (c:d) or (e:f){.a{b:c}}", "@supports not(a:b){.a{b:c}}",
                   "@supports ((a:b) and){.a{b:c}}", "@supports selector(a) AND font-tech(x){.a{b:c}}",
                   "@import \"a.css\" supports(display:grid);", "@import \"a.css\" supports(not (a:b));"});
}

// Keyframe selectors: from, to, percentages and timeline ranges; a keyframe with any other is dropped.
TEST(AtRulePreludes, KeyframeSelectors) {
  // A range name needs a percentage after it, in that order: "entry", "10% entry" and "entry 10px"
  // all lose their keyframe.
  const std::pair<const char*, const char*> cases[] = {
      {"@keyframes k{FROM,50%{b:c}}", "@keyframes k{from,50%{b:c}}"},
      {"@keyframes k{ENTRY  10%, exit-crossing 100%{b:c}}",
       "@keyframes k{entry 10%,exit-crossing 100%{b:c}}"},
      {"@keyframes k{cover 0%{b:c}contain 5%{d:e}}", "@keyframes k{cover 0%{b:c}contain 5%{d:e}}"},
      {"@keyframes k{normal 10%{b:c}}", "@keyframes k{}"},
      {"@keyframes k{entry{b:c}}", "@keyframes k{}"},
      {"@keyframes k{10% entry{b:c}}", "@keyframes k{}"},
      {"@keyframes k{entry 10px{b:c}}", "@keyframes k{}"},
      {"@keyframes k{from,bogus{b:c}to{d:e}}", "@keyframes k{to{d:e}}"},
  };
  // Dropping is silent: there is no error, and the at-rule stays even when empty. In
  // "from,bogus{b:c}to{d:e}" the bad selector also takes the valid "from" with it, and parsing
  // resumes at "to".
  for (auto [input, expected] : cases) EXPECT_EQ(testing::compile(input, false, true).css, expected) << input;
}

}  // namespace
}  // namespace vantle::css
