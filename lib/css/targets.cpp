/*
 * Turns browser-list entries into the lowest targeted version per browser. resolve_browser_targets
 * maps a name to a Browser, packs the version text into one integer and keeps the smaller value in
 * the slot that operator[] finds; entries with an unknown name or an unreadable version are
 * skipped. The enum value is the index that ties a Browser to its field.
 */
#include "lib/css/targets.h"

#include <array>
#include <utility>

#include "lib/css/browser_data.h"

namespace vantle::css {

namespace {

using Field = std::optional<PackedVersion> BrowserTargets::*;

// Indexed by the Browser value, so the order must match the enum: Browser::Edge is 2 and has to
// find the edge field here.
constexpr std::array<Field, kBrowserCount> kFields = {
    &BrowserTargets::android, &BrowserTargets::chrome, &BrowserTargets::edge,
    &BrowserTargets::firefox, &BrowserTargets::ie,     &BrowserTargets::ios_saf,
    &BrowserTargets::opera,   &BrowserTargets::safari, &BrowserTargets::samsung,
};

// Several names may share one browser; matching is exact, including case.
constexpr std::pair<std::string_view, Browser> kNames[] = {
    {"android", Browser::Android}, {"chrome", Browser::Chrome},   {"and_chr", Browser::Chrome},
    {"edge", Browser::Edge},       {"firefox", Browser::Firefox}, {"and_ff", Browser::Firefox},
    {"ie", Browser::Ie},           {"ios_saf", Browser::IosSaf},  {"opera", Browser::Opera},
    {"op_mob", Browser::Opera},    {"safari", Browser::Safari},   {"samsung", Browser::Samsung},
};

// A non-empty run of decimal digits that fits in 32 bits.
std::optional<std::uint32_t> parse_u32(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so the 64-bit value cannot wrap however long the text is.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Splits off the text before the next "." (the whole rest when there is none).
std::string_view next_piece(std::string_view& rest) {
  std::size_t dot = rest.find('.');
  std::string_view piece = rest.substr(0, dot);
  // Without a dot, npos + 1 would wrap to 0 and hand out the same piece again; an empty rest makes
  // later calls return empty pieces.
  rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  return piece;
}

}  // namespace

std::optional<PackedVersion>& BrowserTargets::operator[](Browser browser) {
  return this->*kFields[static_cast<std::size_t>(browser)];
}

const std::optional<PackedVersion>& BrowserTargets::operator[](Browser browser) const {
  return this->*kFields[static_cast<std::size_t>(browser)];
}

std::optional<Browser> browser_from_name(std::string_view name) {
  for (const auto& [known, browser] : kNames) {
    if (known == name) return browser;
  }
  return std::nullopt;
}

std::optional<PackedVersion> parse_browser_version(std::string_view text) {
  std::string_view rest = text.substr(0, text.find('-'));
  std::optional<std::uint32_t> major = parse_u32(next_piece(rest));
  if (!major) return std::nullopt;
  // Each call consumes a piece, so the order matters. "15.2-15.3" is cut to "15.2" and gives 15, 2
  // and an empty patch read as 0, packed as 0x0F0200.
  std::uint32_t minor = parse_u32(next_piece(rest)).value_or(0);
  std::uint32_t patch = parse_u32(next_piece(rest)).value_or(0);
  return pack_version(*major, minor, patch);
}

std::optional<BrowserTargets> resolve_browser_targets(std::span<const BrowserVersion> pairs) {
  BrowserTargets targets;
  bool any = false;
  for (const BrowserVersion& pair : pairs) {
    std::optional<Browser> browser = browser_from_name(pair.browser);
    if (!browser) continue;
    std::optional<PackedVersion> version = parse_browser_version(pair.version);
    if (!version) continue;
    std::optional<PackedVersion>& slot = targets[*browser];
    // Packed versions compare as plain integers because the major part holds the highest bits.
    // "chrome" 120 and "and_chr" 109 share a slot, which ends at 109 in either order.
    if (!slot || *version < *slot) slot = version;
    any = true;
  }
  if (!any) return std::nullopt;
  return targets;
}

std::optional<BrowserTargets> default_browser_targets() {
  // Every compile asks: resolved once per process.
  static const std::optional<BrowserTargets> targets = resolve_browser_targets(browserslist_defaults());
  return targets;
}

}  // namespace vantle::css
