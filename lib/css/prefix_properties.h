#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "lib/css/compat.h"

namespace vantle::css {

// When the prefixed copy of a standard property is written.
enum class PrefixWhen : std::uint8_t {
  Always,               // whatever the value
  Never,                // prefixed copies are only ever removed (their syntax differs or is obsolete)
  ValueHasText,         // background-clip: the value holds the keyword "text"
  ValueNotLineKeyword,  // text-decoration: the value is more than "none" or line keywords
  ValueHasSubstitution  // the text-decoration longhands: the value holds var() (its keywords are unknown)
};

// A standard property whose vendor-prefixed forms the printer adds or removes by the targets.
struct PrefixedProperty {
  std::string_view name;
  PrefixFeature feature;
  PrefixWhen when;
  std::string_view webkit_name;  // the -webkit- form when it is not "-webkit-" + name
};

// Every entry, in table order.
std::span<const PrefixedProperty> prefixed_properties();

// The entry of a standard (unprefixed, lower-case) property name.
const PrefixedProperty* find_prefixed_property(std::string_view name);

// The entry and the prefix of a vendor-prefixed property name ("-webkit-mask-box-image" gives
// mask-border and Webkit), when it is the prefixed form of a known standard property.
struct PrefixedName {
  const PrefixedProperty* property;
  VendorPrefix prefix;
};
std::optional<PrefixedName> parse_prefixed_name(std::string_view name);

// The name of a property with a prefix.
std::string prefixed_name(const PrefixedProperty& property, VendorPrefix prefix);

std::string_view prefix_text(VendorPrefix prefix);

// A value of the standard property translated for its prefixed form (mask-composite's keywords).
std::string prefixed_value(const PrefixedProperty& property, VendorPrefix prefix, std::string_view value);

}  // namespace vantle::css

namespace vantle::css {

// Whether a declaration of the standard property with this value gets its prefixed copies.
bool prefix_applies(const PrefixedProperty& property, std::string_view value);

}  // namespace vantle::css
