#pragma once
// Parsing of a whole style sheet, without error recovery: the first error ends the parse.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/css/ast.h"

namespace vantle::css {

struct CssError {
  std::string message;
  std::optional<SourceLocation> location;

  // "message", or "message at {source_name}:{line}:{column}" when the error has a location.
  std::string display(std::string_view source_name) const;
};

struct ParseOptions {
  std::string_view source_name;  // the text's file name (error display is the caller's: CssError::display)
  bool css_modules = false;      // :global() / :local() take effect; bare :global / :local are errors
};

struct ParseResult {
  std::optional<StyleSheet> sheet;  // set on success
  std::optional<CssError> error;    // set on failure
  // Problems that do not stop the parse (an unknown pseudo-class or pseudo-element name), in source
  // order; only a sheet that parsed has them.
  std::vector<CssError> warnings;
};

// Parses `css` and lowers nesting and media-query ranges: the sheet that comes back holds no nested
// style rule and no range media feature. Never throws; bad input gives an error.
ParseResult parse_stylesheet(std::string_view css, const ParseOptions& options);

}  // namespace vantle::css
