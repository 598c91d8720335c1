// Whatever style sheet parses prints to CSS that parses again and prints to the same text.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "lib/css/parser.h"
#include "lib/css/printer.h"

namespace {

using namespace vantle;

bool continues_after_pseudo_element(const css::Selector& selector) {
  const auto& components = selector.components;
  for (std::size_t i = 0; i + 1 < components.size(); ++i)
    if (components[i].kind == css::ComponentKind::PseudoElement) return true;
  return false;
}

bool has_component(const css::Selector& selector, css::ComponentKind kind) {
  for (const css::Component& component : selector.components)
    if (component.kind == kind) return true;
  return false;
}

// Under a parent for a pseudo-element, an `&` with more after it is lowered to the pseudo-element followed
// by the rest.
bool goes_on_after_nesting(const css::Selector& selector) {
  const auto& components = selector.components;
  for (std::size_t i = 0; i + 1 < components.size(); ++i)
    if (components[i].kind == css::ComponentKind::Nesting) return true;
  return false;
}

// A rule nested in one for a pseudo-element is lowered as the reference compiler lowers it, to a selector
// that goes on after the pseudo-element: it matches nothing, and the parser rejects it when read back.
bool lowered_past_pseudo_element(const std::vector<css::Rule>& rules,
                                 bool parent_has_pseudo_element = false) {
  for (const css::Rule& rule : rules) {
    bool has_pseudo_element = parent_has_pseudo_element;
    for (const css::Selector& selector : rule.selectors) {
      if (continues_after_pseudo_element(selector)) return true;
      if (parent_has_pseudo_element && goes_on_after_nesting(selector)) return true;
      has_pseudo_element = has_pseudo_element || has_component(selector, css::ComponentKind::PseudoElement);
    }
    if (lowered_past_pseudo_element(rule.rules, has_pseudo_element)) return true;
  }
  return false;
}

bool rejects_pseudo_element_sequel(const css::CssError& error) {
  // "Invalid state" is what a second pseudo-element after the first gives.
  return error.message.starts_with("Pseudo-elements like") ||
         error.message.starts_with("Invalid pseudo class after pseudo element") ||
         error.message == "Invalid state";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzInput input = fuzz::split_input(data, size);
  const bool css_modules = input.flag(0);
  css::PrintOptions options;
  options.minify = input.flag(1);
  if (css_modules) options.scoped_hash = "h4sh";

  const css::ParseResult parsed =
      css::parse_stylesheet(input.text, {.source_name = "in.css", .css_modules = css_modules});
  if (!parsed.sheet) return 0;
  const css::PrintResult printed = css::print_stylesheet(*parsed.sheet, options);
  if (printed.error) return 0;

  // The names are scoped already: the second round prints them as they are.
  options.scoped_hash.reset();
  const css::ParseResult reparsed = css::parse_stylesheet(printed.css, {.source_name = "out.css"});
  if (!reparsed.sheet) {
    if (rejects_pseudo_element_sequel(*reparsed.error) && lowered_past_pseudo_element(parsed.sheet->rules))
      return 0;
    fuzz::property_failed("printed CSS does not parse", input.text, printed.css);
  }
  const css::PrintResult reprinted = css::print_stylesheet(*reparsed.sheet, options);
  if (reprinted.error || reprinted.css != printed.css)
    fuzz::property_failed("printing is not stable", printed.css, reprinted.css);
  return 0;
}
