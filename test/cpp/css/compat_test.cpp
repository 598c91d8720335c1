/*
 * Checks the two questions asked of the browser support data: which vendor prefixes a feature
 * needs, and whether a feature must be lowered. Both take optional targets, so the tests use the
 * module's default targets, a single browser at a chosen version, and no targets at all. The
 * single-browser cases sit on either side of the version where an answer changes.
 */
#include "lib/css/compat.h"

#include <gtest/gtest.h>

namespace vantle::css {
namespace {

// Prefix sets are bit masks: W | M expects both prefixes, and 0 expects none.
constexpr auto W = static_cast<VendorPrefixes>(VendorPrefix::Webkit);
constexpr auto M = static_cast<VendorPrefixes>(VendorPrefix::Moz);

// Sets one browser and leaves the others as a default BrowserTargets has them, so the answer
// depends on that browser's data.
BrowserTargets only(Browser browser, PackedVersion version) {
  BrowserTargets targets;
  targets[browser] = version;
  return targets;
}

// The answer is the union over all targets: TextSizeAdjust gets W from one browser and M from
// another.
TEST(CompatPrefixes, ModuleTargets) {
  const std::optional<BrowserTargets> targets = default_browser_targets();
  struct Case {
    PrefixFeature feature;
    VendorPrefixes expected;
  };
  const Case cases[] = {
      {PrefixFeature::UserSelect, W},          // Safari
      {PrefixFeature::Masks, W},               // Chrome 109, Opera 80
      {PrefixFeature::BackgroundClipText, W},  // Chrome 109
      {PrefixFeature::BoxDecorationBreak, W},  // Chrome 109, Safari
      {PrefixFeature::PrintColorAdjust, W},
      {PrefixFeature::TextSizeAdjust, W | M},  // iOS Safari; Firefox for Android
      {PrefixFeature::Stretch, W | M},
      {PrefixFeature::ImageSet, W},
      {PrefixFeature::Autofill, W},
      {PrefixFeature::Appearance, 0},
      {PrefixFeature::Transitions, 0},
      {PrefixFeature::Flexbox, 0},
      {PrefixFeature::Sticky, 0},
      {PrefixFeature::BackdropFilter, 0},
      {PrefixFeature::Hyphens, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prefixes_needed(c.feature, targets), c.expected) << static_cast<int>(c.feature);
  }
}

TEST(CompatPrefixes, SpanBoundsAndAndroidFollowsChrome) {
  struct Case {
    Browser browser;
    PackedVersion version;
    VendorPrefixes expected;
  };
  // The bounds are exact: Safari 15.3 still needs the prefix and 15.4 does not. Android 119 gives
  // the same answer as Chrome 119.
  const Case cases[] = {
      {Browser::Chrome, pack_version(119), W},  // masks unprefixed from Chrome 120
      {Browser::Chrome, pack_version(120), 0},   {Browser::Android, pack_version(119), W},
      {Browser::Android, pack_version(138), 0},  {Browser::Safari, pack_version(15, 3), W},
      {Browser::Safari, pack_version(15, 4), 0}, {Browser::Firefox, pack_version(50), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prefixes_needed(PrefixFeature::Masks, only(c.browser, c.version)), c.expected)
        << static_cast<int>(c.browser) << " " << c.version;
  }
}

TEST(CompatLowering, ModuleTargetsAndBounds) {
  const std::optional<BrowserTargets> targets = default_browser_targets();
  struct Case {
    LoweredFeature feature;
    std::optional<BrowserTargets> targets;
    bool expected;
  };
  // Chrome 110 must have oklch lowered and 111 must not. Without targets nothing is lowered, even
  // lab colours, which IE 11 does need lowered.
  const Case cases[] = {
      {LoweredFeature::OklchColors, targets, true},
      {LoweredFeature::LabColors, targets, true},
      {LoweredFeature::LightDark, targets, true},
      {LoweredFeature::DirSelector, targets, true},
      {LoweredFeature::LangSelectorList, targets, true},
      {LoweredFeature::DisplayMultiKeyword, targets, true},
      {LoweredFeature::OklchColors, only(Browser::Chrome, pack_version(111)), false},
      {LoweredFeature::OklchColors, only(Browser::Chrome, pack_version(110)), true},
      {LoweredFeature::OklchColors, only(Browser::Android, pack_version(138)), false},
      {LoweredFeature::OklchColors, only(Browser::Safari, pack_version(15, 4)), false},
      {LoweredFeature::LabColors, only(Browser::Ie, pack_version(11)), true},
      {LoweredFeature::LabColors, std::nullopt, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(must_lower(c.feature, c.targets), c.expected) << static_cast<int>(c.feature);
}

// Absent targets and targets with no browser set are different values, but both must yield no
// prefixes.
TEST(CompatPrefixes, NothingWithoutTargets) {
  EXPECT_EQ(prefixes_needed(PrefixFeature::UserSelect, std::nullopt), 0);
  EXPECT_EQ(prefixes_needed(PrefixFeature::Masks, BrowserTargets{}), 0);
}

}  // namespace
}  // namespace vantle::css
