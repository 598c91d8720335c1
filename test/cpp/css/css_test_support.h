#pragma once
// Compiling CSS text through the engine in tests: parse (with lowering) and print.

#include <string>
#include <string_view>

#include "lib/css/parser.h"
#include "lib/css/printer.h"

namespace vantle::css::testing {

inline constexpr std::string_view kSourceName = "src/Button.tsx:0";
inline constexpr std::string_view kHash = "qBu-ea";  // the hash text of kSourceName

struct Compiled {
  std::string css;  // the printed text, or the error's display form
  bool ok = false;
  NameMap names;
};

inline Compiled compile(std::string_view css, bool scoped = false, bool minify = false) {
  Compiled compiled;
  ParseResult parsed = parse_stylesheet(css, ParseOptions{kSourceName, scoped});
  if (parsed.error) {
    compiled.css = parsed.error->display(kSourceName);
    return compiled;
  }
  PrintOptions options;
  options.minify = minify;
  if (scoped) options.scoped_hash = std::string(kHash);
  PrintResult printed = print_stylesheet(*parsed.sheet, options);
  if (printed.error) {
    compiled.css = printed.error->display(kSourceName);
    return compiled;
  }
  compiled.ok = true;
  compiled.css = std::move(printed.css);
  compiled.names = std::move(printed.names);
  return compiled;
}

// The minified form: rules and declarations without the unminified layout, for compact expectations.
inline std::string compact(std::string_view css, bool scoped = false) {
  return compile(css, scoped, true).css;
}

}  // namespace vantle::css::testing
