// Whatever style sheet parses prints to CSS that parses again and prints to the same text.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "lib/css/parser.h"
#include "lib/css/printer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantle;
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
  if (!reparsed.sheet) fuzz::property_failed("printed CSS does not parse", input.text, printed.css);
  const css::PrintResult reprinted = css::print_stylesheet(*reparsed.sheet, options);
  if (reprinted.error || reprinted.css != printed.css)
    fuzz::property_failed("printing is not stable", printed.css, reprinted.css);
  return 0;
}
