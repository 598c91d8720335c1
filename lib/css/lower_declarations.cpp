#include "lib/css/lower_declarations.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "lib/css/compat.h"
#include "lib/css/lower_color.h"
#include "lib/css/lower_shorthands.h"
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
  value = trim_css_space(value);
  if (!value.starts_with('-')) return nullptr;  // every prefixed keyword starts with one
  for (const PrefixedKeyword& keyword : kPrefixedKeywords) {
    if (equals_ascii_ci(keyword.text, value)) return &keyword;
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
    return "var(--vantle-light, " + lower_light_dark(args[0]) + ") var(--vantle-dark, " +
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

// Where each property name stands in a block, so that questions about the other declarations are
// answered without scanning the block again (large blocks would take quadratic time).
struct NameIndex {
  std::string_view name;          // lower-cased
  std::size_t count[2] = {0, 0};  // by importance
  std::size_t first = SIZE_MAX;
  std::size_t last = 0;
  std::size_t first_by_importance[2] = {SIZE_MAX, SIZE_MAX};
  std::size_t plain_values[2] = {0, 0};  // values that are no prefixed keyword
  // The values of the name's declarations, gathered on the first question about them (only prefixed
  // properties ask, so most blocks never build them).
  struct Values {
    std::unordered_map<std::string_view, std::size_t> last_with[2];  // by trimmed value
    std::unordered_set<std::string> lower;
  };
  mutable std::unique_ptr<Values> values;
};

class BlockLowering {
 public:
  BlockLowering(std::span<const DeclarationText> block, const std::optional<BrowserTargets>& targets,
                const TargetDecisions& decisions, bool wide_colors)
      : block_(block), targets_(targets), decisions_(decisions), wide_colors_(wide_colors) {
    names_.reserve(block.size());
    next_same_name_.assign(block.size(), SIZE_MAX);
    std::size_t slots = 8;
    while (slots < 2 * block.size()) slots *= 2;
    slots_.assign(slots, 0);
    entries_.reserve(block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
      names_.push_back(lower_case_name(block[i].name));
      NameIndex& entry = add_entry(names_.back());
      int important = block[i].important;
      if (entry.first == SIZE_MAX) {
        entry.first = i;
      } else {
        next_same_name_[entry.last] = i;
      }
      entry.last = i;
      entry.count[important]++;
      entry.first_by_importance[important] = std::min(entry.first_by_importance[important], i);
      if (!find_prefixed_keyword(block[i].value)) entry.plain_values[important]++;
    }
  }

  LoweredDeclarations run() {
    for (current_ = 0; current_ < block_.size(); ++current_) lower(current_);
    return std::move(out_);
  }

 private:
  // The name as a view: the text itself when it holds no upper-case letter, else a lowered copy.
  std::string_view lower_case_name(std::string_view name) {
    if (std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return name;
    // Reserved on first use for the whole block, so that the views never move.
    if (lowered_names_.capacity() == 0) lowered_names_.reserve(block_.size());
    return lowered_names_.emplace_back(lower_ascii(name));
  }

  // Open addressing over a table of at least twice as many slots as the block has declarations.
  std::size_t slot_of(std::string_view name) const {
    std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(name)&mask;
    while (slots_[slot] != 0 && entries_[slots_[slot] - 1].name != name) slot = (slot + 1) & mask;
    return slot;
  }

  NameIndex& add_entry(std::string_view name) {
    std::size_t slot = slot_of(name);
    if (slots_[slot] == 0) {
      entries_.emplace_back().name = name;
      slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    }
    return entries_[slots_[slot] - 1];
  }

  const NameIndex* find(std::string_view name) const {
    std::size_t slot = slot_of(name);
    return slots_[slot] == 0 ? nullptr : &entries_[slots_[slot] - 1];
  }

  const NameIndex::Values& values_of(const NameIndex& entry) const {
    if (!entry.values) {
      entry.values = std::make_unique<NameIndex::Values>();
      for (std::size_t i = entry.first; i != SIZE_MAX; i = next_same_name_[i]) {
        std::string_view value = trim_css_space(block_[i].value);
        entry.values->last_with[block_[i].important][value] = i;
        entry.values->lower.insert(lower_ascii(value));
      }
    }
    return *entry.values;
  }

  bool has_other(std::size_t i, std::string_view name) const {
    const NameIndex* entry = find(name);
    if (!entry) return false;
    return entry->count[block_[i].important] > (names_[i] == name ? 1u : 0u);
  }

  bool has_earlier(std::size_t i, std::string_view name) const {
    const NameIndex* entry = find(name);
    return entry && entry->first < i;
  }

  bool has_value(std::string_view name, std::string_view value) const {
    const NameIndex* entry = find(name);
    return entry && values_of(*entry).lower.contains(lower_ascii(value));
  }

  void emit(std::string name, std::string value, bool important) {
    out_.declarations.push_back({std::move(name), std::move(value), important});
    out_.origins.push_back(current_);
  }

  // A prefixed copy that no target needs, next to the standard form.
  bool is_redundant_prefix(std::size_t i, std::string_view name) const {
    std::optional<PrefixedName> prefixed = parse_prefixed_name(name);
    const PrefixedKeyword* keyword = prefixed ? nullptr : find_prefixed_keyword(block_[i].value);
    if (!prefixed && !keyword) return false;                 // nothing prefixed here
    if (has_substitution(block_[i].value)) return false;     // its meaning is only known where it is used
    if (is_css_wide_keyword(block_[i].value)) return false;  // "inherit" of the prefixed property: kept
    if (prefixed) {
      // Stands in for the standard declaration: one before it, or one after it with the same value.
      const NameIndex* standard = find(prefixed->property->name);
      int important = block_[i].important;
      if (!standard) return false;
      auto later_with_same_value = [&] {
        const auto& last_with = values_of(*standard).last_with[important];
        auto same = last_with.find(trim_css_space(block_[i].value));
        return same != last_with.end() && same->second > i;
      };
      bool replaced = standard->first_by_importance[important] < i || later_with_same_value();
      return replaced && !has_prefix(decisions_.prefixes(prefixed->property->feature), prefixed->prefix);
    }
    const NameIndex* entry = find(name);
    if (!entry || entry->plain_values[block_[i].important] == 0) return false;
    return !has_prefix(decisions_.prefixes(keyword->feature), keyword->prefix);
  }

  void add_prefixed_copies(std::size_t i, std::string_view name, const std::string& value) {
    const DeclarationText& d = block_[i];
    if (const PrefixedProperty* property = find_prefixed_property(name)) {
      if (!prefix_applies(*property, value)) return;
      VendorPrefixes needed = decisions_.prefixes(property->feature);
      for (VendorPrefix prefix : kPrefixOrder) {
        std::string prefixed = prefixed_name(*property, prefix);
        if (!has_prefix(needed, prefix) || has_other(i, prefixed)) continue;
        if (prefix == VendorPrefix::Webkit && name == "mask") {
          add_webkit_mask(i, value);
          continue;
        }
        emit(prefixed, prefixed_value(*property, prefix, value), d.important);
      }
    }
    if (is_sizing_property(name) && equals_ascii_ci(trim_css_space(value), "stretch")) {
      VendorPrefixes needed = decisions_.prefixes(PrefixFeature::Stretch);
      if (has_prefix(needed, VendorPrefix::Webkit) && !has_value(name, "-webkit-fill-available"))
        emit(d.name, "-webkit-fill-available", d.important);
      if (has_prefix(needed, VendorPrefix::Moz) && !has_value(name, "-moz-available"))
        emit(d.name, "-moz-available", d.important);
    }
  }

  // -webkit-mask does not read compositing operators and mask modes: they get longhands of their own.
  void add_webkit_mask(std::size_t i, const std::string& value) {
    const DeclarationText& d = block_[i];
    std::optional<WebkitMask> mask = webkit_mask_shorthand(value);
    if (!mask) return emit("-webkit-mask", value, d.important);
    emit("-webkit-mask", mask->mask, d.important);
    if (mask->composite && !has_other(i, "-webkit-mask-composite"))
      emit("-webkit-mask-composite", *mask->composite, d.important);
    if (mask->source_type && !has_other(i, "-webkit-mask-source-type"))
      emit("-webkit-mask-source-type", *mask->source_type, d.important);
  }

  // A transition list for the targets: entries for prefixed properties that no target needs are
  // dropped where the list also names the standard property, and properties that some target only
  // knows prefixed get prefixed entries in front of theirs.
  std::string rewrite_transitions(const std::string& value) const {
    std::vector<std::string_view> entries = split_top_level_commas(value);
    std::vector<std::string> names;
    for (std::string_view entry : entries) names.push_back(lower_ascii(transition_property(entry)));
    std::unordered_set<std::string> listed_names(names.begin(), names.end());
    auto listed = [&](std::string_view name) { return listed_names.contains(std::string(name)); };
    std::vector<std::string> out;
    bool changed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::optional<PrefixedName> prefixed = parse_prefixed_name(names[i]);
      if (prefixed && listed(prefixed->property->name) &&
          !has_prefix(decisions_.prefixes(prefixed->property->feature), prefixed->prefix)) {
        changed = true;
        continue;
      }
      const PrefixedProperty* property = find_prefixed_property(names[i]);
      if (property && property->when == PrefixWhen::Always) {
        std::string_view word = transition_property(entries[i]);
        std::size_t at = static_cast<std::size_t>(word.data() - entries[i].data());
        for (VendorPrefix prefix : kPrefixOrder) {
          std::string name = prefixed_name(*property, prefix);
          if (!has_prefix(decisions_.prefixes(property->feature), prefix) || listed(name)) continue;
          changed = true;
          out.push_back(std::string(entries[i].substr(0, at)) + name +
                        std::string(entries[i].substr(at + word.size())));
        }
      }
      out.push_back(std::string(entries[i]));
    }
    std::string joined;
    for (const std::string& entry : out) {
      if (!joined.empty()) joined += ", ";
      joined += entry;
    }
    return changed ? joined : value;
  }

  // image-set() as the -webkit-image-set() that older Chromium reads: each image a url().
  std::optional<std::string> webkit_image_set(const std::string& value) const {
    if (!has_prefix(decisions_.prefixes(PrefixFeature::ImageSet), VendorPrefix::Webkit)) return std::nullopt;
    std::vector<FunctionSpan> spans = find_functions(value, {"image-set"});
    if (spans.empty()) return std::nullopt;
    return replace_spans(value, spans, [&](const FunctionSpan& span) {
      std::string out = "-webkit-image-set(";
      for (std::string_view entry : split_top_level_commas(span.args(value))) {
        if (out.back() != '(') out += ", ";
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

  void add_color_scheme_switches(std::size_t i) {
    bool light = false, dark = false;
    for (std::string_view word : top_level_identifiers(block_[i].value)) {
      light = light || equals_ascii_ci(word, "light");
      dark = dark || equals_ascii_ci(word, "dark");
    }
    if (!light && !dark) return;
    emit("--vantle-light", light ? "initial" : "", false);
    emit("--vantle-dark", light ? "" : "initial", false);
    if (light && dark) {
      out_.conditional.push_back({"@media (prefers-color-scheme: dark)",
                                  {{"--vantle-light", "", false}, {"--vantle-dark", "initial", false}}});
    }
  }

  void lower(std::size_t i) {
    const DeclarationText& d = block_[i];
    if (is_custom_property(d.name)) return lower_custom_property(d);
    std::string_view name = names_[i];
    if (is_redundant_prefix(i, name)) return;
    std::string value = d.value;
    if (name == "display" && decisions_.lowers(LoweredFeature::DisplayMultiKeyword)) {
      if (std::optional<std::string_view> single = single_keyword_display(value)) value = *single;
    }
    if (name == "transition" || name == "transition-property") value = rewrite_transitions(value);
    // Colours are lowered before light-dark(), whose two sides are lowered together.
    std::optional<ColorFallback> colors = has_earlier(i, name) ? std::nullopt : fallback_colors(value);
    lower_light_dark_in(value, colors);
    if (name == "color-scheme" && decisions_.lowers(LoweredFeature::LightDark)) add_color_scheme_switches(i);
    add_prefixed_copies(i, name, value);
    if (std::optional<std::string> webkit = has_earlier(i, name) ? std::nullopt : webkit_image_set(value)) {
      emit(d.name, *webkit, d.important);
    }
    if (colors && has_substitution(value)) return emit_with_supports(d, *colors);
    if (colors) {
      emit(d.name, colors->fallback, d.important);
      value = colors->modern;
    }
    emit(d.name, std::move(value), d.important);
  }

  // The sRGB form in the rule, the wide-gamut form in a rule for browsers that understand it: used
  // where a second declaration cannot serve as a fallback, because a var() in the value makes the
  // declaration valid at parse time whatever the colour.
  void emit_with_supports(const DeclarationText& d, const ColorFallback& colors) {
    emit(d.name, colors.fallback, d.important);
    const std::string condition = "@supports (color: lab(0% 0 0))";
    if (out_.conditional.empty() || out_.conditional.back().condition != condition) {
      out_.conditional.push_back({condition, {}});
    }
    out_.conditional.back().declarations.push_back({d.name, colors.modern, d.important});
  }

  // light-dark() as the colour-scheme switches, in the value and in both forms of its colours.
  void lower_light_dark_in(std::string& value, std::optional<ColorFallback>& colors) const {
    if (!decisions_.lowers(LoweredFeature::LightDark)) return;
    value = lower_light_dark(value);
    if (colors) colors = ColorFallback{lower_light_dark(colors->fallback), lower_light_dark(colors->modern)};
  }

  // A custom property's value cannot be given two ways in one rule either (the last one wins).
  void lower_custom_property(const DeclarationText& d) {
    std::optional<ColorFallback> colors = fallback_colors(d.value);
    std::string value = d.value;
    lower_light_dark_in(value, colors);
    if (!colors) return emit(d.name, value, d.important);
    emit_with_supports({d.name, value, d.important}, *colors);
  }

  std::optional<ColorFallback> fallback_colors(std::string_view value) const {
    return wide_colors_ ? lower_colors(value, targets_) : std::nullopt;
  }

  std::span<const DeclarationText> block_;
  const std::optional<BrowserTargets>& targets_;
  const TargetDecisions& decisions_;
  bool wide_colors_;
  std::vector<std::string_view> names_;  // lower-cased, by position
  std::vector<std::string> lowered_names_;
  std::vector<NameIndex> entries_;
  std::vector<std::uint32_t> slots_;         // index in entries_ + 1; 0 for a free slot
  std::vector<std::size_t> next_same_name_;  // per declaration: the next one of its name, or SIZE_MAX
  std::size_t current_ = 0;                  // the declaration being lowered
  LoweredDeclarations out_;
};

// The block with the shorthands that some target only reads without one component split: the
// text-decoration thickness and background-clip: text as longhands after their shorthand (which then
// get their prefixes like any other). None when nothing is split.
struct SplitBlock {
  std::vector<DeclarationText> declarations;
  std::vector<std::size_t> origins;  // per declaration: its position in the block before the split
};

std::optional<SplitBlock> split_shorthands(std::span<const DeclarationText> block,
                                           const TargetDecisions& decisions) {
  bool thickness = decisions.lowers(LoweredFeature::TextDecorationThickness);
  bool clip_text = has_prefix(decisions.prefixes(PrefixFeature::BackgroundClipText), VendorPrefix::Webkit);
  // Where the last background-clip stands, by importance: a later one overrides a shorthand's clip.
  std::ptrdiff_t last_clip[2] = {-1, -1};
  for (std::size_t i = 0; clip_text && i < block.size(); ++i) {
    if (equals_ascii_ci(block[i].name, "background-clip"))
      last_clip[block[i].important] = static_cast<std::ptrdiff_t>(i);
  }
  std::optional<SplitBlock> out;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const DeclarationText& d = block[i];
    std::vector<DeclarationText> split;
    if (thickness &&
        (equals_ascii_ci(d.name, "text-decoration") || equals_ascii_ci(d.name, "-webkit-text-decoration"))) {
      if (std::optional<TextDecorationSplit> parts = split_text_decoration_thickness(d.value)) {
        split.push_back({d.name, parts->shorthand, d.important});
        if (parts->thickness) split.push_back({"text-decoration-thickness", *parts->thickness, d.important});
      }
    } else if (clip_text && equals_ascii_ci(d.name, "background")) {
      if (std::optional<BackgroundClipSplit> parts = split_background_text_clip(d.value)) {
        split.push_back({d.name, parts->background, d.important});
        std::ptrdiff_t overriding = d.important ? last_clip[1] : std::max(last_clip[0], last_clip[1]);
        if (overriding < static_cast<std::ptrdiff_t>(i))
          split.push_back({"background-clip", parts->clip, d.important});
      }
    }
    if (split.empty() && !out) continue;
    if (!out) {
      out.emplace();
      out->declarations.assign(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(i));
      for (std::size_t before = 0; before < i; ++before) out->origins.push_back(before);
    }
    if (split.empty()) split.push_back(d);
    out->declarations.insert(out->declarations.end(), split.begin(), split.end());
    out->origins.insert(out->origins.end(), split.size(), i);
  }
  return out;
}

}  // namespace

LoweredDeclarations lower_declarations(std::span<const DeclarationText> block,
                                       const std::optional<BrowserTargets>& targets, bool wide_colors) {
  return lower_declarations(block, targets, TargetDecisions(targets), wide_colors);
}

LoweredDeclarations lower_declarations(std::span<const DeclarationText> block,
                                       const std::optional<BrowserTargets>& targets,
                                       const TargetDecisions& decisions, bool wide_colors) {
  if (!targets) {
    LoweredDeclarations same{{block.begin(), block.end()}, {}, {}};
    for (std::size_t i = 0; i < block.size(); ++i) same.origins.push_back(i);
    return same;
  }
  std::optional<SplitBlock> split = split_shorthands(block, decisions);
  if (!split) return BlockLowering(block, targets, decisions, wide_colors).run();
  LoweredDeclarations lowered = BlockLowering(split->declarations, targets, decisions, wide_colors).run();
  for (std::size_t& origin : lowered.origins) origin = split->origins[origin];
  return lowered;
}

}  // namespace vantle::css
