#include "lib/css/compat.h"

#include <algorithm>
#include <vector>

namespace vantle::css {

namespace {

// The prefix spans grouped by feature, built once per process (thread-safe static initialisation) so
// that a lookup reads only its feature's spans.
const std::vector<std::vector<PrefixSpan>>& spans_by_feature() {
  static const std::vector<std::vector<PrefixSpan>> groups = [] {
    std::vector<std::vector<PrefixSpan>> result;
    for (const PrefixSpan& span : prefix_spans()) {
      auto index = static_cast<std::size_t>(span.feature);
      if (index >= result.size()) result.resize(index + 1);
      result[index].push_back(span);
    }
    return result;
  }();
  return groups;
}

}  // namespace

VendorPrefixes prefixes_needed(PrefixFeature feature, const std::optional<BrowserTargets>& targets) {
  if (!targets) return 0;
  const auto& groups = spans_by_feature();
  auto index = static_cast<std::size_t>(feature);
  if (index >= groups.size()) return 0;
  VendorPrefixes needed = 0;
  for (const PrefixSpan& span : groups[index]) {
    const std::optional<PackedVersion>& version = (*targets)[span.browser];
    if (version && *version >= span.from && *version < span.until)
      needed |= static_cast<std::uint8_t>(span.prefix);
  }
  return needed;
}

namespace {

bool lacks_any(std::span<const PackedVersion, kBrowserCount> since, const BrowserTargets& targets) {
  for (std::size_t i = 0; i < kBrowserCount; ++i) {
    const std::optional<PackedVersion>& version = targets[static_cast<Browser>(i)];
    if (version && *version < since[i]) return true;
  }
  return false;
}

}  // namespace

bool must_lower(LoweredFeature feature, const std::optional<BrowserTargets>& targets) {
  return targets && lacks_any(supported_since(feature), *targets);
}

TargetDecisions::TargetDecisions(const std::optional<BrowserTargets>& targets) {
  for (std::size_t i = 0; i < prefixes_.size(); ++i)
    prefixes_[i] = prefixes_needed(static_cast<PrefixFeature>(i), targets);
  for (std::size_t i = 0; i < lowers_.size(); ++i)
    lowers_[i] = must_lower(static_cast<LoweredFeature>(i), targets);
}

bool lacks_pseudo(std::string_view name, const std::optional<BrowserTargets>& targets) {
  if (!targets) return false;
  std::span<const PseudoSupport> known = pseudo_support();
  auto entry = std::lower_bound(known.begin(), known.end(), name,
                                [](const PseudoSupport& s, std::string_view n) { return s.name < n; });
  if (entry == known.end() || entry->name != name) return true;
  return lacks_any(entry->since, *targets);
}

}  // namespace vantle::css
