#include "lib/css/lower_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/css/parser.h"

namespace vantle::css {
namespace {

// "a: 1; b: 2 !important" parsed as the declarations of a rule, lowered for the targets, with the
// conditional declarations it gives (the parsed sheet holds their values).
struct Lowered {
  ParseResult parsed;
  std::vector<Declaration> declarations;
  std::vector<ConditionalDeclarations> conditional;
};

Lowered lower(std::string_view text, const std::optional<BrowserTargets>& targets) {
  Lowered out{parse_stylesheet(".a{" + std::string(text) + "}", ParseOptions{"t.css", false}), {}, {}};
  EXPECT_TRUE(out.parsed.sheet && out.parsed.sheet->rules.size() == 1) << text;
  out.declarations = std::move(out.parsed.sheet->rules[0].declarations);
  out.conditional =
      lower_block(out.declarations, targets, TargetDecisions(targets), true, *out.parsed.sheet->arena);
  return out;
}

std::string print_block(const std::vector<Declaration>& block) {
  std::string out;
  for (const Declaration& d : block) {
    out += (out.empty() ? "" : "; ") + std::string(d.name) + ": " + value_text(d.value) +
           (d.important ? " !important" : "");
  }
  return out;
}

struct Case {
  const char* input;
  const char* expected;
};

void check(const Case* begin, const Case* end, const std::optional<BrowserTargets>& targets) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(print_block(lower(c->input, targets).declarations), c->expected) << c->input;
  }
}

TEST(LowerBlock, PrefixesAddedForTheModuleTargets) {
  const Case cases[] = {
      {"user-select: none", "-webkit-user-select: none; user-select: none"},
      {"user-select: none !important", "-webkit-user-select: none !important; user-select: none !important"},
      {"-webkit-user-select: none; user-select: none", "-webkit-user-select: none; user-select: none"},
      {"-moz-user-select: none; user-select: none", "-webkit-user-select: none; user-select: none"},
      {"mask-image: url(a.png)", "-webkit-mask-image: url(a.png); mask-image: url(a.png)"},
      {"mask-composite: add, exclude",
       "-webkit-mask-composite: source-over, xor; mask-composite: add, exclude"},
      {"mask-mode: alpha", "-webkit-mask-source-type: alpha; mask-mode: alpha"},
      {"mask-border: url(a) 30", "-webkit-mask-box-image: url(a) 30; mask-border: url(a) 30"},
      {"background-clip: padding-box, text",
       "-webkit-background-clip: padding-box, text; background-clip: padding-box, text"},
      {"background-clip: padding-box", "background-clip: padding-box"},
      {"box-decoration-break: clone", "-webkit-box-decoration-break: clone; box-decoration-break: clone"},
      {"print-color-adjust: exact", "-webkit-print-color-adjust: exact; print-color-adjust: exact"},
      {"text-size-adjust: 100%",
       "-webkit-text-size-adjust: 100%; -moz-text-size-adjust: 100%; text-size-adjust: 100%"},
      {"text-emphasis: dot", "-webkit-text-emphasis: dot; text-emphasis: dot"},
      {"text-decoration: underline dotted",
       "-webkit-text-decoration: underline dotted; text-decoration: underline dotted"},
      {"text-decoration: var(--d)", "-webkit-text-decoration: var(--d); text-decoration: var(--d)"},
      {"text-decoration: none", "text-decoration: none"},
      {"text-decoration: underline overline", "text-decoration: underline overline"},
      {"width: stretch", "width: -webkit-fill-available; width: -moz-available; width: stretch"},
      {"width: -webkit-fill-available; width: stretch",
       "width: -webkit-fill-available; width: -moz-available; width: stretch"},
      {"hyphens: auto", "hyphens: auto"},
      {"backdrop-filter: blur(2px)", "backdrop-filter: blur(2px)"},
      {"USER-SELECT: none", "-webkit-user-select: none; user-select: none"},
  };
  check(std::begin(cases), std::end(cases), default_browser_targets());
}

// Shorthands that Safari or Chromium only read without one component, and the longhands after them.
TEST(LowerBlock, ShorthandComponentsSplitOut) {
  const Case cases[] = {
      // Safari reads no thickness in text-decoration; without it, lines alone need no prefix.
      {"text-decoration: underline 2px red",
       "-webkit-text-decoration: underline red; text-decoration: underline red; text-decoration-thickness: "
       "2px"},
      {"text-decoration: 2px underline", "text-decoration: underline; text-decoration-thickness: 2px"},
      {"text-decoration: underline from-font",
       "text-decoration: underline; text-decoration-thickness: from-font"},
      {"text-decoration: underline calc(1px + .1em) wavy !important",
       "-webkit-text-decoration: underline wavy !important; text-decoration: underline wavy !important; "
       "text-decoration-thickness: calc(1px + 0.1em) !important"},
      {"text-decoration: underline auto", "text-decoration: underline"},
      {"text-decoration: 3px", "text-decoration: none; text-decoration-thickness: 3px"},
      {"-webkit-text-decoration: underline 2px",
       "-webkit-text-decoration: underline; text-decoration-thickness: 2px"},
      {"text-decoration: underline var(--t)",
       "-webkit-text-decoration: underline var(--t); text-decoration: underline var(--t)"},
      // Chromium reads background-clip: text only prefixed, and the shorthand then loses the whole layer.
      {"background: url(a.png) text",
       "background: url(a.png); -webkit-background-clip: text; background-clip: text"},
      {"background: url(a) text, red border-box",
       "background: url(a), red border-box; -webkit-background-clip: text, border-box; "
       "background-clip: text, border-box"},
      {"background: url(a) padding-box text",
       "background: url(a); -webkit-background-clip: text; background-clip: text"},
      {"background: url(a) content-box text",
       "background: url(a) content-box border-box; -webkit-background-clip: text; background-clip: text"},
      {"background: url(a) center / cover text !important",
       "background: url(a) center / cover !important; -webkit-background-clip: text !important; "
       "background-clip: text !important"},
      {"background: url(a) text; background-clip: border-box",
       "background: url(a); background-clip: border-box"},
      {"background: url(a) text !important; background-clip: border-box",
       "background: url(a) !important; -webkit-background-clip: text !important; background-clip: text "
       "!important; "
       "background-clip: border-box"},
      {"background: url(text.png) padding-box", "background: url(text.png) padding-box"},
      {"background: var(--b) text", "background: var(--b) text"},
      // -webkit-mask reads neither the compositing operators nor the mask modes.
      {"mask: url(a) exclude", "-webkit-mask: url(a); -webkit-mask-composite: xor; mask: url(a) exclude"},
      {"mask: url(a) subtract, url(b) luminance",
       "-webkit-mask: url(a), url(b); -webkit-mask-composite: source-out, source-over; "
       "-webkit-mask-source-type: auto, luminance; mask: url(a) subtract, url(b) luminance"},
      {"mask: url(a) no-repeat center / contain INTERSECT alpha",
       "-webkit-mask: url(a) no-repeat center / contain; -webkit-mask-composite: source-in; "
       "-webkit-mask-source-type: alpha; mask: url(a) no-repeat center / contain INTERSECT alpha"},
      {"mask: url(a) add match-source", "-webkit-mask: url(a); mask: url(a) add match-source"},
      {"mask: var(--m) exclude", "-webkit-mask: var(--m) exclude; mask: var(--m) exclude"},
  };
  check(std::begin(cases), std::end(cases), default_browser_targets());

  // Targets that read every component leave the shorthands whole.
  BrowserTargets modern;
  modern.chrome = pack_version(130);
  for (const char* input : {"text-decoration: underline 2px red", "background: url(a) text"}) {
    EXPECT_EQ(print_block(lower(input, modern).declarations), input);
  }
}

TEST(LowerBlock, PrefixesRemovedWhenNoTargetNeedsThem) {
  const Case cases[] = {
      {"-webkit-transition: all 1s; transition: all 1s", "transition: all 1s"},
      {"transition: all 1s; -webkit-transition: all 2s", "transition: all 1s"},
      // Before the standard one with another value, a prefixed declaration is the author's fallback.
      {"-webkit-transition: -webkit-transform 1s; transition: transform 1s",
       "-webkit-transition: -webkit-transform 1s; transition: transform 1s"},
      {"-moz-user-select: text; user-select: none",
       "-moz-user-select: text; -webkit-user-select: none; user-select: none"},
      {"-webkit-appearance: none; -moz-appearance: none; appearance: none", "appearance: none"},
      {"-webkit-backdrop-filter: blur(1px); backdrop-filter: blur(1px)", "backdrop-filter: blur(1px)"},
      {"-moz-tab-size: 4; -o-tab-size: 4; tab-size: 4", "tab-size: 4"},
      {"-ms-flex: auto; flex: auto", "flex: auto"},
      {"position: -webkit-sticky; position: sticky", "position: sticky"},
      {"display: -webkit-box; display: -ms-flexbox; display: flex", "display: flex"},
      {"-webkit-hyphens: auto; -ms-hyphens: auto; hyphens: auto", "hyphens: auto"},
      // Alone, a prefixed form is the author's choice and stays.
      {"-webkit-appearance: none", "-webkit-appearance: none"},
      {"-webkit-box-sizing: inherit; box-sizing: inherit",
       "-webkit-box-sizing: inherit; box-sizing: inherit"},
      {"display: -webkit-box; -webkit-line-clamp: 2", "display: -webkit-box; -webkit-line-clamp: 2"},
      {"-webkit-transition: all 1s; transition: all 1s !important",
       "-webkit-transition: all 1s; transition: all 1s !important"},
      {"-webkit-font-smoothing: antialiased", "-webkit-font-smoothing: antialiased"},
  };
  check(std::begin(cases), std::end(cases), default_browser_targets());
}

// The questions about the other declarations of a block, asked across more names than a small block
// holds, with names written in upper case.
TEST(LowerBlock, OtherDeclarationsOfLargeBlocks) {
  std::string filler;
  for (int i = 0; i < 40; ++i) {
    filler += 'a';
    filler += std::to_string(i);
    filler += ": 1; ";
  }
  const std::pair<std::string, std::string> cases[] = {
      {"-webkit-transition: all 1s; " + filler + "transition: all 1s", filler + "transition: all 1s"},
      {"-webkit-transition: all 1s; " + filler + "TRANSITION: all 1s", filler + "transition: all 1s"},
      {"-webkit-transition: all 2s; " + filler + "transition: all 1s",
       "-webkit-transition: all 2s; " + filler + "transition: all 1s"},
      {filler + "-webkit-user-select: none; user-select: none",
       filler + "-webkit-user-select: none; user-select: none"},
      {filler + "user-select: none", filler + "-webkit-user-select: none; user-select: none"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(print_block(lower(input, default_browser_targets()).declarations), expected) << input;
  }
}

TEST(LowerBlock, ValueLowerings) {
  const Case cases[] = {
      {"color: oklch(70% 0.1 200)", "color: #40b1b7; color: lab(66.1711% -31.3595 -12.905)"},
      {"color: lab(50% 40 30)", "color: #bb5846; color: lab(50% 40 30)"},
      {"color: color(display-p3 0.5 0.4 0.3)", "color: #846549; color: color(display-p3 0.5 0.4 0.3)"},
      {"color: lch(60% 30 120deg / 40%)", "color: #82986166; color: lch(60% 30 120deg / 40%)"},
      {"border: 1px solid lch(50% 40 30)", "border: 1px solid #b25d57; border: 1px solid lch(50% 40 30)"},
      {"color: red; color: oklch(70% 0.1 200)",
       "color: red; color: oklch(70% 0.1 200)"},  // author's fallback
      {"color: oklch(70% 0.1 var(--h))", "color: oklch(70% 0.1 var(--h))"},
      {"color: light-dark(red, blue)", "color: var(--vantle-light, red) var(--vantle-dark, blue)"},
      {"color-scheme: dark", "--vantle-light: ; --vantle-dark: initial; color-scheme: dark"},
      {"color-scheme: normal", "color-scheme: normal"},
      {"display: inline flex", "display: inline-flex"},
      {"display: block flow", "display: block"},
      {"transition: user-select 1s, color 2s",
       "transition: -webkit-user-select 1s, user-select 1s, color 2s"},
      {"transition: 1s -webkit-transform, 1s transform", "transition: 1s transform"},
      {"transition: 1s -webkit-transform", "transition: 1s -webkit-transform"},  // nothing to stand in for it
      {"transition-property: mask-image", "transition-property: -webkit-mask-image, mask-image"},
      {"background-image: image-set(\"a.png\" 1x, url(b.png) 2x)",
       "background-image: -webkit-image-set(url(\"a.png\") 1x, url(b.png) 2x); "
       "background-image: image-set(\"a.png\" 1x, url(b.png) 2x)"},
      {"--c: light-dark(#000, #fff)", "--c: var(--vantle-light, #000) var(--vantle-dark, #fff)"},
      {"color: light-dark(light-dark(red, blue), green)",
       "color: var(--vantle-light, var(--vantle-light, red) var(--vantle-dark, blue)) var(--vantle-dark, "
       "green)"},
  };
  check(std::begin(cases), std::end(cases), default_browser_targets());
}

// light-dark() is one colour: where one side turns into lab(), the other side does too, in whatever
// notation it is written; the sRGB fallback keeps it as written.
TEST(LowerBlock, LightDarkSidesLoweredTogether) {
  struct LightDarkCase {
    const char* input;
    const char* fallback;
    const char* modern;
  };
  const LightDarkCase cases[] = {
      {"color: light-dark(oklch(50% 0.2 30), #fff)",
       "color: var(--vantle-light, #ba0d01) var(--vantle-dark, #fff)",
       "color: var(--vantle-light, lab(40.0416% 62.4616 55.0184)) var(--vantle-dark, lab(100% 0 0))"},
      {"color: light-dark(RED, oklab(50% 0.1 0.1))",
       "color: var(--vantle-light, RED) var(--vantle-dark, #a14203)",
       "color: var(--vantle-light, lab(54.2905% 80.8049 69.891)) var(--vantle-dark, lab(40.9642% 38.7638 "
       "50.9847))"},
      {"color: light-dark(oklch(50% 0.2 30), rgba(255, 0, 128, 0.25))",
       "color: var(--vantle-light, #ba0d01) var(--vantle-dark, rgba(255, 0, 128, 0.25))",
       "color: var(--vantle-light, lab(40.0416% 62.4616 55.0184)) var(--vantle-dark, lab(55.6424% 83.8328 "
       "5.8447 / 0.25098))"},
      {"color: light-dark(oklch(50% 0.2 30), hsl(120 50% 50%))",
       "color: var(--vantle-light, #ba0d01) var(--vantle-dark, hsl(120 50% 50%))",
       "color: var(--vantle-light, lab(40.0416% 62.4616 55.0184)) var(--vantle-dark, lab(68.6069% -54.444 "
       "51.0618))"},
      {"color: light-dark(oklch(50% 0.2 30), color(display-p3 1 0 0))",
       "color: var(--vantle-light, #ba0d01) var(--vantle-dark, #ff0b0c)",
       "color: var(--vantle-light, lab(40.0416% 62.4616 55.0184)) var(--vantle-dark, lab(56.2078% 94.4644 "
       "98.8921))"},
      {"color: light-dark(oklch(50% 0.2 30), transparent)",
       "color: var(--vantle-light, #ba0d01) var(--vantle-dark, transparent)",
       "color: var(--vantle-light, lab(40.0416% 62.4616 55.0184)) var(--vantle-dark, lab(0% 0 0 / 0))"},
      // Left as written: colours without a value of their own, and sides where nothing becomes lab().
      {"color: light-dark(oklch(50% 0.2 30), currentColor)",
       "color: var(--vantle-light, #ba0d01) var(--vantle-dark, currentColor)",
       "color: var(--vantle-light, lab(40.0416% 62.4616 55.0184)) var(--vantle-dark, currentColor)"},
      {"color: light-dark(lab(50% 20 30), blue)",
       "color: var(--vantle-light, #a16945) var(--vantle-dark, blue)",
       "color: var(--vantle-light, lab(50% 20 30)) var(--vantle-dark, blue)"},
  };
  for (const LightDarkCase& c : cases) {
    Lowered lowered = lower(c.input, default_browser_targets());
    EXPECT_EQ(print_block(lowered.declarations), c.fallback) << c.input;
    ASSERT_EQ(lowered.conditional.size(), 1u) << c.input;
    EXPECT_EQ(print_block(lowered.conditional[0].declarations), c.modern) << c.input;
  }
}

TEST(LowerBlock, ConditionalDeclarations) {
  const auto targets = default_browser_targets();
  Lowered lowered = lower("--a: oklch(70% 0.1 200); --b: lab(50% 40 30)", targets);
  EXPECT_EQ(print_block(lowered.declarations), "--a: #40b1b7; --b: #bb5846");
  ASSERT_EQ(lowered.conditional.size(), 1u);
  EXPECT_EQ(lowered.conditional[0].condition, "@supports (color: lab(0% 0 0))");
  EXPECT_EQ(print_block(lowered.conditional[0].declarations),
            "--a: lab(66.1711% -31.3595 -12.905); --b: lab(50% 40 30)");

  // With a var() in the value, a second declaration would not act as a fallback either.
  lowered = lower("box-shadow: 0 0 var(--d) oklch(0% 0 0 / 0.2)", targets);
  EXPECT_EQ(print_block(lowered.declarations), "box-shadow: 0 0 var(--d) #00000033");
  ASSERT_EQ(lowered.conditional.size(), 1u);
  EXPECT_EQ(print_block(lowered.conditional[0].declarations), "box-shadow: 0 0 var(--d) lab(0% 0 0 / 0.2)");

  lowered = lower("color-scheme: light dark", targets);
  EXPECT_EQ(print_block(lowered.declarations),
            "--vantle-light: initial; --vantle-dark: ; color-scheme: light dark");
  ASSERT_EQ(lowered.conditional.size(), 1u);
  EXPECT_EQ(lowered.conditional[0].condition, "@media (prefers-color-scheme: dark)");
  EXPECT_EQ(print_block(lowered.conditional[0].declarations), "--vantle-light: ; --vantle-dark: initial");
}

TEST(LowerBlock, NothingWithoutTargetsOrForModernTargets) {
  const char* inputs[] = {
      "user-select: none",         "-webkit-transition: all 1s; transition: all 1s",
      "color: oklch(70% 0.1 200)", "width: stretch",
      "color-scheme: light dark",  "display: inline flex",
  };
  BrowserTargets modern;
  modern.firefox = pack_version(140);
  for (const char* input : inputs) {
    std::size_t written = lower(input, std::nullopt).declarations.size();
    EXPECT_EQ(print_block(lower(input, std::nullopt).declarations), input) << input;
    Lowered lowered = lower(input, modern);
    if (std::string_view(input) == "width: stretch") continue;  // Firefox still wants -moz-available
    EXPECT_EQ(lowered.declarations.size(), std::string_view(input).starts_with("-webkit") ? 1u : written)
        << input;
  }
}

}  // namespace
}  // namespace vantle::css
