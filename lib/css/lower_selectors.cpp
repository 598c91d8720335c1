/*
 * Rewrites :lang() lists and :dir() inside parsed selectors, and answers what must be known before
 * a rule is split: whether a target lacks a selector, how specific it is, and whether it uses
 * :autofill. lower_selectors turns the target decisions into two flags and, if either is set,
 * walks the tree and replaces components in place. The support, specificity and autofill checks
 * each pair a function for a selector with one for a component, and the two call each other to go
 * down into selector arguments. No state is kept between calls.
 */
#include "lib/css/lower_selectors.h"

#include <algorithm>
#include <string_view>

#include "lib/css/compat.h"

namespace vantle::css {

namespace {

// The languages written right to left, as :dir(rtl) stands for them.
constexpr std::string_view kRtlLanguages[] = {"ae", "ar",  "arc", "bcc", "bqi", "ckb", "dv",
                                              "fa", "glk", "he",  "ku",  "mzn", "nqo", "pnb",
                                              "ps", "sd",  "ug",  "ur",  "yi"};

Component pseudo_class(std::string name) {
  Component component;
  component.kind = ComponentKind::PseudoClass;
  component.name = std::move(name);
  return component;
}

Component lang(ValueList tokens) {
  Component component = pseudo_class("lang");
  component.arguments = PseudoArguments::Tokens;
  component.tokens = std::move(tokens);
  return component;
}

Component with_selectors(std::string name, SelectorList selectors) {
  Component component = pseudo_class(std::move(name));
  component.arguments = PseudoArguments::Selectors;
  component.selectors = std::move(selectors);
  return component;
}

// The comma-separated pieces of a token list, white space around each trimmed.
std::vector<ValueList> split_commas(const ValueList& tokens) {
  // Starting with one piece means an empty list gives one empty piece, never zero pieces; "en, fr"
  // gives two.
  std::vector<ValueList> pieces(1);
  for (const Value& token : tokens) {
    if (token.kind == ValueKind::Comma) {
      pieces.emplace_back();
    } else if (token.kind != ValueKind::Whitespace || !pieces.back().empty()) {
      pieces.back().push_back(token);
    }
  }
  for (ValueList& piece : pieces) {
    while (!piece.empty() && piece.back().kind == ValueKind::Whitespace) piece.pop_back();
  }
  return pieces;
}

// A single language gives none and is left alone. ":lang(en, fr)" becomes ":is(:lang(en),
// :lang(fr))"; since :is() counts as its most specific argument, the specificity stays at one
// class.
std::optional<Component> lowered_lang(const Component& component) {
  std::vector<ValueList> languages = split_commas(component.tokens);
  if (languages.size() < 2) return std::nullopt;
  SelectorList alternatives;
  for (ValueList& language : languages) alternatives.push_back(Selector{{lang(std::move(language))}});
  return with_selectors("is", std::move(alternatives));
}

// :dir(rtl) becomes an :is() with one :lang() per listed code, and :dir(ltr) is the negation of
// that, so an element in an unlisted language matches ltr. Both forms weigh one class, as :dir()
// itself does. Anything but a lone rtl or ltr identifier gives none and stays as written.
std::optional<Component> lowered_dir(const Component& component) {
  std::vector<ValueList> pieces = split_commas(component.tokens);
  if (pieces.size() != 1 || pieces[0].size() != 1 || pieces[0][0].kind != ValueKind::Ident)
    return std::nullopt;
  std::string direction(pieces[0][0].text);
  for (char& c : direction) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (direction != "rtl" && direction != "ltr") return std::nullopt;
  SelectorList languages;
  for (std::string_view code : kRtlLanguages) {
    Value ident;
    ident.kind = ValueKind::Ident;
    ident.text = code;
    languages.push_back(Selector{{lang({ident})}});
  }
  Component rtl = with_selectors("is", std::move(languages));
  if (direction == "rtl") return rtl;
  return with_selectors("not", {Selector{{std::move(rtl)}}});
}

struct SelectorLowering {
  bool lang_lists;
  bool dir;

  // Most components are neither of these pseudo-classes nor hold selectors: told apart without a call.
  void lower(SelectorList& list) const {
    for (Selector& selector : list) {
      for (Component& component : selector.components) {
        // This test has to stay as wide as what the overload below handles: another argument form
        // lowered there would be skipped here until it is let through.
        if (!component.selectors.empty() || component.arguments == PseudoArguments::Tokens) lower(component);
      }
    }
  }

  // Arguments come first, so a :dir() inside :not() is lowered before the :not() is looked at, and
  // the components built here are not walked again.
  void lower(Component& component) const {
    lower(component.selectors);
    if (component.kind != ComponentKind::PseudoClass || component.arguments != PseudoArguments::Tokens)
      return;
    // Held apart until both tests are done, because they read the component that it then
    // overwrites.
    std::optional<Component> replacement;
    if (lang_lists && component.name == "lang") replacement = lowered_lang(component);
    if (dir && component.name == "dir") replacement = lowered_dir(component);
    if (replacement) component = std::move(*replacement);
  }
};

bool component_uses_autofill(const Component& component) {
  if (component.kind == ComponentKind::PseudoClass && component.name == "autofill") return true;
  for (const Selector& selector : component.selectors) {
    if (uses_autofill(selector)) return true;
  }
  return false;
}

// Goes as deep as component_uses_autofill and tests the same name, so no :autofill stays behind in
// the prefixed copy.
void prefix_autofill(Component& component) {
  if (component.kind == ComponentKind::PseudoClass && component.name == "autofill") {
    component.name = "-webkit-autofill";
  }
  for (Selector& selector : component.selectors) {
    for (Component& inner : selector.components) prefix_autofill(inner);
  }
}

bool is_pseudo(const Component& component) {
  return component.kind == ComponentKind::PseudoClass || component.kind == ComponentKind::PseudoElement;
}

bool lacks_component_support(const Component& component, const TargetDecisions& decisions) {
  // ":nth-child(2 of .a)" is looked up as "nth-child(of)", apart from the plain form, because a
  // target may know one without the other.
  bool of_selectors = component.arguments == PseudoArguments::Nth && !component.selectors.empty();
  if (of_selectors ? decisions.lacks_pseudo(component.name + "(of)") : decisions.lacks_pseudo(component.name))
    return true;
  // Comes after the lookup of the name itself: a target without :is() still lacks the selector,
  // whatever the arguments are.
  if (component.name == "is" || component.name == "where") return false;
  return std::any_of(component.selectors.begin(), component.selectors.end(),
                     [&](const Selector& inner) { return lacks_selector_support(inner, decisions); });
}

// Ten bits each for types and classes, with ids above them, so a plain integer comparison ranks
// ids first. One id, two classes and one type give 1048576 + 2048 + 1 = 1050625. The order holds
// while the type and class counts stay below 1024.
constexpr std::uint32_t kId = 1u << 20, kClass = 1u << 10, kType = 1u;

// An empty list gives 0, so component_specificity can add the result for a pseudo-class without
// selector arguments too.
std::uint32_t max_specificity(const SelectorList& list) {
  std::uint32_t most = 0;
  for (const Selector& selector : list) most = std::max(most, specificity(selector));
  return most;
}

std::uint32_t component_specificity(const Component& component) {
  switch (component.kind) {
    case ComponentKind::Id:
      return kId;
    case ComponentKind::Class:
    case ComponentKind::Attribute:
      return kClass;
    case ComponentKind::Type:
      return kType;
    case ComponentKind::PseudoElement:
      return kType + max_specificity(component.selectors);
    case ComponentKind::PseudoClass:
      if (component.name == "where") return 0;
      // :is(), :not() and :has() count as their most specific argument, :nth-child(... of S) adds it.
      if (component.name == "is" || component.name == "not" || component.name == "has")
        return max_specificity(component.selectors);
      // ":nth-child(2 of #a, .b)" gives 1024 + 1048576 = 1049600, whereas ":is(#a, .b)" above
      // gives 1048576 alone.
      return kClass + max_specificity(component.selectors);
    case ComponentKind::Combinator:
    case ComponentKind::Universal:
    case ComponentKind::Nesting:
      break;
  }
  return 0;
}

}  // namespace

bool lacks_selector_support(const Selector& selector, const TargetDecisions& decisions) {
  return std::any_of(selector.components.begin(), selector.components.end(), [&](const Component& c) {
    return is_pseudo(c) && lacks_component_support(c, decisions);
  });
}

std::uint32_t specificity(const Selector& selector) {
  std::uint32_t total = 0;
  for (const Component& component : selector.components) total += component_specificity(component);
  return total;
}

// Looks at the top level only, not inside selector arguments.
bool has_pseudo_element(const Selector& selector) {
  return std::any_of(selector.components.begin(), selector.components.end(),
                     [](const Component& c) { return c.kind == ComponentKind::PseudoElement; });
}

void lower_selectors(SelectorList& selectors, const TargetDecisions& decisions) {
  SelectorLowering lowering{decisions.lowers(LoweredFeature::LangSelectorList),
                            decisions.lowers(LoweredFeature::DirSelector)};
  if (lowering.lang_lists || lowering.dir) lowering.lower(selectors);
}

bool uses_autofill(const Selector& selector) {
  for (const Component& component : selector.components) {
    if (component_uses_autofill(component)) return true;
  }
  return false;
}

// The parameter is a copy of its own, so a caller passing a named selector keeps the unprefixed
// one for a second rule.
Selector webkit_autofill(Selector selector) {
  for (Component& component : selector.components) prefix_autofill(component);
  return selector;
}

}  // namespace vantle::css
