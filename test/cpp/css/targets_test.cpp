/*
 * Checks the path from browser version texts to the targets used for lowering. A text is parsed
 * into a packed version, pairs of browser name and version are reduced to one lowest version per
 * browser, and the built-in default list must resolve to the module's targets. Unusable texts and
 * unknown browsers are dropped along the way, and a list that leaves nothing gives no targets at
 * all. The last test ties the enum index to the named fields.
 */
#include "lib/css/targets.h"

#include <gtest/gtest.h>

#include <vector>

#include "lib/css/browser_data.h"

namespace vantle::css {
namespace {

// The major must be a whole number up to its separator, so `1a` and ` 1` are rejected, while a bad
// minor merely counts as 0. The range check comes before the wrap to 8 bits: 4294967295 fits in 32
// bits and keeps 255, but one more is refused. Minor and patch wrap too, which turns `256.257.258`
// into 0.1.2.
TEST(BrowserVersionParse, Table) {
  struct Case {
    std::string_view text;
    std::optional<PackedVersion> expected;
  };
  const Case cases[] = {
      {"109", pack_version(109)},
      {"18.4", pack_version(18, 4)},
      {"15.2-15.3", pack_version(15, 2)},  // a range counts from its start
      {"16.6-16.7", pack_version(16, 6)},
      {"1.2.3", pack_version(1, 2, 3)},
      {"1.2.3.4", pack_version(1, 2, 3)},  // further pieces are ignored
      {"4.4.3-4.4.4", pack_version(4, 4, 3)},
      {"12.x", pack_version(12)},  // a non-numeric minor is 0
      {"12.", pack_version(12)},
      {"12.1.beta", pack_version(12, 1)},
      {"300", pack_version(44)},  // majors keep their low 8 bits
      {"256.257.258", pack_version(0, 1, 2)},
      {"4294967295", pack_version(255)},
      {"0", pack_version(0)},
      {"4294967296", std::nullopt},  // does not fit in 32 bits
      {"all", std::nullopt},
      {"TP", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {".5", std::nullopt},
      {"1a", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_browser_version(c.text), c.expected) << '"' << c.text << '"';
  }
}

// Mobile variants share a field with their desktop browser, and the lowest version wins: `and_chr`
// 110 beats chrome 120 and 115, `and_ff` 100 beats firefox 128, and `op_mob` 80 beats opera 116.
// Names are case-sensitive, or `Chrome` 1 would have won.
TEST(BrowserTargetsResolve, MapsNamesAndKeepsTheLowestVersion) {
  const BrowserVersion pairs[] = {
      {"chrome", "120"},   {"and_chr", "110"}, {"chrome", "115"}, {"and_ff", "100"},
      {"firefox", "128"},  {"op_mob", "80"},   {"opera", "116"},  {"ios_saf", "18.5-18.6"},
      {"ios_saf", "18.4"}, {"safari", "17.0"}, {"samsung", "27"}, {"android", "138"},
      {"edge", "137"},     {"ie", "11"},       {"kaios", "2.5"},  {"op_mini", "all"},
      {"and_uc", "15.5"},  {"baidu", "13.52"}, {"Chrome", "1"},
  };
  BrowserTargets expected;
  expected.android = pack_version(138);
  expected.chrome = pack_version(110);
  expected.edge = pack_version(137);
  expected.firefox = pack_version(100);
  expected.ie = pack_version(11);
  expected.ios_saf = pack_version(18, 4);
  expected.opera = pack_version(80);
  expected.safari = pack_version(17);
  expected.samsung = pack_version(27);
  EXPECT_EQ(resolve_browser_targets(pairs), expected);

  // The same pairs in reverse must give the same result, which fails if the first or last version
  // were kept instead of the lowest.
  std::vector<BrowserVersion> reversed(std::rbegin(pairs), std::rend(pairs));
  EXPECT_EQ(resolve_browser_targets(reversed), expected);
}

TEST(BrowserTargetsResolve, AbsentWithoutAnyUsablePair) {
  const std::vector<std::vector<BrowserVersion>> inputs = {
      {},
      {{"op_mini", "all"}, {"kaios", "2.5"}},  // unknown browsers only
      {{"chrome", "all"}, {"safari", "TP"}},   // known browsers without a numeric major
  };
  // The result is an empty optional, not targets with no field set, so callers can tell that there
  // is nothing to aim at.
  for (const auto& pairs : inputs) EXPECT_EQ(resolve_browser_targets(pairs), std::nullopt);
}

TEST(BrowserTargetsResolve, SkipsUnusablePairsOnly) {
  const BrowserVersion pairs[] = {{"chrome", "TP"}, {"chrome", "300"}, {"safari", "x.1"}};
  BrowserTargets expected;
  expected.chrome = pack_version(44);  // 300 wraps to 44; the unusable pairs leave no trace
  EXPECT_EQ(resolve_browser_targets(pairs), expected);
}

// Pins the resolved defaults, so a change to the browser list shows up here. `ie` is left unset on
// purpose of the comparison: the defaults must not yield a version for it. The second check keeps
// the ready-made targets equal to those resolved from the list.
TEST(BrowserTargetsResolve, DefaultsGiveTheModuleTargets) {
  BrowserTargets expected;
  expected.android = pack_version(138);
  expected.chrome = pack_version(109);
  expected.edge = pack_version(137);
  expected.firefox = pack_version(128);
  expected.ios_saf = pack_version(18, 4);
  expected.opera = pack_version(80);
  expected.safari = pack_version(18, 4);
  expected.samsung = pack_version(27);
  EXPECT_EQ(resolve_browser_targets(browserslist_defaults()), expected);
  EXPECT_EQ(default_browser_targets(), expected);
}

TEST(BrowserTargetsIndex, FollowsTheFieldOrder) {
  BrowserTargets targets;
  // Index i gets version i + 1, so the zero-based places of `android`, `ie` and `samsung` must be
  // 0, 4 and 8. Reordering the enum or the fields alone would break this.
  for (std::size_t i = 0; i < kBrowserCount; ++i) targets[static_cast<Browser>(i)] = pack_version(i + 1);
  EXPECT_EQ(targets.android, pack_version(1));
  EXPECT_EQ(targets.ie, pack_version(5));
  EXPECT_EQ(targets.samsung, pack_version(9));
}

}  // namespace
}  // namespace vantle::css
