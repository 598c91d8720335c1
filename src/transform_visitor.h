#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lib/js/ast.h"
#include "lib/js/scope.h"
#include "lib/js/visitor.h"
#include "lib/util/arena.h"
#include "src/parse_css.h"
#include "src/style_piece.h"
#include "src/update_attribute.h"
#include "src/vantle_property.h"

namespace vantle {

// The state of one transform call. One walk over the program collects imports, components, aliases and
// styles, and notes per function body the nodes that the later steps act on: Style elements, class-name
// sites, JSX children lists that may hold Style elements, variable declarations. `finish_walk` gives
// each component its Style elements; once the styles are compiled, `rewrite` removes the Style elements
// and rewrites class names body by body, outer bodies first, then the initialisers of the variables
// used as class values. That is the order of a walk per body, without walking a nested function once
// more for each body around it, nor the program a second time.
class TransformVisitor : public js::Visitor<TransformVisitor> {
 public:
  // `class_name_list` is the call's option, absent when not given.
  TransformVisitor(const js::ScopeAnalysis& scope, util::Arena& arena,
                   const std::optional<std::vector<std::string>>& class_name_list);
  // Gives the storage of the work lists back to the thread for the next call.
  ~TransformVisitor();
  TransformVisitor(const TransformVisitor&) = delete;
  TransformVisitor& operator=(const TransformVisitor&) = delete;

  // After the walk over the top-level statements: fills `component_styles`.
  void finish_walk();
  // After `class_name_maps` is filled: removes the Style elements and rewrites the class names.
  void rewrite();

  void visit_expression(js::Node*& slot);
  void visit_function(js::Function& function);
  void visit_arrow_function(js::ArrowFunctionExpression& arrow);
  void visit_function_body(js::FunctionBody& body);
  void visit_class(js::Class& class_node);
  void visit_variable_declaration(js::VariableDeclaration& declaration);
  void visit_import_declaration(js::ImportDeclaration& declaration);
  void visit_jsx_element(js::JSXElement& element);
  void visit_jsx_attribute(js::JSXAttribute& attribute);
  void visit_call_expression(js::CallExpression& call);

  // Whether the walk skipped a subtree nested beyond the depth limit.
  bool too_deep() const { return depth_exceeded(); }

  // Filled by the walk and `finish_walk`.
  VantlePropertyCollector properties;
  ComponentStyles component_styles;
  // Filled between `finish_walk` and `rewrite`.
  std::unordered_map<ComponentKey, ClassNameMap> class_name_maps;

 private:
  // A range of one of the lists of noted nodes.
  struct NoteRange {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
  };
  // A function body met by the walk, with the nodes noted in it (those of nested functions included).
  struct WalkedBody {
    ComponentKey key;
    const js::FunctionBody* body;
    std::optional<ComponentKey> enclosing_class;
    std::uint32_t style_symbol_count;  // the Style imports met before the function
    NoteRange elements;                // in element_notes_
    NoteRange sites;                   // in site_notes_
  };
  // The Style elements of a function body: their starts and pieces, in document order.
  struct StyleElements {
    std::vector<js::SourceOffset> starts;
    std::vector<StylePiece> pieces;
  };

  void check_style_import(const js::ImportDeclaration& declaration);
  template <class Walk>
  void walk_function_with_body(ComponentKey function_start, const js::FunctionBody* body, Walk walk);
  StyleElements style_elements(const WalkedBody& body) const;
  void remove_style_elements_from_tree();
  // Whether an offset lies in a removed Style element.
  bool is_removed(js::SourceOffset offset) const;
  void rewrite_class_names();
  void record_aliases(const js::VariableDeclaration& declaration);
  void register_declarators(const js::VariableDeclaration& declaration);
  void rewrite_initialisers(js::VariableDeclaration& declaration,
                            const std::unordered_map<js::SymbolIndex, ClassReference>& first_references);
  // The class-name map of a function: its class's map when it lies in a class, else its own.
  const ClassNameMap* lookup_component_classes(ComponentKey key) const;

  const js::ScopeAnalysis& scope_;
  std::shared_ptr<const ClassAttributeMatcher> class_attributes_;
  std::optional<ComponentKey> current_class_;
  std::vector<js::SymbolIndex> style_symbols_;
  std::vector<js::SymbolIndex> class_helper_symbols_;
  std::unordered_map<js::SymbolIndex, js::SymbolIndex> aliases_;
  std::unordered_map<ComponentKey, ComponentKey> enclosing_classes_;
  std::unordered_set<js::SourceOffset> style_tag_starts_;
  std::vector<ClassReference> class_references_;
  RewriteContext rewrite_context_;

  // The walk's notes, in walk order.
  std::vector<WalkedBody> walked_bodies_;
  std::vector<std::uint32_t> open_bodies_;      // indices into walked_bodies_ of the functions being walked
  std::vector<js::JSXElement*> element_notes_;  // elements whose name may name Style
  std::vector<js::Node*> site_notes_;           // class attributes, and calls of a plain name
  // The children lists of JSX elements and fragments in expression positions, where Style elements are
  // removed from.
  std::vector<js::NodeList<js::Node>*> children_notes_;
  std::vector<js::VariableDeclaration*> declaration_notes_;
  // Above zero inside a style property's assignment, which the walk replaces: a walk of a body around
  // it, made before the replacement, would have met its Style elements; nothing else there counts.
  std::uint32_t replaced_depth_ = 0;
  // The removed Style elements: start -> end.
  std::map<js::SourceOffset, js::SourceOffset> removed_ranges_;
};

}  // namespace vantle

// The walk is compiled once, with the hooks, in transform_visitor.cpp.
extern template class vantle::js::Visitor<vantle::TransformVisitor>;
