#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
// imports, components, aliases and styles; the second removes `Style` elements and finds the class-name
// sites of every function body, which `rewrite_class_names` then rewrites, followed by the initialisers
// of the variables used as class values.
class TransformVisitor : public js::Visitor {
 public:
  // `class_name_list` is the call's option, absent when not given.
  TransformVisitor(const js::ScopeAnalysis& scope, util::Arena& arena,
                   const std::optional<std::vector<std::string>>& class_name_list);

  // Sets the mode for the next walk over the top-level statements.
  void start_pass(VisitMode mode);

  void visit_expression(js::Node*& slot) override;
  void visit_function(js::Function& function) override;
  void visit_arrow_function(js::ArrowFunctionExpression& arrow) override;
  void visit_class(js::Class& class_node) override;
  void visit_variable_declaration(js::VariableDeclaration& declaration) override;
  void visit_import_declaration(js::ImportDeclaration& declaration) override;
  void visit_function_body(js::FunctionBody& body) override;
  void visit_jsx_attribute(js::JSXAttribute& attribute) override;
  void visit_call_expression(js::CallExpression& call) override;

  // After the second walk: rewrites the sites of each function body with its component's class names,
  // outer functions first, then the initialisers of the variables that the sites use as class values.
  void rewrite_class_names();

  // Whether a walk, this one or one started from a hook, skipped a subtree nested beyond the depth limit.
  bool too_deep() const { return depth_exceeded() || nested_walk_too_deep_; }

  // Filled by the first walk.
  VantlePropertyCollector properties;
  ComponentStyles component_styles;
  // Filled between the first and the second walk.
  std::unordered_map<ComponentKey, ClassNameMap> class_name_maps;

 private:
  void check_style_import(const js::ImportDeclaration& declaration);
  void collect_style_tags(js::NodeList<js::Node>& statements, ComponentKey function_start);
  // Walks a function in the second walk, noting which class-name sites its body holds.
  template <class Walk>
  void walk_rewritten_function(ComponentKey function_start, const js::FunctionBody* body, Walk walk);
  void record_class_name_site(js::Node& node);
  // Walks the children that are removed Style elements for their class-name sites, then removes them.
  void strip_style_elements(js::NodeList<js::Node>& children);
  void record_aliases(const js::VariableDeclaration& declaration);
  void register_declarators(const js::VariableDeclaration& declaration);
  void rewrite_initialisers(js::VariableDeclaration& declaration);
  // The class-name map of a function: its class's map when it lies in a class, else its own.
  const ClassNameMap* lookup_component_classes(ComponentKey key) const;

  // The Style elements of a function body: their starts and pieces, in document order.
  struct StyleElements {
    std::vector<js::SourceOffset> starts;
    std::vector<StylePiece> pieces;
  };
  // The body last walked for Style elements by the first walk: the source range of its statements.
  struct WalkedBody {
    js::SourceOffset begin = 0;
    js::SourceOffset end = 0;
    StyleElements elements;
  };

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
  // Each symbol's first reference in `class_references_`.
  std::unordered_map<js::SymbolIndex, ClassReference> first_references_;

  // A function body met by the second walk: its class-name sites are `sites_[first_site, end_site)`,
  // which include the sites of the functions nested in it.
  struct RewrittenBody {
    ComponentKey key;
    const js::FunctionBody* body;
    std::uint32_t first_site = 0;
    std::uint32_t end_site = 0;
  };
  // Filled by the second walk, in walk order.
  std::vector<RewrittenBody> rewritten_bodies_;
  std::vector<std::uint32_t> open_bodies_;  // indices into rewritten_bodies_ of the functions being walked
  std::vector<js::Node*> sites_;
  std::vector<js::VariableDeclaration*> declarations_;
  // Above zero while the second walk is inside a Style element it removes: the functions, declarations
  // and JSX there are gone from the tree, only their class-name sites count, for the enclosing bodies.
  std::uint32_t removed_depth_ = 0;
  RewriteContext rewrite_context_;
  WalkedBody walked_body_;
  bool nested_walk_too_deep_ = false;
};

}  // namespace vantle
