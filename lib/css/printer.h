#pragma once
// Writes a lowered style sheet as CSS text, applying scoped naming while it writes.

#include <optional>
#include <string>

#include "lib/css/ast.h"
#include "lib/css/parser.h"
#include "lib/css/scoped_names.h"

namespace vantle::css {

struct PrintOptions {
  // Minified: no white space or line breaks beyond what the syntax needs. Otherwise one rule per line
  // group, one declaration per line, two spaces per nesting level, an empty line between rules.
  bool minify = false;
  // Set for a scoped compile: the hash text that starts every generated name.
  std::optional<std::string> scoped_hash;
  // The size of the source text, if known: the output gets about that much room up front, so that it
  // does not grow step by step.
  std::size_t source_size = 0;
};

struct PrintResult {
  std::string css;                // set on success
  NameMap names;                  // scoped compile: local name -> generated name of every name printed
  std::optional<CssError> error;  // set on failure (a misplaced `composes`)
};

PrintResult print_stylesheet(const StyleSheet& sheet, const PrintOptions& options);

}  // namespace vantle::css
