/*
 * Rewrites the class names of one site in place, from local to generated ones. `rewrite_site`
 * picks the attribute's value or the call's arguments, and `rewrite_class_expression` then
 * recurses through the expression kinds that can produce a class value. Strings, template quasis
 * and string object keys end the recursion and go through `map_class_names`. An identifier is not
 * followed to its initialiser here: its binding is appended to the caller's reference list under
 * the rewriter's key, so that the initialiser can be rewritten later. The class-name map and the
 * context are read, never changed.
 */
#include "src/update_attribute.h"

#include <unordered_set>

#include "src/client_binding.h"

namespace vantle {
namespace {

using js::NodeKind;

// With a separator other than one space, such as "-", the elements would join into one longer name
// and would not be class names themselves.
bool is_single_space_string(const js::Node* node) {
  return node->kind == NodeKind::StringLiteral && node->as<js::StringLiteral>()->value == " ";
}

// `[...].join(" ")`: the array's elements hold the class names.
js::ArrayExpression* joined_array(js::CallExpression& call) {
  // The test for no arguments has to come first, since `arguments[0]` is read below.
  if (call.callee->kind != NodeKind::MemberExpression || call.arguments.empty()) return nullptr;
  auto& member = *call.callee->as<js::MemberExpression>();
  if (member.computed || member.property->kind != NodeKind::IdentifierName ||
      member.property->as<js::IdentifierName>()->name != "join" ||
      member.object->kind != NodeKind::ArrayExpression || !is_single_space_string(call.arguments[0])) {
    return nullptr;
  }
  return member.object->as<js::ArrayExpression>();
}

}  // namespace

std::string map_class_names(std::string_view text, const ClassNameMap& class_names) {
  // Nothing can match, so the text is returned without a scan.
  if (class_names.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::string piece;
  size_t begin = 0;
  while (true) {
    // With a -> a_1, the text "a  b" splits into "a", "" and "b" and comes out as "a_1  b". Two
    // spaces in a row give an empty piece, which is how the spacing survives.
    const size_t space = text.find(' ', begin);
    piece.assign(
        text.substr(begin, space == std::string_view::npos ? std::string_view::npos : space - begin));
    const auto generated = class_names.find(piece);
    out += generated == class_names.end() ? piece : generated->second;
    // The last piece has no space after it, so the return comes before the push. A text that ends
    // in a space has an empty last piece, and its final space was already written.
    if (space == std::string_view::npos) return out;
    out.push_back(' ');
    begin = space + 1;
  }
}

void ClassNameRewriter::rewrite_class_string(js::StringLiteral& literal) {
  // `map_class_names` returns a temporary, so the text is copied into the arena before the node
  // takes it.
  literal.value = context_.arena.copy(map_class_names(literal.value, class_names_));
  literal.raw = {};  // printed from its value from now on
}

// Each quasi is mapped on its own, without regard to the expression beside it: in `a b-${x}` the
// looked-up pieces are "a" and "b-". The expressions then follow the general rule, so a string
// inside `${on ? "a" : ""}` is mapped too.
void ClassNameRewriter::rewrite_class_template(js::TemplateLiteral& template_literal) {
  for (js::TemplateElement* element : template_literal.quasis) {
    element->raw = context_.arena.copy(map_class_names(element->raw, class_names_));
  }
  for (js::Node* expression : template_literal.expressions) rewrite_class_expression(expression);
}

// Follows a chain to its end: with a -> b and b -> c, the symbol a gives c.
js::SymbolIndex ClassNameRewriter::resolve_symbol_alias(js::SymbolIndex symbol) const {
  auto next = context_.aliases.find(symbol);
  if (next == context_.aliases.end()) return symbol;  // most names are no alias: no set to build
  std::unordered_set<js::SymbolIndex> visited{symbol};
  for (; next != context_.aliases.end(); next = context_.aliases.find(symbol)) {
    // A cycle would never reach a symbol without an entry. With a -> b and b -> a, starting from
    // a, the second step meets a again and the result is b.
    if (!visited.insert(next->second).second) break;
    symbol = next->second;
  }
  return symbol;
}

void ClassNameRewriter::record_class_identifier(const js::IdentifierReference& identifier) {
  // A name that resolves to no binding has no initialiser to rewrite later, so nothing is
  // recorded. A binding used several times is recorded once per use, in the order of the rewrites.
  if (const auto symbol = context_.scope.resolve(&identifier)) {
    class_references_.push_back({resolve_symbol_alias(*symbol), key_});
  }
}

void ClassNameRewriter::rewrite_array_elements(js::ArrayExpression& array) {
  for (js::Node* element : array.elements) {
    // A hole, as in `["a", , "b"]`, is a null element, so the null test must stand before the read
    // of `kind`.
    if (element != nullptr && element->kind != NodeKind::SpreadElement) rewrite_class_expression(element);
  }
}

void ClassNameRewriter::rewrite_each_argument(js::CallExpression& call) {
  for (js::Node* argument : call.arguments) {
    if (argument->kind != NodeKind::SpreadElement) rewrite_class_expression(argument);
  }
}

// For `["a", x].join(" ")` the names are in the callee's array, and the separator is left alone.
// For other calls the callee is not checked, so in `f("a", g("b"))` both strings are mapped.
void ClassNameRewriter::rewrite_call_arguments(js::CallExpression& call) {
  if (js::ArrayExpression* array = joined_array(call)) {
    rewrite_array_elements(*array);
  } else {
    rewrite_each_argument(call);
  }
}

// In `{ "b c": on }` the key holds the class names and the value is a condition, so values are not
// visited. With b -> b_1 the key becomes "b_1 c". Identifier keys stay as they are.
void ClassNameRewriter::rewrite_object_keys(js::ObjectExpression& object) {
  for (js::Node* entry : object.properties) {
    if (entry->kind != NodeKind::Property) continue;
    js::Node* key = entry->as<js::Property>()->key;
    if (key->kind == NodeKind::StringLiteral) rewrite_class_string(*key->as<js::StringLiteral>());
  }
}

void ClassNameRewriter::rewrite_class_expression(js::Node* expression) {
  // Beyond the depth limit the subtree keeps its names, which bounds the use of the stack. The
  // cases of `rewrite_by_kind` return early, but they return to this method, so each increment is
  // matched by its decrement.
  if (expression == nullptr || expression_depth_ >= js::kMaxVisitDepth) return;
  ++expression_depth_;
  rewrite_by_kind(expression);
  --expression_depth_;
}

void ClassNameRewriter::rewrite_by_kind(js::Node* expression) {
  switch (expression->kind) {
    case NodeKind::StringLiteral:
      rewrite_class_string(*expression->as<js::StringLiteral>());
      return;
    case NodeKind::TemplateLiteral:
      rewrite_class_template(*expression->as<js::TemplateLiteral>());
      return;
    case NodeKind::IdentifierReference:
      record_class_identifier(*expression->as<js::IdentifierReference>());
      return;
    case NodeKind::ArrayExpression:
      rewrite_array_elements(*expression->as<js::ArrayExpression>());
      return;
    case NodeKind::BinaryExpression: {
      auto& binary = *expression->as<js::BinaryExpression>();
      // Of the binary operators, `+` is the one that can build a string. A chain a + b + c is
      // nested on the left, as (a + b) + c, so each further operand adds a level of depth.
      if (binary.op != js::BinaryOperator::Addition) return;
      rewrite_class_expression(binary.left);
      rewrite_class_expression(binary.right);
      return;
    }
    case NodeKind::ConditionalExpression: {
      auto& conditional = *expression->as<js::ConditionalExpression>();
      // The test chooses a branch but is not itself the class value: in `k === "a" ? "b" : "c"`
      // the "a" must stay, or the comparison would change its meaning.
      rewrite_class_expression(conditional.consequent);
      rewrite_class_expression(conditional.alternate);
      return;
    }
    case NodeKind::LogicalExpression: {
      // `a && "x"` yields "x" or a falsy value: only the right side can name classes.
      auto& logical = *expression->as<js::LogicalExpression>();
      // With the other logical operators the left value can itself be the result, so both sides
      // are visited.
      if (logical.op != js::LogicalOperator::And) rewrite_class_expression(logical.left);
      rewrite_class_expression(logical.right);
      return;
    }
    case NodeKind::CallExpression:
      rewrite_call_arguments(*expression->as<js::CallExpression>());
      return;
    case NodeKind::ObjectExpression:
      rewrite_object_keys(*expression->as<js::ObjectExpression>());
      return;
    default:
      return;
  }
}

bool is_class_name_site(const RewriteContext& context, const js::Node& node) {
  if (node.kind == NodeKind::JSXAttribute) {
    const auto& attribute = *node.as<js::JSXAttribute>();
    // An attribute without a value, as in `<div className />`, is refused here, which is why
    // `rewrite_site` may use the value without a null test.
    return attribute.value != nullptr && attribute.name->kind == NodeKind::JSXIdentifier &&
           context.class_attributes.matches(attribute.name->as<js::JSXIdentifier>()->name);
  }
  if (node.kind != NodeKind::CallExpression) return false;
  const js::Node* callee = node.as<js::CallExpression>()->callee;
  if (callee->kind != NodeKind::IdentifierReference) return false;
  const auto* name = callee->as<js::IdentifierReference>();
  return names_client_binding(context.scope, context.scope.resolve(name), name->name,
                              context.class_helper_symbols);
}

void ClassNameRewriter::rewrite_site(js::Node& site) {
  // A site's callee is a plain name, so the `[...].join(" ")` form cannot occur at this level and
  // the arguments are taken directly.
  if (site.kind == NodeKind::CallExpression) return rewrite_each_argument(*site.as<js::CallExpression>());
  js::Node* value = site.as<js::JSXAttribute>()->value;
  if (value->kind == NodeKind::StringLiteral) {
    rewrite_class_string(*value->as<js::StringLiteral>());
  } else if (value->kind == NodeKind::JSXExpressionContainer) {
    js::Node* expression = value->as<js::JSXExpressionContainer>()->expression;
    if (expression->kind != NodeKind::JSXEmptyExpression) rewrite_class_expression(expression);
  }
}

}  // namespace vantle
