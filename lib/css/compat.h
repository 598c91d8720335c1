#pragma once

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

}  // namespace vantle::css
