#pragma once

#include <string>

#include "lib/js/ast.h"

namespace vantle {

// The CSS text of a style object passed to `vantle(...)`: one line per entry, in source order. A nested
// object literal is written under its key, unchanged, as a block; any other key is hyphenated from camel
// case and followed by its value text.
std::string object_to_css(const js::ObjectExpression& object);

}  // namespace vantle
