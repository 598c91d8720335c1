#pragma once
// The descriptors of an @property rule. Browsers register the property only when "syntax" is a valid
// syntax string, "inherits" is true or false and, unless the syntax is "*", "initial-value" is a value
// of that syntax; a rule short of that is dropped whole, so it is reported. Unknown descriptors are
// ignored, as browsers ignore them.

#include <cstdint>

#include "lib/css/ast.h"

namespace vantle::css {

// `block_end`: where the rule's block closes. Throws ParseFailure.
void check_property_rule(const Rule& rule, uint32_t block_end);

}  // namespace vantle::css
