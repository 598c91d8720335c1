#pragma once
// Media Queries Level 4: parsing of query lists and conditions, and the rewrite of range comparisons
// into the min-/max- features of Level 3.

#include <span>

#include "lib/css/ast.h"

namespace vantle::css {

// A comma-separated media query list (an @media or @import prelude); throws ParseFailure.
MediaQueryList parse_media_query_list(std::span<const Value> tokens, uint32_t end_offset);

// A condition without media types (@container, and the part of a query after "and"); throws.
MediaCondition parse_media_condition(std::span<const Value> tokens, uint32_t end_offset);

// Rewrites every range and interval feature into min-/max- features, "not" where the comparison is
// strict, and folds the double negations that this produces.
void lower_media_ranges(MediaQueryList& queries);
void lower_media_ranges(MediaCondition& condition);

}  // namespace vantle::css
