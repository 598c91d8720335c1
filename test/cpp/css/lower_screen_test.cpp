#include "lib/css/lower_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lib/css/lower_declarations.h"
#include "lib/css/parser.h"
#include "lib/css/value_writer.h"

namespace vantle::css {
namespace {

// The screen may only pass over a block that the text pass would leave exactly as it is.
struct Verdict {
  bool screened_in = false;  // some declaration may need lowering
  bool changed = false;      // the text pass rewrites the block or adds conditional rules
};

Verdict judge(const std::string& block, const std::optional<BrowserTargets>& targets) {
  ParseResult parsed = parse_stylesheet(".a{" + block + "}", ParseOptions{"t.css", false});
  Verdict verdict;
  if (!parsed.sheet || parsed.sheet->rules.size() != 1) return verdict;
  TargetDecisions decisions(targets);
  std::vector<DeclarationText> texts;
  for (const Declaration& d : parsed.sheet->rules[0].declarations) {
    verdict.screened_in = verdict.screened_in || may_lower(d, decisions, true);
    std::string value;
    ValueWriter(value, nullptr).write(d.value);
    texts.push_back({d.name, value, d.important});
  }
  LoweredDeclarations lowered = lower_declarations(texts, targets);
  verdict.changed = lowered.declarations != texts || !lowered.conditional.empty();
  return verdict;
}

// Targets old enough that nearly every prefix and lowering applies, the module's own, and new ones.
std::vector<std::optional<BrowserTargets>> target_sets() {
  const BrowserVersion old_pairs[] = {{"chrome", "40"}, {"safari", "9"},    {"firefox", "40"},
                                      {"ie", "11"},     {"ios_saf", "9.3"}, {"samsung", "4"}};
  const BrowserVersion new_pairs[] = {{"chrome", "140"}, {"safari", "26"}, {"firefox", "143"}};
  return {resolve_browser_targets(old_pairs), default_browser_targets(), resolve_browser_targets(new_pairs)};
}

TEST(LowerScreen, PassesOverOnlyWhatTheTextPassLeavesAlone) {
  enum Expect { Nothing, Needs, Either };
  struct Case {
    const char* block;
    Expect with_module_targets;
  };
  const Case cases[] = {
      {"color: red; margin: 0 auto; font: 12px/1.5 sans-serif; --x: var(--y, 1px)", Nothing},
      {"display: flex; width: 100%; transition: opacity .2s", Nothing},
      {"text-decoration: none; text-decoration: underline", Nothing},
      {"background: url(text.png) no-repeat; background-clip: padding-box", Nothing},
      {"background-image: url(lab(1%_2_3).png); content: 'lab(50% 40 30)'", Nothing},
      {"grid-template-columns: [text] 1fr", Nothing},
      {"color: lab(50% 40 30)", Needs},
      {"color: LAB(50% 40 30)", Needs},
      {"--c: oklch(60% 0.1 200)", Needs},
      {"--c: @lab(50% 40 30)", Needs},  // prints as "@lab(...)", which the text scans read as a call
      {"color: light-dark(red, blue)", Needs},
      {"box-shadow: 0 0 0 1px color(display-p3 1 0 0)", Needs},
      {"user-select: none", Needs},
      {"-webkit-user-select: none; user-select: none", Needs},
      {"position: -webkit-sticky; position: sticky", Needs},
      {"transition: -webkit-transform .2s, transform .2s", Needs},
      {"text-decoration: underline dotted 2px", Needs},
      {"background: url(a.png) text", Needs},
      {"background-clip: text", Needs},
      {"width: stretch", Needs},
      {"color-scheme: light dark", Needs},
      {"mask: url(m.svg)", Needs},
      {"display: block flow", Either},
      {"display: -webkit-box; display: flex", Either},
      {"background-image: image-set('a.png' 1x, 'b.png' 2x)", Either},
      {"text-decoration-color: var(--c)", Either},
      {"transition-property: user-select, color", Either},
  };
  std::vector<std::optional<BrowserTargets>> targets = target_sets();
  for (const Case& c : cases) {
    for (const std::optional<BrowserTargets>& t : targets) {
      Verdict verdict = judge(c.block, t);
      EXPECT_TRUE(verdict.screened_in || !verdict.changed) << c.block;
    }
    Verdict module = judge(c.block, default_browser_targets());
    if (c.with_module_targets != Either) {
      EXPECT_EQ(module.screened_in, c.with_module_targets == Needs) << c.block;
    }
  }
}

// Random blocks built from the pieces the pass looks for, in places it does and does not look.
TEST(LowerScreen, RandomBlocksAgreeWithTheTextPass) {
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
                                          "content"};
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
                                           "0"};
  std::mt19937 random(20261221);
  std::vector<std::optional<BrowserTargets>> targets = target_sets();
  for (int round = 0; round < 3000; ++round) {
    std::string block;
    int declarations = 1 + static_cast<int>(random() % 3);
    for (int d = 0; d < declarations; ++d) {
      block += names[random() % names.size()] + ":";
      int count = 1 + static_cast<int>(random() % 4);
      for (int p = 0; p < count; ++p) block += " " + pieces[random() % pieces.size()];
      block += ";";
    }
    for (const std::optional<BrowserTargets>& t : targets) {
      Verdict verdict = judge(block, t);
      ASSERT_TRUE(verdict.screened_in || !verdict.changed) << block;
    }
  }
}

}  // namespace
}  // namespace vantle::css
