#pragma once
// The values that media features take. A known feature with a value of the wrong type (a colour for
// "min-width", a length for "orientation") can never match, so it is reported rather than kept.

#include <cstdint>
#include <span>
#include <string_view>

#include "lib/css/ast.h"

namespace vantle::css {

// Checks the value of feature `name` (lower-cased, with any min-/max- prefix) as one media feature
// value: a number, a dimension, an identifier, a ratio or a math function, of the feature's type when
// the feature is known. `colon` is where the value's feature text puts its ":" (or the operator),
// `block_end` where the feature's parentheses close. Throws ParseFailure.
void check_media_feature_value(std::string_view name, std::span<const Value> value, uint32_t colon,
                               uint32_t block_end);

}  // namespace vantle::css
