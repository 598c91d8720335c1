#pragma once

#include <string>

#include "lib/js/ast.h"

namespace vantle {

// Appends the raw texts of a template literal's elements, joined with nothing between them; the
// substitutions contribute nothing.
void append_template_raws(std::string& out, const js::TemplateLiteral& template_literal);

}  // namespace vantle
