/*
 * Rewrites CSS declaration values as plain text, with no syntax tree in between. The scanning
 * helpers hand back views and offsets into the caller's string, and the functions here cut and
 * copy around them, so text that is not matched is carried over as written. Nothing is kept
 * between calls; the shared data are constant tables. Only the transition rewrite looks at the
 * target decisions. The others convert whatever they match, so whether to convert is for the
 * caller to decide.
 */
#include "lib/css/lower_value_rewrites.h"

#include <algorithm>
#include <vector>

#include "lib/css/lower_value_scan.h"
#include "lib/css/prefix_properties.h"

namespace vantle::css {

namespace {

constexpr VendorPrefix kPrefixOrder[] = {VendorPrefix::Webkit, VendorPrefix::Moz, VendorPrefix::Ms,
                                         VendorPrefix::O};

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// Lookups hand out pointers into this table, which stay valid because it is static. Rows are
// compared with the whole value, so their order does not matter.
constexpr PrefixedKeyword kPrefixedKeywords[] = {
    {"-webkit-sticky", VendorPrefix::Webkit, PrefixFeature::Sticky},
    {"-webkit-box", VendorPrefix::Webkit, PrefixFeature::Flexbox},
    {"-webkit-flex", VendorPrefix::Webkit, PrefixFeature::Flexbox},
    {"-moz-box", VendorPrefix::Moz, PrefixFeature::Flexbox},
    {"-ms-flexbox", VendorPrefix::Ms, PrefixFeature::Flexbox},
    {"-webkit-inline-box", VendorPrefix::Webkit, PrefixFeature::Flexbox},
    {"-webkit-inline-flex", VendorPrefix::Webkit, PrefixFeature::Flexbox},
    {"-moz-inline-box", VendorPrefix::Moz, PrefixFeature::Flexbox},
    {"-ms-inline-flexbox", VendorPrefix::Ms, PrefixFeature::Flexbox},
    {"-webkit-fill-available", VendorPrefix::Webkit, PrefixFeature::Stretch},
    {"-moz-available", VendorPrefix::Moz, PrefixFeature::Stretch},
};

// The property a transition list entry animates: its first identifier that is not a keyword of timing.
std::string_view transition_property(std::string_view entry) {
  // Function calls such as cubic-bezier() and times such as 1s are not identifiers, so only the
  // listed keywords need skipping: "1s ease opacity" gives "opacity", and "1s ease" gives an empty
  // view. The result points into the entry, which rewrite_transitions needs to find its offset.
  for (std::string_view word : top_level_identifiers(entry)) {
    constexpr std::string_view kTiming[] = {"ease",       "ease-in",  "ease-out", "ease-in-out",   "linear",
                                            "step-start", "step-end", "normal",   "allow-discrete"};
    bool timing = std::any_of(std::begin(kTiming), std::end(kTiming),
                              [&](std::string_view keyword) { return equals_ascii_ci(keyword, word); });
    if (!timing) return word;
  }
  return {};
}

}  // namespace

const PrefixedKeyword* find_prefixed_keyword(std::string_view value) {
  value = trim_css_space(value);
  if (!value.starts_with('-')) return nullptr;  // every prefixed keyword starts with one
  for (const PrefixedKeyword& keyword : kPrefixedKeywords) {
    if (equals_ascii_ci(keyword.text, value)) return &keyword;
  }
  return nullptr;
}

// The comparison is case-sensitive, so the name must come in lower case.
bool is_sizing_property(std::string_view name) {
  constexpr std::string_view kSizing[] = {
      "width",      "height",      "min-width",      "min-height",     "max-width",       "max-height",
      "block-size", "inline-size", "min-block-size", "max-block-size", "min-inline-size", "max-inline-size"};
  return std::find(std::begin(kSizing), std::end(kSizing), name) != std::end(kSizing);
}

std::optional<std::string_view> single_keyword_display(std::string_view value) {
  // The first column must be lower case with single spaces, as that is how the value is joined
  // below: "Inline   FLEX" becomes "inline flex". Word order counts. "block ruby" maps to itself
  // to mark that it has no shorter form, and the two != one test turns it into no result.
  constexpr std::pair<std::string_view, std::string_view> kForms[] = {
      {"block flow", "block"},
      {"inline flow", "inline"},
      {"block flow-root", "flow-root"},
      {"inline flow-root", "inline-block"},
      {"block flex", "flex"},
      {"inline flex", "inline-flex"},
      {"block grid", "grid"},
      {"inline grid", "inline-grid"},
      {"block table", "table"},
      {"inline table", "inline-table"},
      {"block ruby", "block ruby"},
      {"inline ruby", "ruby"},
      {"list-item block flow", "list-item"},
      {"block flow list-item", "list-item"},
  };
  std::vector<std::string_view> words = top_level_identifiers(value);
  std::string joined;
  for (std::string_view word : words) {
    if (!joined.empty()) joined.push_back(' ');
    joined.append(lower_ascii(word));
  }
  for (const auto& [two, one] : kForms) {
    if (joined == two && two != one) return one;
  }
  return std::nullopt;
}

// Writes both colours side by side, so light-dark(#fff, #000) becomes "var(--vantle-light, #fff)
// var(--vantle-dark, #000)". This works only while one variable is set to an empty value and the
// other is unset and so takes its fallback. Calls nested in a found call are not reported by the
// scan, hence the recursion into both arguments.
std::string lower_light_dark(std::string_view value) {
  std::vector<FunctionSpan> spans = find_functions(value, {"light-dark"});
  if (spans.empty()) return std::string(value);
  return replace_spans(value, spans, [&](const FunctionSpan& span) {
    std::vector<std::string_view> args = split_top_level_commas(span.args(value));
    if (args.size() != 2) return std::string(value.substr(span.start, span.end - span.start));
    return "var(--vantle-light, " + lower_light_dark(args[0]) + ") var(--vantle-dark, " +
           lower_light_dark(args[1]) + ")";
  });
}

std::string rewrite_transitions(const std::string& value, const TargetDecisions& decisions) {
  std::vector<std::string_view> entries = split_top_level_commas(value);
  std::vector<std::string> names;
  for (std::string_view entry : entries) names.push_back(lower_ascii(transition_property(entry)));
  // The views point into the strings of names, so they are taken once that vector has stopped
  // growing; a later push_back could leave them dangling. The sort is what makes the binary search
  // valid.
  std::vector<std::string_view> listed_names(names.begin(), names.end());
  std::sort(listed_names.begin(), listed_names.end());
  auto listed = [&](std::string_view name) {
    return std::binary_search(listed_names.begin(), listed_names.end(), name);
  };
  std::vector<std::string> out;
  bool changed = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A prefixed entry goes only if its standard property is listed too; on its own it stays even
    // when no target needs it, since dropping it would lose the animation.
    std::optional<PrefixedName> prefixed = parse_prefixed_name(names[i]);
    if (prefixed && listed(prefixed->property->name) &&
        !has_prefix(decisions.prefixes(prefixed->property->feature), prefixed->prefix)) {
      changed = true;
      continue;
    }
    const PrefixedProperty* property = find_prefixed_property(names[i]);
    if (property && property->when == PrefixWhen::Always) {
      std::string_view word = transition_property(entries[i]);
      // The name may stand anywhere in the entry, so its offset comes from the two data pointers,
      // which share one buffer. For ".3s transform" it is 4, and the text on both sides is copied
      // around the prefixed name.
      std::size_t at = static_cast<std::size_t>(word.data() - entries[i].data());
      for (VendorPrefix prefix : kPrefixOrder) {
        std::string name = prefixed_name(*property, prefix);
        // An entry the author already wrote is not added again. The check sees the input list, not
        // the output.
        if (!has_prefix(decisions.prefixes(property->feature), prefix) || listed(name)) continue;
        changed = true;
        out.push_back(std::string(entries[i].substr(0, at)) + name +
                      std::string(entries[i].substr(at + word.size())));
      }
    }
    // The standard entry follows its prefixed copies, so it wins in a browser that treats both
    // names as one property.
    out.push_back(std::string(entries[i]));
  }
  std::string joined;
  for (const std::string& entry : out) {
    if (!joined.empty()) joined += ", ";
    joined += entry;
  }
  return changed ? joined : value;
}

// Names are matched whole, so an existing -webkit-image-set() is not converted again.
std::optional<std::string> webkit_image_set(const std::string& value) {
  std::vector<FunctionSpan> spans = find_functions(value, {"image-set"});
  if (spans.empty()) return std::nullopt;
  return replace_spans(value, spans, [&](const FunctionSpan& span) {
    std::string out = "-webkit-image-set(";
    for (std::string_view entry : split_top_level_commas(span.args(value))) {
      if (out.back() != '(') out += ", ";
      // Only a leading quoted string is wrapped: "a.png" 1x becomes url("a.png") 1x. Entries that
      // start otherwise, or whose quote never closes, are copied unchanged.
      bool string = !entry.empty() && (entry[0] == '"' || entry[0] == '\'');
      std::size_t end = string ? entry.find(entry[0], 1) : std::string_view::npos;
      if (string && end != std::string_view::npos) {
        out += "url(" + std::string(entry.substr(0, end + 1)) + ")" + std::string(entry.substr(end + 1));
      } else {
        out += entry;
      }
    }
    return out + ")";
  });
}

}  // namespace vantle::css
