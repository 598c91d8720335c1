#include "lib/css/compat.h"

#include <algorithm>
#include <utility>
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

// The position of a name in the table of known pseudo names; the table's size when it is not there.
// Asked for every pseudo-class of a selector list: the positions are grouped by name length once per
// process, so that a lookup compares only the few names of the same length.
std::size_t pseudo_index(std::string_view name) {
  std::span<const PseudoSupport> known = pseudo_support();
  static const std::vector<std::vector<std::size_t>> by_length = [&] {
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < known.size(); ++i) {
      if (known[i].name.size() >= groups.size()) groups.resize(known[i].name.size() + 1);
      groups[known[i].name.size()].push_back(i);
    }
    return groups;
  }();
  if (name.empty() || name.size() >= by_length.size()) return known.size();
  for (std::size_t i : by_length[name.size()]) {
    if (known[i].name[0] == name[0] && known[i].name == name) return i;
  }
  return known.size();
}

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

TargetDecisions::TargetDecisions(const std::optional<BrowserTargets>& targets) : targets_(targets) {
  for (std::size_t i = 0; i < prefixes_.size(); ++i)
    prefixes_[i] = prefixes_needed(static_cast<PrefixFeature>(i), targets);
  for (std::size_t i = 0; i < lowers_.size(); ++i)
    lowers_[i] = must_lower(static_cast<LoweredFeature>(i), targets);
  std::span<const PseudoSupport> known = pseudo_support();
  for (std::size_t i = 0; targets && i < known.size() && i < kPseudoRoom; ++i)
    pseudo_lacking_[i] = lacks_any(known[i].since, *targets);
}

const TargetDecisions& TargetDecisions::of(const std::optional<BrowserTargets>& targets) {
  thread_local std::optional<std::pair<std::optional<BrowserTargets>, TargetDecisions>> last;
  if (!last || last->first != targets) last.emplace(targets, TargetDecisions(targets));
  return last->second;
}

bool lacks_pseudo(std::string_view name, const std::optional<BrowserTargets>& targets) {
  if (!targets) return false;
  std::span<const PseudoSupport> known = pseudo_support();
  std::size_t index = pseudo_index(name);
  return index == known.size() || lacks_any(known[index].since, *targets);
}

bool TargetDecisions::lacks_pseudo(std::string_view name) const {
  if (!targets_) return false;
  std::size_t index = pseudo_index(name);
  if (index < kPseudoRoom) return index == pseudo_support().size() || pseudo_lacking_[index];
  return css::lacks_pseudo(name, targets_);
}

}  // namespace vantle::css
