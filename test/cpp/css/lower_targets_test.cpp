/*
 * Runs whole stylesheets through parsing, lower_for_targets and minified printing, and compares
 * the resulting text. The tables cover declarations, conditional copies, @supports conditions,
 * selectors and prefixed duplicates for the default browser targets. A second table looks at how a
 * selector list is divided when a target lacks one of its selectors, and the last test requires
 * that without targets the output equals plain printing.
 */
#include "lib/css/lower_targets.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/css/parser.h"
#include "lib/css/printer.h"

namespace vantle::css {
namespace {

// Parses, applies the targets and prints minified.
std::string lowered(std::string_view css, const std::optional<BrowserTargets>& targets) {
  ParseResult parsed = parse_stylesheet(css, ParseOptions{"t.css", false});
  // Errors are returned as text, so a broken input shows up as a readable mismatch in the table
  // and the missing sheet is not dereferenced.
  if (parsed.error) return "parse error: " + parsed.error->message;
  // The sheet is changed in place, so this has to come between parsing and printing.
  lower_for_targets(*parsed.sheet, targets);
  PrintOptions options;
  // Minifying removes the printer's own spacing, but text built by the lowering, such as the added
  // @supports conditions, keeps the spaces it was made with. The expected strings therefore mix
  // both styles.
  options.minify = true;
  PrintResult printed = print_stylesheet(*parsed.sheet, options);
  return printed.error ? "print error: " + printed.error->message : printed.css;
}

// Shared by the tables of both tests that run with the default targets.
struct Case {
  const char* input;
  const char* expected;
};

TEST(LowerForTargets, ModuleTargets) {
  // Prefixed rules are dropped only if the standard rule that follows has the same body: red and
  // red leaves one rule, red and blue keeps both. Keyframes must also have the same name, so k is
  // not dropped for j. For :dir(ltr) the result is a negated list of right-to-left languages, and
  // the autofill row needs three rules because a browser drops a whole rule over one selector it
  // does not know.
  const Case cases[] = {
      // Declarations in style rules, nested at-rules and keyframes; at-rule descriptors stay as written.
      {".a{user-select:none}", ".a{-webkit-user-select:none;user-select:none}"},
      {"@media print{.a{mask-image:url(m.svg)}}",
       "@media print{.a{-webkit-mask-image:url(m.svg);mask-image:url(m.svg)}}"},
      {"@keyframes k{to{-webkit-transform:none;transform:none}}", "@keyframes k{to{transform:none}}"},
      {"@font-face{font-family:x;text-decoration:inherit}",
       "@font-face{font-family:x;text-decoration:inherit}"},
      // Conditional copies follow the rule, with its selectors.
      {".a,.b{--c:lab(50% 40 30)}",
       ".a,.b{--c:#bb5846}@supports (color: lab(0% 0 0)){.a,.b{--c:lab(50% 40 30)}}"},
      {".a{color-scheme:light dark}",
       ".a{--vantle-light:initial;--vantle-dark:;color-scheme:light dark}"
       "@media (prefers-color-scheme:dark){.a{--vantle-light:;--vantle-dark:initial}}"},
      // Under an @supports test for a wide-gamut colour, colours need no fallback.
      {"@supports (color:lab(0% 0 0)){.a{color:lab(50% 40 30)}}",
       "@supports (color:lab(0% 0 0)){.a{color:lab(50% 40 30)}}"},
      {"@supports (display:grid){.a{color:lab(50% 40 30)}}",
       "@supports (display:grid){.a{color:#bb5846;color:lab(50% 40 30)}}"},
      {"@supports (user-select:none){.a{color:red}}",
       "@supports ((-webkit-user-select: none) or (user-select: none)){.a{color:red}}"},
      {"@supports not ((mask-image:none) and (display:grid)){.a{color:red}}",
       "@supports not (((-webkit-mask-image: none) or (mask-image: none)) and "
       "(display:grid)){.a{color:red}}"},
      // Selectors.
      {"a:lang(en,fr){color:red}", "a:is(:lang(en),:lang(fr)){color:red}"},
      {"a:is(:lang(en, fr),b){color:red}", "a:is(:is(:lang(en),:lang(fr)),b){color:red}"},
      {"a:dir(ltr){color:red}",
       "a:not(:is(:lang(ae),:lang(ar),:lang(arc),:lang(bcc),:lang(bqi),:lang(ckb),:lang(dv),:lang(fa),:lang("
       "glk),"
       ":lang(he),:lang(ku),:lang(mzn),:lang(nqo),:lang(pnb),:lang(ps),:lang(sd),:lang(ug),:lang(ur),:lang("
       "yi))){color:red}"},
      {"a:autofill,b{color:red}", "b{color:red}a:-webkit-autofill{color:red}a:autofill{color:red}"},
      // Prefixed rules and keyframes that only repeat the standard ones.
      {"a::-webkit-file-upload-button{color:red}a::file-selector-button{color:red}",
       "a::file-selector-button{color:red}"},
      {"a::-moz-placeholder{color:red}a::placeholder{color:red}", "a::placeholder{color:red}"},
      {"a::-webkit-file-upload-button{color:red}a::file-selector-button{color:blue}",
       "a::-webkit-file-upload-button{color:red}a::file-selector-button{color:blue}"},
      {"a::-webkit-file-upload-button{color:red}", "a::-webkit-file-upload-button{color:red}"},
      {"@-webkit-keyframes k{to{color:red}}@keyframes k{to{color:red}}", "@keyframes k{to{color:red}}"},
      {"@-webkit-keyframes k{to{color:red}}@keyframes j{to{color:red}}",
       "@-webkit-keyframes k{to{color:red}}@keyframes j{to{color:red}}"},
      // Rewritten values reach the printer as tokens.
      {".a{display:inline flex;transition:.3s -webkit-filter,.3s filter}",
       ".a{display:inline-flex;transition:0.3s filter}"},
  };
  const std::optional<BrowserTargets> targets = default_browser_targets();
  // The input is printed on failure, as the row would otherwise be hard to find from the output
  // alone.
  for (const Case& c : cases) EXPECT_EQ(lowered(c.input, targets), c.expected) << c.input;
}

// A selector that some target lacks would make it drop the whole rule: the other selectors are kept
// apart from it, in one :is() where the specificities agree and no pseudo-element is involved.
TEST(LowerForTargets, SelectorListsSplitAroundUnsupportedSelectors) {
  // The choice between :is() and separate rules rests on specificity, because :is() gives every
  // branch that of its strongest argument. .a:has(.b) and .c .d both count two classes and can
  // share one :is(), while .a:fullscreen counts two against one for .b, so these are split.
  // Pseudo-elements are not valid inside :is() and split as well. Supported selectors come first
  // in one rule, then each unsupported one follows in a rule of its own, in source order.
  const Case cases[] = {
      {".a:fullscreen,.b{color:red}", ".b{color:red}.a:fullscreen{color:red}"},  // iOS Safari
      {".a::selection,.b{color:red}", ".b{color:red}.a::selection{color:red}"},
      {".a::marker,.b{color:red}", ".b{color:red}.a::marker{color:red}"},
      {"a:has(b),c{color:red}", "c{color:red}a:has(b){color:red}"},  // Opera 80
      {".a:has(.b),.c .d{color:red}", ":is(.a:has(.b),.c .d){color:red}"},
      {".a:fullscreen,.b:hover{color:red}", ":is(.a:fullscreen,.b:hover){color:red}"},
      {".a:nth-child(2 of .x),.b .c .d{color:red}", ":is(.a:nth-child(2 of .x),.b .c .d){color:red}"},
      {".a::-webkit-scrollbar,.b{color:red}", ".b{color:red}.a::-webkit-scrollbar{color:red}"},
      {".a:focusring,.b{color:red}", ".b{color:red}.a:focusring{color:red}"},  // unknown
      {".a:not(:fullscreen),.b{color:red}", ".b{color:red}.a:not(:fullscreen){color:red}"},
      {".a:fullscreen,.b,.c::placeholder,.d::selection{color:red}",
       ".b,.c::placeholder{color:red}.a:fullscreen{color:red}.d::selection{color:red}"},
      {".a:fullscreen,.b::selection{color:red}", ".a:fullscreen{color:red}.b::selection{color:red}"},
      {".a::before,.b:fullscreen::before{color:red}", ".a:before{color:red}.b:fullscreen:before{color:red}"},
      // The split-off rule stays even where the rest could merge with the rule before.
      {".g{color:red}.o :-o-prefocus,.g{width:0}", ".g{color:red}.g{width:0}.o :-o-prefocus{width:0}"},
      // Kept: supported selectors, forgiving lists, a selector alone.
      {".a::placeholder,.b:any-link,.c:focus-visible,.d::backdrop{color:red}",
       ".a::placeholder,.b:any-link,.c:focus-visible,.d::backdrop{color:red}"},
      {".a:is(:fullscreen,.c),.b:where(::-moz-x){color:red}",
       ".a:is(:fullscreen,.c),.b:where(::-moz-x){color:red}"},
      {".a:fullscreen{color:red}", ".a:fullscreen{color:red}"},
  };
  const std::optional<BrowserTargets> targets = default_browser_targets();
  for (const Case& c : cases) EXPECT_EQ(lowered(c.input, targets), c.expected) << c.input;

  BrowserTargets chrome;
  // With Chrome as the only target, :fullscreen is supported everywhere that matters and the list
  // stays in one piece.
  chrome.chrome = pack_version(130);
  EXPECT_EQ(lowered(".a:fullscreen,.b{color:red}", chrome), ".a:fullscreen,.b{color:red}");
}

TEST(LowerForTargets, WithoutTargetsOnlyNestingAndRangesAreLowered) {
  // Each input holds something that the default targets would rewrite, such as a prefixable
  // property, a wide colour, a language list or a repeated keyframes rule, so any lowering that
  // ignored the missing targets would show.
  const char* inputs[] = {
      ".a{user-select:none;color:oklch(70% 0.1 200)}",
      "a:lang(en,fr):autofill{color:red}",
      "@-webkit-keyframes k{to{color:red}}@keyframes k{to{color:red}}",
      ".a{color-scheme:dark}",
      ".a:fullscreen,.b{text-decoration:underline 2px red;background:url(a) text;mask:url(m) exclude}",
  };
  for (const char* input : inputs) {
    // The expected text is made by the same parser and printer without calling lower_for_targets,
    // so the test does not depend on how the printer formats these inputs.
    ParseResult parsed = parse_stylesheet(input, ParseOptions{"t.css", false});
    // Fatal, since the sheet is dereferenced just below.
    ASSERT_TRUE(parsed.sheet) << input;
    PrintOptions options;
    options.minify = true;
    std::string plain = print_stylesheet(*parsed.sheet, options).css;
    EXPECT_EQ(lowered(input, std::nullopt), plain) << input;
  }
}

}  // namespace
}  // namespace vantle::css
