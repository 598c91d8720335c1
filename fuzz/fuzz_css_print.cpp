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

// A rule nested in one for a pseudo-element is lowered as the reference compiler lowers it, to a selector
// that goes on after the pseudo-element: it matches nothing, and the parser rejects it when read back.
bool lowered_past_pseudo_element(const std::vector<css::Rule>& rules) {
  for (const css::Rule& rule : rules) {
    for (const css::Selector& selector : rule.selectors)
      if (continues_after_pseudo_element(selector)) return true;
    if (lowered_past_pseudo_element(rule.rules)) return true;
  }
  return false;
}

bool rejects_pseudo_element_sequel(const css::CssError& error) {
  return error.message.starts_with("Pseudo-elements like") ||
         error.message.starts_with("Invalid pseudo class after pseudo element");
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
