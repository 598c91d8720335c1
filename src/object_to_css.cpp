/*
 * Writes the object literal of a style call as CSS text by walking its entries recursively into
 * one output string. Each entry needs a key that is readable from the source; spread entries and
 * entries with other keys are skipped. The values are read from the syntax tree and nothing is
 * evaluated.
 */
#include "src/object_to_css.h"

#include <optional>
#include <string_view>

#include "src/css_value_text.h"

namespace vantle {
namespace {

using js::NodeKind;

// The key of an entry: a plain property name or a string literal, also in brackets.
std::optional<std::string_view> key_text(const js::Property& property) {
  const js::Node* key = property.key;
  if (key->kind == NodeKind::StringLiteral) return key->as<js::StringLiteral>()->value;
  // In brackets an identifier would refer to a variable, whose value is not known here.
  if (key->kind == NodeKind::IdentifierName && !property.computed) return key->as<js::IdentifierName>()->name;
  return std::nullopt;
}

// The value text of an entry whose value is not an object literal; empty for every other kind.
std::string value_text(const js::Node* value) {
  switch (value->kind) {
    case NodeKind::BooleanLiteral:
      return value->as<js::BooleanLiteral>()->value ? "true" : "false";
    case NodeKind::NumericLiteral:
      return css_number_text(value->as<js::NumericLiteral>()->value);
    case NodeKind::StringLiteral:
      return std::string(value->as<js::StringLiteral>()->value);
    case NodeKind::UnaryExpression: {
      const auto* unary = value->as<js::UnaryExpression>();
      const bool sign = unary->op == js::UnaryOperator::Minus || unary->op == js::UnaryOperator::Plus;
      // A sign counts only directly before a number literal, so -1.5 gives "-1.5" while -x gives
      // empty text.
      if (!sign || unary->argument->kind != NodeKind::NumericLiteral) return {};
      std::string text(1, unary->op == js::UnaryOperator::Minus ? '-' : '+');
      return text.append(css_number_text(unary->argument->as<js::NumericLiteral>()->value));
    }
    default:
      return {};
  }
}

void append_object_css(std::string& out, const js::ObjectExpression& object) {
  for (const js::Node* entry : object.properties) {
    if (entry->kind != NodeKind::Property) continue;  // spread entries
    const auto& property = *entry->as<js::Property>();
    const auto key = key_text(property);
    if (!key) continue;
    if (property.value->kind == NodeKind::ObjectExpression) {
      // Nested keys are often selectors or at-rules, where hyphenating would change the meaning.
      // An entry ":hover" holding color "blue" gives ":hover  { color: blue;", a line feed and "
      // }".
      out.append(*key).append("  { ");
      append_object_css(out, *property.value->as<js::ObjectExpression>());
      out.append(" }\n");
    } else {
      // Numbers get no unit: fontSize with 12 becomes "font-size: 12;".
      out.append(hyphenate_property_name(*key)).append(": ").append(value_text(property.value)).append(";\n");
    }
  }
}

}  // namespace

std::string object_to_css(const js::ObjectExpression& object) {
  std::string out;
  append_object_css(out, object);
  return out;
}

}  // namespace vantle
