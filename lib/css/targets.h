#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vantle::css {

// One entry of a browser-list answer: a browser name ("chrome", "and_chr", "ios_saf", ...) and its
// version text ("109", "18.4", "15.2-15.3", "all").
struct BrowserVersion {
  std::string_view browser;
  std::string_view version;
};

// A version packed as major << 16 | minor << 8 | patch, each part reduced to its low 8 bits.
using PackedVersion = std::uint32_t;

constexpr PackedVersion pack_version(std::uint32_t major, std::uint32_t minor = 0, std::uint32_t patch = 0) {
  return (major & 0xFF) << 16 | (minor & 0xFF) << 8 | (patch & 0xFF);
}

// The browsers the printer distinguishes, in the order of the fields of BrowserTargets.
enum class Browser : std::uint8_t { Android, Chrome, Edge, Firefox, Ie, IosSaf, Opera, Safari, Samsung };
inline constexpr std::size_t kBrowserCount = 9;

// The lowest version the output must work in, per browser; an absent version means the browser is not
// targeted at all.
struct BrowserTargets {
  std::optional<PackedVersion> android;
  std::optional<PackedVersion> chrome;
  std::optional<PackedVersion> edge;
  std::optional<PackedVersion> firefox;
  std::optional<PackedVersion> ie;
  std::optional<PackedVersion> ios_saf;
  std::optional<PackedVersion> opera;
  std::optional<PackedVersion> safari;
  std::optional<PackedVersion> samsung;

  std::optional<PackedVersion>& operator[](Browser browser);
  const std::optional<PackedVersion>& operator[](Browser browser) const;
  bool operator==(const BrowserTargets&) const = default;
};

// The browser a browser-list name counts as ("and_chr" is chrome, "op_mob" is opera, ...); none for
// browsers the printer does not distinguish.
std::optional<Browser> browser_from_name(std::string_view name);

// Parses a version text: the part before the first "-", split at "."; the major must be a decimal
// unsigned 32-bit number, minor and patch default to 0 when missing or not numeric.
std::optional<PackedVersion> parse_browser_version(std::string_view text);

// The lowest version per browser over all pairs (independent of their order); none when no pair
// names a known browser with a valid version.
std::optional<BrowserTargets> resolve_browser_targets(std::span<const BrowserVersion> pairs);

// The targets of the browser-list query "defaults" with the usage data the module carries.
std::optional<BrowserTargets> default_browser_targets();

}  // namespace vantle::css
