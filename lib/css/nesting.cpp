/*
 * Flattens nested style rules into plain ones by writing each parent's selectors into the
 * selectors of its children. lower_nesting checks whether there is anything to do, then
 * lower_rules walks the rules, handing down the resolved selectors of the enclosing rule as
 * `parent`; a null parent means there is none, and "&" then becomes ":scope". A style rule is put
 * out before its children, so the source order that the cascade depends on is kept.
 * resolve_nested_selector does the selector step alone.
 */
#include "lib/css/nesting.h"

#include "lib/css/parse_error.h"

namespace vantle::css {
namespace {

bool contains_nesting(const Selector& selector) {
  for (const Component& component : selector.components) {
    if (component.kind == ComponentKind::Nesting) return true;
    for (const Selector& inner : component.selectors)
      if (contains_nesting(inner)) return true;
  }
  return false;
}

// Looks at the top level only: ":is(.a .b)" has a combinator in its arguments and still counts as
// compound.
bool is_compound(const Selector& selector) {
  for (const Component& component : selector.components)
    if (component.kind == ComponentKind::Combinator) return false;
  return true;
}

bool has_type(const Selector& selector) {
  for (const Component& component : selector.components)
    if (component.kind == ComponentKind::Type || component.kind == ComponentKind::Universal) return true;
  return false;
}

Component pseudo_class(std::string name) {
  Component component;
  component.kind = ComponentKind::PseudoClass;
  component.name = std::move(name);
  return component;
}

Component is_of(const SelectorList& list) {
  Component component = pseudo_class("is");
  component.arguments = PseudoArguments::Selectors;
  component.selectors = list;
  return component;
}

// Writes `parent` where a "&" stood; `out` holds what came before it in the same selector.
void splice_parent(std::vector<Component>& out, const SelectorList* parent) {
  if (!parent) {
    out.push_back(pseudo_class("scope"));
    return;
  }
  bool at_selector_start = out.empty();
  bool at_compound_start = out.empty() || out.back().kind == ComponentKind::Combinator;
  if (parent->size() == 1) {
    const Selector& only = parent->front();
    // A single parent selector is copied in where that keeps the meaning. A compound fits at the
    // start of a compound, or later if it has no type selector, which must come first: "div" in
    // ".b&" becomes ".b:is(div)". A parent with combinators fits only at the very start: ".a .b"
    // in ".x &" becomes ".x :is(.a .b)", since ".x .a .b" would demand that .a lies inside .x.
    bool fits = is_compound(only) ? (at_compound_start || !has_type(only)) : at_selector_start;
    if (fits) {
      out.insert(out.end(), only.components.begin(), only.components.end());
      return;
    }
  }
  // Several parents share one :is(), so the number of selectors does not multiply with each level.
  out.push_back(is_of(*parent));
}

Selector replace_nesting(const Selector& selector, const SelectorList* parent) {
  Selector result;
  result.components.reserve(selector.components.size());
  for (const Component& component : selector.components) {
    if (component.kind == ComponentKind::Nesting) {
      splice_parent(result.components, parent);
      continue;
    }
    // Copied first, so that selectors in its arguments can be rewritten without touching the
    // input; the "&" in ":not(&)" is reached this way.
    result.components.push_back(component);
    for (Selector& inner : result.components.back().selectors)
      if (contains_nesting(inner)) inner = replace_nesting(inner, parent);
  }
  return result;
}

// Puts the implied "&" in front: ".b" becomes "& .b" and "> .b" becomes "& > .b".
Selector make_explicit(const Selector& nested) {
  Selector explicit_form;
  explicit_form.components.reserve(nested.components.size() + 2);
  Component nesting;
  nesting.kind = ComponentKind::Nesting;
  explicit_form.components.push_back(std::move(nesting));
  if (nested.components.empty() || nested.components.front().kind != ComponentKind::Combinator) {
    Component descendant;
    descendant.kind = ComponentKind::Combinator;
    explicit_form.components.push_back(std::move(descendant));
  }
  explicit_form.components.insert(explicit_form.components.end(), nested.components.begin(),
                                  nested.components.end());
  return explicit_form;
}

bool needs_resolution(const SelectorList& selectors) {
  for (const Selector& selector : selectors) {
    if (contains_nesting(selector)) return true;
    if (!selector.components.empty() && selector.components.front().kind == ComponentKind::Combinator)
      return true;
  }
  return false;
}

Selector resolve(const Selector& nested, const SelectorList* parent) {
  bool relative = !nested.components.empty() && nested.components.front().kind == ComponentKind::Combinator;
  // A selector that starts with a combinator is relative to the parent, also when it holds a "&" of its own.
  if (contains_nesting(nested) && !relative) return replace_nesting(nested, parent);
  // With no parent, ".b" stays as it is, but "> .b" goes on to become ":scope > .b".
  if (!parent && !relative) return nested;
  return replace_nesting(make_explicit(nested), parent);
}

// Counts components in arguments too, as repeated "&" pile up there: from ".a, .b" (2), a nested
// "& &" gives ":is(.a, .b) :is(.a, .b)" (7), and one more such level gives 16.
std::size_t size_of(const SelectorList& list) {
  std::size_t size = 0;
  for (const Selector& selector : list) {
    size += selector.components.size();
    for (const Component& component : selector.components) size += size_of(component.selectors);
  }
  return size;
}

Rule style_rule(SelectorList selectors, std::vector<Declaration> declarations) {
  Rule rule;
  rule.kind = RuleKind::Style;
  rule.selectors = std::move(selectors);
  rule.declarations = std::move(declarations);
  return rule;
}

bool is_group_rule(RuleKind kind) {
  switch (kind) {
    case RuleKind::Media:
    case RuleKind::Supports:
    case RuleKind::Container:
    case RuleKind::LayerBlock:
    case RuleKind::StartingStyle:
    case RuleKind::Scope:
      return true;
    default:
      return false;
  }
}

void lower_rules(std::vector<Rule>& rules, const SelectorList* parent, std::vector<Rule>& out) {
  for (Rule& rule : rules) {
    if (rule.kind == RuleKind::Style) {
      if (!parent && rule.rules.empty() && !needs_resolution(rule.selectors)) {
        out.push_back(std::move(rule));  // the common case: a rule with nothing nested
        continue;
      }
      SelectorList resolved;
      if (!parent && !needs_resolution(rule.selectors)) {
        resolved = std::move(rule.selectors);
      } else {
        resolved.reserve(rule.selectors.size());
        for (const Selector& selector : rule.selectors) {
          resolved.push_back(resolve(selector, parent));
          // Tested after each selector, so a runaway expansion stops before the whole list is
          // built.
          if (size_of(resolved) > kMaxResolvedSelectorSize)
            fail("Overflowed the maximum nesting depth", rule.offset);
        }
      }
      std::vector<Rule> children = std::move(rule.rules);
      // `resolved` is copied here because the children still need it as their parent. The rule is
      // put out even when it has no declarations.
      out.push_back(style_rule(resolved, std::move(rule.declarations)));
      lower_rules(children, &resolved, out);
    } else if (rule.kind == RuleKind::NestedDeclarations) {
      // Declarations that stand between nested rules get a rule of their own, which keeps their
      // place in the order.
      if (parent) out.push_back(style_rule(*parent, std::move(rule.declarations)));
    } else if (is_group_rule(rule.kind)) {
      // The nested rules are taken out first because `rule.rules` becomes the output for them. The
      // group rule itself stays around its contents: "@media print { .b {} }" inside ".a" becomes
      // "@media print { .a .b {} }".
      std::vector<Rule> children = std::move(rule.rules);
      std::vector<Declaration> declarations = std::move(rule.declarations);
      rule.rules.clear();
      rule.declarations.clear();
      const SelectorList* inner_parent = parent;
      SelectorList scope_root;
      if (rule.kind == RuleKind::Scope) {
        // Inside @scope, "&" and bare declarations refer to the scoping root; a nested @scope's
        // start selector is relative to the enclosing rule.
        if (parent) {
          if (rule.scope_start.empty()) {
            rule.scope_start = *parent;
          } else {
            for (Selector& selector : rule.scope_start) selector = resolve(selector, parent);
          }
        }
        scope_root.push_back(Selector{{pseudo_class("scope")}});
        inner_parent = nullptr;
        if (!declarations.empty()) rule.rules.push_back(style_rule(scope_root, std::move(declarations)));
      } else if (parent && !declarations.empty()) {
        rule.rules.push_back(style_rule(*parent, std::move(declarations)));
      }
      lower_rules(children, inner_parent, rule.rules);
      out.push_back(std::move(rule));
    } else {
      out.push_back(std::move(rule));
    }
  }
}

// Whether any rule holds nested rules or a selector that refers to a parent.
bool needs_lowering(const std::vector<Rule>& rules) {
  for (const Rule& rule : rules) {
    if (rule.kind == RuleKind::Style && (!rule.rules.empty() || needs_resolution(rule.selectors)))
      return true;
    if (is_group_rule(rule.kind) && needs_lowering(rule.rules)) return true;
  }
  return false;
}

}  // namespace

Selector resolve_nested_selector(const Selector& nested, const SelectorList& parent) {
  return resolve(nested, &parent);
}

void lower_nesting(StyleSheet& sheet) {
  if (!needs_lowering(sheet.rules)) return;
  // Moved out because sheet.rules also receives the result.
  std::vector<Rule> rules = std::move(sheet.rules);
  sheet.rules.clear();
  sheet.rules.reserve(rules.size());
  lower_rules(rules, nullptr, sheet.rules);
}

}  // namespace vantle::css
