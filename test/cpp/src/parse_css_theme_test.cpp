/*
 * Compares the exact output of preprocess_css, and the log entries it leaves, with expected text.
 * The tables of fixed cases go through expect_prepass, which empties the shared log first and
 * drains it again after each case, so an entry is charged to the input that caused it. They cover
 * `@screen` rules, `$` tokens and the spelling of ordinary tokens, and two seeded random tests
 * then mix these freely. The theme is passed by pointer and may be null: `@screen` then finds no
 * breakpoint, while `$` tokens still become var() references.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/logger.h"
#include "src/parse_css.h"
#include "test/cpp/css/random_css.h"
#include "test/cpp/css/roundtrip.h"

namespace vantle {
namespace {

constexpr const char* kBreakpointMissing = "Error: No matching breakpoint found for '@screen ";
constexpr const char* kInvalidToken = "Warning: Invalid theme token format '";
constexpr const char* kInvalidTokenEnd =
    "'. Expected format: $identifier or $identifier.segment.value (camelCase recommended)";

std::string missing_breakpoint(const std::string& name) {
  return kBreakpointMissing + name + "'";
}
// `token` goes in without its leading `$`, so `$a..b` is reported as 'a..b'.
std::string invalid_token(const std::string& token) {
  return kInvalidToken + token + kInvalidTokenEnd;
}

struct LoggedEntry {
  std::string message;
  std::string level;
  bool operator==(const LoggedEntry&) const = default;
  // GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails;
  // without it the entry would be printed as raw bytes.
  friend void PrintTo(const LoggedEntry& entry, std::ostream* out) {
    *out << entry.level << ": " << entry.message;
  }
};

std::vector<LoggedEntry> take_logs() {
  std::vector<LoggedEntry> logs;
  for (auto& entry : take_log_entries()) logs.push_back({entry.message, entry.level});
  return logs;
}

struct PrepassCase {
  std::string css;
  std::string expected;
  // Left out, this means that the case must log nothing, not that its log goes unchecked.
  std::vector<LoggedEntry> logs = {};
};

void expect_prepass(const Theme* theme, const std::vector<PrepassCase>& cases) {
  // Entries left by earlier tests would otherwise count against the first case.
  take_logs();
  for (const auto& c : cases) {
    EXPECT_EQ(preprocess_css(c.css, theme), c.expected) << "css: " << c.css;
    // Taking the entries also clears them for the next case. EXPECT rather than ASSERT lets the
    // remaining cases run after a mismatch.
    EXPECT_EQ(take_logs(), c.logs) << "css: " << c.css;
  }
}

Theme breakpoints_theme() {
  Theme theme;
  // The map sits in an optional that starts out empty, so it has to be created before entries can
  // be added.
  theme.breakpoints.emplace();
  (*theme.breakpoints)["md"] = "768px";
  (*theme.breakpoints)["2xl"] = "96rem";
  return theme;
}

// The cases have three outcomes. A known name turns everything from `@screen` up to the brace into
// the media query, trailing spaces included. An unknown name logs an error and the rule is written
// back. A prelude that does not qualify, such as one with a line break, a comma or a parenthesis,
// is written back with no log entry. Names and the `@screen` keyword are both case-sensitive.
TEST(Prepass, ScreenRules) {
  const Theme theme = breakpoints_theme();
  expect_prepass(&theme,
                 {
                     {"a {}\n@screen md {\n  .b { color: red; }\n}\nc {}",
                      "a {}\n@media (min-width: 768px){\n  .b { color: red; }\n}\nc {}"},
                     {"@screen md{a{}}", "@media (min-width: 768px){a{}}"},
                     {"@screen  md  {}", "@media (min-width: 768px){}"},
                     {"@screen 2xl {}", "@media (min-width: 96rem){}"},
                     // The name is trimmed of Unicode white space, not only of CSS white space.
                     {"@screen \xC2\xA0md\xE2\x80\x83 {}", "@media (min-width: 768px){}"},
                     {"@\\73 creen md {}", "@media (min-width: 768px){}"},
                     {"@screen md {", "@media (min-width: 768px){}"},
                     {"a{@screen md{b{}}}", "a{@media (min-width: 768px){b{}}}"},
                     {"@screen xl { }", "@screen xl { }", {{missing_breakpoint("xl"), "error"}}},
                     {"@screen MD {}", "@screen MD {}", {{missing_breakpoint("MD"), "error"}}},
                     {"@screen\nmd {}", "@screen\nmd {}"},
                     {"@screen md\n{}", "@screen md\n{}"},
                     {"@screen{}", "@screen{}"},
                     // White space alone is looked up as the empty name.
                     {"@screen {}", "@screen {}", {{missing_breakpoint(""), "error"}}},
                     {"@SCREEN md {}", "@SCREEN md {}"},
                     {"@screen md", "@screen md"},
                     {"@screen md, lg {}", "@screen md, lg {}"},
                     {"@screen md (x) {}", "@screen md (x) {}"},
                     {"@screen md/**/ {}", "@screen md {}", {{missing_breakpoint("md/**/"), "error"}}},
                     // A delimiter inside the prelude is part of the name and stays in its place.
                     {"@screen md+lg {}", "@screen md+lg {}", {{missing_breakpoint("md+lg"), "error"}}},
                     {"@screen md.lg {}", "@screen md.lg {}", {{missing_breakpoint("md.lg"), "error"}}},
                 });
}

TEST(Prepass, ScreenNamesWithDelimitersResolveWithNothingLeftInFront) {
  Theme theme;
  theme.breakpoints.emplace();
  (*theme.breakpoints)["md+lg"] = "1px";
  (*theme.breakpoints)["md.lg"] = "2px";
  // The lookup uses the whole prelude, so `md+lg` finds 1px as one name, and neither the `+` nor
  // the `.` may be left standing before `@media`.
  expect_prepass(&theme, {
                             {"@screen md+lg {a{}}", "@media (min-width: 1px){a{}}"},
                             {"@screen md.lg{a{}}", "@media (min-width: 2px){a{}}"},
                         });
}

TEST(Prepass, ScreenRulesWithoutBreakpoints) {
  const Theme no_breakpoints;
  // The cast gives both list elements one type; a bare nullptr next to a pointer would not let the
  // list type be deduced.
  for (const Theme* theme : {static_cast<const Theme*>(nullptr), &no_breakpoints}) {
    // Two unknown names in one text give two errors in source order, so the first failure does not
    // end the pass.
    expect_prepass(theme, {
                              {"@screen md {} @screen lg{}",
                               "@screen md {} @screen lg{}",
                               {{missing_breakpoint("md"), "error"}, {missing_breakpoint("lg"), "error"}}},
                          });
  }
}

// Tokens are printed from their parsed value: `1.50px` loses its zero, `010` becomes 10 and `1e3`
// becomes 1000.0, while `1.0` keeps its fraction and `+5` its sign. Comments vanish but the spaces
// around them stay. Blocks still open at the end are closed, innermost first, and stray closers
// are kept. An unquoted `url($x)` and the operator `$=` are single tokens, so their `$` starts no
// theme token.
TEST(Prepass, TokensAreWrittenBackNormalised) {
  expect_prepass(nullptr, {
                              {"", ""},
                              {"a /* c */ {}", "a  {}"},
                              {"a{content:'x'}", "a{content:\"x\"}"},
                              {"a{content:'it\\'s \"q\"'}", "a{content:\"it's \\\"q\\\"\"}"},
                              {"width: 1.50px; opacity: 1.0; z: 010; +5 .5 1e3",
                               "width: 1.5px; opacity: 1.0; z: 10; +5 0.5 1000.0"},
                              {"a { color: red", "a { color: red}"},
                              {"} ) ]", "} ) ]"},
                              {"a(b[c{d", "a(b[c{d}])"},
                              {"url($x) url( 'a' )", "url($x) url( \"a\" )"},
                              {"\\61 bc .a\\:hover #\\31 x", "abc .a\\:hover #\\31 x"},
                              {"[a$=b] [c~=d]", "[a$=b] [c~=d]"},
                              {"<!-- a -->", "<!-- a -->"},
                          });
}

// Dots become hyphens and the segments keep their source spelling: `$z.10` gives `--z-10`,
// although `.10` read as a number would be 0.1. What follows the token decides too: `$a` directly
// before another `$`, or a name that opens a function as in `$a.b(c)`, is left alone silently.
// Malformed text such as `a..b` is left in place with a warning, which quotes the source with its
// comments even though the output drops them.
TEST(Prepass, ThemeTokens) {
  expect_prepass(nullptr,
                 {
                     {"a{color:$colors.primary}", "a{color:var(--colors-primary)}"},
                     {"color: $colors.primary;", "color: var(--colors-primary);"},
                     {"$colors.primaryDark $fontSize.xl", "var(--colors-primaryDark) var(--fontSize-xl)"},
                     {"$colors.blue.500 ", "var(--colors-blue-500) "},
                     {"$spacing.2xl;", "var(--spacing-2xl);"},
                     {"$z.10;", "var(--z-10);"},
                     {"$colors.prim\xC3\xA4r;", "var(--colors-prim\xC3\xA4r);"},
                     {"$a_b.c-d;", "var(--a_b-c-d);"},
                     {"$color", "var(--color)"},
                     {"margin: $s.md $s.lg;", "margin: var(--s-md) var(--s-lg);"},
                     {"margin: -$s.md", "margin: -var(--s-md)"},
                     {"calc($s.md/2)", "calc(var(--s-md)/2)"},
                     {"color: $c.p!important;", "color: var(--c-p)!important;"},
                     {"a{b:$c.d}e", "a{b:var(--c-d)}e"},
                     {"$;", "$;"},
                     {"$ a", "$ a"},
                     {"$a$b.c ", "$avar(--b-c) "},
                     {"$a.b(c)", "$a.b(c)"},
                     {"$a..b;", "$a..b;", {{invalid_token("a..b"), "warn"}}},
                     {"$a.;", "$a.;", {{invalid_token("a."), "warn"}}},
                     {"$.a;", "$.a;", {{invalid_token(".a"), "warn"}}},
                     {"$a.b/**/.c;", "$a.b.c;", {{invalid_token("a.b/**/.c"), "warn"}}},
                     {"$a\\:b;", "$a\\:b;", {{invalid_token("a\\:b"), "warn"}}},
                     {"$a.\xE2\x82\xAC;", "$a.\xE2\x82\xAC;", {{invalid_token("a.\xE2\x82\xAC"), "warn"}}},
                 });
}

TEST(Prepass, ThemeTokenPrefix) {
  Theme prefixed;
  prefixed.prefix = "ds";
  // The prefix goes in front of the first segment with a hyphen of its own: `--`, `ds`, `-`, then
  // `colors-primary`.
  expect_prepass(&prefixed, {{"color: $colors.primary;", "color: var(--ds-colors-primary);"}});
  Theme empty_prefix;
  empty_prefix.prefix = "";
  expect_prepass(&empty_prefix, {{"color: $colors.primary;", "color: var(---colors-primary);"}});
}

// Text that ends on a later line than its `$` is written back without a warning. In the second
// case hex 62 is `b`, so the name reads `bc`. In the last, a backslash before a line break is no
// escape, so there is no name to judge.
TEST(Prepass, ThemeTokenTextIsCutFromOneLine) {
  expect_prepass(nullptr, {
                              // The last collected token ends on the line of the "$": the text is judged.
                              {"$a.\nb", "$a.\nb", {{invalid_token("a."), "warn"}}},
                              // The escape swallows the line break: "bc" ends on the next line.
                              {"$a.\\62\nc;", "$a.bc;"},
                              {"$\\\n", "$\\\n"},
                          });
}

// One call per open parenthesis would overflow the stack at this depth. The token at the innermost
// level must still be rewritten, and all 200000 closers added at the end.
TEST(Prepass, DeepNestingNeedsNoStack) {
  const std::string css = std::string(200000, '(') + "$a.b";
  const std::string expected = std::string(200000, '(') + "var(--a-b)" + std::string(200000, ')');
  EXPECT_EQ(preprocess_css(css, nullptr), expected);
}

// Without theme extensions, the pre-pass writes every token by the token text rules, and its output
// reads back as the same tokens.
TEST(Prepass, RandomTextsWithoutExtensionsComeBackAsTheSameTokens) {
  // The fixed seed makes a failing text come up again on the next run.
  std::mt19937 random(7);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string css = css::testing::random_css(random, 1 + i % 12);
    if (css::testing::is_known_lossy(css)) continue;
    const std::string described = css::testing::describe_all(css);
    // These texts would be rewritten or logged as extensions, so the plain token rules could not
    // predict their output.
    if (described.find("delim<$>") != std::string::npos ||
        described.find("at<screen>") != std::string::npos) {
      continue;
    }
    ++checked;
    const std::string output = preprocess_css(css, nullptr);
    // ASSERT stops at the first bad text instead of reporting thousands. The token comparison
    // below is a separate check: it fails if the expected spelling itself reads back differently.
    ASSERT_EQ(output, css::testing::rewrite(css)) << "css: " << css;
    ASSERT_EQ(css::testing::tokens_of(output), css::testing::tokens_of(css)) << "css: " << css;
  }
  // Keeps the filters above from skipping so many texts that the loop proves little.
  EXPECT_GT(checked, 10000);
  EXPECT_TRUE(take_logs().empty());
}

// Theme extensions mixed into random texts, invalid UTF-8 included: every text yields an output, and
// the compile step after it gives a result or an error text.
TEST(Prepass, RandomTextsWithExtensionsAlwaysGiveATextAndACompileOutcome) {
  const Theme theme = breakpoints_theme();
  std::mt19937 random(11);
  const std::vector<std::string> extensions = {"$",       "$a.b", "$c.", "@screen md", "@screen md {",
                                               "@screen", "\xff"};
  std::uniform_int_distribution<std::size_t> pick(0, extensions.size() - 1);
  for (int i = 0; i < 3000; ++i) {
    std::string css = css::testing::random_css(random, 1 + i % 10);
    // The position is a byte index from 0 to the size inclusive, so a fragment can land at either
    // end or in the middle of a token.
    css.insert(random() % (css.size() + 1), extensions[pick(random)]);
    const std::string output = preprocess_css(css, &theme);
    // Each fragment has at least one byte, so `css` is not empty here and the output may not be
    // either.
    EXPECT_EQ(output.empty(), css.empty()) << css;
    // The original text goes in, not `output`, together with the theme.
    const auto outcome = compile_css(css, "src/A.tsx:0", i % 2 == 0, true, &theme);
    if (const auto* error = std::get_if<std::string>(&outcome)) {
      EXPECT_TRUE(error->starts_with("Failed to parse CSS: ") ||
                  error->starts_with("Failed to convert stylesheet to CSS: "))
          << *error;
    }
  }
  // Unknown names and malformed tokens are expected to log here; dropping the entries keeps them
  // from the next test.
  take_logs();
}

}  // namespace
}  // namespace vantle
