// Lowering of nested rules: selectors combined as CSS Nesting defines, conditional rules hoisted.
#include <gtest/gtest.h>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

using testing::compact;

struct Case {
  const char* input;
  const char* expected;
};

TEST(Nesting, SelectorsCombineWithTheParent) {
  const Case cases[] = {
      {".a{.b{x:y}}", ".a .b{x:y}"},
      {".a{&:hover, .b &, > .c, + .d, ~ .e{x:y}}", ".a:hover,.b .a,.a>.c,.a+.d,.a~.e{x:y}"},
      {".a, .b{& .c{x:y}}", ":is(.a,.b) .c{x:y}"},
      {".a .b{.c &{x:y}}", ".c :is(.a .b){x:y}"},
      {".a > .b{& + .c{x:y}}", ".a>.b+.c{x:y}"},
      {".a{.b{.c{.d &{x:y}}}}", ".d :is(.a .b .c){x:y}"},
      {".a{:not(&){x:y}}", ":not(.a){x:y}"},
      {".a::before{&:hover{x:y}}", ".a:before:hover{x:y}"},
      {".a{div&{x:y}}", "div.a{x:y}"},
      {"div{&.b{x:y}}", "div.b{x:y}"},
      {"div{.b&{x:y}}", ".b:is(div){x:y}"},
      {".a{& &{x:y}}", ".a .a{x:y}"},
      {"& .a{x:y}", ":scope .a{x:y}"},
      {".a{.b, .c{x:y}}", ".a .b,.a .c{x:y}"},
      {"a{b:hover{c:d}}", "a b:hover{c:d}"},
      {".a{+ &{x:y}}", ".a+.a{x:y}"},
      {".a{> & .b, ~ .c &{x:y}}", ".a>.a .b,.a~.c .a{x:y}"},
  };
  for (const Case& c : cases) EXPECT_EQ(compact(c.input), c.expected) << c.input;
}

TEST(Nesting, DeclarationsKeepTheirOrderAroundNestedRules) {
  EXPECT_EQ(compact(".a{color:red; .b{x:y} background:green}"),
            ".a{color:red}.a .b{x:y}.a{background:green}");
  EXPECT_EQ(compact(".a{.b{}}"), "\n");  // empty rules are dropped
}

TEST(Nesting, ConditionalRulesAreHoisted) {
  const Case cases[] = {
      {".a{color:red; @media print{color:blue; .b{c:d}}}",
       ".a{color:red}@media print{.a{color:blue}.a .b{c:d}}"},
      {".a{@supports (x:y){@media print{b:c}}}", "@supports (x:y){@media print{.a{b:c}}}"},
      {".a{@layer l{b:c}}", "@layer l{.a{b:c}}"},
      {".a{@container c (width > 1px){b:c}}", "@container c not (max-width:1px){.a{b:c}}"},
      {".a{@starting-style{b:c}}", "@starting-style{.a{b:c}}"},
      {"@media print{.a{.b{c:d}}}", "@media print{.a .b{c:d}}"},
  };
  for (const Case& c : cases) EXPECT_EQ(compact(c.input), c.expected) << c.input;
}

// Moved to the top level these would change the sheet (a global namespace, an import) or break its rule
// order, so that the printed CSS would not read back.
TEST(Nesting, TopLevelOnlyRulesInAStyleRuleAreDropped) {
  const Case cases[] = {
      {".a{b:c;@import \"x.css\";}", ".a{b:c}"},
      {".a{b:c;@import{}}", ".a{b:c}"},
      {".a{@namespace svg url(y);b:c}", ".a{b:c}"},
      {".a{@CHARSET \"x\";b:c}", ".a{b:c}"},
      {".a{@media print{@import \"x.css\";b:c}}", "@media print{.a{b:c}}"},
      {"@media print{@import \"x.css\";}", "@media print{@import \"x.css\";}"},  // not in a style rule
  };
  for (const Case& c : cases) EXPECT_EQ(compact(c.input), c.expected) << c.input;
}

// The reference compiler drops the parent of a nested @scope; its start is relative to the parent.
TEST(Nesting, NestedScopeKeepsItsParent) {
  EXPECT_EQ(compact(".p{@scope (.a){.b{d:e}}}"), "@scope (.p .a){.b{d:e}}");
  EXPECT_EQ(compact(".p{@scope{color:red}}"), "@scope (.p){:scope{color:red}}");
}

}  // namespace
}  // namespace vantle::css
