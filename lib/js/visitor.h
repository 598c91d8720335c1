#pragma once
// The generic depth-first traversal of the syntax tree.
//
// A pass `P` derives from `Visitor<P>` and declares (public, same signature) the visits it cares about.
// Every node struct `T` of ast.h has a pair of members:
//
//   void visit_<t>(T& node);   // the hook: by default it calls walk_<t>(node)
//   void walk_<t>(T& node);    // the default walk: the node's children, in source order
//
// The walk calls the hooks through the pass's own type, so a hook is an ordinary member function that the
// compiler can inline: no virtual call per node. A hook does its work first and then calls `walk_<t>` to
// descend (or leaves it out to skip the subtree, or does work after it as well). A hook declared with
// another signature is not called (the default one is): keep the signatures exact. Structs that serve
// several kinds get one pair: `visit_function` sees function declarations, function expressions, method
// values and default-exported functions (test `node.kind`); `visit_class` sees class declarations,
// expressions and default-exported classes. The names are in the list VANTLE_JS_VISIT_TYPES below.
//
// Expression slots. Wherever the grammar places an expression (statement expressions, `return`, `throw`,
// `export default <expr>`, loop parts, the right side of `for-in/of`, `switch` tests, operands, callees,
// arguments and spread arguments, array elements, spread elements of object literals, property values
// (an object method's function too), computed keys and the literal keys of object and class members
// (not identifier keys, not the `Property` node itself), template and tagged-template parts, default values
// in patterns, initialisers of variables, fields and accessors, decorators, superclasses, enum initialisers,
// the operand of TypeScript assertions, non-empty JSX expression containers, JSX spread children and
// attributes, and the body expression of an arrow, which stands in an expression statement), the walk calls
//
//   void visit_expression(Node*& slot);
//
// before anything else. The hook may store another expression in `slot`; the walk then descends into
// whatever the slot holds afterwards. A JSX element or fragment that is a child of another JSX element or
// fragment, or the unbraced value of an attribute, is not in an expression slot: it goes straight to
// `visit_jsx_element` / `visit_jsx_fragment`. A JSX element in expression position goes through
// `visit_expression` first (the place to edit its `children` list, an arena vector: `retain`, `erase`).
//
// Assignment targets and binding patterns are walked as patterns; an expression inside one (a member
// target, a default value) goes through the slot as above. Types are walked through their visits, without
// the expression hook, except for the expressions inside them (computed member keys, `import()` options).
//
// Hook points of interest to a transform:
//   visit_expression            every expression slot (may replace the expression)
//   visit_function              function declarations/expressions, methods' values, `export default
//                               function`; `body` is nullptr for overloads and ambient declarations. A
//                               class method's value comes here directly, not through visit_expression
//   visit_arrow_function        arrows; `body->statements` holds one ExpressionStatement when `expression`
//   visit_class                 class declarations/expressions, `export default class`; members in
//                               `body->body`
//   visit_variable_declaration  statements, exported declarations, `for` initialisers, `for-in/of` left
//   visit_import_declaration    import declarations
//   visit_jsx_element / visit_jsx_fragment / visit_jsx_attribute / visit_call_expression
//
// Entry points: `visit_node(program)` (or `visit_program`), `walk_statement`, `walk_expression`, or any
// `visit_<t>` on a node.
//
// Depth: every visit counts one level of recursion on the calling thread (shared by nested visitors, such
// as a collector started from a hook). Beyond `kMaxVisitDepth` levels the subtree is skipped and
// `depth_exceeded()` becomes true for the visitor that met the limit, as it does when the thread's stack is
// nearly used up (util::stack_nearly_exhausted) before that. A level costs about 100 bytes of stack (a few
// hundred under the sanitizers).

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "lib/js/ast.h"

namespace vantle::js {

// X(struct, snake_name)
#define VANTLE_JS_VISIT_TYPES(X)                                   \
  X(Program, program)                                              \
  X(Directive, directive)                                          \
  X(ExpressionStatement, expression_statement)                     \
  X(BlockStatement, block_statement)                               \
  X(EmptyStatement, empty_statement)                               \
  X(DebuggerStatement, debugger_statement)                         \
  X(WithStatement, with_statement)                                 \
  X(ReturnStatement, return_statement)                             \
  X(LabeledStatement, labeled_statement)                           \
  X(BreakStatement, break_statement)                               \
  X(ContinueStatement, continue_statement)                         \
  X(IfStatement, if_statement)                                     \
  X(SwitchStatement, switch_statement)                             \
  X(SwitchCase, switch_case)                                       \
  X(ThrowStatement, throw_statement)                               \
  X(TryStatement, try_statement)                                   \
  X(CatchClause, catch_clause)                                     \
  X(WhileStatement, while_statement)                               \
  X(DoWhileStatement, do_while_statement)                          \
  X(ForStatement, for_statement)                                   \
  X(ForInStatement, for_in_statement)                              \
  X(ForOfStatement, for_of_statement)                              \
  X(VariableDeclaration, variable_declaration)                     \
  X(VariableDeclarator, variable_declarator)                       \
  X(Function, function)                                            \
  X(ArrowFunctionExpression, arrow_function)                       \
  X(FunctionBody, function_body)                                   \
  X(FormalParameter, formal_parameter)                             \
  X(Class, class)                                                  \
  X(ClassBody, class_body)                                         \
  X(MethodDefinition, method_definition)                           \
  X(PropertyDefinition, property_definition)                       \
  X(StaticBlock, static_block)                                     \
  X(Decorator, decorator)                                          \
  X(ImportDeclaration, import_declaration)                         \
  X(ImportSpecifier, import_specifier)                             \
  X(ImportDefaultSpecifier, import_default_specifier)              \
  X(ImportNamespaceSpecifier, import_namespace_specifier)          \
  X(ImportAttribute, import_attribute)                             \
  X(ExportNamedDeclaration, export_named_declaration)              \
  X(ExportDefaultDeclaration, export_default_declaration)          \
  X(ExportAllDeclaration, export_all_declaration)                  \
  X(ExportSpecifier, export_specifier)                             \
  X(IdentifierReference, identifier_reference)                     \
  X(BindingIdentifier, binding_identifier)                         \
  X(IdentifierName, identifier_name)                               \
  X(PrivateIdentifier, private_identifier)                         \
  X(StringLiteral, string_literal)                                 \
  X(NumericLiteral, numeric_literal)                               \
  X(BigIntLiteral, bigint_literal)                                 \
  X(BooleanLiteral, boolean_literal)                               \
  X(NullLiteral, null_literal)                                     \
  X(RegExpLiteral, regexp_literal)                                 \
  X(TemplateLiteral, template_literal)                             \
  X(TemplateElement, template_element)                             \
  X(ThisExpression, this_expression)                               \
  X(Super, super)                                                  \
  X(ArrayExpression, array_expression)                             \
  X(ObjectExpression, object_expression)                           \
  X(Property, property)                                            \
  X(SpreadElement, spread_element)                                 \
  X(UnaryExpression, unary_expression)                             \
  X(UpdateExpression, update_expression)                           \
  X(BinaryExpression, binary_expression)                           \
  X(LogicalExpression, logical_expression)                         \
  X(AssignmentExpression, assignment_expression)                   \
  X(ConditionalExpression, conditional_expression)                 \
  X(SequenceExpression, sequence_expression)                       \
  X(MemberExpression, member_expression)                           \
  X(CallExpression, call_expression)                               \
  X(NewExpression, new_expression)                                 \
  X(ChainExpression, chain_expression)                             \
  X(TaggedTemplateExpression, tagged_template_expression)          \
  X(YieldExpression, yield_expression)                             \
  X(AwaitExpression, await_expression)                             \
  X(MetaProperty, meta_property)                                   \
  X(ImportExpression, import_expression)                           \
  X(ParenthesizedExpression, parenthesized_expression)             \
  X(ObjectPattern, object_pattern)                                 \
  X(ArrayPattern, array_pattern)                                   \
  X(AssignmentPattern, assignment_pattern)                         \
  X(RestElement, rest_element)                                     \
  X(JSXElement, jsx_element)                                       \
  X(JSXOpeningElement, jsx_opening_element)                        \
  X(JSXClosingElement, jsx_closing_element)                        \
  X(JSXFragment, jsx_fragment)                                     \
  X(JSXIdentifier, jsx_identifier)                                 \
  X(JSXNamespacedName, jsx_namespaced_name)                        \
  X(JSXMemberExpression, jsx_member_expression)                    \
  X(JSXAttribute, jsx_attribute)                                   \
  X(JSXSpreadAttribute, jsx_spread_attribute)                      \
  X(JSXExpressionContainer, jsx_expression_container)              \
  X(JSXEmptyExpression, jsx_empty_expression)                      \
  X(JSXText, jsx_text)                                             \
  X(JSXSpreadChild, jsx_spread_child)                              \
  X(TSAsExpression, ts_as_expression)                              \
  X(TSTypeAssertion, ts_type_assertion)                            \
  X(TSNonNullExpression, ts_non_null_expression)                   \
  X(TSInstantiationExpression, ts_instantiation_expression)        \
  X(TSTypeAnnotation, ts_type_annotation)                          \
  X(TSKeywordType, ts_keyword_type)                                \
  X(TSTypeReference, ts_type_reference)                            \
  X(TSQualifiedName, ts_qualified_name)                            \
  X(TSTypeParameterDeclaration, ts_type_parameter_declaration)     \
  X(TSTypeParameter, ts_type_parameter)                            \
  X(TSTypeParameterInstantiation, ts_type_parameter_instantiation) \
  X(TSArrayType, ts_array_type)                                    \
  X(TSTupleType, ts_tuple_type)                                    \
  X(TSNamedTupleMember, ts_named_tuple_member)                     \
  X(TSOptionalType, ts_optional_type)                              \
  X(TSRestType, ts_rest_type)                                      \
  X(TSUnionType, ts_union_type)                                    \
  X(TSIntersectionType, ts_intersection_type)                      \
  X(TSFunctionType, ts_function_type)                              \
  X(TSTypeLiteral, ts_type_literal)                                \
  X(TSPropertySignature, ts_property_signature)                    \
  X(TSMethodSignature, ts_method_signature)                        \
  X(TSCallSignatureDeclaration, ts_call_signature)                 \
  X(TSIndexSignature, ts_index_signature)                          \
  X(TSTypeOperator, ts_type_operator)                              \
  X(TSIndexedAccessType, ts_indexed_access_type)                   \
  X(TSConditionalType, ts_conditional_type)                        \
  X(TSInferType, ts_infer_type)                                    \
  X(TSParenthesizedType, ts_parenthesized_type)                    \
  X(TSMappedType, ts_mapped_type)                                  \
  X(TSLiteralType, ts_literal_type)                                \
  X(TSTemplateLiteralType, ts_template_literal_type)               \
  X(TSTypeQuery, ts_type_query)                                    \
  X(TSImportType, ts_import_type)                                  \
  X(TSTypePredicate, ts_type_predicate)                            \
  X(TSThisParameter, ts_this_parameter)                            \
  X(TSTypeAliasDeclaration, ts_type_alias_declaration)             \
  X(TSInterfaceDeclaration, ts_interface_declaration)              \
  X(TSInterfaceBody, ts_interface_body)                            \
  X(TSHeritage, ts_heritage)                                       \
  X(TSEnumDeclaration, ts_enum_declaration)                        \
  X(TSEnumMember, ts_enum_member)                                  \
  X(TSModuleDeclaration, ts_module_declaration)                    \
  X(TSModuleBlock, ts_module_block)                                \
  X(TSImportEqualsDeclaration, ts_import_equals_declaration)       \
  X(TSExternalModuleReference, ts_external_module_reference)       \
  X(TSExportAssignment, ts_export_assignment)                      \
  X(TSNamespaceExportDeclaration, ts_namespace_export_declaration)

namespace visitor_detail {

// The node structs without children: their default walk does nothing.
template <class T>
inline constexpr bool is_leaf = false;
#define VANTLE_JS_LEAF(T) \
  template <>             \
  inline constexpr bool is_leaf<T> = true;
VANTLE_JS_LEAF(EmptyStatement)
VANTLE_JS_LEAF(DebuggerStatement)
VANTLE_JS_LEAF(IdentifierReference)
VANTLE_JS_LEAF(BindingIdentifier)
VANTLE_JS_LEAF(IdentifierName)
VANTLE_JS_LEAF(PrivateIdentifier)
VANTLE_JS_LEAF(StringLiteral)
VANTLE_JS_LEAF(NumericLiteral)
VANTLE_JS_LEAF(BigIntLiteral)
VANTLE_JS_LEAF(BooleanLiteral)
VANTLE_JS_LEAF(NullLiteral)
VANTLE_JS_LEAF(RegExpLiteral)
VANTLE_JS_LEAF(TemplateElement)
VANTLE_JS_LEAF(ThisExpression)
VANTLE_JS_LEAF(Super)
VANTLE_JS_LEAF(JSXIdentifier)
VANTLE_JS_LEAF(JSXEmptyExpression)
VANTLE_JS_LEAF(JSXText)
VANTLE_JS_LEAF(TSKeywordType)
#undef VANTLE_JS_LEAF

}  // namespace visitor_detail

// The address sanitizer gives every local of every hook inlined into the walk's dispatch its own guarded
// stack slot, which made one level cost kilobytes: there each hook keeps a frame of its own.
#if defined(__SANITIZE_ADDRESS__)
#define VANTLE_JS_HOOK_OUT_OF_LINE [[gnu::noinline]]
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTLE_JS_HOOK_OUT_OF_LINE [[gnu::noinline]]
#endif
#endif
#ifndef VANTLE_JS_HOOK_OUT_OF_LINE
#define VANTLE_JS_HOOK_OUT_OF_LINE
#endif

// Levels of recursion allowed on one thread, across all visitors running on it.
inline constexpr std::uint32_t kMaxVisitDepth = 10000;

// This thread's count of the levels entered by all visitors.
std::uint32_t& thread_visit_depth();

template <class Pass>
class Visitor {
 public:
  Visitor() : depth_(&thread_visit_depth()) {}

  // One statement or declaration (nullptr is ignored).
  void walk_statement(Node* statement) { visit_node(statement); }
  // One expression slot: `visit_expression(slot)`, then the node the slot holds afterwards.
  void walk_expression(Node*& slot) {
    if (slot == nullptr) return;
    pass().visit_expression(slot);
    visit_node(slot);
  }
  // Any node, through its visit (nullptr is ignored). Not an expression slot.
  void visit_node(Node* node) {
    if (node == nullptr) return;
    // A leaf whose hook the pass keeps costs only its depth check, not a call.
    static constexpr auto kSkipped = skipped_kinds();
    if (kSkipped[static_cast<std::size_t>(node->kind)]) {
      if (*depth_ >= kMaxVisitDepth) depth_exceeded_ = true;
      return;
    }
    enter(*node);
  }
  void visit_node(Node& node) { visit_node(&node); }

  // The expression hook; the default does nothing.
  void visit_expression(Node*& /*slot*/) {}

  bool depth_exceeded() const { return depth_exceeded_; }

#define VANTLE_JS_VISIT_DECLARE(T, name) \
  void visit_##name(T& node) {           \
    walk_##name(node);                   \
  }                                      \
  void walk_##name(T& node);
  VANTLE_JS_VISIT_TYPES(VANTLE_JS_VISIT_DECLARE)
#undef VANTLE_JS_VISIT_DECLARE

 protected:
  // Helpers for hooks that re-implement part of a walk.
  void walk_optional_expression(Node*& slot) {
    if (slot != nullptr) walk_expression(slot);
  }
  // A binding pattern or assignment target; expressions in it go through their slots.
  void walk_pattern(Node*& slot);
  // A property or member key: computed keys and literal keys are expression slots.
  void walk_key(Node*& key, bool computed);
  template <class T>
  void visit_all(NodeList<T>& list) {
    for (T* item : list) visit_node(item);
  }
  void walk_expressions(NodeList<Node>& list) {
    for (std::uint32_t i = 0; i < list.size(); ++i) walk_expression(list[i]);
  }
  void walk_statements(NodeList<Node>& list) {
    for (std::uint32_t i = 0; i < list.size(); ++i) walk_statement(list[i]);
  }

 private:
  Pass& pass() {
    return static_cast<Pass&>(*this);
  }
  // The pass's hook for a node's struct.
#define VANTLE_JS_DISPATCH_TO(T, name)                \
  VANTLE_JS_HOOK_OUT_OF_LINE void dispatch(T& node) { \
    pass().visit_##name(node);                        \
  }
  VANTLE_JS_VISIT_TYPES(VANTLE_JS_DISPATCH_TO)
#undef VANTLE_JS_DISPATCH_TO
  void walk_for_each(Node*& left, Node*& right, Node* body);  // `for-in` and `for-of`
  // One level down, through the hook of the node's struct.
  void enter(Node& node);
  // Per node kind: whether a visit does nothing for this pass.
  static constexpr auto skipped_kinds();
#define VANTLE_JS_SKIPS(T, name)                                                 \
  static constexpr bool skips(const T*) {                                        \
    return visitor_detail::is_leaf<T> &&                                         \
           std::is_same_v<decltype(&Pass::visit_##name), void (Visitor::*)(T&)>; \
  }
  VANTLE_JS_VISIT_TYPES(VANTLE_JS_SKIPS)
#undef VANTLE_JS_SKIPS

  bool depth_exceeded_ = false;
  // This thread's shared depth counter, looked up once per visitor rather than on every node.
  std::uint32_t* depth_;
};

}  // namespace vantle::js

#include "lib/js/visitor_walks.h"  // IWYU pragma: export
