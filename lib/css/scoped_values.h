#pragma once
// Which tokens of a declaration's value are names that a scoped compile replaces: animation and
// keyframes names, grid areas and lines, container names, counter-style names, view-transition names.

#include <string_view>
#include <vector>

#include "lib/css/ast.h"

namespace vantle::css {

enum class ScopeAs : uint8_t {
  Name,         // an identifier, or a string that names keyframes: printed as the generated identifier
  AreaStrings,  // a grid-template-areas string: every area name in it is replaced
};

struct ScopedToken {
  const Value* token;
  ScopeAs as;
};

// `property` is the lower-cased declaration name; `descriptor_of_counter_style` for the descriptors
// of an @counter-style rule.
std::vector<ScopedToken> find_scoped_tokens(std::string_view property, std::span<const Value> value,
                                            bool descriptor_of_counter_style);

// Whether `name` is one of the counter styles that CSS predefines (never scoped).
bool is_predefined_counter_style(std::string_view name);

}  // namespace vantle::css
