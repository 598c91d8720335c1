/*
 * Checks that lowering a block on its parsed declarations gives the same result as lowering it as
 * strings. lower_both_ways parses a block once, sends it down both paths and prints both results
 * in one form for comparison. expect_agreement repeats this for three target sets and both
 * wide_colors settings, and also checks the screening: a block judged to need nothing must come
 * out of the string pass unchanged. One test uses chosen blocks and pins the judged need for most
 * of them, the other uses random blocks from a fixed seed.
 */
#include "lib/css/lower_block.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lib/css/lower_screen.h"
#include "lib/css/parser.h"

namespace vantle::css {
namespace {

// As the declarations print once read back into tokens (which drops white space at the ends).
std::string print(const std::vector<DeclarationText>& declarations) {
  std::string out;
  util::Arena arena;
  for (const DeclarationText& d : declarations) {
    // Reading the value back and printing it again puts it in the same form as the token overload
    // below, so spacing alone cannot make the two passes differ. An important declaration ends in
    // "!;", as in "color:red!;", so a lost flag shows up as a difference.
    out += d.name + ":" + value_text(parse_value_text(d.value, arena)) + (d.important ? "!;" : ";");
  }
  return out;
}

// These values are tokens already and need no reparse. The layout has to match the overload above
// character for character, or equal results would compare as different.
std::string print(const std::vector<Declaration>& declarations) {
  std::string out;
  for (const Declaration& d : declarations)
    out += std::string(d.name) + ":" + value_text(d.value) + (d.important ? "!;" : ";");
  return out;
}

// Conditional rules print as condition, then braces, in the order they were produced, so a changed
// order counts as a disagreement too.
std::string print(const std::vector<ConditionalDeclarations>& conditionals) {
  std::string out;
  for (const ConditionalDeclarations& c : conditionals)
    out += c.condition + "{" + print(c.declarations) + "}";
  return out;
}

// One block lowered by lower_block and by the pass over value texts, which is the reference.
struct Outcome {
  // Taken with std::max, so it relies on the enum's order: Nothing, then OnTokens, then OnText. In
  // "user-select: none; color: light-dark(lab(50% 40 30), blue)" the first declaration needs only
  // OnTokens, but the second raises the block to OnText.
  LoweringNeed need = LoweringNeed::Nothing;  // the most any declaration needs
  bool changed = false;                       // the text pass rewrites the block or adds rules
  std::string by_text;
  std::string by_block;
};

// The need and the texts are both taken from the block before lower_block runs, because that call
// rewrites the declarations in place. Taking the texts afterwards would feed the reference pass a
// block that is already lowered.
Outcome lower_both_ways(const std::string& block, const std::optional<BrowserTargets>& targets,
                        bool wide_colors) {
  ParseResult parsed = parse_stylesheet(".a{" + block + "}", ParseOptions{"t.css", false});
  Outcome outcome;
  // A block that fails to parse, or that does not give exactly one rule, returns the default
  // outcome: no need, no change and two empty texts, which agree. Random blocks can reach this,
  // for example with "!important" in the middle of a value.
  if (!parsed.sheet || parsed.sheet->rules.size() != 1) return outcome;
  // A copy, so the sheet's own rule keeps its declarations. `parsed` has to stay alive until the
  // end, since lower_block works with the sheet's arena.
  std::vector<Declaration> declarations = parsed.sheet->rules[0].declarations;
  // The same object serves the screening of each declaration and lower_block, so both work from
  // one set of decisions.
  TargetDecisions decisions(targets);
  std::vector<DeclarationText> texts;
  for (const Declaration& d : declarations) {
    outcome.need = std::max(outcome.need, lowering_need(d, decisions, wide_colors));
    texts.push_back({std::string(d.name), value_text(d.value), d.important});
  }
  LoweredDeclarations lowered = lower_declarations(texts, targets, wide_colors);
  // Added conditional rules count as a change even when the block itself stays as it was. `texts`
  // still holds the input here, which makes the comparison meaningful.
  outcome.changed = lowered.declarations != texts || !lowered.conditional.empty();
  outcome.by_text = print(lowered.declarations) + print(lowered.conditional);
  // lower_block edits the declarations it is given and returns only the conditional rules, so the
  // printed outcome joins both, in the same order as for the text pass.
  std::vector<ConditionalDeclarations> conditional =
      lower_block(declarations, targets, decisions, wide_colors, *parsed.sheet->arena);
  outcome.by_block = print(declarations) + print(conditional);
  return outcome;
}

// Targets old enough that nearly every prefix and lowering applies, the module's own, and new ones.
std::vector<std::optional<BrowserTargets>> target_sets() {
  const BrowserVersion old_pairs[] = {{"chrome", "40"}, {"safari", "9"},    {"firefox", "40"},
                                      {"ie", "11"},     {"ios_saf", "9.3"}, {"samsung", "4"}};
  const BrowserVersion new_pairs[] = {{"chrome", "140"}, {"safari", "26"}, {"firefox", "143"}};
  return {resolve_browser_targets(old_pairs), default_browser_targets(), resolve_browser_targets(new_pairs)};
}

// Each block runs six times: three target sets, each with wide_colors on and off.
void expect_agreement(const std::string& block) {
  for (const std::optional<BrowserTargets>& targets : target_sets()) {
    for (bool wide_colors : {true, false}) {
      Outcome outcome = lower_both_ways(block, targets, wide_colors);
      // This holds in one direction only. A need of Nothing must mean no change, but a declared
      // need may change nothing: "color: lab(var(--l) 40 30)" is screened as OnTokens although the
      // colour stays as written.
      EXPECT_TRUE(outcome.need != LoweringNeed::Nothing || !outcome.changed) << block;
      EXPECT_EQ(outcome.by_block, outcome.by_text) << block;
    }
  }
}

TEST(LowerBlock, AgreesWithTheTextPassAndScreensSharply) {
  // The need a case expects. Either leaves it open and checks only that the two passes agree.
  enum Expect { Nothing, OnTokens, OnText, Either };
  struct Case {
    const char* block;
    // Holds for the module's default targets with wide_colors on; under the other targets only
    // agreement is checked.
    Expect with_module_targets;
  };
  // Lookalikes must not trigger work: "lab(" inside a url or a string is no colour, and "[text]"
  // in a grid template is a line name, so those blocks expect Nothing. The bare keyword in
  // "background: url(a.png) text" does count and sends the block to the text pass.
  const Case cases[] = {
      {"color: red; margin: 0 auto; font: 12px/1.5 sans-serif; --x: var(--y, 1px)", Nothing},
      {"display: flex; width: 100%; transition: opacity .2s", Nothing},
      {"text-decoration: none; text-decoration: underline", Nothing},
      {"background: url(text.png) no-repeat; background-clip: padding-box", Nothing},
      {"background-image: url(lab(1%_2_3).png); content: 'lab(50% 40 30)'", Nothing},
      {"grid-template-columns: [text] 1fr", Nothing},
      // Prefixed copies and colour fallbacks, on the tokens.
      {"user-select: none", OnTokens},
      {"user-select: none !important; color: oklab(50% .1 .1) !important", OnTokens},
      {"color: lab(50% 40 30)", OnTokens},
      {"color: LAB(50% 40 30)", OnTokens},
      {"color: red; color: lab(50% 40 30)", OnTokens},  // only the first of a name gets a fallback
      {"color: lab(50% 40 30); color: lab(60% 10 10)", OnTokens},
      {"border: 1px solid var(--w, oklch(60% 0.1 200))", OnTokens},  // the wide form goes into @supports
      {"--a: lab(1% 2 3); --b: oklch(50% .1 20); --a: lab(1% 2 3)", OnTokens},
      {"--c: @lab(50% 40 30)", OnTokens},  // prints as "@lab(...)", which the text scans read as a call
      {"box-shadow: 0 0 0 1px color(display-p3 1 0 0)", OnTokens},
      {"background: oklch(60% 0.1 200) url(a.png)", OnTokens},
      {"color: lab(var(--l) 40 30)", OnTokens},  // a colour it cannot compute stays
      // Prefixed properties stand for the standard one before them, or after them with the same value.
      {"-webkit-user-select: none; user-select: none", OnTokens},  // no copy where one is written
      {"-moz-user-select: none; -webkit-user-select: none; user-select: none", OnTokens},
      {"-webkit-transform: none; transform: none", OnTokens},
      {"-webkit-transform: none; transform: rotate(1deg)", OnTokens},
      {"transform: none; -webkit-transform: rotate(1deg)", OnTokens},
      {"-webkit-transform: none !important; transform: none", OnTokens},
      {"-webkit-transform: inherit; transform: inherit", OnTokens},
      {"-webkit-transform: var(--t); transform: var(--t)", OnTokens},
      {"-webkit-box-shadow: 0 0 lab(50% 40 30); box-shadow: 0 0 lab(50% 40 30)", OnTokens},
      // Everything else, on the texts.
      {"color: light-dark(red, blue)", OnText},
      {"position: -webkit-sticky; position: sticky", OnText},
      {"transition: -webkit-transform .2s, transform .2s", OnText},
      {"text-decoration: underline dotted 2px", OnText},
      {"background: url(a.png) text", OnText},
      {"background-clip: text", OnText},
      {"width: stretch", OnText},
      {"color-scheme: light dark", OnText},
      {"mask: url(m.svg) luminance", OnText},
      {"user-select: none; color: light-dark(lab(50% 40 30), blue)", OnText},
      {"text-decoration: !important", Either},  // no line keyword: prefixed where a target needs it
      {"display: block flow", Either},
      {"display: -webkit-box; display: flex", Either},
      {"background-image: image-set('a.png' 1x, 'b.png' 2x)", Either},
      {"text-decoration-color: var(--c)", Either},
      {"transition-property: user-select, color", Either},
      {"transition: transform .2s; box-shadow: 0 0 2px lab(50% 40 30); backdrop-filter: blur(2px)", Either},
  };
  for (const Case& c : cases) {
    // Runs before the Either check, so those cases are compared under all targets as well.
    expect_agreement(c.block);
    if (c.with_module_targets == Either) continue;
    LoweringNeed need = lower_both_ways(c.block, default_browser_targets(), true).need;
    EXPECT_EQ(need, c.with_module_targets == Nothing    ? LoweringNeed::Nothing
                    : c.with_module_targets == OnTokens ? LoweringNeed::OnTokens
                                                        : LoweringNeed::OnText)
        << c.block;
  }
}

// Random blocks built from the pieces the pass looks for, in places it does and does not look.
TEST(LowerBlock, RandomBlocksAgreeWithTheTextPass) {
  // Several properties appear both plain and prefixed, so one block can hold a prefixed
  // declaration before or after its standard one, with equal or different values.
  const std::vector<std::string> names = {"color",
                                          "--v",
                                          "background",
                                          "background-clip",
                                          "text-decoration",
                                          "-webkit-text-decoration",
                                          "display",
                                          "transition",
                                          "width",
                                          "user-select",
                                          "-webkit-user-select",
                                          "mask",
                                          "position",
                                          "color-scheme",
                                          "text-decoration-line",
                                          "flex",
                                          "transition-property",
                                          "content",
                                          "box-shadow",
                                          "appearance",
                                          "transform",
                                          "-webkit-transform",
                                          "-moz-user-select",
                                          "-webkit-box-shadow"};
  // Real triggers are mixed with lookalikes, such as lab( in a url, a string or braces, and "text"
  // in brackets or parentheses. Separators and "!important" can land anywhere, so many values make
  // no sense as CSS; the two passes must still agree on those that parse.
  const std::vector<std::string> pieces = {"lab(50% 40 30)",
                                           "oklab(0.5 0.1 0.1)",
                                           "color(display-p3 1 0 0)",
                                           "light-dark(red, #00f)",
                                           "image-set('a.png' 1x)",
                                           "var(--x)",
                                           "env(x)",
                                           "text",
                                           "Text",
                                           "none",
                                           "underline",
                                           "line-through",
                                           "auto",
                                           "from-font",
                                           "2px",
                                           "calc(1px + 2%)",
                                           "stretch",
                                           "-webkit-box",
                                           "-webkit-sticky",
                                           "sticky",
                                           "flow",
                                           "block",
                                           "inline",
                                           "flex",
                                           "light",
                                           "dark",
                                           "transform",
                                           "-webkit-transform",
                                           "user-select",
                                           ".2s",
                                           "ease",
                                           "url(lab(1).png)",
                                           "'lab(1 2 3)'",
                                           "@lab(1% 2 3)",
                                           "[text]",
                                           "{lab(1% 2 3)}",
                                           "(text)",
                                           "red",
                                           ",",
                                           "/",
                                           "0",
                                           "!important"};
  // The seed is fixed, and the C++ standard defines the exact sequence of mt19937. Picking with %
  // rather than a library distribution, whose results may differ between implementations, keeps
  // the blocks the same everywhere, so a failure can be repeated.
  std::mt19937 random(20261221);
  for (int round = 0; round < 2000; ++round) {
    std::string block;
    // Gives 1 to 4 declarations, since random() % 4 is 0 to 3; the number of pieces in each value
    // is drawn the same way.
    int declarations = 1 + static_cast<int>(random() % 4);
    for (int d = 0; d < declarations; ++d) {
      block += names[random() % names.size()] + ":";
      int count = 1 + static_cast<int>(random() % 4);
      // The space keeps neighbouring pieces apart; without it "2px" followed by "auto" would read
      // as the single token "2pxauto".
      for (int p = 0; p < count; ++p) block += " " + pieces[random() % pieces.size()];
      block += ";";
    }
    expect_agreement(block);
    // Stops at the first block that fails, so the log shows that block instead of repeating one
    // cause over the remaining rounds.
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace vantle::css
