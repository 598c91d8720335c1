/*
 * Keeps the table of standard properties that have vendor-prefixed forms and answers questions
 * about it: which entry a plain or prefixed name belongs to, how the prefixed name and value are
 * spelled, and whether a value calls for prefixed copies. Lookups hand out pointers into one
 * constant table, so the pointers stay valid for the whole run. A prefixed name is resolved by
 * cutting off the vendor part and looking up the remainder, except for entries whose -webkit- form
 * has a name of its own. The lookup structures are built on first use and only read afterwards.
 */
#include "lib/css/prefix_properties.h"

#include <string>
#include <vector>

#include "lib/css/lower_value_scan.h"

namespace vantle::css {

namespace {

using F = PrefixFeature;
using W = PrefixWhen;

// Multi-column properties are left out on purpose: their prefixed forms are kept as the author wrote
// them (-moz-column-gap also stands for the gap of flex and grid containers).
constexpr PrefixedProperty kProperties[] = {
    {"user-select", F::UserSelect, W::Always, {}},
    {"mask", F::Masks, W::Always, {}},
    {"mask-image", F::Masks, W::Always, {}},
    {"mask-size", F::Masks, W::Always, {}},
    {"mask-position", F::Masks, W::Always, {}},
    {"mask-repeat", F::Masks, W::Always, {}},
    {"mask-clip", F::Masks, W::Always, {}},
    {"mask-origin", F::Masks, W::Always, {}},
    {"mask-composite", F::Masks, W::Always, {}},
    {"mask-mode", F::Masks, W::Always, "-webkit-mask-source-type"},
    {"mask-border", F::Masks, W::Always, "-webkit-mask-box-image"},
    {"background-clip", F::BackgroundClipText, W::ValueHasText, {}},
    {"box-decoration-break", F::BoxDecorationBreak, W::Always, {}},
    {"print-color-adjust", F::PrintColorAdjust, W::Always, {}},
    {"text-size-adjust", F::TextSizeAdjust, W::Always, {}},
    {"text-decoration", F::TextDecorationShorthand, W::ValueNotLineKeyword, {}},
    {"text-decoration-line", F::TextDecorationShorthand, W::ValueHasSubstitution, {}},
    {"text-decoration-style", F::TextDecorationShorthand, W::ValueHasSubstitution, {}},
    {"text-decoration-color", F::TextDecorationShorthand, W::ValueHasSubstitution, {}},
    {"text-emphasis", F::TextEmphasis, W::Always, {}},
    {"text-emphasis-position", F::TextEmphasis, W::Always, {}},
    {"text-emphasis-style", F::TextEmphasis, W::Always, {}},
    {"text-emphasis-color", F::TextEmphasis, W::Always, {}},
    {"appearance", F::Appearance, W::Always, {}},
    {"hyphens", F::Hyphens, W::Always, {}},
    {"backdrop-filter", F::BackdropFilter, W::Always, {}},
    {"tab-size", F::TabSize, W::Never, {}},
    {"clip-path", F::ClipPath, W::Always, {}},
    {"filter", F::Filters, W::Always, {}},
    {"border-radius", F::BorderRadius, W::Always, {}},
    {"box-shadow", F::BoxShadow, W::Always, {}},
    {"box-sizing", F::BoxSizing, W::Always, {}},
    {"transition", F::Transitions, W::Always, {}},
    {"transition-property", F::Transitions, W::Always, {}},
    {"transition-duration", F::Transitions, W::Always, {}},
    {"transition-delay", F::Transitions, W::Always, {}},
    {"transition-timing-function", F::Transitions, W::Always, {}},
    {"transform", F::Transforms2d, W::Always, {}},
    {"transform-origin", F::Transforms2d, W::Always, {}},
    {"transform-style", F::Transforms3d, W::Always, {}},
    {"perspective", F::Transforms3d, W::Always, {}},
    {"perspective-origin", F::Transforms3d, W::Always, {}},
    {"backface-visibility", F::Transforms3d, W::Always, {}},
    {"animation", F::Animations, W::Always, {}},
    {"animation-name", F::Animations, W::Always, {}},
    {"animation-duration", F::Animations, W::Always, {}},
    {"animation-delay", F::Animations, W::Always, {}},
    {"animation-direction", F::Animations, W::Always, {}},
    {"animation-fill-mode", F::Animations, W::Always, {}},
    {"animation-iteration-count", F::Animations, W::Always, {}},
    {"animation-play-state", F::Animations, W::Always, {}},
    {"animation-timing-function", F::Animations, W::Always, {}},
    {"flex", F::Flexbox, W::Never, {}},
    {"flex-direction", F::Flexbox, W::Never, {}},
    {"flex-wrap", F::Flexbox, W::Never, {}},
    {"flex-flow", F::Flexbox, W::Never, {}},
    {"flex-grow", F::Flexbox, W::Never, {}},
    {"flex-shrink", F::Flexbox, W::Never, {}},
    {"flex-basis", F::Flexbox, W::Never, {}},
    {"order", F::Flexbox, W::Never, {}},
    {"align-items", F::Flexbox, W::Never, {}},
    {"align-self", F::Flexbox, W::Never, {}},
    {"align-content", F::Flexbox, W::Never, {}},
    {"justify-content", F::Flexbox, W::Never, {}},
};

// The order in which parse_prefixed_name tries the prefixes. None of their texts is the start of
// another, so at most one matches a name and the order does not change the result.
constexpr VendorPrefix kPrefixes[] = {VendorPrefix::Webkit, VendorPrefix::Moz, VendorPrefix::Ms,
                                      VendorPrefix::O};

// Compares the whole word, ignoring ASCII case. prefix_applies uses it to spot text-decoration
// values made of line keywords alone.
bool is_line_keyword(std::string_view word) {
  return equals_ascii_ci(word, "underline") || equals_ascii_ci(word, "overline") ||
         equals_ascii_ci(word, "line-through") || equals_ascii_ci(word, "blink");
}

}  // namespace

// The text includes both dashes, so prefixed_name can put the property name right after it and
// parse_prefixed_name can cut off exactly its length.
std::string_view prefix_text(VendorPrefix prefix) {
  switch (prefix) {
    case VendorPrefix::Webkit:
      return "-webkit-";
    case VendorPrefix::Moz:
      return "-moz-";
    case VendorPrefix::Ms:
      return "-ms-";
    case VendorPrefix::O:
      break;
  }
  return "-o-";
}

std::span<const PrefixedProperty> prefixed_properties() {
  return kProperties;
}

// The comparison is exact and case-sensitive, so the caller passes the name in lower case. An
// unknown name gives null.
const PrefixedProperty* find_prefixed_property(std::string_view name) {
  // Asked for every declaration: the table is grouped by name length once per process, so that a
  // lookup compares only the few names of the same length.
  static const std::vector<std::vector<const PrefixedProperty*>> by_length = [] {
    std::vector<std::vector<const PrefixedProperty*>> groups;
    for (const PrefixedProperty& property : kProperties) {
      // The index is the name length, so the vector must grow to length + 1: "user-select" has 11
      // characters and needs slots 0 to 11, after which "mask" fits into slot 4 without growth.
      if (property.name.size() >= groups.size()) groups.resize(property.name.size() + 1);
      groups[property.name.size()].push_back(&property);
    }
    return groups;
  }();
  // A name longer than the longest entry has no group, and indexing with its length would run past
  // the end. An empty name gets through to group 0, which holds nothing.
  if (name.size() >= by_length.size()) return nullptr;
  for (const PrefixedProperty* property : by_length[name.size()]) {
    if (property->name == name) return property;
  }
  return nullptr;
}

std::optional<PrefixedName> parse_prefixed_name(std::string_view name) {
  if (!name.starts_with('-')) return std::nullopt;  // every prefixed name starts with its vendor's "-"
  // The few properties whose -webkit- form has a name of its own, found once per process.
  static const std::vector<const PrefixedProperty*> renamed = [] {
    std::vector<const PrefixedProperty*> out;
    for (const PrefixedProperty& property : kProperties) {
      if (!property.webkit_name.empty()) out.push_back(&property);
    }
    return out;
  }();
  // Renamed forms are compared as whole names before any prefix is cut off:
  // "-webkit-mask-source-type" would leave "mask-source-type", which is not in the table.
  for (const PrefixedProperty* property : renamed) {
    if (property->webkit_name == name) return PrefixedName{property, VendorPrefix::Webkit};
  }
  for (VendorPrefix prefix : kPrefixes) {
    std::string_view text = prefix_text(prefix);
    if (!name.starts_with(text)) continue;
    const PrefixedProperty* property = find_prefixed_property(name.substr(text.size()));
    // A renamed entry is not accepted under "-webkit-" plus its standard name, since prefixed_name
    // never produces that spelling: "-webkit-mask-border" gives nullopt, while "-moz-mask-border"
    // gives mask-border with Moz.
    if (!property || (prefix == VendorPrefix::Webkit && !property->webkit_name.empty())) return std::nullopt;
    return PrefixedName{property, prefix};
  }
  // Reached by names that start with a dash but with no known prefix, such as the custom property
  // "--accent".
  return std::nullopt;
}

// The reverse of parse_prefixed_name. A webkit_name replaces the whole name, prefix included, and
// only for Webkit: mask-border becomes "-webkit-mask-box-image" there but "-moz-mask-border" for
// Moz.
std::string prefixed_name(const PrefixedProperty& property, VendorPrefix prefix) {
  if (prefix == VendorPrefix::Webkit && !property.webkit_name.empty())
    return std::string(property.webkit_name);
  return std::string(prefix_text(prefix)) + std::string(property.name);
}

std::string prefixed_value(const PrefixedProperty& property, VendorPrefix prefix, std::string_view value) {
  if (prefix != VendorPrefix::Webkit) return std::string(value);
  if (property.name == "mask-composite") {
    // The prefixed property names the Porter-Duff operators.
    std::string out;
    // Each comma-separated layer is mapped by itself: "add,intersect" becomes "source-over,
    // source-in". A piece that is none of the four keywords is copied unchanged.
    for (std::string_view piece : split_top_level_commas(value)) {
      std::string_view mapped = piece;
      // The tests look at the original piece, not at the mapped text, so at most one of them
      // applies.
      if (equals_ascii_ci(piece, "add")) mapped = "source-over";
      if (equals_ascii_ci(piece, "subtract")) mapped = "source-out";
      if (equals_ascii_ci(piece, "intersect")) mapped = "source-in";
      if (equals_ascii_ci(piece, "exclude")) mapped = "xor";
      out += out.empty() ? "" : ", ";
      out += mapped;
    }
    return out;
  }
  if (property.name == "mask-mode") {
    std::string out;
    for (std::string_view piece : split_top_level_commas(value)) {
      out += out.empty() ? "" : ", ";
      // Only this keyword is spelled differently in the prefixed form: "match-source,alpha"
      // becomes "auto, alpha".
      out += equals_ascii_ci(piece, "match-source") ? std::string_view("auto") : piece;
    }
    return out;
  }
  return std::string(value);
}

bool prefix_applies(const PrefixedProperty& property, std::string_view value) {
  switch (property.when) {
    case PrefixWhen::Always:
      return true;
    case PrefixWhen::Never:
      return false;
    case PrefixWhen::ValueHasText:
      // One matching word is enough, whatever else the value holds.
      for (std::string_view word : top_level_identifiers(value)) {
        if (equals_ascii_ci(word, "text")) return true;
      }
      return false;
    case PrefixWhen::ValueHasSubstitution:
      return has_substitution(value);
    case PrefixWhen::ValueNotLineKeyword:
      break;
  }
  // Only ValueNotLineKeyword gets here. "underline" and "none" return false, while "underline red"
  // returns true because "red" is not a line keyword.
  std::vector<std::string_view> words = top_level_identifiers(value);
  // Numbers, hash colours and functions are not identifiers, so the raw text is searched for their
  // characters: the digit in "underline 2px" rules out a value of lines only. A value without
  // identifiers starts as false too and therefore gets its copies.
  bool only_lines = !words.empty() && value.find_first_of("(#0123456789") == std::string_view::npos;
  for (std::string_view word : words) only_lines = only_lines && is_line_keyword(word);
  // The search for a parenthesis keeps a value such as "none var(--x)" from passing as a plain
  // "none".
  bool none =
      words.size() == 1 && equals_ascii_ci(words[0], "none") && value.find('(') == std::string_view::npos;
  return !only_lines && !none;
}

}  // namespace vantle::css
