// Parses and prints arbitrary bytes as a style sheet, unscoped and scoped: every input must end in a
// result or an error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/css/parser.h"
#include "lib/css/printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view css(reinterpret_cast<const char*>(data), size);
  for (bool scoped : {false, true}) {
    vantle::css::ParseResult parsed = vantle::css::parse_stylesheet(css, {"fuzz.css", scoped});
    if (!parsed.sheet) continue;
    vantle::css::PrintOptions options;
    if (scoped) options.scoped_hash = "h";
    vantle::css::print_stylesheet(*parsed.sheet, options);
  }
  return 0;
}
