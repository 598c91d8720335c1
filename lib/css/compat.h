#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lib/css/compat_data.h"
#include "lib/css/targets.h"

namespace vantle::css {

// A set of VendorPrefix bits.
using VendorPrefixes = std::uint8_t;

constexpr bool has_prefix(VendorPrefixes set, VendorPrefix prefix) {
  return (set & static_cast<std::uint8_t>(prefix)) != 0;
}

// The prefixes that some target browser needs for a feature; none without targets.
VendorPrefixes prefixes_needed(PrefixFeature feature, const std::optional<BrowserTargets>& targets);

// Whether some target browser lacks a feature, so that it must be lowered; never without targets.
bool must_lower(LoweredFeature feature, const std::optional<BrowserTargets>& targets);

// Whether some target browser lacks a pseudo-class or pseudo-element (lower-case name without colons;
// "nth-child(of)" for the form with a selector list). Unknown and vendor-prefixed names count as
// lacking: some engine drops them. Never without targets.
bool lacks_pseudo(std::string_view name, const std::optional<BrowserTargets>& targets);

// What the browser targets decide for every feature, looked up once per compile so that the passes
// read a table instead of the version spans. Without targets nothing is prefixed or lowered.
class TargetDecisions {
 public:
  explicit TargetDecisions(const std::optional<BrowserTargets>& targets);

  // The same, kept per thread for the targets asked for last: every compile of a build uses the same.
  // Good until the thread asks for other targets.
  static const TargetDecisions& of(const std::optional<BrowserTargets>& targets);

  VendorPrefixes prefixes(PrefixFeature feature) const {
    return prefixes_[static_cast<std::size_t>(feature)];
  }
  bool lowers(LoweredFeature feature) const { return lowers_[static_cast<std::size_t>(feature)]; }
  // As lacks_pseudo() for these targets.
  bool lacks_pseudo(std::string_view name) const;

 private:
  // Sized by the last feature of each list.
  std::array<VendorPrefixes, static_cast<std::size_t>(PrefixFeature::FileSelectorButton) + 1> prefixes_{};
  std::array<bool, static_cast<std::size_t>(LoweredFeature::DisplayMultiKeyword) + 1> lowers_{};
  // By position in the table of known pseudo names (room for more than it holds); beyond the room,
  // looked up from the targets kept here.
  static constexpr std::size_t kPseudoRoom = 256;
  std::bitset<kPseudoRoom> pseudo_lacking_;
  std::optional<BrowserTargets> targets_;
};

}  // namespace vantle::css
