#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>

#include "lib/js/ast.h"
#include "lib/js/scope.h"
#include "lib/util/arena.h"
#include "src/style_piece.h"

namespace vantle {

// What replaces a recognised style-property assignment in the tree.
inline constexpr std::string_view kMarkerLiteral = "__vantle_replacement__";

// Pieces from `X.vantle = ...` (scoped) and `X.globalVantle = ...` (unscoped) assignments to components.
struct VantlePropertyCollector {
  VantlePropertyCollector(const js::ScopeAnalysis& scope, util::Arena& arena) : scope(scope), arena(arena) {}

  PropertyStyles local_styles;
  PropertyStyles global_styles;
  std::unordered_map<js::SymbolIndex, ComponentKey> components;  // bindings that name components
  const js::ScopeAnalysis& scope;
  util::Arena& arena;
};

std::optional<ComponentKey> lookup_component(
    const std::unordered_map<js::SymbolIndex, ComponentKey>& components, js::SymbolIndex symbol);

// The start of the function an initialiser defines: an arrow or function expression itself, or the first
// one found in a call's arguments, nested calls searched depth first.
std::optional<js::SourceOffset> find_component_function(const js::Node* expression);

// Registers a class or function by its own name, when it has one, under the node's start.
void register_class_expression(VantlePropertyCollector& collector, const js::Class& class_node);
void register_function_expression(VantlePropertyCollector& collector, const js::Function& function);

// Records a style-property assignment held in `slot` and replaces it by the marker literal.
void collect_vantle_property(VantlePropertyCollector& collector, js::Node*& slot);

}  // namespace vantle
