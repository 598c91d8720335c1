/*
 * Flattens a template literal to its raw text, with escapes left as written.
 */
#include "src/template_text.h"

namespace vantle {

void append_template_raws(std::string& out, const js::TemplateLiteral& template_literal) {
  for (const js::TemplateElement* element : template_literal.quasis) out.append(element->raw);
}

}  // namespace vantle
