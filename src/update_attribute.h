#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/js/ast.h"
#include "lib/js/scope.h"
#include "lib/js/visitor.h"
#include "lib/util/arena.h"
#include "src/class_attribute.h"
#include "src/parse_css.h"
#include "src/style_piece.h"

namespace vantle {

// An identifier used as a class value: the binding it leads to (aliases followed) and the rewriter's key.
struct ClassReference {
  js::SymbolIndex symbol;
  ComponentKey key;
};

// The call's state that every rewriter reads and none changes.
struct RewriteContext {
  const js::ScopeAnalysis& scope;
  util::Arena& arena;
  const std::unordered_map<js::SymbolIndex, js::SymbolIndex>& aliases;
  const std::vector<js::SymbolIndex>& class_helper_symbols;
  const ClassAttributeMatcher& class_attributes;
};

// A place whose class names a rewriter replaces: a class attribute that has a value (a JSXAttribute), or
// a call of one of the client package's class-name helpers (a CallExpression).
bool is_class_name_site(const RewriteContext& context, const js::Node& node);

// Replaces local class names by generated ones at class-name sites, and records the identifiers used as
// class values.
class ClassNameRewriter {
 public:
  ClassNameRewriter(const RewriteContext& context, const ClassNameMap& class_names, ComponentKey key,
                    std::vector<ClassReference>& class_references)
      : context_(context), class_names_(class_names), key_(key), class_references_(class_references) {}

  // Rewrites a node that `is_class_name_site` accepts: the attribute's value, or each of the call's
  // arguments.
  void rewrite_site(js::Node& site);

  // The expression rule: rewrites what a class value can hold; `expression` may be null.
  void rewrite_class_expression(js::Node* expression);

 private:
  void rewrite_by_kind(js::Node* expression);
  void rewrite_class_string(js::StringLiteral& literal);
  void rewrite_class_template(js::TemplateLiteral& template_literal);
  void record_class_identifier(const js::IdentifierReference& identifier);
  void rewrite_array_elements(js::ArrayExpression& array);
  void rewrite_call_arguments(js::CallExpression& call);
  void rewrite_object_keys(js::ObjectExpression& object);
  void rewrite_each_argument(js::CallExpression& call);
  js::SymbolIndex resolve_symbol_alias(js::SymbolIndex symbol) const;

  const RewriteContext& context_;
  const ClassNameMap& class_names_;
  ComponentKey key_;
  std::vector<ClassReference>& class_references_;
  // Nesting of the expression rule: operator chains such as a + b + ... carry no brackets, so the
  // parser does not bound their depth.
  uint32_t expression_depth_ = 0;
};

// Replaces every space-separated piece of `text` that is a local class name by its generated name;
// the spaces stay where they are.
std::string map_class_names(std::string_view text, const ClassNameMap& class_names);

}  // namespace vantle
