#pragma once
// Parses ECMAScript (module or script goal), JSX and TypeScript into the tree of ast.h.

#include <string_view>
#include <vector>

#include "lib/js/ast.h"
#include "lib/js/parse_error.h"
#include "lib/js/source_type.h"
#include "lib/util/arena.h"

namespace vantle::js {

struct ParseResult {
  // Never null. On a syntax error it is an empty program (no directives, body or comments).
  Program* program = nullptr;
  std::vector<ParseError> errors;  // empty when the source parsed
};

// Nesting deeper than this (brackets, blocks, JSX elements, types) is reported as an error.
inline constexpr int kMaxNestingDepth = 1024;

ParseResult parse(std::string_view source, SourceType type, util::Arena& arena);

}  // namespace vantle::js
