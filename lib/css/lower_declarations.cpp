#include "lib/css/lower_declarations.h"

#include <algorithm>

#include "lib/css/compat.h"
#include "lib/css/lower_color.h"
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

std::string_view trim(std::string_view text) {
  const char* space = " \t\n\r\f";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool is_custom_property(std::string_view name) {
  return name.starts_with("--");
}

// A whole value that is a vendor-prefixed keyword of a standard one, and the feature behind it.
struct PrefixedKeyword {
  std::string_view text;
  VendorPrefix prefix;
  PrefixFeature feature;
};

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

const PrefixedKeyword* find_prefixed_keyword(std::string_view value) {
  for (const PrefixedKeyword& keyword : kPrefixedKeywords) {
    if (equals_ascii_ci(keyword.text, trim(value))) return &keyword;
  }
  return nullptr;
}

bool is_sizing_property(std::string_view name) {
  constexpr std::string_view kSizing[] = {
      "width",      "height",      "min-width",      "min-height",     "max-width",       "max-height",
      "block-size", "inline-size", "min-block-size", "max-block-size", "min-inline-size", "max-inline-size"};
  return std::find(std::begin(kSizing), std::end(kSizing), name) != std::end(kSizing);
}

// The two-keyword display values and their single-keyword forms.
std::optional<std::string_view> single_keyword_display(std::string_view value) {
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

// light-dark(a, b) as a pair of custom-property switches set by color-scheme.
std::string lower_light_dark(std::string_view value) {
  std::vector<FunctionSpan> spans = find_functions(value, {"light-dark"});
  if (spans.empty()) return std::string(value);
  return replace_spans(value, spans, [&](const FunctionSpan& span) {
    std::vector<std::string_view> args = split_top_level_commas(span.args(value));
    if (args.size() != 2) return std::string(value.substr(span.start, span.end - span.start));
    return "var(--lightningcss-light, " + lower_light_dark(args[0]) + ") var(--lightningcss-dark, " +
           lower_light_dark(args[1]) + ")";
  });
}

// The property a transition list entry animates: its first identifier that is not a keyword of timing.
std::string_view transition_property(std::string_view entry) {
  for (std::string_view word : top_level_identifiers(entry)) {
    constexpr std::string_view kTiming[] = {"ease",       "ease-in",  "ease-out", "ease-in-out",   "linear",
                                            "step-start", "step-end", "normal",   "allow-discrete"};
    bool timing = std::any_of(std::begin(kTiming), std::end(kTiming),
                              [&](std::string_view keyword) { return equals_ascii_ci(keyword, word); });
    if (!timing) return word;
  }
  return {};
}

class BlockLowering {
 public:
  BlockLowering(std::span<const DeclarationText> block, const std::optional<BrowserTargets>& targets)
      : block_(block), targets_(targets) {}

  LoweredDeclarations run() {
    for (std::size_t i = 0; i < block_.size(); ++i) lower(i);
    return std::move(out_);
  }

 private:
  // Whether the block has a declaration named `name` (lower case) of the same importance, other than i.
  bool has_other(std::size_t i, std::string_view name) const {
    for (std::size_t j = 0; j < block_.size(); ++j) {
      if (j != i && block_[j].important == block_[i].important && lower_ascii(block_[j].name) == name)
        return true;
    }
    return false;
  }

  bool has_earlier(std::size_t i, std::string_view name) const {
    for (std::size_t j = 0; j < i; ++j) {
      if (lower_ascii(block_[j].name) == name) return true;
    }
    return false;
  }

  bool has_value(std::string_view name, std::string_view value) const {
    return std::any_of(block_.begin(), block_.end(), [&](const DeclarationText& d) {
      return lower_ascii(d.name) == name && equals_ascii_ci(trim(d.value), value);
    });
  }

  void emit(std::string name, std::string value, bool important) {
    out_.declarations.push_back({std::move(name), std::move(value), important});
  }

  // A prefixed copy that no target needs, next to the standard form.
  bool is_redundant_prefix(std::size_t i, const std::string& name) const {
    if (has_substitution(block_[i].value)) return false;  // its meaning is only known where it is used
    if (std::optional<PrefixedName> prefixed = parse_prefixed_name(name)) {
      return has_other(i, prefixed->property->name) &&
             !has_prefix(prefixes_needed(prefixed->property->feature, targets_), prefixed->prefix);
    }
    if (const PrefixedKeyword* keyword = find_prefixed_keyword(block_[i].value)) {
      for (std::size_t j = 0; j < block_.size(); ++j) {
        if (j == i || lower_ascii(block_[j].name) != name || find_prefixed_keyword(block_[j].value)) continue;
        if (block_[j].important == block_[i].important)
          return !has_prefix(prefixes_needed(keyword->feature, targets_), keyword->prefix);
      }
    }
    return false;
  }

  void add_prefixed_copies(std::size_t i, const std::string& name, const std::string& value) {
    const DeclarationText& d = block_[i];
    if (const PrefixedProperty* property = find_prefixed_property(name)) {
      if (!prefix_applies(*property, value)) return;
      VendorPrefixes needed = prefixes_needed(property->feature, targets_);
      for (VendorPrefix prefix : kPrefixOrder) {
        std::string prefixed = prefixed_name(*property, prefix);
        if (!has_prefix(needed, prefix) || has_other(i, prefixed)) continue;
        emit(prefixed, prefixed_value(*property, prefix, value), d.important);
      }
    }
    if (is_sizing_property(name) && equals_ascii_ci(trim(value), "stretch")) {
      VendorPrefixes needed = prefixes_needed(PrefixFeature::Stretch, targets_);
      if (has_prefix(needed, VendorPrefix::Webkit) && !has_value(name, "-webkit-fill-available"))
        emit(d.name, "-webkit-fill-available", d.important);
      if (has_prefix(needed, VendorPrefix::Moz) && !has_value(name, "-moz-available"))
        emit(d.name, "-moz-available", d.important);
    }
  }

  // A transition list without the entries for prefixed properties that no target needs, where the
  // list also names the standard property.
  std::string drop_prefixed_transitions(const std::string& value) const {
    std::vector<std::string_view> entries = split_top_level_commas(value);
    std::vector<std::string> names;
    for (std::string_view entry : entries) names.push_back(lower_ascii(transition_property(entry)));
    std::string out;
    bool dropped = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::optional<PrefixedName> prefixed = parse_prefixed_name(names[i]);
      if (prefixed && std::find(names.begin(), names.end(), prefixed->property->name) != names.end() &&
          !has_prefix(prefixes_needed(prefixed->property->feature, targets_), prefixed->prefix)) {
        dropped = true;
        continue;
      }
      if (!out.empty()) out += ", ";
      out += entries[i];
    }
    return dropped ? out : value;
  }

  void add_color_scheme_switches(std::size_t i) {
    bool light = false, dark = false;
    for (std::string_view word : top_level_identifiers(block_[i].value)) {
      light = light || equals_ascii_ci(word, "light");
      dark = dark || equals_ascii_ci(word, "dark");
    }
    if (!light && !dark) return;
    emit("--lightningcss-light", light ? "initial" : "", false);
    emit("--lightningcss-dark", light ? "" : "initial", false);
    if (light && dark) {
      out_.conditional.push_back(
          {"@media (prefers-color-scheme: dark)",
           {{"--lightningcss-light", "", false}, {"--lightningcss-dark", "initial", false}}});
    }
  }

  void lower(std::size_t i) {
    const DeclarationText& d = block_[i];
    if (is_custom_property(d.name)) return lower_custom_property(d);
    std::string name = lower_ascii(d.name);
    if (is_redundant_prefix(i, name)) return;
    std::string value = d.value;
    if (must_lower(LoweredFeature::LightDark, targets_)) {
      value = lower_light_dark(value);
      if (name == "color-scheme") add_color_scheme_switches(i);
    }
    if (name == "display" && must_lower(LoweredFeature::DisplayMultiKeyword, targets_)) {
      if (std::optional<std::string_view> single = single_keyword_display(value)) value = *single;
    }
    if (name == "transition" || name == "transition-property") value = drop_prefixed_transitions(value);
    add_prefixed_copies(i, name, value);
    std::optional<ColorFallback> colors = has_earlier(i, name) ? std::nullopt : lower_colors(value, targets_);
    if (colors) {
      emit(d.name, colors->fallback, d.important);
      value = colors->modern;
    }
    emit(d.name, value, d.important);
  }

  // A custom property's value cannot be given two ways in one rule (the last one wins everywhere), so
  // the wide-gamut form goes into a conditional rule for browsers that understand it.
  void lower_custom_property(const DeclarationText& d) {
    std::string value = must_lower(LoweredFeature::LightDark, targets_) ? lower_light_dark(d.value) : d.value;
    std::optional<ColorFallback> colors = lower_colors(value, targets_);
    if (!colors) return emit(d.name, value, d.important);
    emit(d.name, colors->fallback, d.important);
    const std::string condition = "@supports (color: lab(0% 0 0))";
    if (out_.conditional.empty() || out_.conditional.back().condition != condition) {
      out_.conditional.push_back({condition, {}});
    }
    out_.conditional.back().declarations.push_back({d.name, colors->modern, d.important});
  }

  std::span<const DeclarationText> block_;
  const std::optional<BrowserTargets>& targets_;
  LoweredDeclarations out_;
};

}  // namespace

LoweredDeclarations lower_declarations(std::span<const DeclarationText> block,
                                       const std::optional<BrowserTargets>& targets) {
  if (!targets) return {{block.begin(), block.end()}, {}};
  return BlockLowering(block, targets).run();
}

}  // namespace vantle::css
