#include "lib/css/lower_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// Asked for every call of every value, so without a call per comparison: the name is folded to lower
// case by its 0x20 bit, which may let a name with other characters through (harmless: the pass then
// looks at the value as it is) but never misses one of these.
std::uint8_t call_bit(std::string_view name) {
  char lower[10];
  std::size_t size = name.size();
  if (size < 3 || size > sizeof lower) return 0;
  for (std::size_t i = 0; i < size; ++i) lower[i] = static_cast<char>(name[i] | 0x20);
  auto is = [&](const char(&known)[4]) { return std::memcmp(lower, known, 3) == 0; };
  switch (size) {
    case 3:
      if (is("lab") || is("lch")) return kWideColorCall;
      return is("var") || is("env") ? kSubstitutionCall : 0;
    case 4:
      return std::memcmp(lower, "attr", 4) == 0 ? kSubstitutionCall : 0;
    case 5:
      return std::memcmp(lower, "oklab", 5) == 0 || std::memcmp(lower, "oklch", 5) == 0 ||
                     std::memcmp(lower, "color", 5) == 0
                 ? kWideColorCall
                 : 0;
    case 9:
      return std::memcmp(lower, "image-set", 9) == 0 ? kImageSetCall : 0;
    case 10:
      return std::memcmp(lower, "light-dark", 10) == 0 ? kLightDarkCall : 0;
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
    switch (token.kind) {
      case ValueKind::Function:
        calls |= call_bit(token.text);
        [[fallthrough]];
      case ValueKind::ParenBlock:
      case ValueKind::SquareBlock:
      case ValueKind::CurlyBlock:
        if (!token.children.empty()) calls |= calls_in(token.children);
        break;
      case ValueKind::AtKeyword:
        if (i + 1 < tokens.size() && tokens[i + 1].kind == ValueKind::ParenBlock)
          calls |= call_bit(token.text);
        break;
      default:
        break;
    }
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

// Asked for every declaration: the names are grouped once per process by length and by whether they
// start with "-" (the many prefixed forms), so that a lookup compares only a few names, last letters
// first.
std::size_t group_of(std::string_view name) {
  return 2 * name.size() + (name[0] == '-');
}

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
      std::size_t index = group_of(entry_name);
      if (index >= groups.size()) groups.resize(index + 1);
      for (Entry& known : groups[index]) {
        if (known.name == entry_name) return known.screen;
      }
      return groups[index].emplace_back(Entry{std::move(entry_name), {}}).screen;
    };
    for (const auto& [special_name, special] : kSpecial) entry(std::string(special_name)).special = special;
    for (const PrefixedProperty& property : prefixed_properties()) {
      entry(std::string(property.name)).prefixed = &property;
      for (VendorPrefix prefix : {VendorPrefix::Webkit, VendorPrefix::Moz, VendorPrefix::Ms, VendorPrefix::O})
        entry(prefixed_name(property, prefix)).prefixed_form = true;
    }
    return groups;
  }();
  if (name.empty()) return {};
  std::size_t index = group_of(name);
  if (index >= by_length.size()) return {};
  for (const Entry& known : by_length[index]) {
    if (known.name.back() == name.back() && known.name == name) return known.screen;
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

namespace {

bool may_change(const Declaration& declaration, std::uint8_t calls, const TargetDecisions& decisions,
                bool wide_colors) {
  std::string_view name = declaration.name;
  std::span<const Value> value = declaration.value;
  bool colors = wide_colors && lacks_wide_color(decisions) && (calls & (kWideColorCall | kLightDarkCall));
  bool light_dark = decisions.lowers(LoweredFeature::LightDark) && (calls & kLightDarkCall);
  if (colors || light_dark) return true;
  // Custom properties only get their colours and light-dark() lowered.
  if (name.starts_with("--")) return false;
  // A prefixed keyword value: dropped where no target needs it and a plain one stands by it.
  if (!value.empty() && value[0].kind == ValueKind::Ident && value[0].text.starts_with('-')) return true;
  if ((calls & kImageSetCall) &&
      has_prefix(decisions.prefixes(PrefixFeature::ImageSet), VendorPrefix::Webkit))
    return true;
  PropertyScreen screen = screen_of(name);
  // A prefixed property: dropped where no target needs it and the standard one stands for it.
  if (screen.prefixed_form) return true;
  if (special_may_change(screen.special, value, decisions)) return true;
  const PrefixedProperty* prefixed = screen.prefixed;
  return prefixed && decisions.prefixes(prefixed->feature) != 0 &&
         prefix_may_apply(prefixed->when, value, calls);
}

}  // namespace

Screen screen_declaration(const Declaration& declaration, const TargetDecisions& decisions,
                          bool wide_colors) {
  std::uint8_t calls = calls_in(declaration.value);
  return {may_change(declaration, calls, decisions, wide_colors),
          (calls & (kWideColorCall | kLightDarkCall)) != 0, (calls & kLightDarkCall) != 0};
}

}  // namespace vantle::css
