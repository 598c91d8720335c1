#pragma once

#include <cstdint>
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

enum class VisitMode : std::uint8_t { Collect = 0, StripAndRewrite = 1 };

// The state of one transform call that its two walks over the program share: the first collects
// imports, components, aliases and styles; the second removes `Style` elements and rewrites class names
// in function bodies, then the initialisers of the variables used as class values.
//
// Each walk also notes, per function body, the nodes in it that a pass acts on (Style elements in the
// first, class-name sites in the second), and `finish_pass` acts on them body by body, outer bodies
// first: that is the order of a walk per body, without walking a nested function once more for each
// body around it.
class TransformVisitor : public js::Visitor {
 public:
  // `class_name_list` is the call's option, absent when not given.
  TransformVisitor(const js::ScopeAnalysis& scope, util::Arena& arena,
                   const std::optional<std::vector<std::string>>& class_name_list);

  // Sets the mode for the next walk over the top-level statements.
  void start_pass(VisitMode mode);
  // Completes the walk's work on the bodies it noted.
  void finish_pass();

  void visit_expression(js::Node*& slot) override;
  void visit_function(js::Function& function) override;
  void visit_arrow_function(js::ArrowFunctionExpression& arrow) override;
  void visit_function_body(js::FunctionBody& body) override;
  void visit_class(js::Class& class_node) override;
  void visit_variable_declaration(js::VariableDeclaration& declaration) override;
  void visit_import_declaration(js::ImportDeclaration& declaration) override;
  void visit_jsx_element(js::JSXElement& element) override;
  void visit_jsx_attribute(js::JSXAttribute& attribute) override;
  void visit_call_expression(js::CallExpression& call) override;

  // Whether a walk skipped a subtree nested beyond the depth limit.
  bool too_deep() const { return depth_exceeded(); }

  // Filled by the first walk.
  VantlePropertyCollector properties;
  ComponentStyles component_styles;
  // Filled between the first and the second walk.
  std::unordered_map<ComponentKey, ClassNameMap> class_name_maps;

 private:
  // A function body met by the walk: the nodes noted in it are `noted_[first_noted, end_noted)`, those
  // of the functions nested in it included.
  struct WalkedBody {
    ComponentKey key;
    const js::FunctionBody* body;
    std::optional<ComponentKey> enclosing_class;
    std::uint32_t style_symbol_count;  // the Style imports met before the function
    std::uint32_t first_noted = 0;
    std::uint32_t end_noted = 0;
  };
  // The Style elements of a function body: their starts and pieces, in document order.
  struct StyleElements {
    std::vector<js::SourceOffset> starts;
    std::vector<StylePiece> pieces;
  };

  void check_style_import(const js::ImportDeclaration& declaration);
  template <class Walk>
  void walk_function_with_body(ComponentKey function_start, const js::FunctionBody* body, Walk walk);
  void note(js::Node& node) { noted_.push_back(&node); }
  // Walks a subtree that the walk takes out of the tree, for what the bodies around it note there.
  void walk_removed(js::Node* node);
  void strip_style_elements(js::NodeList<js::Node>& children);
  void assign_style_elements();
  StyleElements style_elements(const WalkedBody& body) const;
  void rewrite_class_names();
  void record_aliases(const js::VariableDeclaration& declaration);
  void register_declarators(const js::VariableDeclaration& declaration);
  void rewrite_initialisers(js::VariableDeclaration& declaration,
                            const std::unordered_map<js::SymbolIndex, ClassReference>& first_references);
  // The class-name map of a function: its class's map when it lies in a class, else its own.
  const ClassNameMap* lookup_component_classes(ComponentKey key) const;

  VisitMode mode_ = VisitMode::Collect;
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

  // The current walk's notes, in walk order: function bodies, and the nodes of interest in them (JSX
  // elements that may be Style elements in the first walk, class-name sites in the second).
  std::vector<WalkedBody> walked_bodies_;
  std::vector<std::uint32_t> open_bodies_;  // indices into walked_bodies_ of the functions being walked
  std::vector<js::Node*> noted_;
  // The second walk's variable declarations, for the initialisers of class values.
  std::vector<js::VariableDeclaration*> declarations_;
  // Above zero inside a subtree the walk takes out of the tree (a style property's assignment, a Style
  // element): a walk per body, made before the change, would have seen what it notes, and nothing else
  // there is acted on.
  std::uint32_t removed_depth_ = 0;
};

}  // namespace vantle
