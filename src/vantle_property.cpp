/*
 * Collects the CSS that assignments such as `X.vantle = ...` give to components, and puts a marker
 * string in the place of each assignment. The collector's `components` map links a binding to its
 * component's key, a source offset. The register functions add to that map and
 * `collect_vantle_property` looks the assigned object up in it, so a component has to be
 * registered before its assignment is met; otherwise the assignment stays in the tree as it is.
 */
#include "src/vantle_property.h"

#include "src/object_to_css.h"
#include "src/template_text.h"

namespace vantle {
namespace {

using js::NodeKind;

// Registering a symbol again replaces its key, so the latest registration counts.
void register_binding(VantlePropertyCollector& collector, const js::BindingIdentifier* id, ComponentKey key) {
  if (const auto symbol = collector.scope.symbol_of(id)) collector.components[*symbol] = key;
}

// The CSS text of the assigned value; every kind not listed gives the empty text.
std::string assigned_css(const js::Node* value) {
  std::string css;
  switch (value->kind) {
    case NodeKind::StringLiteral:
      css = value->as<js::StringLiteral>()->value;
      break;
    case NodeKind::TemplateLiteral:
      append_template_raws(css, *value->as<js::TemplateLiteral>());
      break;
    case NodeKind::TaggedTemplateExpression:
      // The tag is not checked: any tagged template gives its text, as a plain template does.
      append_template_raws(css, *value->as<js::TaggedTemplateExpression>()->quasi);
      break;
    case NodeKind::CallExpression: {
      // `vantle({...})`, recognised by the callee's name alone.
      const auto& call = *value->as<js::CallExpression>();
      const bool named_vantle = call.callee->kind == NodeKind::IdentifierReference &&
                                call.callee->as<js::IdentifierReference>()->name == "vantle";
      // A call of another name, or one whose first argument is not an object literal, leaves `css`
      // empty. Further arguments are ignored.
      if (named_vantle && !call.arguments.empty() && call.arguments[0]->kind == NodeKind::ObjectExpression) {
        css = object_to_css(*call.arguments[0]->as<js::ObjectExpression>());
      }
      break;
    }
    default:
      break;
  }
  return css;
}

}  // namespace

std::optional<ComponentKey> lookup_component(
    const std::unordered_map<js::SymbolIndex, ComponentKey>& components, js::SymbolIndex symbol) {
  const auto found = components.find(symbol);
  if (found == components.end()) return std::nullopt;
  return found->second;
}

// For `memo(forwardRef((props) => ...))` the search enters both calls and gives the start of the
// arrow function. A plain name, as in `memo(X)`, is not followed and gives no result. The callee
// is not searched.
std::optional<js::SourceOffset> find_component_function(const js::Node* expression) {
  switch (expression->kind) {
    case NodeKind::ArrowFunctionExpression:
    case NodeKind::FunctionExpression:
      return expression->start;
    case NodeKind::CallExpression:
      for (const js::Node* argument : expression->as<js::CallExpression>()->arguments) {
        if (const auto start = find_component_function(argument)) return start;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void register_class_expression(VantlePropertyCollector& collector, const js::Class& class_node) {
  if (class_node.id != nullptr) register_binding(collector, class_node.id, class_node.start);
}

void register_function_expression(VantlePropertyCollector& collector, const js::Function& function) {
  if (function.id != nullptr) register_binding(collector, function.id, function.start);
}

// The slot is changed only after every test has passed, so an unrecognised expression is left
// untouched.
void collect_vantle_property(VantlePropertyCollector& collector, js::Node*& slot) {
  if (slot->kind != NodeKind::AssignmentExpression) return;
  const auto& assignment = *slot->as<js::AssignmentExpression>();
  if (assignment.left->kind != NodeKind::MemberExpression) return;
  const auto& target = *assignment.left->as<js::MemberExpression>();
  // The computed form `X["vantle"]` is not recognised, nor is a longer path such as `a.X.vantle`,
  // whose object is no plain identifier.
  if (target.computed || target.object->kind != NodeKind::IdentifierReference ||
      target.property->kind != NodeKind::IdentifierName) {
    return;
  }
  const auto symbol = collector.scope.resolve(target.object->as<js::IdentifierReference>());
  if (!symbol) return;
  const auto key = lookup_component(collector.components, *symbol);
  if (!key) return;
  const std::string_view property = target.property->as<js::IdentifierName>()->name;
  if (property != "vantle" && property != "globalVantle") return;

  // Scoped and global styles have separate maps, so a component can have one of each. A second
  // assignment of the same property replaces the first. A value without readable CSS is still
  // recorded, with empty text, and its assignment is still replaced.
  const bool is_global = property == "globalVantle";
  (is_global ? collector.global_styles : collector.local_styles)[*key] = {assigned_css(assignment.right),
                                                                          is_global};

  // The marker takes over the assignment's start and end, so the slot still covers the same source
  // range.
  auto* marker = collector.arena.make<js::StringLiteral>(NodeKind::StringLiteral, slot->start, slot->end);
  marker->value = collector.arena.copy(kMarkerLiteral);
  // `slot` is a reference to the pointer that holds the assignment, so this changes the tree
  // itself.
  slot = marker;
}

}  // namespace vantle
