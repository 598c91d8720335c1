#include "lib/css/lower_targets.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lib/css/compat.h"
#include "lib/css/component_values.h"
#include "lib/css/lower_declarations.h"
#include "lib/css/lower_selectors.h"
#include "lib/css/parse_error.h"
#include "lib/css/value_writer.h"

namespace vantle::css {

namespace {

std::string value_text(const ValueList& value) {
  std::string out;
  ValueWriter(out, nullptr).write(value);
  return out;
}

// Component values of a text the pass wrote itself, white space at the ends dropped.
ValueList parse_value(const std::string& text) {
  std::vector<std::string> comments;
  ValueList value;
  try {
    value = read_component_values(text, comments);
  } catch (const ParseFailure&) {
    return {};  // only for nesting deeper than the parser allows, which a parsed value never reaches
  }
  while (!value.empty() && value.back().kind == ValueKind::Whitespace) value.pop_back();
  while (!value.empty() && value.front().kind == ValueKind::Whitespace) value.erase(value.begin());
  return value;
}

// The declarations of one block after the target pass; unchanged declarations keep their tokens.
struct LoweredBlock {
  std::vector<Declaration> declarations;
  std::vector<ConditionalDeclarations> conditional;
};

std::vector<Declaration> to_declarations(const std::vector<DeclarationText>& texts,
                                         const std::vector<Declaration>& originals,
                                         const std::vector<DeclarationText>& original_texts) {
  std::vector<Declaration> out;
  out.reserve(texts.size());
  for (const DeclarationText& text : texts) {
    auto same = std::find(original_texts.begin(), original_texts.end(), text);
    if (same != original_texts.end()) {
      out.push_back(originals[static_cast<std::size_t>(same - original_texts.begin())]);
      continue;
    }
    Declaration declaration;
    declaration.name = text.name;
    declaration.value = parse_value(text.value);
    declaration.important = text.important;
    out.push_back(std::move(declaration));
  }
  return out;
}

LoweredBlock lower_block(const std::vector<Declaration>& declarations,
                         const std::optional<BrowserTargets>& targets) {
  std::vector<DeclarationText> texts;
  texts.reserve(declarations.size());
  for (const Declaration& d : declarations) texts.push_back({d.name, value_text(d.value), d.important});
  LoweredDeclarations lowered = lower_declarations(texts, targets);
  LoweredBlock out{to_declarations(lowered.declarations, declarations, texts),
                   std::move(lowered.conditional)};
  return out;
}

// A rule that holds the conditional declarations under the style rule's selectors.
Rule conditional_rule(const ConditionalDeclarations& conditional, const Rule& style,
                      const std::vector<Declaration>& declarations) {
  Rule rule;
  std::string_view condition = conditional.condition;
  bool media = condition.starts_with("@media");
  rule.kind = media ? RuleKind::Media : RuleKind::Supports;
  rule.at_name = media ? "media" : "supports";
  std::string prelude(condition.substr(condition.find(' ') + 1));
  if (media) {
    MediaFeature feature;
    feature.name = "prefers-color-scheme";
    feature.value = parse_value("dark");
    MediaCondition media_condition;
    media_condition.feature = std::move(feature);
    rule.media.push_back(MediaQuery{MediaQuery::Qualifier::None, "", std::move(media_condition)});
  } else {
    rule.prelude = parse_value(prelude);
  }
  Rule inner;
  inner.kind = RuleKind::Style;
  inner.selectors = style.selectors;
  inner.declarations = declarations;
  inner.location = style.location;
  rule.rules.push_back(std::move(inner));
  rule.location = style.location;
  return rule;
}

class SheetLowering {
 public:
  explicit SheetLowering(const std::optional<BrowserTargets>& targets) : targets_(targets) {}

  void lower_rules(std::vector<Rule>& rules) {
    drop_redundant_keyframes(rules);
    std::vector<Rule> out;
    out.reserve(rules.size());
    for (Rule& rule : rules) lower_rule(std::move(rule), out);
    rules = std::move(out);
  }

 private:
  void lower_rule(Rule rule, std::vector<Rule>& out) {
    lower_rules(rule.rules);
    lower_selectors(rule.selectors, targets_);
    // Only style rules and keyframes hold properties; other blocks hold descriptors.
    if (rule.kind != RuleKind::Style && rule.kind != RuleKind::Keyframe) {
      out.push_back(std::move(rule));
      return;
    }
    LoweredBlock block = lower_block(rule.declarations, targets_);
    rule.declarations = std::move(block.declarations);
    if (rule.kind != RuleKind::Style) {
      out.push_back(std::move(rule));
      return;
    }
    std::vector<Rule> extra;
    for (const ConditionalDeclarations& conditional : block.conditional) {
      extra.push_back(conditional_rule(conditional, rule, to_declarations(conditional.declarations, {}, {})));
    }
    split_autofill(std::move(rule), out);
    for (Rule& r : extra) out.push_back(std::move(r));
  }

  // Browsers that only know :-webkit-autofill drop a whole rule whose selector list holds :autofill,
  // so those selectors get a rule of their own, preceded by the prefixed copy.
  void split_autofill(Rule rule, std::vector<Rule>& out) {
    bool prefix = has_prefix(prefixes_needed(PrefixFeature::Autofill, targets_), VendorPrefix::Webkit);
    if (!prefix || std::none_of(rule.selectors.begin(), rule.selectors.end(), uses_autofill)) {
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
    VendorPrefixes needed = prefixes_needed(PrefixFeature::Animations, targets_);
    auto has_standard = [&](const std::string& name) {
      return std::any_of(rules.begin(), rules.end(), [&](const Rule& r) {
        return r.kind == RuleKind::Keyframes && r.at_name == "keyframes" && r.name == name;
      });
    };
    std::erase_if(rules, [&](const Rule& r) {
      if (r.kind != RuleKind::Keyframes || r.at_name == "keyframes" || !has_standard(r.name)) return false;
      VendorPrefix prefix = r.at_name.starts_with("-webkit-") ? VendorPrefix::Webkit
                            : r.at_name.starts_with("-moz-")  ? VendorPrefix::Moz
                                                              : VendorPrefix::O;
      return !has_prefix(needed, prefix);
    });
  }

  const std::optional<BrowserTargets>& targets_;
};

}  // namespace

void lower_for_targets(StyleSheet& sheet, const std::optional<BrowserTargets>& targets) {
  if (!targets) return;
  SheetLowering(targets).lower_rules(sheet.rules);
}

}  // namespace vantle::css
