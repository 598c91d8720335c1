#pragma once
// The shape of an @supports condition: "not" one part, or parts joined all by "and" or all by "or",
// each part a parenthesised block or a function (what is inside is each browser's to judge). A
// condition of another shape makes the rule one that browsers drop, so it is reported.

#include <cstdint>
#include <span>

#include "lib/css/ast.h"

namespace vantle::css {

// `end`: where the condition ends. Throws ParseFailure.
void check_supports_condition(std::span<const Value> condition, uint32_t end);

// The argument of @import's supports(): a declaration or a condition.
void check_import_supports(const Value& function);

}  // namespace vantle::css
