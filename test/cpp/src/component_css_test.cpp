/*
 * Exercises how style pieces are grouped under component keys and then compiled, with a fake
 * standing in for the CSS compiler. The fake records every call in order, so the tests can compare
 * the texts, source names and scoping flags it was given with the CSS list and class-name maps
 * that come back. Failed compiles show up in the shared log instead of the result, which is why
 * the fixture drains that log before each test.
 */
#include "src/component_css.h"

#include <gtest/gtest.h>

#include "src/logger.h"

namespace vantle {
namespace {

struct CompileCall {
  std::string css;
  std::string source_name;
  bool css_modules;
};

// Records every compile; a text starting with "!" fails, any other compiles to "<css>|compiled" with
// the map {css -> css_generated} for scoped compiles.
struct FakeCompiler {
  std::vector<CompileCall> calls;

  // The returned function captures this, so the FakeCompiler must outlive it. Calls are recorded
  // before the failure check, so failed compiles count as well.
  CssCompiler compiler() {
    return [this](const std::string& css, const std::string& source_name,
                  bool css_modules) -> std::variant<CompiledCss, std::string> {
      calls.push_back({css, source_name, css_modules});
      if (!css.empty() && css[0] == '!') return std::string("Failed to parse CSS: bad");
      CompiledCss compiled;
      compiled.css = css + "|compiled";
      if (css_modules) compiled.class_names = ClassNameMap{{css, css + "_generated"}};
      return compiled;
    };
  }
};

// The flag marks a global piece; false here leads to a compile with css_modules set.
StylePiece scoped(std::string css) {
  return {std::move(css), false};
}
StylePiece global(std::string css) {
  return {std::move(css), true};
}

class ComponentCssTest : public testing::Test {
 protected:
  void SetUp() override { take_log_entries(); }
  FakeCompiler fake_;
};

// The styles keep insertion order, so key 20 stays ahead of 10. A property piece joins the group
// its key already has, behind the pieces there ("d" after "b"), and a new key goes to the end.
// Local pieces are added before global ones, hence "c" before "f" under key 30.
TEST(GroupStylePieces, PropertyPiecesFollowTheStylePiecesInOrder) {
  ComponentStyles styles;
  styles[20] = {scoped("a")};
  styles[10] = {global("b")};
  PropertyStyles local;
  local[30] = scoped("c");
  local[10] = scoped("d");
  PropertyStyles globals;
  globals[40] = global("e");
  globals[30] = global("f");
  group_style_pieces(styles, local, globals);

  std::vector<std::pair<ComponentKey, std::string>> flat;
  for (const auto& [key, pieces] : styles) {
    for (const auto& piece : pieces) flat.emplace_back(key, piece.css);
  }
  const std::vector<std::pair<ComponentKey, std::string>> expected = {{20, "a"}, {10, "b"}, {10, "d"},
                                                                      {30, "c"}, {30, "f"}, {40, "e"}};
  EXPECT_EQ(flat, expected);
  EXPECT_EQ(local.size(), 2u);  // the property maps stay as they were
}

// Group 7 has only a global piece and gives one compile. In group 42 the scoped pieces "a", "" and
// "b" join to "ab" and compile first, then the global "g2". Scoped source names end in the group's
// position, global ones in its key.
TEST_F(ComponentCssTest, JoinsPiecesAndNamesSourcesByGroupIndexAndKey) {
  ComponentStyles styles;
  styles[7] = {global("g1")};
  styles[42] = {scoped("a"), global("g2"), scoped(""), scoped("b")};
  const auto out = compile_component_css(styles, "src/A.tsx", nullptr, fake_.compiler());

  ASSERT_EQ(fake_.calls.size(), 3u);
  EXPECT_EQ(fake_.calls[0].css, "g1");
  EXPECT_EQ(fake_.calls[0].source_name, "src/A.tsx:7");
  EXPECT_FALSE(fake_.calls[0].css_modules);
  EXPECT_EQ(fake_.calls[1].css, "ab");
  EXPECT_EQ(fake_.calls[1].source_name, "src/A.tsx:1");  // the second group, whatever its key
  EXPECT_TRUE(fake_.calls[1].css_modules);
  EXPECT_EQ(fake_.calls[2].source_name, "src/A.tsx:42");

  EXPECT_EQ(out.compiled_css, (std::vector<std::string>{"g1|compiled", "ab|compiled", "g2|compiled"}));
  EXPECT_EQ(out.class_name_maps.size(), 1u);
  // The map is filed under the component key 42, not under the position 1 used in the source name.
  EXPECT_EQ(out.class_name_maps.at(42).at("ab"), "ab_generated");
  EXPECT_TRUE(take_log_entries().empty());
}

// One empty piece is enough to cause a compile; a kind with no pieces at all causes none, as group
// 7 above shows for scoped text.
TEST_F(ComponentCssTest, EmptyPiecesStillGiveATextToCompile) {
  ComponentStyles styles;
  styles[3] = {scoped("")};
  const auto out = compile_component_css(styles, "a.jsx", nullptr, fake_.compiler());
  ASSERT_EQ(fake_.calls.size(), 1u);
  EXPECT_EQ(fake_.calls[0].css, "");
  EXPECT_EQ(out.compiled_css, std::vector<std::string>{"|compiled"});
}

TEST_F(ComponentCssTest, FilterRunsOnBothTextsBeforeEitherCompile) {
  ComponentStyles styles;
  styles[1] = {scoped("s"), global("g")};
  styles[2] = {scoped("keep")};
  std::vector<std::string> seen;
  const CssFilter filter = [&](const std::string& css) -> std::optional<std::string> {
    // The number after "@" is how many compiles had run when the filter was called. Both texts of
    // the first group see 0, and the second group sees 2, so filtering goes group by group.
    seen.push_back(css + "@" + std::to_string(fake_.calls.size()));
    if (css == "keep") return std::nullopt;  // a failed callback leaves the text as it was
    // An empty string is a real replacement, unlike nullopt: "g" is compiled as "".
    if (css == "g") return std::string();
    return css + "!filtered";
  };
  compile_component_css(styles, "a.jsx", &filter, fake_.compiler());
  EXPECT_EQ(seen, (std::vector<std::string>{"s@0", "g@0", "keep@2"}));
  ASSERT_EQ(fake_.calls.size(), 3u);
  EXPECT_EQ(fake_.calls[0].css, "s!filtered");
  EXPECT_EQ(fake_.calls[1].css, "");
  EXPECT_EQ(fake_.calls[2].css, "keep");
}

// Only the scoped text of group 15 fails. It adds no CSS and no map entry, while the global text
// of the same group and the whole of group 99 still compile.
TEST_F(ComponentCssTest, FailedCompileIsLoggedAndTheLoopGoesOn) {
  ComponentStyles styles;
  styles[15] = {scoped("!a\n\"b\""), global("ok")};
  styles[99] = {scoped("fine")};
  const auto out = compile_component_css(styles, "a.jsx", nullptr, fake_.compiler());

  EXPECT_EQ(out.compiled_css, (std::vector<std::string>{"ok|compiled", "fine|compiled"}));
  EXPECT_EQ(out.class_name_maps.count(15), 0u);
  EXPECT_EQ(out.class_name_maps.count(99), 1u);
  const auto logs = take_log_entries();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].level, "error");
  EXPECT_EQ(logs[0].message,
            "Failed to parse CSS in function starting at 15: Some(\n    \"Failed to parse CSS: bad\",\n). "
            "CSS: Some(\n    \"!a\\n\\\"b\\\"\",\n)");
}

// A scoped compile that succeeds leaves an entry under its key even when the compiler gives no
// map, so a lookup by that key still works.
TEST_F(ComponentCssTest, ScopedCompileWithoutMapStoresAnEmptyMap) {
  ComponentStyles styles;
  styles[5] = {scoped("x")};
  const CssCompiler no_map = [](const std::string& css, const std::string&, bool) {
    return std::variant<CompiledCss, std::string>(CompiledCss{css, std::nullopt});
  };
  const auto out = compile_component_css(styles, "a.jsx", nullptr, no_map);
  ASSERT_EQ(out.class_name_maps.count(5), 1u);
  EXPECT_TRUE(out.class_name_maps.at(5).empty());
}

}  // namespace
}  // namespace vantle
