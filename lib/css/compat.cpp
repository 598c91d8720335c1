#include "lib/css/compat.h"

#include <array>
#include <cstdint>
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

// The answers given for the targets asked about last: a compile asks the same few questions of the
// same targets for every declaration. Per thread, as compiles may run on several.
struct Answers {
  std::optional<BrowserTargets> targets;
  std::array<std::int16_t, 256> prefixes;  // by feature; -1 until asked
  std::array<std::int8_t, 256> lowered;    // by feature; -1 until asked
};

Answers& answers_for(const BrowserTargets& targets) {
  thread_local Answers answers;
  if (answers.targets != targets) {
    answers.targets = targets;
    answers.prefixes.fill(-1);
    answers.lowered.fill(-1);
  }
  return answers;
}

VendorPrefixes compute_prefixes_needed(PrefixFeature feature, const BrowserTargets& targets) {
  const auto& groups = spans_by_feature();
  auto index = static_cast<std::size_t>(feature);
  if (index >= groups.size()) return 0;
  VendorPrefixes needed = 0;
  for (const PrefixSpan& span : groups[index]) {
    const std::optional<PackedVersion>& version = targets[span.browser];
    if (version && *version >= span.from && *version < span.until)
      needed |= static_cast<std::uint8_t>(span.prefix);
  }
  return needed;
}

bool compute_must_lower(LoweredFeature feature, const BrowserTargets& targets) {
  std::span<const PackedVersion, kBrowserCount> since = supported_since(feature);
  for (std::size_t i = 0; i < kBrowserCount; ++i) {
    const std::optional<PackedVersion>& version = targets[static_cast<Browser>(i)];
    if (version && *version < since[i]) return true;
  }
  return false;
}

}  // namespace

VendorPrefixes prefixes_needed(PrefixFeature feature, const std::optional<BrowserTargets>& targets) {
  if (!targets) return 0;
  std::int16_t& answer = answers_for(*targets).prefixes[static_cast<std::uint8_t>(feature)];
  if (answer < 0) answer = compute_prefixes_needed(feature, *targets);
  return static_cast<VendorPrefixes>(answer);
}

bool must_lower(LoweredFeature feature, const std::optional<BrowserTargets>& targets) {
  if (!targets) return false;
  std::int8_t& answer = answers_for(*targets).lowered[static_cast<std::uint8_t>(feature)];
  if (answer < 0) answer = compute_must_lower(feature, *targets);
  return answer != 0;
}

}  // namespace vantle::css
