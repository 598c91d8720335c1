#include "lib/css/lower_targets.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lib/css/compat.h"
#include "lib/css/lower_block.h"
#include "lib/css/lower_selectors.h"
#include "lib/css/lower_value_scan.h"
#include "lib/css/prefix_properties.h"
#include "lib/css/selector_writer.h"

namespace vantle::css {

namespace {

// Vendor-prefixed pseudo-elements and their standard names.
struct PrefixedPseudoElement {
  std::string_view prefixed;
  std::string_view standard;
  PrefixFeature feature;
  VendorPrefix prefix;
};

constexpr PrefixedPseudoElement kPrefixedPseudoElements[] = {
    {"-webkit-file-upload-button", "file-selector-button", PrefixFeature::FileSelectorButton,
     VendorPrefix::Webkit},
    {"-webkit-input-placeholder", "placeholder", PrefixFeature::Placeholder, VendorPrefix::Webkit},
    {"-moz-placeholder", "placeholder", PrefixFeature::Placeholder, VendorPrefix::Moz},
    {"-ms-input-placeholder", "placeholder", PrefixFeature::Placeholder, VendorPrefix::Ms},
    {"-moz-selection", "selection", PrefixFeature::Selection, VendorPrefix::Moz},
};

// Renames the prefixed pseudo-elements of a selector list to their standard names; false when one of
// them is still needed by a target. `renamed` tells whether any was found.
bool standardise_pseudo_elements(SelectorList& list, const std::optional<BrowserTargets>& targets,
                                 bool& renamed) {
  for (Selector& selector : list) {
    for (Component& component : selector.components) {
      if (!standardise_pseudo_elements(component.selectors, targets, renamed)) return false;
      if (component.kind != ComponentKind::PseudoElement) continue;
      for (const PrefixedPseudoElement& pseudo : kPrefixedPseudoElements) {
        if (component.name != pseudo.prefixed) continue;
        if (has_prefix(prefixes_needed(pseudo.feature, targets), pseudo.prefix)) return false;
        component.name = std::string(pseudo.standard);
        renamed = true;
      }
    }
  }
  return true;
}

// Whether a selector list names one of the prefixed pseudo-elements above.
bool names_prefixed_pseudo_element(const SelectorList& list) {
  for (const Selector& selector : list) {
    for (const Component& component : selector.components) {
      if (names_prefixed_pseudo_element(component.selectors)) return true;
      if (component.kind != ComponentKind::PseudoElement) continue;
      for (const PrefixedPseudoElement& pseudo : kPrefixedPseudoElements) {
        if (component.name == pseudo.prefixed) return true;
      }
    }
  }
  return false;
}

std::string selector_text(const SelectorList& list) {
  std::string out;
  SelectorWriter(out, nullptr, true).write_list(list);
  return out;
}

bool same_declarations(const std::vector<Declaration>& a, const std::vector<Declaration>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::string text = value_text(a[i].value);
    if (a[i].name.starts_with('-') && !a[i].name.starts_with("--"))
      return false;  // kept apart, as the reference does
    // Rules with var() are kept apart, as the reference keeps them; their values are only known in use.
    if (a[i].name != b[i].name || a[i].important != b[i].important || has_substitution(text) ||
        text != value_text(b[i].value))
      return false;
  }
  return true;
}

// A style rule for a prefixed pseudo-element that only repeats the next rule, written for the
// standard pseudo-element, when no target needs the prefix.
bool repeats_next_rule(const Rule& rule, const Rule& next, const std::optional<BrowserTargets>& targets) {
  // As in the reference, only single selectors without selector arguments (:not(), :is(), ...).
  if (rule.kind != RuleKind::Style || next.kind != RuleKind::Style || rule.selectors.size() != 1)
    return false;
  for (const Component& component : rule.selectors[0].components) {
    if (component.arguments == PseudoArguments::Selectors) return false;
  }
  if (!names_prefixed_pseudo_element(rule.selectors)) return false;  // spares the copy below
  SelectorList standard = rule.selectors;
  bool renamed = false;
  if (!standardise_pseudo_elements(standard, targets, renamed) || !renamed) return false;
  return selector_text(standard) == selector_text(next.selectors) &&
         same_declarations(rule.declarations, next.declarations);
}

// Whether an @supports condition tests for a colour function such as lab() or color(display-p3 ...).
bool tests_wide_color(const ValueList& prelude) {
  return !find_functions(value_text(prelude), {"lab", "lch", "oklab", "oklch", "color"}).empty();
}

// The position just after the parenthesis that closes the one at `open` (strings stepped over).
std::size_t after_block(std::string_view text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      for (++i; i < text.size() && text[i] != c; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return text.size();
}

// An @supports condition in which each "(property: value)" test that some target only passes with
// a prefix becomes "((-webkit-property: value) or (property: value))"; none when nothing changes.
std::optional<std::string> prefix_supports_tests(std::string_view text,
                                                 const std::optional<BrowserTargets>& targets) {
  std::string out;
  bool changed = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '(') {
      std::size_t end = after_block(text, i);
      bool closed = text[end - 1] == ')' && end - 1 > i;
      std::string_view inner = text.substr(i + 1, (closed ? end - 1 : end) - (i + 1));
      std::size_t colon = inner.find(':');
      std::string name(trim_css_space(inner.substr(0, colon)));
      const PrefixedProperty* property =
          colon == std::string_view::npos ? nullptr : find_prefixed_property(name);
      std::string_view value =
          colon == std::string_view::npos ? std::string_view() : trim_css_space(inner.substr(colon + 1));
      VendorPrefixes needed =
          property && prefix_applies(*property, value) ? prefixes_needed(property->feature, targets) : 0;
      if (needed != 0) {
        out += '(';
        for (VendorPrefix prefix :
             {VendorPrefix::Webkit, VendorPrefix::Moz, VendorPrefix::Ms, VendorPrefix::O}) {
          if (!has_prefix(needed, prefix)) continue;
          out += "(" + prefixed_name(*property, prefix) + ": " + prefixed_value(*property, prefix, value) +
                 ") or ";
        }
        out += "(" + name + ": " + std::string(value) + "))";
        changed = true;
        i = end;
        continue;
      }
    }
    out += text[i++];
  }
  if (!changed) return std::nullopt;
  return out;
}

// A rule that holds the conditional declarations under the style rule's selectors.
Rule conditional_rule(ConditionalDeclarations&& conditional, const Rule& style, util::Arena& arena) {
  Rule rule;
  std::string_view condition = conditional.condition;
  bool media = condition.starts_with("@media");
  rule.kind = media ? RuleKind::Media : RuleKind::Supports;
  rule.at_name = media ? "media" : "supports";
  std::string_view prelude = condition.substr(condition.find(' ') + 1);
  if (media) {
    MediaFeature feature;
    feature.name = "prefers-color-scheme";
    feature.value = parse_value_text("dark", arena);
    MediaCondition media_condition;
    media_condition.feature = std::move(feature);
    rule.media.push_back(MediaQuery{MediaQuery::Qualifier::None, "", std::move(media_condition)});
  } else {
    rule.prelude = parse_value_text(prelude, arena);
  }
  Rule inner;
  inner.kind = RuleKind::Style;
  inner.selectors = style.selectors;
  inner.declarations = std::move(conditional.declarations);
  inner.offset = style.offset;
  rule.rules.push_back(std::move(inner));
  rule.offset = style.offset;
  return rule;
}

class SheetLowering {
 public:
  SheetLowering(const std::optional<BrowserTargets>& targets, util::Arena& arena)
      : targets_(targets), decisions_(TargetDecisions::of(targets)), arena_(arena) {}

  void lower_rules(std::vector<Rule>& rules) {
    if (rules.empty()) return;
    drop_redundant_keyframes(rules);
    // Rules are lowered where they stand; the few that become several are put in afterwards, each
    // rule moved at most once.
    std::vector<std::pair<std::size_t, std::vector<Rule>>> replaced;
    std::size_t total = rules.size();
    for (std::size_t i = 0; i < rules.size(); ++i) {
      std::vector<Rule> replacement;
      if (!lower_rule(rules[i], replacement)) continue;
      total += replacement.size() - 1;  // never empty
      replaced.emplace_back(i, std::move(replacement));
    }
    if (!replaced.empty()) rules = with_replacements(std::move(rules), replaced, total);
    drop_repeating_rules(rules);
  }

 private:
  // Lowers a rule in place; true when it is to be replaced by the rules put in `replacement`.
  bool lower_rule(Rule& rule, std::vector<Rule>& replacement) {
    bool outer_wide_colors = wide_colors_;
    if (rule.kind == RuleKind::Supports && tests_wide_color(rule.prelude)) wide_colors_ = false;
    if (rule.kind == RuleKind::Supports) {
      if (std::optional<std::string> prefixed = prefix_supports_tests(value_text(rule.prelude), targets_)) {
        rule.prelude = parse_value_text(*prefixed, arena_);
      }
    }
    lower_rules(rule.rules);
    wide_colors_ = outer_wide_colors;
    lower_selectors(rule.selectors, decisions_);
    // Only style rules and keyframes hold properties; other blocks hold descriptors.
    if (rule.kind != RuleKind::Style && rule.kind != RuleKind::Keyframe) return false;
    std::vector<ConditionalDeclarations> conditionals =
        lower_block(rule.declarations, targets_, decisions_, wide_colors_, arena_);
    if (rule.kind != RuleKind::Style) return false;
    if (conditionals.empty() && !splits_selectors(rule.selectors) && !splits_autofill(rule.selectors))
      return false;
    std::vector<Rule> extra;
    for (ConditionalDeclarations& conditional : conditionals) {
      extra.push_back(conditional_rule(std::move(conditional), rule, arena_));
    }
    split_unsupported_selectors(std::move(rule), replacement);
    for (Rule& r : extra) replacement.push_back(std::move(r));
    return true;
  }

  static std::vector<Rule> with_replacements(std::vector<Rule> rules,
                                             std::vector<std::pair<std::size_t, std::vector<Rule>>>& replaced,
                                             std::size_t total) {
    std::vector<Rule> out;
    out.reserve(total);
    auto next = replaced.begin();
    for (std::size_t i = 0; i < rules.size(); ++i) {
      if (next != replaced.end() && next->first == i) {
        std::move(next->second.begin(), next->second.end(), std::back_inserter(out));
        ++next;
      } else {
        out.push_back(std::move(rules[i]));
      }
    }
    return out;
  }

  // Dropped in place: rules[i + 1] has not moved yet when rules[i] is looked at.
  void drop_repeating_rules(std::vector<Rule>& rules) const {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rules.size(); ++i) {
      if (i + 1 < rules.size() && repeats_next_rule(rules[i], rules[i + 1], targets_)) continue;
      if (kept != i) rules[kept] = std::move(rules[i]);
      ++kept;
    }
    rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(kept), rules.end());
  }

  bool lacks_support(const Selector& selector) const { return lacks_selector_support(selector, decisions_); }

  bool splits_selectors(const SelectorList& list) const {
    return list.size() >= 2 &&
           std::any_of(list.begin(), list.end(), [&](const Selector& s) { return lacks_support(s); });
  }

  bool splits_autofill(const SelectorList& list) const {
    return has_prefix(decisions_.prefixes(PrefixFeature::Autofill), VendorPrefix::Webkit) &&
           std::any_of(list.begin(), list.end(), uses_autofill);
  }

  // A selector that some target lacks would make it drop the whole rule, so the other selectors are
  // kept apart from it: all in one forgiving :is() where that changes no selector's specificity (and
  // :is() takes no pseudo-elements), otherwise the others in the rule and each such selector in a
  // rule of its own after it.
  void split_unsupported_selectors(Rule&& rule, std::vector<Rule>& out) {
    const SelectorList& list = rule.selectors;
    auto lacking = [&](const Selector& s) { return lacks_support(s); };
    if (!splits_selectors(list)) return split_autofill(std::move(rule), out);
    std::uint32_t first = specificity(list.front());
    bool same_specificity =
        std::all_of(list.begin(), list.end(), [&](const Selector& s) { return specificity(s) == first; });
    if (!decisions_.lowers(LoweredFeature::IsSelector) && same_specificity &&
        std::none_of(list.begin(), list.end(), has_pseudo_element)) {
      Component is;
      is.kind = ComponentKind::PseudoClass;
      is.name = "is";
      is.arguments = PseudoArguments::Selectors;
      is.selectors = std::move(rule.selectors);
      rule.selectors = {Selector{{std::move(is)}}};
      return split_autofill(std::move(rule), out);
    }
    SelectorList selectors = std::move(rule.selectors);
    rule.selectors.clear();
    Rule supported = rule;
    std::vector<Rule> unsupported;
    for (Selector& selector : selectors) {
      if (!lacking(selector)) {
        supported.selectors.push_back(std::move(selector));
        continue;
      }
      Rule alone = rule;
      alone.selectors = {std::move(selector)};
      unsupported.push_back(std::move(alone));
    }
    if (!supported.selectors.empty()) split_autofill(std::move(supported), out);
    for (Rule& alone : unsupported) split_autofill(std::move(alone), out);
  }

  // Browsers that only know :-webkit-autofill drop a whole rule whose selector list holds :autofill,
  // so those selectors get a rule of their own, preceded by the prefixed copy.
  void split_autofill(Rule&& rule, std::vector<Rule>& out) {
    if (!splits_autofill(rule.selectors)) {
      out.push_back(std::move(rule));
      return;
    }
    Rule plain = rule, prefixed = rule, autofill = rule;
    plain.selectors.clear();
    prefixed.selectors.clear();
    autofill.selectors.clear();
    for (Selector& selector : rule.selectors) {
      if (uses_autofill(selector)) {
        prefixed.selectors.push_back(webkit_autofill(selector));
        autofill.selectors.push_back(std::move(selector));
      } else {
        plain.selectors.push_back(std::move(selector));
      }
    }
    if (!plain.selectors.empty()) out.push_back(std::move(plain));
    out.push_back(std::move(prefixed));
    out.push_back(std::move(autofill));
  }

  // "@-webkit-keyframes x" next to "@keyframes x" when no target needs the prefix.
  void drop_redundant_keyframes(std::vector<Rule>& rules) const {
    auto prefixed = [](const Rule& r) { return r.kind == RuleKind::Keyframes && r.at_name != "keyframes"; };
    if (std::none_of(rules.begin(), rules.end(), prefixed)) return;
    VendorPrefixes needed = decisions_.prefixes(PrefixFeature::Animations);
    std::unordered_set<std::string> standard;
    for (const Rule& r : rules) {
      if (r.kind == RuleKind::Keyframes && r.at_name == "keyframes") standard.insert(r.name);
    }
    std::erase_if(rules, [&](const Rule& r) {
      if (r.kind != RuleKind::Keyframes || r.at_name == "keyframes" || !standard.contains(r.name))
        return false;
      VendorPrefix prefix = r.at_name.starts_with("-webkit-") ? VendorPrefix::Webkit
                            : r.at_name.starts_with("-moz-")  ? VendorPrefix::Moz
                                                              : VendorPrefix::O;
      return !has_prefix(needed, prefix);
    });
  }

  const std::optional<BrowserTargets>& targets_;
  const TargetDecisions& decisions_;  // the thread's, for these targets
  util::Arena& arena_;                // the sheet's: new values take their room from it
  bool wide_colors_ = true;           // false inside an @supports rule that tests for a wide-gamut colour
};

}  // namespace

void lower_for_targets(StyleSheet& sheet, const std::optional<BrowserTargets>& targets) {
  if (!targets) return;
  SheetLowering(targets, *sheet.arena).lower_rules(sheet.rules);
}

}  // namespace vantle::css
