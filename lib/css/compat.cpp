#include "lib/css/compat.h"

namespace vantle::css {

VendorPrefixes prefixes_needed(PrefixFeature feature, const std::optional<BrowserTargets>& targets) {
  if (!targets) return 0;
  VendorPrefixes needed = 0;
  for (const PrefixSpan& span : prefix_spans()) {
    if (span.feature != feature) continue;
    const std::optional<PackedVersion>& version = (*targets)[span.browser];
    if (version && *version >= span.from && *version < span.until)
      needed |= static_cast<std::uint8_t>(span.prefix);
  }
  return needed;
}

bool must_lower(LoweredFeature feature, const std::optional<BrowserTargets>& targets) {
  if (!targets) return false;
  std::span<const PackedVersion, kBrowserCount> since = supported_since(feature);
  for (std::size_t i = 0; i < kBrowserCount; ++i) {
    const std::optional<PackedVersion>& version = (*targets)[static_cast<Browser>(i)];
    if (version && *version < since[i]) return true;
  }
  return false;
}

}  // namespace vantle::css
