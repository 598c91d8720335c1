#include "lib/css/lower_block.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "lib/css/component_values.h"
#include "lib/css/lower_color.h"
#include "lib/css/lower_screen.h"
#include "lib/css/lower_shorthands.h"
#include "lib/css/lower_value_rewrites.h"
#include "lib/css/lower_value_scan.h"
#include "lib/css/parse_error.h"
#include "lib/css/prefix_properties.h"
#include "lib/css/value_writer.h"

namespace vantle::css {

namespace {

constexpr VendorPrefix kPrefixOrder[] = {VendorPrefix::Webkit, VendorPrefix::Moz, VendorPrefix::Ms,
                                         VendorPrefix::O};

constexpr std::string_view kWideColorCondition = "@supports (color: lab(0% 0 0))";

Declaration declaration_of(std::string_view name, std::string_view value, bool important,
                           util::Arena& arena) {
  Declaration declaration;
  declaration.name = arena.copy(name);
  declaration.value = copy_values(arena, parse_value_text(value, arena));
  declaration.important = important;
  return declaration;
}

// One declaration of the block as the pass sees it: one of the block's own, or a piece of a shorthand
// that some target only reads split, which exists as text only.
struct Item {
  std::size_t origin;  // the position in the block of the declaration it stands for
  std::string_view name;
  bool important;
  Screen screen;                          // lowered: goes through the pass; otherwise written back as it is
  bool piece = false;                     // a split shorthand's piece, whose value is its text
  std::optional<std::string> text;        // the value text, written on the first question about it
  std::size_t next_same_name = SIZE_MAX;  // the next item of its name
  std::uint32_t uses = 0;                 // the declarations written for it
};

// Where each property name stands in a block, so that questions about the other declarations are
// answered without scanning the block again (large blocks would take quadratic time).
struct NameIndex {
  std::string_view name;
  std::size_t count[2] = {0, 0};  // by importance
  std::size_t first = SIZE_MAX;
  std::size_t last = 0;
  std::size_t first_by_importance[2] = {SIZE_MAX, SIZE_MAX};
  // The values of the name's declarations, gathered on the first question about them (only prefixed
  // properties and prefixed keywords ask, so most blocks never build them).
  struct Values {
    // (trimmed value, position) by importance, sorted, so that the last position of a value is found
    // by a search.
    std::vector<std::pair<std::string_view, std::size_t>> by_value[2];
    std::vector<const PrefixedKeyword*> keywords;  // the prefixed keywords among them
    std::size_t plain[2] = {0, 0};                 // values that are no prefixed keyword, by importance
  };
  mutable std::unique_ptr<Values> values;
};

class BlockLowering {
 public:
  BlockLowering(std::vector<Declaration>& block, std::vector<Item> items,
                const std::optional<BrowserTargets>& targets, const TargetDecisions& decisions,
                bool wide_colors, util::Arena& arena)
      : block_(block),
        items_(std::move(items)),
        targets_(targets),
        decisions_(decisions),
        wide_colors_(wide_colors),
        arena_(arena) {
    if (items_.size() > kSearched) {
      std::size_t slots = 16;
      while (slots < 2 * items_.size()) slots *= 2;
      slots_.assign(slots, 0);
    }
    entries_.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
      NameIndex& entry = add_entry(items_[i].name);
      int important = items_[i].important;
      if (entry.first == SIZE_MAX) {
        entry.first = i;
      } else {
        items_[entry.last].next_same_name = i;
      }
      entry.last = i;
      entry.count[important]++;
      entry.first_by_importance[important] = std::min(entry.first_by_importance[important], i);
    }
  }

  std::vector<ConditionalDeclarations> run() {
    for (current_ = 0; current_ < items_.size(); ++current_) {
      const Item& item = items_[current_];
      if (item.screen.lowered) {
        lower(current_);
      } else {
        emitted_.push_back({current_, std::nullopt, std::nullopt, item.important});
      }
    }
    block_ = declarations();
    return std::move(conditional_);
  }

 private:
  // What the pass writes: a name and a value text, or where they are those of an item of the block,
  // the item's own (so that its tokens are kept).
  struct Emitted {
    std::size_t item;
    std::optional<std::string> name;
    std::optional<std::string> value;
    bool important;
  };

  // The value text of an item, written once when first asked for.
  const std::string& text(std::size_t i) {
    Item& item = items_[i];
    if (!item.text) item.text = value_text(block_[item.origin].value);
    return *item.text;
  }

  // The names of a small block are searched; a larger block gets open addressing over a table of at
  // least twice as many slots as it has items.
  static constexpr std::size_t kSearched = 8;

  std::size_t slot_of(std::string_view name) const {
    std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(name)&mask;
    while (slots_[slot] != 0 && entries_[slots_[slot] - 1].name != name) slot = (slot + 1) & mask;
    return slot;
  }

  NameIndex& add_entry(std::string_view name) {
    if (slots_.empty()) {
      for (NameIndex& entry : entries_) {
        if (entry.name == name) return entry;
      }
      entries_.emplace_back().name = name;
      return entries_.back();
    }
    std::size_t slot = slot_of(name);
    if (slots_[slot] == 0) {
      entries_.emplace_back().name = name;
      slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    }
    return entries_[slots_[slot] - 1];
  }

  const NameIndex* find(std::string_view name) const {
    if (slots_.empty()) {
      for (const NameIndex& entry : entries_) {
        if (entry.name == name) return &entry;
      }
      return nullptr;
    }
    std::size_t slot = slot_of(name);
    return slots_[slot] == 0 ? nullptr : &entries_[slots_[slot] - 1];
  }

  const NameIndex::Values& values_of(const NameIndex& entry) {
    if (!entry.values) {
      entry.values = std::make_unique<NameIndex::Values>();
      NameIndex::Values& values = *entry.values;
      for (std::size_t i = entry.first; i != SIZE_MAX; i = items_[i].next_same_name) {
        std::string_view value = trim_css_space(text(i));
        int important = items_[i].important;
        values.by_value[important].emplace_back(value, i);
        const PrefixedKeyword* keyword = find_prefixed_keyword(value);
        if (!keyword) {
          values.plain[important]++;
        } else if (std::find(values.keywords.begin(), values.keywords.end(), keyword) ==
                   values.keywords.end()) {
          values.keywords.push_back(keyword);
        }
      }
      for (auto& by_value : values.by_value) std::sort(by_value.begin(), by_value.end());
    }
    return *entry.values;
  }

  // Where the last declaration of a name with a value and an importance stands, if any.
  std::optional<std::size_t> last_with(const NameIndex& entry, std::string_view value, int important) {
    const auto& by_value = values_of(entry).by_value[important];
    auto after = std::upper_bound(by_value.begin(), by_value.end(), std::pair(value, SIZE_MAX));
    if (after == by_value.begin() || std::prev(after)->first != value) return std::nullopt;
    return std::prev(after)->second;
  }

  bool has_other(std::size_t i, std::string_view name) const {
    const NameIndex* entry = find(name);
    if (!entry) return false;
    return entry->count[items_[i].important] > (items_[i].name == name ? 1u : 0u);
  }

  bool has_earlier(std::size_t i, std::string_view name) const {
    const NameIndex* entry = find(name);
    return entry && entry->first < i;
  }

  bool has_keyword(std::string_view name, std::string_view keyword) {
    const NameIndex* entry = find(name);
    if (!entry) return false;
    const std::vector<const PrefixedKeyword*>& keywords = values_of(*entry).keywords;
    return std::find(keywords.begin(), keywords.end(), find_prefixed_keyword(keyword)) != keywords.end();
  }

  // Writes a declaration for the current item; one with the item's own value keeps its tokens.
  void emit(std::string_view name, std::string value, bool important) {
    const Item& item = items_[current_];
    std::optional<std::string> own_name;
    if (name != item.name) own_name.emplace(name);
    if (!item.piece && value == text(current_)) {
      emitted_.push_back({current_, std::move(own_name), std::nullopt, important});
    } else {
      emitted_.push_back({current_, std::move(own_name), std::move(value), important});
    }
  }

  void add_conditional(std::string_view condition, std::string_view name, const std::string& value,
                       bool important) {
    if (conditional_.empty() || conditional_.back().condition != condition) {
      conditional_.push_back({std::string(condition), {}});
    }
    conditional_.back().declarations.push_back(declaration_of(name, value, important, arena_));
  }

  // A prefixed copy that no target needs, next to the standard form.
  bool is_redundant_prefix(std::size_t i) {
    std::string_view name = items_[i].name;
    std::optional<PrefixedName> prefixed = parse_prefixed_name(name);
    const std::string& value = text(i);
    const PrefixedKeyword* keyword = prefixed ? nullptr : find_prefixed_keyword(value);
    if (!prefixed && !keyword) return false;       // nothing prefixed here
    if (has_substitution(value)) return false;     // its meaning is only known where it is used
    if (is_css_wide_keyword(value)) return false;  // "inherit" of the prefixed property: kept
    int important = items_[i].important;
    if (prefixed) {
      // Stands in for the standard declaration: one before it, or one after it with the same value.
      const NameIndex* standard = find(prefixed->property->name);
      if (!standard) return false;
      auto later_with_same_value = [&] {
        std::optional<std::size_t> same = last_with(*standard, trim_css_space(value), important);
        return same && *same > i;
      };
      bool replaced = standard->first_by_importance[important] < i || later_with_same_value();
      return replaced && !has_prefix(decisions_.prefixes(prefixed->property->feature), prefixed->prefix);
    }
    const NameIndex* entry = find(name);
    if (!entry || values_of(*entry).plain[important] == 0) return false;
    return !has_prefix(decisions_.prefixes(keyword->feature), keyword->prefix);
  }

  void add_prefixed_copies(std::size_t i, const std::string& value) {
    std::string_view name = items_[i].name;
    bool important = items_[i].important;
    if (const PrefixedProperty* property = find_prefixed_property(name)) {
      if (!prefix_applies(*property, value)) return;
      VendorPrefixes needed = decisions_.prefixes(property->feature);
      for (VendorPrefix prefix : kPrefixOrder) {
        if (!has_prefix(needed, prefix)) continue;
        std::string prefixed = prefixed_name(*property, prefix);
        if (has_other(i, prefixed)) continue;
        if (prefix == VendorPrefix::Webkit && name == "mask") {
          add_webkit_mask(i, value);
          continue;
        }
        emit(prefixed, prefixed_value(*property, prefix, value), important);
      }
    }
    if (is_sizing_property(name) && equals_ascii_ci(trim_css_space(value), "stretch")) {
      VendorPrefixes needed = decisions_.prefixes(PrefixFeature::Stretch);
      if (has_prefix(needed, VendorPrefix::Webkit) && !has_keyword(name, "-webkit-fill-available"))
        emit(name, "-webkit-fill-available", important);
      if (has_prefix(needed, VendorPrefix::Moz) && !has_keyword(name, "-moz-available"))
        emit(name, "-moz-available", important);
    }
  }

  // -webkit-mask does not read compositing operators and mask modes: they get longhands of their own.
  void add_webkit_mask(std::size_t i, const std::string& value) {
    bool important = items_[i].important;
    std::optional<WebkitMask> mask = webkit_mask_shorthand(value);
    if (!mask) return emit("-webkit-mask", value, important);
    emit("-webkit-mask", mask->mask, important);
    if (mask->composite && !has_other(i, "-webkit-mask-composite"))
      emit("-webkit-mask-composite", *mask->composite, important);
    if (mask->source_type && !has_other(i, "-webkit-mask-source-type"))
      emit("-webkit-mask-source-type", *mask->source_type, important);
  }

  void add_color_scheme_switches(std::size_t i) {
    bool light = false, dark = false;
    for (std::string_view word : top_level_identifiers(text(i))) {
      light = light || equals_ascii_ci(word, "light");
      dark = dark || equals_ascii_ci(word, "dark");
    }
    if (!light && !dark) return;
    emit("--vantle-light", light ? "initial" : "", false);
    emit("--vantle-dark", light ? "" : "initial", false);
    if (light && dark) {
      constexpr std::string_view kDark = "@media (prefers-color-scheme: dark)";
      conditional_.push_back({std::string(kDark), {}});
      add_conditional(kDark, "--vantle-light", "", false);
      add_conditional(kDark, "--vantle-dark", "initial", false);
    }
  }

  void lower(std::size_t i) {
    const Item& item = items_[i];
    if (item.name.starts_with("--")) return lower_custom_property(i);
    std::string_view name = item.name;
    if (is_redundant_prefix(i)) return;
    std::string value = text(i);
    if (name == "display" && decisions_.lowers(LoweredFeature::DisplayMultiKeyword)) {
      if (std::optional<std::string_view> single = single_keyword_display(value)) value = *single;
    }
    if (name == "transition" || name == "transition-property") value = rewrite_transitions(value, decisions_);
    // Colours are lowered before light-dark(), whose two sides are lowered together.
    bool first = !has_earlier(i, name);
    std::optional<ColorFallback> colors = first ? fallback_colors(value) : std::nullopt;
    lower_light_dark_in(value, colors);
    if (name == "color-scheme" && decisions_.lowers(LoweredFeature::LightDark)) add_color_scheme_switches(i);
    add_prefixed_copies(i, value);
    if (first && has_prefix(decisions_.prefixes(PrefixFeature::ImageSet), VendorPrefix::Webkit)) {
      if (std::optional<std::string> webkit = webkit_image_set(value)) emit(name, *webkit, item.important);
    }
    if (colors && has_substitution(value)) return emit_with_supports(i, *colors);
    if (colors) {
      emit(name, colors->fallback, item.important);
      value = colors->modern;
    }
    emit(name, std::move(value), item.important);
  }

  // The sRGB form in the rule, the wide-gamut form in a rule for browsers that understand it: used
  // where a second declaration cannot serve as a fallback, because a var() in the value makes the
  // declaration valid at parse time whatever the colour.
  void emit_with_supports(std::size_t i, const ColorFallback& colors) {
    const Item& item = items_[i];
    emit(item.name, colors.fallback, item.important);
    add_conditional(kWideColorCondition, item.name, colors.modern, item.important);
  }

  // light-dark() as the colour-scheme switches, in the value and in both forms of its colours.
  void lower_light_dark_in(std::string& value, std::optional<ColorFallback>& colors) const {
    if (!decisions_.lowers(LoweredFeature::LightDark) || !items_[current_].screen.light_dark_call) return;
    value = lower_light_dark(value);
    if (colors) colors = ColorFallback{lower_light_dark(colors->fallback), lower_light_dark(colors->modern)};
  }

  // A custom property's value cannot be given two ways in one rule either (the last one wins).
  void lower_custom_property(std::size_t i) {
    std::string value = text(i);
    std::optional<ColorFallback> colors = fallback_colors(value);
    lower_light_dark_in(value, colors);
    if (!colors) return emit(items_[i].name, std::move(value), items_[i].important);
    emit_with_supports(i, *colors);
  }

  std::optional<ColorFallback> fallback_colors(std::string_view value) const {
    bool calls = items_[current_].screen.color_calls;
    return wide_colors_ && calls ? lower_colors(value, targets_) : std::nullopt;
  }

  // The block as written: the declarations of the block that are written as they are keep their
  // tokens, the others are read from their texts. A declaration of the block is moved on the last
  // use of its tokens or its name.
  std::vector<Declaration> declarations() {
    for (const Emitted& e : emitted_) ++items_[e.item].uses;
    std::vector<Declaration> out;
    out.reserve(emitted_.size());
    for (Emitted& e : emitted_) {
      Item& item = items_[e.item];
      bool last = --item.uses == 0;
      if (e.value) {
        out.push_back(
            declaration_of(e.name ? std::string_view(*e.name) : item.name, *e.value, e.important, arena_));
        continue;
      }
      Declaration& original = block_[item.origin];
      out.push_back(last ? std::move(original) : original);
      if (e.name) out.back().name = arena_.copy(*e.name);
      out.back().important = e.important;
    }
    return out;
  }

  std::vector<Declaration>& block_;
  std::vector<Item> items_;
  const std::optional<BrowserTargets>& targets_;
  const TargetDecisions& decisions_;
  bool wide_colors_;
  util::Arena& arena_;  // the sheet's: new values take their room from it
  std::vector<NameIndex> entries_;
  std::vector<std::uint32_t> slots_;  // index in entries_ + 1; 0 for a free slot
  std::size_t current_ = 0;           // the item being lowered
  std::vector<Emitted> emitted_;
  std::vector<ConditionalDeclarations> conditional_;
};

// The items of a block, with the shorthands that some target only reads without one component split:
// the text-decoration thickness and background-clip: text as longhands after their shorthand (which
// then get their prefixes like any other). Empty when no declaration goes through the pass.
std::vector<Item> items_of(const std::vector<Declaration>& block, const TargetDecisions& decisions,
                           bool wide_colors, Screening screening) {
  bool thickness = decisions.lowers(LoweredFeature::TextDecorationThickness);
  bool clip_text = has_prefix(decisions.prefixes(PrefixFeature::BackgroundClipText), VendorPrefix::Webkit);
  // Where the last background-clip stands, by importance: a later one overrides a shorthand's clip.
  std::optional<std::array<std::ptrdiff_t, 2>> last_clip;
  auto overriding_clip = [&](bool important) {
    if (!last_clip) {
      last_clip.emplace(std::array<std::ptrdiff_t, 2>{-1, -1});
      for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i].name == "background-clip")
          (*last_clip)[block[i].important] = static_cast<std::ptrdiff_t>(i);
      }
    }
    return important ? (*last_clip)[1] : std::max((*last_clip)[0], (*last_clip)[1]);
  };
  std::vector<Item> items;  // left empty until a declaration goes through the pass
  for (std::size_t i = 0; i < block.size(); ++i) {
    const Declaration& d = block[i];
    Screen screen = screen_declaration(d, decisions, wide_colors);
    screen.lowered = screen.lowered || screening == Screening::None;
    if (items.empty()) {
      if (!screen.lowered) continue;
      items.reserve(block.size() + 2);
      for (std::size_t before = 0; before < i; ++before)
        items.push_back(
            {before, block[before].name, block[before].important, {}, false, std::nullopt, SIZE_MAX, 0});
    }
    std::string_view name = d.name;
    bool important = d.important;
    auto add_piece = [&](std::string_view piece_name, std::string&& text) {
      items.push_back({i, piece_name, important, screen, true, std::move(text), SIZE_MAX, 0});
    };
    std::size_t before = items.size();
    if (screen.lowered && thickness && (name == "text-decoration" || name == "-webkit-text-decoration")) {
      if (std::optional<TextDecorationSplit> parts = split_text_decoration_thickness(value_text(d.value))) {
        add_piece(name, std::move(parts->shorthand));
        if (parts->thickness) add_piece("text-decoration-thickness", std::move(*parts->thickness));
      }
    } else if (screen.lowered && clip_text && name == "background") {
      if (std::optional<BackgroundClipSplit> parts = split_background_text_clip(value_text(d.value))) {
        add_piece(name, std::move(parts->background));
        if (overriding_clip(important) < static_cast<std::ptrdiff_t>(i))
          add_piece("background-clip", std::move(parts->clip));
      }
    }
    if (items.size() == before)
      items.push_back({i, name, important, screen, false, std::nullopt, SIZE_MAX, 0});
  }
  return items;
}

}  // namespace

std::string value_text(std::span<const Value> value) {
  std::string out;
  ValueWriter(out, nullptr).write(value);
  return out;
}

ValueList parse_value_text(std::string_view text, util::Arena& arena) {
  std::vector<std::string> comments;
  ValueList value;
  try {
    value = read_component_values(arena.copy(text), arena, comments);
  } catch (const ParseFailure&) {
    return {};  // only for nesting deeper than the parser allows, which a parsed value never reaches
  }
  while (!value.empty() && value.back().kind == ValueKind::Whitespace) value.pop_back();
  while (!value.empty() && value.front().kind == ValueKind::Whitespace) value.erase(value.begin());
  if (value.empty()) {
    // An empty custom property ("--x: ;") keeps one space: older browsers reject "--x:;".
    Value space;
    space.kind = ValueKind::Whitespace;
    space.text = " ";
    value.push_back(space);
  }
  return value;
}

std::vector<ConditionalDeclarations> lower_block(std::vector<Declaration>& declarations,
                                                 const std::optional<BrowserTargets>& targets,
                                                 const TargetDecisions& decisions, bool wide_colors,
                                                 util::Arena& arena, Screening screening) {
  if (!targets) return {};
  // Most declarations need nothing for the targets: told from their tokens, without writing them out.
  std::vector<Item> items = items_of(declarations, decisions, wide_colors, screening);
  if (items.empty()) return {};
  return BlockLowering(declarations, std::move(items), targets, decisions, wide_colors, arena).run();
}

}  // namespace vantle::css
