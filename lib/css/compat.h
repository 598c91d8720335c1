#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace vantle::css
