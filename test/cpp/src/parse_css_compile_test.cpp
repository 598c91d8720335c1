/*
 * Runs compile_css on small sheets and compares the printed CSS, the class-name map and the error
 * texts. Two helpers split the outcome: one expects a sheet, the other an error message, and each
 * records a test failure when it gets the opposite. The tests move from plain printing over scoped
 * names to error locations, and end with the theme pre-pass, which rewrites the text before it is
 * parsed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/logger.h"
#include "src/parse_css.h"

namespace vantle {
namespace {

// The scoped names expected below begin with this hash, so changing the text changes them all.
constexpr const char* kSource = "src/Button.tsx:0";  // hashes to "qBu-ea"

// Compiles without a theme pass. A failure is recorded but does not stop the test; the caller then
// goes on with an empty result.
CompiledCss compiled(std::string_view css, bool css_modules, std::string_view source_name = kSource) {
  auto outcome = compile_css(css, source_name, css_modules, false, nullptr);
  if (auto* error = std::get_if<std::string>(&outcome)) {
    ADD_FAILURE() << "compile failed: " << *error << "\ncss: " << css;
    return {};
  }
  return std::get<CompiledCss>(std::move(outcome));
}

// The counterpart of compiled: returns the error message, or records a failure and returns an
// empty string if the sheet compiles.
std::string failure(std::string_view css, bool css_modules, bool use_theme = false) {
  auto outcome = compile_css(css, kSource, css_modules, use_theme, nullptr);
  if (auto* error = std::get_if<std::string>(&outcome)) return *error;
  ADD_FAILURE() << "compile succeeded: " << std::get<CompiledCss>(outcome).css;
  return {};
}

// An unscoped compile has no map at all, while a scoped one has a map even when there are no names
// to put in it.
TEST(CompileCss, EmptySheetPrintsOneNewline) {
  EXPECT_EQ(compiled("", false).css, "\n");
  EXPECT_FALSE(compiled("", false).class_names.has_value());
  const CompiledCss scoped = compiled(" /* dropped */ \n", true);
  EXPECT_EQ(scoped.css, "\n");
  ASSERT_TRUE(scoped.class_names.has_value());
  EXPECT_TRUE(scoped.class_names->empty());
}

// Licence comments are kept only while nothing else has come before them. A rule ends that
// stretch, and so does an ordinary comment, as the third case shows.
TEST(CompileCss, LicenceCommentsOnlyAtTheStart) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/*! MIT */\n/*!second*/ .a{color:red}", "/*! MIT */\n/*!second*/\n.a {\n  color: red;\n}\n"},
      {".a{color:red} /*! late */", ".a {\n  color: red;\n}\n"},
      {"/* plain */ /*! after plain */ .a{color:red}", ".a {\n  color: red;\n}\n"},
  };
  for (const auto& [css, expected] : cases) EXPECT_EQ(compiled(css, false).css, expected) << css;
}

// A nested ".b" is written out as ".a .b", and the range "width >= 600px" becomes "min-width:
// 600px".
TEST(CompileCss, NestingAndMediaRangesAreLowered) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {".a{color:red;.b{color:blue}}", ".a {\n  color: red;\n}\n\n.a .b {\n  color: blue;\n}\n"},
      {"@media (width >= 600px){.a{color:red}}",
       "@media (min-width: 600px) {\n  .a {\n    color: red;\n  }\n}\n"},
  };
  for (const auto& [css, expected] : cases) EXPECT_EQ(compiled(css, false).css, expected) << css;
}

TEST(CompileCss, PrintedForTheDefaultBrowserTargets) {
  // Safari 18.4 still needs the prefixed user-select.
  EXPECT_EQ(compiled(".a{user-select:none}", false).css,
            ".a {\n  -webkit-user-select: none;\n  user-select: none;\n}\n");
}

// Classes, ids and keyframes all get the prefix. The class inside :global(...) keeps its name and
// stays out of the map, and the custom property --tone is left alone. The class and the keyframes
// called fade share one map entry, since both get the same generated name.
TEST(CompileCss, ScopedNamesInCssAndMap) {
  const CompiledCss result = compiled(
      ".button{color:red} #main{color:red} :global(.outer) .button{color:red}"
      " @keyframes fade{from{opacity:0}} .fade{animation:fade 1s} .x{--tone:1;color:var(--tone)}",
      true);
  EXPECT_NE(result.css.find(".qBu-ea_button {"), std::string::npos) << result.css;
  EXPECT_NE(result.css.find("#qBu-ea_main {"), std::string::npos) << result.css;
  EXPECT_NE(result.css.find(".outer .qBu-ea_button {"), std::string::npos) << result.css;
  EXPECT_NE(result.css.find("@keyframes qBu-ea_fade"), std::string::npos) << result.css;
  EXPECT_NE(result.css.find("var(--tone)"), std::string::npos) << result.css;
  const ClassNameMap expected = {
      {"button", "qBu-ea_button"}, {"main", "qBu-ea_main"}, {"fade", "qBu-ea_fade"}, {"x", "qBu-ea_x"}};
  EXPECT_EQ(result.class_names, expected);
}

// The whole source name is hashed, number included, so equal class names in two components of one
// file do not clash. The CSS and the map must agree on the generated name.
TEST(CompileCss, ScopedNamesDependOnTheSourceName) {
  const CompiledCss zero = compiled(".button{color:red}", true, "src/Button.tsx:0");
  const CompiledCss five = compiled(".button{color:red}", true, "src/Button.tsx:5");
  const CompiledCss later = compiled(".button{color:red}", true, "src/Button.tsx:37");
  EXPECT_EQ(zero.css, ".qBu-ea_button {\n  color: red;\n}\n");
  EXPECT_EQ(five.css, "._3xkLiq_button {\n  color: red;\n}\n");
  EXPECT_EQ(later.css, ".-Ro7mG_button {\n  color: red;\n}\n");
  EXPECT_EQ(five.class_names->at("button"), "_3xkLiq_button");
}

// The entry for "a" holds its own name alone; the composed "b" is not appended to it.
TEST(CompileCss, ComposesKeepsTheSingleGeneratedName) {
  const CompiledCss result = compiled(".a{composes:b;color:red} .b{color:blue}", true);
  EXPECT_EQ(result.class_names->at("a"), "qBu-ea_a");
}

// The location is the source name, then line and column. In the second sheet the rule is on the
// third line, counted as 2, and the prefix stops before the column. In the emoji case the space is
// column 1, the emoji takes 2 and 3, and the second of the two dots is column 8.
TEST(CompileCss, FailuresCarryMessageAndLocation) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {":global .a{}",
       "Failed to parse CSS: Ambiguous CSS module class not supported at src/Button.tsx:0:0:"},
      {".a{}\n\n  .b .c{composes:d}",
       "Failed to convert stylesheet to CSS: The `composes` property cannot be used with a simple class "
       "selector "
       "at src/Button.tsx:0:2:"},
  };
  for (const auto& [css, prefix] : cases)
    EXPECT_TRUE(failure(css, true).starts_with(prefix)) << failure(css, true);
  // Lines count from 0; columns from 1 in UTF-16 code units, so the emoji (4 bytes) counts 2.
  EXPECT_TRUE(failure("a{}\n \xF0\x9F\x98\x80 .a..b{}", false).ends_with(" at src/Button.tsx:0:1:8"))
      << failure("a{}\n \xF0\x9F\x98\x80 .a..b{}", false);
  EXPECT_TRUE(failure("color: red;", false).starts_with("Failed to parse CSS: "))
      << failure("color: red;", false);
  EXPECT_NE(failure("color: red;", false).find(" at src/Button.tsx:0:0:"), std::string::npos);
}

TEST(CompileCss, ThemePrePassRunsFirstAndItsOutputIsWhatIsLocated) {
  take_log_entries();
  Theme theme;
  // The breakpoints are optional, so the map has to be created before an entry can be added.
  theme.breakpoints.emplace();
  (*theme.breakpoints)["md"] = "768px";
  auto outcome = compile_css("@screen md{.a{color:$c.p}}", kSource, false, true, &theme);
  // The streamed text is evaluated only when the assertion fails. Evaluated on success, std::get
  // would throw, as the outcome then holds no string.
  ASSERT_TRUE(std::holds_alternative<CompiledCss>(outcome)) << std::get<std::string>(outcome);
  EXPECT_EQ(std::get<CompiledCss>(outcome).css,
            "@media (min-width: 768px) {\n  .a {\n    color: var(--c-p);\n  }\n}\n");
  // Without a theme the pre-pass still runs and logs the unknown breakpoint.
  compile_css("@screen md{.a{color:red}}", kSource, false, true, nullptr);
  const auto logs = take_log_entries();
  // The log was drained before both compiles, so a single entry also shows that the compile with
  // the theme logged nothing.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].message, "Error: No matching breakpoint found for '@screen md'");
  // The comment is gone after the pre-pass: the error stands at the end of "a:b;", column 5.
  EXPECT_TRUE(failure("/* long comment */a:b;", false, true).ends_with(" at src/Button.tsx:0:0:5"))
      << failure("/* long comment */a:b;", false, true);
}

TEST(CompileCss, ComponentSheetWithThemeEndToEnd) {
  Theme theme;
  theme.prefix = "ds";
  theme.breakpoints.emplace();
  (*theme.breakpoints)["md"] = "768px";
  const std::string css = R"(/*! card */
.card {
  padding: $spacing.md;
  color: $colors.text;
  &:hover { color: $colors.primary; }
  .title { font-size: 1.50rem; }
}
@screen md {
  .card { padding: $spacing.lg; }
}
)";
  auto outcome = compile_css(css, kSource, true, true, &theme);
  ASSERT_TRUE(std::holds_alternative<CompiledCss>(outcome)) << std::get<std::string>(outcome);
  const CompiledCss& result = std::get<CompiledCss>(outcome);
  EXPECT_EQ(result.css, R"(.qBu-ea_card {
  padding: var(--ds-spacing-md);
  color: var(--ds-colors-text);
}

.qBu-ea_card:hover {
  color: var(--ds-colors-primary);
}

.qBu-ea_card .qBu-ea_title {
  font-size: 1.5rem;
}

@media (min-width: 768px) {
  .qBu-ea_card {
    padding: var(--ds-spacing-lg);
  }
}
)");
  // "card" occurs in two rules but has one entry.
  const ClassNameMap expected = {{"card", "qBu-ea_card"}, {"title", "qBu-ea_title"}};
  EXPECT_EQ(result.class_names, expected);
  // The only breakpoint used is defined in the theme, so the pre-pass has nothing to report.
  EXPECT_TRUE(take_log_entries().empty());
}

}  // namespace
}  // namespace vantle
