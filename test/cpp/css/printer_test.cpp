// The unminified layout, licence comments, and CSSOM serialisation of names, strings and numbers.
#include <gtest/gtest.h>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

using testing::compact;
using testing::compile;

TEST(Printer, UnminifiedLayout) {
  EXPECT_EQ(compile("").css, "\n");
  EXPECT_EQ(compile("  /* dropped */  ").css, "\n");
  EXPECT_EQ(compile("a{color:red;margin:0 auto}b,c>d{x:y!important}").css,
            "a {\n  color: red;\n  margin: 0 auto;\n}\n\nb, c > d {\n  x: y !important;\n}\n");
  EXPECT_EQ(compile("@media print{a{b:c}d{e:f}}").css,
            "@media print {\n  a {\n    b: c;\n  }\n\n  d {\n    e: f;\n  }\n}\n");
  EXPECT_EQ(
      compile("@import 'a.css';@import url(b.css) layer(x);@layer a, b;@namespace svg url(s);a{b:c}").css,
      "@import \"a.css\";\n@import \"b.css\" layer(x);\n@layer a, b;\n@namespace svg \"s\";\n\na {\n  b: "
      "c;\n}\n");
  EXPECT_EQ(compile("@keyframes k{from{a:b}50%{c:d}}").css,
            "@keyframes k {\n  from {\n    a: b;\n  }\n\n  50% {\n    c: d;\n  }\n}\n");
  EXPECT_EQ(compile("@font-face{font-family:x;src:url(a.woff)}").css,
            "@font-face {\n  font-family: x;\n  src: url(a.woff);\n}\n");
}

// Twenty levels: deeper than the indentation that one append copies.
TEST(Printer, DeepIndentation) {
  constexpr int kDepth = 20;
  std::string css, expected;
  for (int level = 0; level < kDepth; ++level) {
    css += "@media print{";
    expected += std::string(2 * level, ' ') + "@media print {\n";
  }
  css += "a{b:c}" + std::string(kDepth, '}');
  expected += std::string(2 * kDepth, ' ') + "a {\n" + std::string(2 * kDepth + 2, ' ') + "b: c;\n" +
              std::string(2 * kDepth, ' ') + "}\n";
  for (int level = kDepth - 1; level >= 0; --level) expected += std::string(2 * level, ' ') + "}\n";
  EXPECT_EQ(compile(css).css, expected);
}

TEST(Printer, LicenceCommentsOnlyAtTheStart) {
  EXPECT_EQ(compile("/*! one */\n/*! two */ a{b:c}").css, "/*! one */\n/*! two */\na {\n  b: c;\n}\n");
  EXPECT_EQ(compile("/* plain */ /*! late */ a{b:c}").css, "a {\n  b: c;\n}\n");
  EXPECT_EQ(compile("a{b:c} /*! after */").css, "a {\n  b: c;\n}\n");
  EXPECT_EQ(compile("/*! only */").css, "/*! only */\n\n");
}

TEST(Printer, SelectorForms) {
  const std::pair<const char*, const char*> cases[] = {
      {"[type=text],[ a ~= b i ],[ns|x|='y'],[*|z]{x:y}",
       "[type=\"text\"],[a~=\"b\" i],[ns|x|=\"y\"],[*|z]{x:y}"},
      {"a::BEFORE,b:After,c::placeholder,d:HOVER{x:y}", "a:before,b:after,c::placeholder,d:hover{x:y}"},
      // names nobody knows stay as written
      {"a:ActiveHover,b::Foo(X),c:Marker{x:y}", "a:ActiveHover,b::Foo(X),c:Marker{x:y}"},
      {":nth-child(2n+1),:nth-child(2n),:nth-child( -n + 3 ),:nth-last-child(n-1),:nth-of-type(+5){x:y}",
       ":nth-child(odd),:nth-child(even),:nth-child(-n+3),:nth-last-child(n-1),:nth-of-type(5){x:y}"},
      {"*|a,|b,ns|*,svg|rect{x:y}", "*|a,|b,ns|*,svg|rect{x:y}"},
      {"a:lang(en):dir(rtl)::part(foo bar){x:y}", "a:lang(en):dir(rtl)::part(foo bar){x:y}"},
      {"a:where( ),b:is(){x:y}", "a:where(),b:is(){x:y}"},
      {"a::before:is(:hover,.x),b::after:not(:focus){x:y}",
       "a:before:is(:hover,.x),b:after:not(:focus){x:y}"},
      {".\\@md\\:flex,#\\31 a{x:y}", ".\\@md\\:flex,#\\31 a{x:y}"},
  };
  for (auto [input, expected] : cases) EXPECT_EQ(compact(input), expected) << input;
}

TEST(Printer, ValuesKeepTheirTokens) {
  const std::pair<const char*, const char*> cases[] = {
      {"a{b:'q\"'}", "a{b:\"q\\\"\"}"},
      // Numbers keep their type: a number written with a fraction or exponent stays a non-integer.
      {"a{b:calc(1px + -2px) 1e3 .5em +1}", "a{b:calc(1px + -2px) 1000.0 0.5em +1}"},
      {"a{b:1px/**/solid}", "a{b:1px solid}"},  // a dropped comment must not join tokens
      // A fraction right after a name loses its leading zero instead of gaining a white-space token.
      {"a{b:calc(--0.05rem - 1em) x.5 #a.5% 1px.5 y -0.5 z0.5}",
       "a{b:calc(--0.05rem - 1em) x.5 #a.5% 1px.5 y -0.5 z0.5}"},
      {"a{--Custom: {x} [y] ;}", "a{--Custom:{x} [y]}"},
      {"a{unicode-range:U+0025-00FF, u+4??}", "a{unicode-range:U+0025-00FF, u+4??}"},
      {"a{b:#FFF #1a}", "a{b:#FFF #1a}"},
      {"a{animation:ease 1s}", "a{animation:ease 1s}"},
      {"a{z-index:2147483647;b:-0 +5 -5px 50%}",
       "a{z-index:2147483647;b:-0 +5 -5px 50%}"},  // the reference prints "animation: none"
  };
  for (auto [input, expected] : cases) EXPECT_EQ(compact(input), expected) << input;
}

// A name that starts the printed text with U+FEFF must not read back as a byte order mark.
TEST(Printer, LeadingByteOrderMarkCharacterIsEscaped) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\feff a{b:c}", "\\feff a{b:c}"},
      {"x{\xEF\xBB\xBF&{b:c}}", "\\feff :is(x){b:c}"},
      {"a{b:c}\\feff d{e:f}",
       "a{b:c}\xEF\xBB\xBF"
       "d{e:f}"},  // elsewhere it stays as it is
  };
  for (auto [input, expected] : cases) {
    const std::string printed = compact(input);
    EXPECT_EQ(printed, expected) << input;
    EXPECT_EQ(compact(printed), printed) << input;
  }
}

// An unknown at-rule keeps its tokens, bad ones included: printed, read back and printed again, it gives the
// same text.
TEST(Printer, UnknownAtRulesReadBackTheSame) {
  const std::pair<const char*, const char*> cases[] = {
      {"@x (a {'b\n c});", "@x (a {\"b\n c});"},  // a bad string first in a block
      {"@x a 'b\n c;", "@x a \"b\n c;"},
      {"@x 'b\n;", "@x \"b\n;"},  // the line break that ends it is trimmed from the prelude
      {"@x url(a b) c;", "@x url(a b) c;"},
      {"@x url(a b\\", "@x url(a b\\\n);"},  // cut off after a backslash: it must not escape the ")"
      {"@x url(a b\\\\", "@x url(a b\\\\);"},
      {"@x ( { b } ) { c }", "@x ({b } ){c}"},
  };
  for (auto [input, expected] : cases) {
    const std::string printed = compact(input);
    EXPECT_EQ(printed, expected) << input;
    EXPECT_EQ(compact(printed), printed) << input;
  }
}

}  // namespace
}  // namespace vantle::css
