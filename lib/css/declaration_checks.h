#pragma once
// The token-level checks of a declaration's value that every context shares.

#include <optional>
#include <span>

#include "lib/css/ast.h"
#include "lib/css/parse_error.h"

namespace vantle::css {

// A value may hold no bad string, bad URL or unmatched closing bracket, at any depth; throws
// ParseFailure at the first one.
void check_value_tokens(std::span<const Value> tokens);

// A "!" may stand at the top level of a value only as the "!important" that ends it. The failure for
// the first one that does not (the caller decides whether it ends the parse or drops the declaration).
// `value` is trimmed of white space and still holds its "!important".
std::optional<ParseFailure> misplaced_bang(std::span<const Value> value);

}  // namespace vantle::css
