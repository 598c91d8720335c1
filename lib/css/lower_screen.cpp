#include "lib/css/lower_screen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lib/css/lower_value_scan.h"
#include "lib/css/prefix_properties.h"

namespace vantle::css {

namespace {

// The calls the pass's text scans look for, read from the tokens. A value the text scans would find a
// call in always has its bit set here.
enum CallBits : std::uint8_t {
  kWideColorCall = 1,  // lab() lch() oklab() oklch() color()
  kLightDarkCall = 2,
  kImageSetCall = 4,
  kSubstitutionCall = 8,  // var() env() attr()
};

std::uint8_t call_bit(std::string_view name) {
  auto is = [&](std::string_view known) { return equals_ascii_ci(name, known); };
  switch (name.size()) {
    case 3:
      if (is("lab") || is("lch")) return kWideColorCall;
      return is("var") || is("env") ? kSubstitutionCall : 0;
    case 4:
      return is("attr") ? kSubstitutionCall : 0;
    case 5:
      return is("oklab") || is("oklch") || is("color") ? kWideColorCall : 0;
    case 9:
      return is("image-set") ? kImageSetCall : 0;
    case 10:
      return is("light-dark") ? kLightDarkCall : 0;
    default:
      return 0;
  }
}

// Calls at any depth. An at-keyword right before a parenthesis block prints as "@name(", which the
// text scans read as a call too.
std::uint8_t calls_in(std::span<const Value> tokens) {
  std::uint8_t calls = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Value& token = tokens[i];
    if (token.kind == ValueKind::Function) calls |= call_bit(token.text);
    if (token.kind == ValueKind::AtKeyword && i + 1 < tokens.size() &&
        tokens[i + 1].kind == ValueKind::ParenBlock)
      calls |= call_bit(token.text);
    if (!token.children.empty()) calls |= calls_in(token.children);
  }
  return calls;
}

// The identifiers outside every parenthesis (and inside square and curly blocks, as the text scans
// read them), in order; at-keywords count by their name.
template <typename Visit>
void for_each_top_level_word(std::span<const Value> tokens, Visit visit) {
  for (const Value& token : tokens) {
    if (token.kind == ValueKind::Ident || token.kind == ValueKind::AtKeyword) visit(token);
    if (token.kind == ValueKind::SquareBlock || token.kind == ValueKind::CurlyBlock)
      for_each_top_level_word(token.children, visit);
  }
}

bool has_top_level_word(std::span<const Value> value, std::string_view keyword) {
  bool found = false;
  for_each_top_level_word(value,
                          [&](const Value& word) { found = found || equals_ascii_ci(word.text, keyword); });
  return found;
}

bool is_single_ident(std::span<const Value> value, std::string_view keyword) {
  return value.size() == 1 && value[0].kind == ValueKind::Ident && equals_ascii_ci(value[0].text, keyword);
}

bool is_line_keyword(std::string_view word) {
  return equals_ascii_ci(word, "underline") || equals_ascii_ci(word, "overline") ||
         equals_ascii_ci(word, "line-through") || equals_ascii_ci(word, "blink");
}

// Whether a text-decoration value may be more than "none" or line keywords.
bool beyond_line_keywords(std::span<const Value> value) {
  if (value.empty()) return true;  // no line keyword in it
  if (is_single_ident(value, "none")) return false;
  return std::any_of(value.begin(), value.end(), [](const Value& token) {
    return token.kind != ValueKind::Whitespace &&
           (token.kind != ValueKind::Ident || !is_line_keyword(token.text));
  });
}

// Whether a text-decoration value may hold a thickness: a length, a math function, "auto", "from-font".
bool may_hold_thickness(std::span<const Value> value) {
  return std::any_of(value.begin(), value.end(), [](const Value& token) {
    if (token.kind == ValueKind::Whitespace) return false;
    return token.kind != ValueKind::Ident || equals_ascii_ci(token.text, "auto") ||
           equals_ascii_ci(token.text, "from-font");
  });
}

// Whether the prefixed copies of a standard property may be written for this value.
bool prefix_may_apply(PrefixWhen when, std::span<const Value> value, std::uint8_t calls) {
  switch (when) {
    case PrefixWhen::Always:
      return true;
    case PrefixWhen::Never:
      return false;
    case PrefixWhen::ValueHasText:
      return has_top_level_word(value, "text");
    case PrefixWhen::ValueHasSubstitution:
      return (calls & kSubstitutionCall) != 0;
    case PrefixWhen::ValueNotLineKeyword:
      break;
  }
  return beyond_line_keywords(value);
}

// Whether a transition list may name a prefixed property (dropped where no target needs it) or one
// that some target only knows prefixed.
bool transition_may_change(std::span<const Value> value, const TargetDecisions& decisions) {
  bool may_change = false;
  for_each_top_level_word(value, [&](const Value& word) {
    std::string_view text = word.text;
    if (text.starts_with('-')) may_change = true;
    char lower[32];  // longer than every property name of the prefix table
    if (may_change || text.size() > sizeof lower) return;
    for (std::size_t i = 0; i < text.size(); ++i)
      lower[i] = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    const PrefixedProperty* property = find_prefixed_property({lower, text.size()});
    if (property && property->when == PrefixWhen::Always && decisions.prefixes(property->feature) != 0)
      may_change = true;
  });
  return may_change;
}

// The properties that the pass treats apart from their prefixes.
enum class Special : std::uint8_t {
  None,
  Display,
  Transition,
  ColorScheme,
  TextDecoration,
  Background,
  Sizing
};

struct PropertyScreen {
  const PrefixedProperty* prefixed = nullptr;  // the standard property of the prefix table
  bool prefixed_form = false;                  // a vendor-prefixed name of one
  Special special = Special::None;
};

// Asked for every declaration: the names are grouped by length once per process, so that a lookup
// compares only the few names of the same length.
PropertyScreen screen_of(std::string_view name) {
  struct Entry {
    std::string name;
    PropertyScreen screen;
  };
  static const std::vector<std::vector<Entry>> by_length = [] {
    constexpr std::pair<std::string_view, Special> kSpecial[] = {
        {"display", Special::Display},
        {"transition", Special::Transition},
        {"transition-property", Special::Transition},
        {"color-scheme", Special::ColorScheme},
        {"text-decoration", Special::TextDecoration},
        {"background", Special::Background},
        {"width", Special::Sizing},
        {"height", Special::Sizing},
        {"min-width", Special::Sizing},
        {"min-height", Special::Sizing},
        {"max-width", Special::Sizing},
        {"max-height", Special::Sizing},
        {"block-size", Special::Sizing},
        {"inline-size", Special::Sizing},
        {"min-block-size", Special::Sizing},
        {"max-block-size", Special::Sizing},
        {"min-inline-size", Special::Sizing},
        {"max-inline-size", Special::Sizing},
    };
    std::vector<std::vector<Entry>> groups;
    auto entry = [&](std::string entry_name) -> PropertyScreen& {
      if (entry_name.size() >= groups.size()) groups.resize(entry_name.size() + 1);
      for (Entry& known : groups[entry_name.size()]) {
        if (known.name == entry_name) return known.screen;
      }
      std::vector<Entry>& group = groups[entry_name.size()];
      return group.emplace_back(Entry{std::move(entry_name), {}}).screen;
    };
    for (const auto& [special_name, special] : kSpecial) entry(std::string(special_name)).special = special;
    for (const PrefixedProperty& property : prefixed_properties()) {
      entry(std::string(property.name)).prefixed = &property;
      for (VendorPrefix prefix : {VendorPrefix::Webkit, VendorPrefix::Moz, VendorPrefix::Ms, VendorPrefix::O})
        entry(prefixed_name(property, prefix)).prefixed_form = true;
    }
    return groups;
  }();
  if (name.empty() || name.size() >= by_length.size()) return {};
  for (const Entry& known : by_length[name.size()]) {
    if (known.name[0] == name[0] && known.name == name) return known.screen;
  }
  return {};
}

bool lacks_wide_color(const TargetDecisions& decisions) {
  return decisions.lowers(LoweredFeature::LabColors) || decisions.lowers(LoweredFeature::LchColors) ||
         decisions.lowers(LoweredFeature::OklabColors) || decisions.lowers(LoweredFeature::OklchColors) ||
         decisions.lowers(LoweredFeature::ColorFunction);
}

// Whether the property's own rule may change the declaration (other than by its prefixes and colours).
bool special_may_change(Special special, std::span<const Value> value, const TargetDecisions& decisions) {
  switch (special) {
    case Special::None:
      return false;
    case Special::Display:
      return decisions.lowers(LoweredFeature::DisplayMultiKeyword) && value.size() > 1;
    case Special::Transition:
      return transition_may_change(value, decisions);
    case Special::ColorScheme:
      return decisions.lowers(LoweredFeature::LightDark);
    case Special::TextDecoration:
      return decisions.lowers(LoweredFeature::TextDecorationThickness) && may_hold_thickness(value);
    case Special::Background:
      return has_prefix(decisions.prefixes(PrefixFeature::BackgroundClipText), VendorPrefix::Webkit) &&
             has_top_level_word(value, "text");
    case Special::Sizing:
      return decisions.prefixes(PrefixFeature::Stretch) != 0 && is_single_ident(value, "stretch");
  }
  return false;
}

}  // namespace

LoweringNeed lowering_need(const Declaration& declaration, const TargetDecisions& decisions,
                           bool wide_colors) {
  std::string_view name = declaration.name;
  std::span<const Value> value = declaration.value;
  std::uint8_t calls = calls_in(value);
  bool colors = wide_colors && lacks_wide_color(decisions) && (calls & (kWideColorCall | kLightDarkCall));
  bool light_dark = decisions.lowers(LoweredFeature::LightDark) && (calls & kLightDarkCall);
  // light-dark() sides are lowered together, on the text.
  if ((calls & kLightDarkCall) && (colors || light_dark)) return LoweringNeed::OnText;
  // Custom properties only get their colours lowered.
  if (name.starts_with("--")) return colors ? LoweringNeed::OnTokens : LoweringNeed::Nothing;
  PropertyScreen screen = screen_of(name);
  // A prefixed keyword value: dropped where no target needs it and a plain one stands by it.
  if (!value.empty() && value[0].kind == ValueKind::Ident && value[0].text.starts_with('-'))
    return LoweringNeed::OnText;
  if ((calls & kImageSetCall) &&
      has_prefix(decisions.prefixes(PrefixFeature::ImageSet), VendorPrefix::Webkit))
    return LoweringNeed::OnText;
  // A prefixed property: dropped where no target needs it and the standard one stands for it
  // (-webkit-text-decoration may also be split in two).
  if (screen.prefixed_form)
    return name == "-webkit-text-decoration" ? LoweringNeed::OnText : LoweringNeed::OnTokens;
  if (special_may_change(screen.special, value, decisions)) return LoweringNeed::OnText;
  const PrefixedProperty* prefixed = screen.prefixed;
  bool prefix = prefixed && decisions.prefixes(prefixed->feature) != 0 &&
                prefix_may_apply(prefixed->when, value, calls);
  if (!prefix) return colors ? LoweringNeed::OnTokens : LoweringNeed::Nothing;
  // Copies of the value as it is: for properties prefixed whatever their value, except the mask
  // properties, whose -webkit- forms read other keywords and longhands.
  bool plain_copies = prefixed->when == PrefixWhen::Always && prefixed->feature != PrefixFeature::Masks;
  return plain_copies ? LoweringNeed::OnTokens : LoweringNeed::OnText;
}

}  // namespace vantle::css
