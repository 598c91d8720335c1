#pragma once
// Whether one component value is a colour: a named or system colour, a hex colour or a colour
// function with a plausible number of channels.

#include "lib/css/ast.h"

namespace vantle::css {

bool is_color_value(const Value& token);

}  // namespace vantle::css
