#pragma once
// Selectors Level 4 (with the nesting selector) from a rule's prelude tokens.

#include <span>

#include <vector>

#include "lib/css/ast.h"
#include "lib/css/parse_error.h"

namespace vantle::css {

struct SelectorOptions {
  bool css_modules = false;  // :global() and :local() scope; bare :global / :local are rejected
  bool relative = false;     // selectors of a nested rule: a leading combinator is allowed
  std::vector<ParseFailure>* warnings = nullptr;  // where unknown pseudo-class and -element names go
};

// Parses a comma-separated selector list; throws ParseFailure.
SelectorList parse_selector_list(std::span<const Value> tokens, uint32_t end_offset,
                                 const SelectorOptions& options);

}  // namespace vantle::css
