// Scoped naming: which identifiers get generated names, how they are printed, and the name map.
#include <gtest/gtest.h>

#include "test/cpp/css/css_test_support.h"

namespace vantle::css {
namespace {

using testing::compact;
using testing::compile;

// Each row compiles with scoping on and compares the minified text. `:global(...)` and
// `:local(...)` are unwrapped, and just the names inside `:global(...)` stay as written. Class
// names within `:is`, `:where`, `:has` and `of` lists are reached too, as are both limits of
// `@scope`. In the row `.\31 23` the escape resolves to `123`, and the prefix in front means the
// leading digit needs no escape any more, while the dot in `a\.b` still does.
TEST(ScopedNames, SelectorsOutsideGlobalAreScoped) {
  const std::pair<const char*, const char*> cases[] = {
      {".button{x:y}", ".qBu-ea_button{x:y}"},
      {"#id .b:not(.c,:global(.d)) :global(.e .f){x:y}", "#qBu-ea_id .qBu-ea_b:not(.qBu-ea_c,.d) .e .f{x:y}"},
      {":local(.a) :global(.b){x:y}", ".qBu-ea_a .b{x:y}"},
      {".a:local(.b .c){x:y}", ".qBu-ea_a.qBu-ea_b .qBu-ea_c{x:y}"},
      {"a:is(.x):where(.y):has(> .z):nth-child(2n+1 of .w){x:y}",
       "a:is(.qBu-ea_x):where(.qBu-ea_y):has(>.qBu-ea_z):nth-child(odd of .qBu-ea_w){x:y}"},
      {"@scope (.a) to (.b){.c{x:y}}", "@scope (.qBu-ea_a) to (.qBu-ea_b){.qBu-ea_c{x:y}}"},
      {".\\31 23{x:y}", ".qBu-ea_123{x:y}"},
      {".a\\.b{x:y}", ".qBu-ea_a\\.b{x:y}"},
  };
  for (auto [input, expected] : cases) EXPECT_EQ(compact(input, true), expected) << input;
}

TEST(ScopedNames, GeneratedNamesAreEscapedAsIdentifiers) {
  // The parser and printer are called directly here because this test sets its own hash text in
  // the print options.
  ParseResult parsed = parse_stylesheet(".button{x:y}", ParseOptions{"s", true});
  PrintOptions options;
  options.minify = true;
  options.scoped_hash = "-3abcd";  // a hash text may start with "-"; a digit behind it needs escaping
  PrintResult printed = print_stylesheet(*parsed.sheet, options);
  // The `3` follows a single leading hyphen, where a bare digit would start a number, so it is
  // written as `\33 `. The space ends the escape; without it `\33abcd` would read as one six-digit
  // hex escape.
  EXPECT_EQ(printed.css, ".-\\33 abcd_button{x:y}");
  EXPECT_EQ(printed.names.at("button"), "-3abcd_button");
}

// `fade` appears as an animation value, as keyframes and as a class, yet has one entry, so the
// reference and both definitions agree. `g` is absent because it is global, and `\31 23` is keyed
// by its resolved text `123`.
TEST(ScopedNames, MapHoldsEveryPrintedNameUnescaped) {
  testing::Compiled result = compile(
      ".a{animation:fade 1s}@keyframes fade{from{a:b}}.fade{x:y}#id{x:y}.\\31 23{x:y}:global(.g){x:y}", true);
  // A failed compile puts its error message in `css`, so printing it here shows the reason.
  ASSERT_TRUE(result.ok) << result.css;
  NameMap expected = {{"a", "qBu-ea_a"}, {"fade", "qBu-ea_fade"}, {"id", "qBu-ea_id"}, {"123", "qBu-ea_123"}};
  EXPECT_EQ(result.names, expected);
}

// A keyword is left alone while it can still fill a keyword's place. In `ease ease` the first is
// the timing function, so the second must be the animation name and gets the prefix; after a comma
// the count starts again, so both items of the row above keep theirs. Area strings are scoped name
// by name, with `.` kept as the empty cell. Counters, transition properties and custom properties
// stay unscoped.
TEST(ScopedNames, ValuesThatNameThings) {
  const std::pair<const char*, const char*> cases[] = {
      {"animation-name:x,none,\"s\"", "animation-name:qBu-ea_x,none,qBu-ea_s"},
      {"animation:fade 1s ease,ease 2s", "animation:qBu-ea_fade 1s ease,ease 2s"},
      {"animation:ease ease", "animation:ease qBu-ea_ease"},
      {"animation:none", "animation:none"},
      {"-webkit-animation:spin 1s infinite linear", "-webkit-animation:qBu-ea_spin 1s infinite linear"},
      {"grid-template-areas:\"a b\" \". c\"", "grid-template-areas:\"qBu-ea_a qBu-ea_b\" \". qBu-ea_c\""},
      {"grid-area:a / span 2 / auto", "grid-area:qBu-ea_a / span 2 / auto"},
      {"grid-template-columns:[x-start] 1fr repeat(2,[y] 1fr)",
       "grid-template-columns:[qBu-ea_x-start] 1fr repeat(2,[qBu-ea_y] 1fr)"},
      {"container:foo / size", "container:qBu-ea_foo / size"},
      {"container-name:a none", "container-name:qBu-ea_a none"},
      {"list-style:foo inside", "list-style:qBu-ea_foo inside"},
      {"list-style-type:lower-alpha", "list-style-type:lower-alpha"},
      {"view-transition-name:hero", "view-transition-name:qBu-ea_hero"},
      {"counter-reset:foo", "counter-reset:foo"},
      {"transition-property:foo", "transition-property:foo"},
      {"--x:foo;color:var(--x)", "--x:foo;color:var(--x)"},
  };
  // The declarations sit under `:global(.r)` so that the selector adds no generated name and a
  // difference can come from the value alone.
  for (auto [declarations, expected] : cases)
    EXPECT_EQ(compact(std::string(":global(.r){") + declarations + "}", true),
              std::string(".r{") + expected + "}")
        << declarations;
}

TEST(ScopedNames, AtRuleNames) {
  // A keyframes name written as a string is scoped like an identifier and printed as one.
  EXPECT_EQ(compact("@keyframes fade{to{a:b}}@-webkit-keyframes \"x\"{to{a:b}}", true),
            "@keyframes qBu-ea_fade{to{a:b}}@-webkit-keyframes qBu-ea_x{to{a:b}}");
  // The container name is scoped while its condition is rewritten: `width>1px` becomes `not
  // (max-width:1px)`, which is the same test.
  EXPECT_EQ(compact("@container card (width>1px){:global(a){b:c}}", true),
            "@container qBu-ea_card not (max-width:1px){a{b:c}}");
  // The reference compiler leaves `system: extends` unscoped; the extended style is a scoped name too.
  EXPECT_EQ(compact("@counter-style foo{system:extends bar;fallback:decimal}", true),
            "@counter-style qBu-ea_foo{system:extends qBu-ea_bar;fallback:decimal}");
  // `baz` is scoped as a reference to another counter style, whereas the predefined `decimal` in
  // the case above keeps its name.
  EXPECT_EQ(compact("@counter-style foo{system:cyclic;fallback:baz}", true),
            "@counter-style qBu-ea_foo{system:cyclic;fallback:qBu-ea_baz}");
  // Layer names are not scoped, so `base` stays the same layer in every sheet that uses it.
  EXPECT_EQ(compact("@layer base{:global(a){b:c}}", true), "@layer base{a{b:c}}");
  EXPECT_EQ(compact("@-moz-document url-prefix(){.a{b:c}}", true),
            "@-moz-document url-prefix(){.qBu-ea_a{b:c}}");
}

TEST(ScopedNames, UnscopedCompileGivesGlobalNoMeaning) {
  // Scoping is off without the second argument, so `:global` is printed as an ordinary
  // pseudo-class and the classes get no prefix.
  EXPECT_EQ(compact(":global(.a) .b, :global .c{x:y}"), ":global(.a) .b,:global .c{x:y}");
}

TEST(ScopedNames, BareGlobalOrLocalIsAmbiguous) {
  for (const char* input : {":global .x{}", ".a:global{}", ":local{}"}) {
    testing::Compiled result = compile(input, true);
    // Just the start of the message is compared, because the column after it depends on where the
    // pseudo-class stands in each input.
    EXPECT_TRUE(result.css.starts_with("Ambiguous CSS module class not supported at src/Button.tsx:0:0:"))
        << input << ": " << result.css;
  }
  // `:global(...)` takes one selector, not a list. The error points at the comma: `:global(` fills
  // columns 1 to 8 and `.x` columns 9 and 10, which makes it column 11.
  EXPECT_EQ(compile(":global(.x, .y){}", true).css, "Unexpected token Comma at src/Button.tsx:0:0:11");
}

TEST(ScopedNames, Composes) {
  // Removed, and an emptied rule is dropped; the class keeps its one generated name.
  testing::Compiled only = compile(".a{composes:b c}", true);
  EXPECT_EQ(only.css, "\n");
  EXPECT_EQ(only.names, (NameMap{{"a", "qBu-ea_a"}}));
  EXPECT_EQ(compact(".a{composes:b from \"x.css\";color:red}", true), ".qBu-ea_a{color:red}");
  // The column is that of the value: `.a .b{` takes 6 columns and `composes:` 9 more, so `c` is at
  // 16. The nested form below opens with `.a{.b{`, also 6 columns, and gives the same number.
  EXPECT_EQ(compile(".a .b{composes:c}", true).css,
            "The `composes` property cannot be used with a simple class selector at src/Button.tsx:0:0:16");
  EXPECT_EQ(compile(".a{.b{composes:c}}", true).css,
            "The `composes` property cannot be used with a simple class selector at src/Button.tsx:0:0:16");
  // `@media print{.a{` takes 16 columns and `composes:` 9, which puts `c` at 26.
  EXPECT_EQ(compile("@media print{.a{composes:c}}", true).css,
            "The `composes` property cannot be used within nested rules at src/Button.tsx:0:0:26");
  EXPECT_EQ(compact(".a .b{composes:c}"), ".a .b{composes:c}");  // only scoped compiles know it
}

}  // namespace
}  // namespace vantle::css
