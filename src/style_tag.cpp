/*
 * Recognises `Style` elements in JSX, reads their CSS and drops them from children lists. A caller
 * first asks has_reference_name, which accepts a plain identifier recorded as a reference, and may
 * call is_style_element on the elements that pass. style_piece then reads the CSS and the `global`
 * flag out of the element's own children and attributes. remove_style_elements knows the elements
 * by their start offsets, so these must come from the same parse.
 */
#include "src/style_tag.h"

#include "src/client_binding.h"
#include "src/template_text.h"

namespace vantle {
namespace {

using js::NodeKind;

// Whether the analysis took the name for a reference to a binding, not for an intrinsic tag name.
bool is_reference_form(const js::ScopeAnalysis& scope, const js::JSXIdentifier& name) {
  // The id alone proves nothing: the entry must also point back to this very node. The range check
  // comes first because the id is used as an index.
  const auto& references = scope.references();
  return name.reference_id < references.size() && references[name.reference_id].node == &name;
}

bool is_true_literal(const js::Node* value) {
  // A missing value gives false here, as the caller accepts that form itself. The string in
  // `global="true"` gives false too.
  if (value == nullptr || value->kind != NodeKind::JSXExpressionContainer) return false;
  const js::Node* expression = value->as<js::JSXExpressionContainer>()->expression;
  return expression->kind == NodeKind::BooleanLiteral && expression->as<js::BooleanLiteral>()->value;
}

// The first attribute named "global" without a value or with the value {true} makes the CSS unscoped.
bool has_global_attribute(const js::JSXOpeningElement& opening) {
  // The search goes on past a `global` that does not count, so `global={false} global` still gives
  // true.
  for (const js::Node* attribute : opening.attributes) {
    if (attribute->kind != NodeKind::JSXAttribute) continue;
    const auto& jsx_attribute = *attribute->as<js::JSXAttribute>();
    if (jsx_attribute.name->kind != NodeKind::JSXIdentifier) continue;
    if (jsx_attribute.name->as<js::JSXIdentifier>()->name != "global") continue;
    if (jsx_attribute.value == nullptr || is_true_literal(jsx_attribute.value)) return true;
  }
  return false;
}

// JSX text as written and the raw text of template literals in containers; nothing else contributes.
std::string children_css(const js::JSXElement& element) {
  std::string css;
  for (const js::Node* child : element.children) {
    if (child->kind == NodeKind::JSXText) {
      css.append(child->as<js::JSXText>()->raw);
    } else if (child->kind == NodeKind::JSXExpressionContainer) {
      const js::Node* expression = child->as<js::JSXExpressionContainer>()->expression;
      if (expression->kind == NodeKind::TemplateLiteral) {
        append_template_raws(css, *expression->as<js::TemplateLiteral>());
      } else if (expression->kind == NodeKind::TaggedTemplateExpression) {
        // The tag itself is ignored: css`a${x}b` adds "ab", just as the untagged literal does.
        append_template_raws(css, *expression->as<js::TaggedTemplateExpression>()->quasi);
      }
    }
  }
  return css;
}

}  // namespace

bool has_reference_name(const js::ScopeAnalysis& scope, const js::JSXElement& element) {
  const js::Node* name = element.opening_element->name;
  return name->kind == NodeKind::JSXIdentifier && is_reference_form(scope, *name->as<js::JSXIdentifier>());
}

bool is_style_element(const js::ScopeAnalysis& scope, const js::JSXElement& element,
                      std::span<const js::SymbolIndex> style_symbols) {
  // The cast needs a plain identifier as the name, hence the precondition that has_reference_name
  // holds.
  const auto* identifier = element.opening_element->name->as<js::JSXIdentifier>();
  return names_client_binding(scope, scope.resolve(identifier), identifier->name, style_symbols);
}

StylePiece style_piece(const js::JSXElement& element) {
  return {children_css(element), has_global_attribute(*element.opening_element)};
}

void remove_style_elements(js::NodeList<js::Node>& children,
                           const std::unordered_set<js::SourceOffset>& style_tag_starts) {
  children.retain([&](const js::Node* child) {
    return child->kind != NodeKind::JSXElement || !style_tag_starts.contains(child->start);
  });
}

}  // namespace vantle
