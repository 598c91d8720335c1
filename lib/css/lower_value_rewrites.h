#pragma once
// Rewrites of one declaration value's text for the browser targets, as the block lowering applies them.

#include <optional>
#include <string>
#include <string_view>

#include "lib/css/compat.h"

namespace vantle::css {

// A whole value that is a vendor-prefixed keyword of a standard one, and the feature behind it.
struct PrefixedKeyword {
  std::string_view text;
  VendorPrefix prefix;
  PrefixFeature feature;
};

// The prefixed keyword a value consists of ("-webkit-sticky", "-ms-flexbox", ...), if any.
const PrefixedKeyword* find_prefixed_keyword(std::string_view value);

// Whether the property takes "stretch" (the width and height properties and their logical forms).
bool is_sizing_property(std::string_view name);

// The single-keyword form of a two-keyword display value ("inline flex" gives "inline-flex").
std::optional<std::string_view> single_keyword_display(std::string_view value);

// light-dark(a, b) as a pair of custom-property switches set by color-scheme.
std::string lower_light_dark(std::string_view value);

// A transition list for the targets: entries for prefixed properties that no target needs are
// dropped where the list also names the standard property, and properties that some target only
// knows prefixed get prefixed entries in front of theirs. The value itself when nothing changes.
std::string rewrite_transitions(const std::string& value, const TargetDecisions& decisions);

// image-set() as the -webkit-image-set() that older Chromium reads: each image a url(). None when
// the value holds no image-set().
std::optional<std::string> webkit_image_set(const std::string& value);

}  // namespace vantle::css
