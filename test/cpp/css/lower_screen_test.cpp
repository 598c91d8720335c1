/*
 * Proves that the quick screen in front of the lowering pass never changes the pass's result. Each
 * block of declarations is lowered twice, once with every declaration going through the pass and
 * once with the screen choosing, and the printed results must be identical. This is repeated over
 * old, default and new browser targets, with and without wide colours. A table of chosen blocks
 * also checks how sharply the screen sorts, and a fixed-seed generator then mixes names and values
 * in combinations nobody listed.
 */
#include "lib/css/lower_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lib/css/lower_block.h"
#include "lib/css/parser.h"

namespace vantle::css {
namespace {

// Writes name:value; for each declaration in order, with a ! before the semicolon when it is
// important, so a lost flag or a changed order shows up as a text difference.
std::string print(const std::vector<Declaration>& declarations) {
  std::string out;
  for (const Declaration& d : declarations)
    out += std::string(d.name) + ":" + value_text(d.value) + (d.important ? "!;" : ";");
  return out;
}

// Conditional groups are printed with their condition but no selector, since lower_block works on
// the declarations of one rule and is not given any.
std::string print(const std::vector<ConditionalDeclarations>& conditionals) {
  std::string out;
  for (const ConditionalDeclarations& c : conditionals)
    out += c.condition + "{" + print(c.declarations) + "}";
  return out;
}

// One block lowered with the screen and with every declaration going through the whole pass, which is
// the reference.
struct Outcome {
  bool screened_in = false;  // the screen sends some declaration through the pass
  bool changed = false;      // the whole pass rewrites the block or adds rules
  std::string whole;
  std::string screened;
};

// Parses the block as the only rule of a small sheet, asks the screen about its declarations, then
// runs lower_block on two copies of them. A block that does not parse to exactly one rule returns
// the default Outcome: both texts are empty and changed is false, so such input counts as
// agreement.
Outcome lower_both_ways(const std::string& block, const std::optional<BrowserTargets>& targets,
                        bool wide_colors) {
  ParseResult parsed = parse_stylesheet(".a{" + block + "}", ParseOptions{"t.css", false});
  Outcome outcome;
  if (!parsed.sheet || parsed.sheet->rules.size() != 1) return outcome;
  // A copy, because lower_block rewrites the vector it is given and the second run must start from
  // the same declarations as the first. The sheet itself stays alive in parsed, as both runs are
  // handed its arena.
  std::vector<Declaration> declarations = parsed.sheet->rules[0].declarations;
  TargetDecisions decisions(targets);
  // One declaration that the screen lets through is enough, and the || stops asking after the
  // first.
  for (const Declaration& d : declarations)
    outcome.screened_in = outcome.screened_in || screen_declaration(d, decisions, wide_colors).lowered;
  // Printed before any lowering and with the same printer, so that spacing normalised by the
  // parser is not mistaken for a change made by the pass.
  std::string written = print(declarations);
  std::vector<Declaration> whole = declarations;
  // Screening::None is what makes this run the reference; the later call leaves the argument out
  // and gets the default screening.
  std::vector<ConditionalDeclarations> conditional =
      lower_block(whole, targets, decisions, wide_colors, *parsed.sheet->arena, Screening::None);
  // The conditional rules are part of the compared text, so a block counts as changed even when
  // its own declarations stay the same and only a rule is added after it.
  outcome.whole = print(whole) + print(conditional);
  outcome.changed = outcome.whole != written;
  // Reusing decisions from the reference run means both runs answer from the same object for the
  // same targets.
  conditional = lower_block(declarations, targets, decisions, wide_colors, *parsed.sheet->arena);
  outcome.screened = print(declarations) + print(conditional);
  return outcome;
}

// Targets old enough that nearly every prefix and lowering applies, the module's own, and new ones.
std::vector<std::optional<BrowserTargets>> target_sets() {
  // Browser names and versions are given as strings and resolved, so a version such as 9.3 can be
  // written as it is.
  const BrowserVersion old_pairs[] = {{"chrome", "40"}, {"safari", "9"},    {"firefox", "40"},
                                      {"ie", "11"},     {"ios_saf", "9.3"}, {"samsung", "4"}};
  const BrowserVersion new_pairs[] = {{"chrome", "140"}, {"safari", "26"}, {"firefox", "143"}};
  return {resolve_browser_targets(old_pairs), default_browser_targets(), resolve_browser_targets(new_pairs)};
}

// Lowers the block six times over, for three target sets with wide colours on and off, and reports
// the block's text when a combination disagrees.
void expect_agreement(const std::string& block) {
  for (const std::optional<BrowserTargets>& targets : target_sets()) {
    for (bool wide_colors : {true, false}) {
      Outcome outcome = lower_both_ways(block, targets, wide_colors);
      // This holds in one direction only. The screen may let through a block that the pass then
      // leaves alone, which costs time, but a block that the pass changes must never be held back.
      EXPECT_TRUE(outcome.screened_in || !outcome.changed) << block;
      EXPECT_EQ(outcome.screened, outcome.whole) << block;
    }
  }
}

// Agreement is checked for every target set, but sharpness only for the default targets with wide
// colours on, because the answer of the screen depends on both.
TEST(LowerScreen, AgreesWithTheWholePassAndScreensSharply) {
  // Nothing means the screen passes no declaration on, Lowered that it passes on at least one, and
  // Either that the row is there for agreement alone.
  enum Expect { Nothing, Lowered, Either };
  struct Case {
    const char* block;
    Expect with_module_targets;
  };
  // The first rows are near misses: text or lab( appears inside a url, a string or a bracketed
  // grid line name, or the value needs no lowering. A screen that merely searched for those
  // letters would still agree with the pass but fail the Nothing expectation.
  const Case cases[] = {
      {"color: red; margin: 0 auto; font: 12px/1.5 sans-serif; --x: var(--y, 1px)", Nothing},
      {"display: flex; width: 100%; transition: opacity .2s", Nothing},
      {"text-decoration: none; text-decoration: underline", Nothing},
      {"background: url(text.png) no-repeat; background-clip: padding-box", Nothing},
      {"background-image: url(lab(1%_2_3).png); content: 'lab(50% 40 30)'", Nothing},
      {"grid-template-columns: [text] 1fr", Nothing},
      // Prefixed copies and colour fallbacks.
      {"user-select: none", Lowered},
      {"user-select: none !important; color: oklab(50% .1 .1) !important", Lowered},
      {"color: lab(50% 40 30)", Lowered},
      {"color: LAB(50% 40 30)", Lowered},
      {"color: red; color: lab(50% 40 30)", Lowered},  // only the first of a name gets a fallback
      {"color: lab(50% 40 30); color: lab(60% 10 10)", Lowered},
      {"border: 1px solid var(--w, oklch(60% 0.1 200))", Lowered},  // the wide form goes into @supports
      {"--a: lab(1% 2 3); --b: oklch(50% .1 20); --a: lab(1% 2 3)", Lowered},
      {"--c: @lab(50% 40 30)", Lowered},  // prints as "@lab(...)", which the text scans read as a call
      {"box-shadow: 0 0 0 1px color(display-p3 1 0 0)", Lowered},
      {"background: oklch(60% 0.1 200) url(a.png)", Lowered},
      {"color: lab(var(--l) 40 30)", Lowered},  // a colour it cannot compute stays
      // Prefixed properties stand for the standard one before them, or after them with the same value.
      {"-webkit-user-select: none; user-select: none", Lowered},  // no copy where one is written
      {"-moz-user-select: none; -webkit-user-select: none; user-select: none", Lowered},
      {"-webkit-transform: none; transform: none", Lowered},
      {"-webkit-transform: none; transform: rotate(1deg)", Lowered},
      {"transform: none; -webkit-transform: rotate(1deg)", Lowered},
      {"-webkit-transform: none !important; transform: none", Lowered},
      {"-webkit-transform: inherit; transform: inherit", Lowered},
      {"-webkit-transform: var(--t); transform: var(--t)", Lowered},
      {"-webkit-box-shadow: 0 0 lab(50% 40 30); box-shadow: 0 0 lab(50% 40 30)", Lowered},
      // Everything else the pass does.
      {"color: light-dark(red, blue)", Lowered},
      {"position: -webkit-sticky; position: sticky", Lowered},
      {"transition: -webkit-transform .2s, transform .2s", Lowered},
      {"text-decoration: underline dotted 2px", Lowered},
      {"background: url(a.png) text", Lowered},
      {"background-clip: text", Lowered},
      {"width: stretch", Lowered},
      {"color-scheme: light dark", Lowered},
      {"mask: url(m.svg) luminance", Lowered},
      {"user-select: none; color: light-dark(lab(50% 40 30), blue)", Lowered},
      {"text-decoration: !important", Either},  // no line keyword: prefixed where a target needs it
      {"display: block flow", Either},
      {"display: -webkit-box; display: flex", Either},
      {"background-image: image-set('a.png' 1x, 'b.png' 2x)", Either},
      {"text-decoration-color: var(--c)", Either},
      {"transition-property: user-select, color", Either},
      {"transition: transform .2s; box-shadow: 0 0 2px lab(50% 40 30); backdrop-filter: blur(2px)", Either},
  };
  for (const Case& c : cases) {
    expect_agreement(c.block);
    if (c.with_module_targets == Either) continue;
    // Lowered once more just to read screened_in, which expect_agreement does not return.
    bool screened_in = lower_both_ways(c.block, default_browser_targets(), true).screened_in;
    EXPECT_EQ(screened_in, c.with_module_targets == Lowered) << c.block;
  }
}

// Random blocks built from the pieces the pass looks for, in places it does and does not look.
TEST(LowerScreen, RandomBlocksAgreeWithTheWholePass) {
  // Standard names stand beside their prefixed forms, and a block may draw the same name twice, so
  // the rules about neighbouring declarations are exercised as well as single values.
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
  // Several pieces hide a function or keyword where it must not count, such as inside url(),
  // quotes, square brackets or braces. Others, like the comma, the slash and !important, can land
  // in places where they make the value odd or malformed.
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
  // The seed is fixed, and the standard defines the sequence of mt19937 exactly. Taking remainders
  // instead of using a library distribution, whose results may differ between implementations,
  // keeps the blocks the same on every platform.
  std::mt19937 random(20261221);
  for (int round = 0; round < 2000; ++round) {
    std::string block;
    // The remainder is 0 to 3, so a block has one to four declarations; the count of pieces below
    // works the same way. A round may build "color: red , 2px;width: stretch;".
    int declarations = 1 + static_cast<int>(random() % 4);
    for (int d = 0; d < declarations; ++d) {
      block += names[random() % names.size()] + ":";
      int count = 1 + static_cast<int>(random() % 4);
      for (int p = 0; p < count; ++p) block += " " + pieces[random() % pieces.size()];
      block += ";";
    }
    expect_agreement(block);
    // The checks in expect_agreement are not fatal and would let the loop run on, so this stops at
    // the first block that fails instead of repeating similar messages for up to 2000 rounds.
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace vantle::css
