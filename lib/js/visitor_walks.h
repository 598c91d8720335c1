/*
 * Defines the traversal that each pass instantiates. A walk hands its children to visit_node or,
 * for expressions, to walk_expression; both lead to enter, which counts a level, picks the pass's
 * hook by node kind, and so comes back to the walk of the next node when the hook descends. The
 * choice between the two calls decides whether visit_expression sees a child and may replace it.
 * The depth counter is shared by the visitors on a thread, whereas the flag for a reached limit
 * belongs to one visitor.
 */
#pragma once
// The default walk of every node struct: its children in source order. Included by visitor.h: the walks
// are compiled for each pass, with its hooks.
#include "lib/js/visitor.h"
#include "lib/util/stack_guard.h"

namespace vantle::js {

namespace visitor_detail {

// The kinds that walk_pattern visits directly. Other assignment targets, such as a member
// expression or an identifier reference, are treated as expressions and pass through their slot.
inline bool is_pattern_kind(NodeKind kind) {
  switch (kind) {
    case NodeKind::ObjectPattern:
    case NodeKind::ArrayPattern:
    case NodeKind::AssignmentPattern:
    case NodeKind::RestElement:
    case NodeKind::BindingIdentifier:
      return true;
    default:
      return false;
  }
}

// Identifier and private names are left out: as keys they are names, not values, so walk_key keeps
// them away from visit_expression.
inline bool is_literal_key(NodeKind kind) {
  return kind == NodeKind::StringLiteral || kind == NodeKind::NumericLiteral ||
         kind == NodeKind::BigIntLiteral;
}

}  // namespace visitor_detail

// Builds the table that visit_node consults, at compile time. A kind is skipped when its struct is
// a leaf and the pass has not declared its own hook: the type of &Pass::visit_x then still names
// Visitor as its class. The return type is deduced, so this body must be seen before a pass's
// visit_node is instantiated, which is why visitor.h includes this header at its end.
template <class Pass>
constexpr auto Visitor<Pass>::skipped_kinds() {
  // The list expands to 0 +1 +1 and so on, one for each kind. Kinds index the table by their enum
  // value, so these values must stay below the count.
  constexpr std::size_t kKinds = 0
#define VANTLE_JS_COUNT(kind, type) +1
      VANTLE_JS_NODE_KINDS(VANTLE_JS_COUNT)
#undef VANTLE_JS_COUNT
      ;
  std::array<bool, kKinds> skipped{};
// The null pointer only selects the overload of skips for the struct and is not dereferenced.
// Kinds that share a struct get the same answer.
#define VANTLE_JS_SKIPPED(kind, type) \
  skipped[static_cast<std::size_t>(NodeKind::kind)] = skips(static_cast<const type*>(nullptr));
  VANTLE_JS_NODE_KINDS(VANTLE_JS_SKIPPED)
#undef VANTLE_JS_SKIPPED
  return skipped;
}

// Dispatch on the node kind to the pass's hook for the node's struct.
template <class Pass>
void Visitor<Pass>::enter(Node& node) {
  // The stack is looked at on every sixteenth level past the first few hundred only: those levels take far
  // less than the room the check keeps free, even with a sanitizer build's frames, several times larger,
  // and real trees seldom reach them, so the walk of a typical file makes no check at all.
  constexpr std::uint32_t kUncheckedLevels = 256;
  // The levels already entered, so the first node of an outermost walk sees 0. The first possible
  // stack check comes at 256, the next at 272.
  std::uint32_t depth = *depth_;
  // The cheap comparisons come first, so the stack is queried only when both the level and its
  // multiple of 16 call for it.
  if (depth >= kMaxVisitDepth ||
      (depth >= kUncheckedLevels && depth % 16 == 0 && util::stack_nearly_exhausted())) {
    // Only this subtree is dropped: the walk goes on with the node's siblings, so a pass that
    // needs the whole tree must test depth_exceeded() afterwards.
    depth_exceeded_ = true;
    return;
  }
  // Counted before the hook runs, so that a visitor started inside the hook continues from this
  // level. The matching decrement after the switch relies on the hook returning normally.
  ++*depth_;
  switch (node.kind) {
#define VANTLE_JS_DISPATCH(kind, type)  \
  case NodeKind::kind:                  \
    dispatch(static_cast<type&>(node)); \
    break;
    // The cast is unchecked and relies on node.kind agreeing with the struct that was really
    // allocated. A hook that changes a node's kind must keep to kinds of the same struct.
    VANTLE_JS_NODE_KINDS(VANTLE_JS_DISPATCH)
#undef VANTLE_JS_DISPATCH
  }
  --*depth_;
}

// Sorts a target by its kind: in `[a.b, c] = d` the array pattern is visited directly, while its
// element `a.b` goes through visit_expression and may be replaced. A null slot, as for an absent
// catch parameter, is ignored.
template <class Pass>
void Visitor<Pass>::walk_pattern(Node*& slot) {
  if (slot == nullptr) return;
  if (visitor_detail::is_pattern_kind(slot->kind))
    visit_node(slot);
  else
    walk_expression(slot);
}

// `[a]: 1` and `"a": 1` offer their key to visit_expression; `a: 1` goes straight to the name's
// visit. A hook that replaces a literal key therefore has to store something that is valid as a
// key.
template <class Pass>
void Visitor<Pass>::walk_key(Node*& key, bool computed) {
  if (key == nullptr) return;
  if (computed || visitor_detail::is_literal_key(key->kind))
    walk_expression(key);
  else
    visit_node(key);
}

// Program and statements

template <class Pass>
void Visitor<Pass>::walk_program(Program& node) {
  // visit_all takes its iterators once, so a hook must not resize the list it is being called
  // from. walk_statements instead reads the size and the element anew at each step, so statements
  // appended by a hook are walked too.
  visit_all(node.directives);
  walk_statements(node.body);
}
template <class Pass>
void Visitor<Pass>::walk_directive(Directive& node) {
  visit_node(node.expression);
}
template <class Pass>
void Visitor<Pass>::walk_expression_statement(ExpressionStatement& node) {
  walk_expression(node.expression);
}
template <class Pass>
void Visitor<Pass>::walk_block_statement(BlockStatement& node) {
  walk_statements(node.body);
}
template <class Pass>
void Visitor<Pass>::walk_empty_statement(EmptyStatement&) {}
template <class Pass>
void Visitor<Pass>::walk_debugger_statement(DebuggerStatement&) {}
template <class Pass>
void Visitor<Pass>::walk_with_statement(WithStatement& node) {
  walk_expression(node.object);
  walk_statement(node.body);
}
template <class Pass>
void Visitor<Pass>::walk_return_statement(ReturnStatement& node) {
  // Null for a bare `return;`. walk_expression ignores a null slot as well, so the optional form
  // mainly marks the slots that may be empty.
  walk_optional_expression(node.argument);
}
template <class Pass>
void Visitor<Pass>::walk_labeled_statement(LabeledStatement& node) {
  visit_node(node.label);
  walk_statement(node.body);
}
template <class Pass>
void Visitor<Pass>::walk_break_statement(BreakStatement& node) {
  // Null when the statement names no label; visit_node then does nothing.
  visit_node(node.label);
}
template <class Pass>
void Visitor<Pass>::walk_continue_statement(ContinueStatement& node) {
  visit_node(node.label);
}
template <class Pass>
void Visitor<Pass>::walk_if_statement(IfStatement& node) {
  walk_expression(node.test);
  walk_statement(node.consequent);
  // Null without an `else`. In an `else if` chain each link is the alternate of the one before, so
  // a chain of 100 links goes 100 levels deep.
  walk_statement(node.alternate);
}
template <class Pass>
void Visitor<Pass>::walk_switch_statement(SwitchStatement& node) {
  walk_expression(node.discriminant);
  visit_all(node.cases);
}
template <class Pass>
void Visitor<Pass>::walk_switch_case(SwitchCase& node) {
  // Empty for `default:`, which has no test.
  walk_optional_expression(node.test);
  walk_statements(node.consequent);
}
template <class Pass>
void Visitor<Pass>::walk_throw_statement(ThrowStatement& node) {
  walk_expression(node.argument);
}
template <class Pass>
void Visitor<Pass>::walk_try_statement(TryStatement& node) {
  // Either the handler or the finalizer may be missing; the null one is passed over.
  visit_node(node.block);
  visit_node(node.handler);
  visit_node(node.finalizer);
}
template <class Pass>
void Visitor<Pass>::walk_catch_clause(CatchClause& node) {
  walk_pattern(node.param);
  visit_node(node.type_annotation);
  visit_node(node.body);
}
template <class Pass>
void Visitor<Pass>::walk_while_statement(WhileStatement& node) {
  walk_expression(node.test);
  walk_statement(node.body);
}
// The body comes before the test here, the reverse of `while`, because the order follows the
// source text.
template <class Pass>
void Visitor<Pass>::walk_do_while_statement(DoWhileStatement& node) {
  walk_statement(node.body);
  walk_expression(node.test);
}
template <class Pass>
void Visitor<Pass>::walk_for_statement(ForStatement& node) {
  // A declaration is not an expression, so it must not reach visit_expression. Any other
  // initialiser is one, and `for (;;)` leaves all three slots empty.
  if (node.init != nullptr && node.init->kind == NodeKind::VariableDeclaration)
    visit_node(node.init);
  else
    walk_optional_expression(node.init);
  walk_optional_expression(node.test);
  walk_optional_expression(node.update);
  walk_statement(node.body);
}

// The left side of `for-in` / `for-of` is a declaration or an assignment target.
template <class Pass>
void Visitor<Pass>::walk_for_each(Node*& left, Node*& right, Node* body) {
  // `for (const k of xs)` visits the declaration, `for ([a] of xs)` visits the pattern, and `for
  // (a.b of xs)` offers the member expression to visit_expression.
  if (left != nullptr && left->kind == NodeKind::VariableDeclaration)
    visit_node(left);
  else
    walk_pattern(left);
  walk_expression(right);
  walk_statement(body);
}
template <class Pass>
void Visitor<Pass>::walk_for_in_statement(ForInStatement& node) {
  walk_for_each(node.left, node.right, node.body);
}
template <class Pass>
void Visitor<Pass>::walk_for_of_statement(ForOfStatement& node) {
  walk_for_each(node.left, node.right, node.body);
}
template <class Pass>
void Visitor<Pass>::walk_variable_declaration(VariableDeclaration& node) {
  visit_all(node.declarations);
}
// The type annotation hangs on the declarator, not on the pattern, so `let a: T = v` is walked as
// a, T, v.
template <class Pass>
void Visitor<Pass>::walk_variable_declarator(VariableDeclarator& node) {
  walk_pattern(node.id);
  visit_node(node.type_annotation);
  walk_optional_expression(node.init);
}

// Functions and classes

template <class Pass>
void Visitor<Pass>::walk_function(Function& node) {
  // Null for an anonymous function. The other single children may be null too, and visit_node
  // passes over them.
  visit_node(node.id);
  visit_node(node.type_parameters);
  visit_node(node.this_param);
  visit_all(node.params);
  visit_node(node.return_type);
  visit_node(node.body);
}
// The body is a FunctionBody even for `x => x + 1`: the walk goes through visit_function_body and
// the wrapping statement before `x + 1` reaches visit_expression.
template <class Pass>
void Visitor<Pass>::walk_arrow_function(ArrowFunctionExpression& node) {
  visit_node(node.type_parameters);
  visit_all(node.params);
  visit_node(node.return_type);
  visit_node(node.body);
}
template <class Pass>
void Visitor<Pass>::walk_function_body(FunctionBody& node) {
  visit_all(node.directives);
  walk_statements(node.statements);
}
// A default such as `x = 1` on the parameter itself is read from the initializer, while defaults
// nested in its pattern arrive through walk_assignment_pattern.
template <class Pass>
void Visitor<Pass>::walk_formal_parameter(FormalParameter& node) {
  visit_all(node.decorators);
  walk_pattern(node.pattern);
  visit_node(node.type_annotation);
  walk_optional_expression(node.initializer);
}
template <class Pass>
void Visitor<Pass>::walk_class(Class& node) {
  visit_all(node.decorators);
  visit_node(node.id);
  visit_node(node.type_parameters);
  walk_optional_expression(node.super_class);
  // These arguments belong to the superclass, so they follow it: `extends B<U>` is walked as B,
  // then U.
  visit_node(node.super_type_arguments);
  visit_all(node.implements);
  visit_node(node.body);
}
template <class Pass>
void Visitor<Pass>::walk_class_body(ClassBody& node) {
  // The index loop lets a hook append members and have them visited. Erasing the current member,
  // however, moves the next one into index i, and the following ++i then steps over it.
  for (std::uint32_t i = 0; i < node.body.size(); ++i) visit_node(node.body[i]);
}
template <class Pass>
void Visitor<Pass>::walk_method_definition(MethodDefinition& node) {
  visit_all(node.decorators);
  walk_key(node.key, node.computed);
  visit_node(node.value);
}
template <class Pass>
void Visitor<Pass>::walk_property_definition(PropertyDefinition& node) {
  visit_all(node.decorators);
  walk_key(node.key, node.computed);
  visit_node(node.type_annotation);
  walk_optional_expression(node.value);
}
// The statements hang directly on the block. A pass that keeps per-function state in
// visit_function_body gets no call here and needs visit_static_block as well.
template <class Pass>
void Visitor<Pass>::walk_static_block(StaticBlock& node) {
  walk_statements(node.body);
}
template <class Pass>
void Visitor<Pass>::walk_decorator(Decorator& node) {
  walk_expression(node.expression);
}

// Modules

template <class Pass>
void Visitor<Pass>::walk_import_declaration(ImportDeclaration& node) {
  visit_all(node.specifiers);
  // Visited as a plain node, not as a slot, so a hook that replaces string expressions does not
  // touch module names. Rewriting those takes visit_string_literal or this declaration's own hook.
  visit_node(node.source);
  visit_all(node.attributes);
}
// In `import { a as b }` the outer name a comes first and the local binding b second.
template <class Pass>
void Visitor<Pass>::walk_import_specifier(ImportSpecifier& node) {
  visit_node(node.imported);
  visit_node(node.local);
}
template <class Pass>
void Visitor<Pass>::walk_import_default_specifier(ImportDefaultSpecifier& node) {
  visit_node(node.local);
}
template <class Pass>
void Visitor<Pass>::walk_import_namespace_specifier(ImportNamespaceSpecifier& node) {
  visit_node(node.local);
}
template <class Pass>
void Visitor<Pass>::walk_import_attribute(ImportAttribute& node) {
  visit_node(node.key);
  visit_node(node.value);
}
// The forms of the statement share this walk: `export const a = 1` has a declaration, `export { a
// } from "m"` has specifiers and a source. Absent parts are null or empty and cost nothing.
template <class Pass>
void Visitor<Pass>::walk_export_named_declaration(ExportNamedDeclaration& node) {
  walk_statement(node.declaration);
  visit_all(node.specifiers);
  visit_node(node.source);
  visit_all(node.attributes);
}
template <class Pass>
void Visitor<Pass>::walk_export_default_declaration(ExportDefaultDeclaration& node) {
  Node* declaration = node.declaration;
  if (declaration == nullptr) return;
  switch (declaration->kind) {
    // These are declarations in their own right, so visit_expression is not called for them.
    case NodeKind::FunctionDeclaration:
    case NodeKind::ClassDeclaration:
    case NodeKind::TSInterfaceDeclaration:
      visit_node(declaration);
      break;
    default:
      // Passes the field, not the local copy: the slot is a reference, and a replacement stored in
      // the copy would be lost from the tree.
      walk_expression(node.declaration);
  }
}
template <class Pass>
void Visitor<Pass>::walk_export_all_declaration(ExportAllDeclaration& node) {
  // Null for `export * from "m"`, set for `export * as ns from "m"`.
  visit_node(node.exported);
  visit_node(node.source);
  visit_all(node.attributes);
}
// Without `as`, a re-export may hold one node as both names.
template <class Pass>
void Visitor<Pass>::walk_export_specifier(ExportSpecifier& node) {
  visit_node(node.local);
  // Compares node addresses, not names: two separate nodes with the same text are both visited.
  if (node.exported != node.local) visit_node(node.exported);
}

// Names and literals (leaves)

template <class Pass>
void Visitor<Pass>::walk_identifier_reference(IdentifierReference&) {}
// The empty walks of leaves give the default hooks something to call. A leaf struct that gains a
// child needs a real walk here and must also leave the is_leaf list, or visit_node would skip the
// child along with it.
template <class Pass>
void Visitor<Pass>::walk_binding_identifier(BindingIdentifier&) {}
template <class Pass>
void Visitor<Pass>::walk_identifier_name(IdentifierName&) {}
template <class Pass>
void Visitor<Pass>::walk_private_identifier(PrivateIdentifier&) {}
template <class Pass>
void Visitor<Pass>::walk_string_literal(StringLiteral&) {}
template <class Pass>
void Visitor<Pass>::walk_numeric_literal(NumericLiteral&) {}
template <class Pass>
void Visitor<Pass>::walk_bigint_literal(BigIntLiteral&) {}
template <class Pass>
void Visitor<Pass>::walk_boolean_literal(BooleanLiteral&) {}
template <class Pass>
void Visitor<Pass>::walk_null_literal(NullLiteral&) {}
template <class Pass>
void Visitor<Pass>::walk_regexp_literal(RegExpLiteral&) {}
template <class Pass>
void Visitor<Pass>::walk_template_literal(TemplateLiteral& node) {
  // quasis[i], expressions[i], ..., quasis[n]
  for (std::uint32_t i = 0; i < node.quasis.size(); ++i) {
    // There is one more quasi than there are expressions: `a${x}b${y}c` has 3 and 2, so at i = 2
    // only the quasi remains and the bound check below stops the expression access.
    visit_node(node.quasis[i]);
    if (i < node.expressions.size()) walk_expression(node.expressions[i]);
  }
}
template <class Pass>
void Visitor<Pass>::walk_template_element(TemplateElement&) {}

// Expressions

template <class Pass>
void Visitor<Pass>::walk_this_expression(ThisExpression&) {}
template <class Pass>
void Visitor<Pass>::walk_super(Super&) {}
// A null element, as for a hole in `[a, , b]`, is passed over without calling visit_expression.
template <class Pass>
void Visitor<Pass>::walk_array_expression(ArrayExpression& node) {
  walk_expressions(node.elements);
}
// A property is not an expression; a spread element is.
template <class Pass>
void Visitor<Pass>::walk_object_expression(ObjectExpression& node) {
  for (std::uint32_t i = 0; i < node.properties.size(); ++i) {
    // The kind is read before any null check, so the list must hold no null entries.
    if (node.properties[i]->kind == NodeKind::Property)
      visit_node(node.properties[i]);
    else
      walk_expression(node.properties[i]);
  }
}
template <class Pass>
void Visitor<Pass>::walk_property(Property& node) {
  walk_key(node.key, node.computed);
  // In an object pattern the value is a pattern; in an object literal an expression.
  walk_pattern(node.value);
}
// The spread element and its argument are separate slots: for `f(...xs)` visit_expression is
// called with the spread first and then with `xs`.
template <class Pass>
void Visitor<Pass>::walk_spread_element(SpreadElement& node) {
  walk_expression(node.argument);
}
template <class Pass>
void Visitor<Pass>::walk_unary_expression(UnaryExpression& node) {
  walk_expression(node.argument);
}
// The operand is an assignment target that still goes through its slot, so a hook that replaces it
// must store something that can be assigned to.
template <class Pass>
void Visitor<Pass>::walk_update_expression(UpdateExpression& node) {
  walk_expression(node.argument);
}
template <class Pass>
void Visitor<Pass>::walk_binary_expression(BinaryExpression& node) {
  // In `#x in obj` the left side is a private name, not an expression, and must stay out of
  // visit_expression.
  if (node.left != nullptr && node.left->kind == NodeKind::PrivateIdentifier)
    visit_node(node.left);
  else
    walk_expression(node.left);
  // Operators of equal precedence nest on the left, as `(a + b) + c`, so a sum with 500 plus signs
  // takes about 500 levels.
  walk_expression(node.right);
}
template <class Pass>
void Visitor<Pass>::walk_logical_expression(LogicalExpression& node) {
  walk_expression(node.left);
  walk_expression(node.right);
}
template <class Pass>
void Visitor<Pass>::walk_assignment_expression(AssignmentExpression& node) {
  // visit_expression also sees targets such as `a.b` in `a.b = c`, with nothing to tell them from
  // values. A pass that replaces reads must handle assignments in its own hook.
  walk_pattern(node.left);
  walk_expression(node.right);
}
template <class Pass>
void Visitor<Pass>::walk_conditional_expression(ConditionalExpression& node) {
  walk_expression(node.test);
  walk_expression(node.consequent);
  walk_expression(node.alternate);
}
template <class Pass>
void Visitor<Pass>::walk_sequence_expression(SequenceExpression& node) {
  walk_expressions(node.expressions);
}
template <class Pass>
void Visitor<Pass>::walk_member_expression(MemberExpression& node) {
  walk_expression(node.object);
  // In `a.b` the property is a fixed name and is only visited; in `a[b]` it is an expression and
  // can be replaced.
  if (node.computed)
    walk_expression(node.property);
  else
    visit_node(node.property);
}
template <class Pass>
void Visitor<Pass>::walk_call_expression(CallExpression& node) {
  walk_expression(node.callee);
  visit_node(node.type_arguments);
  walk_expressions(node.arguments);
}
template <class Pass>
void Visitor<Pass>::walk_new_expression(NewExpression& node) {
  walk_expression(node.callee);
  visit_node(node.type_arguments);
  walk_expressions(node.arguments);
}
// Both the chain and the expression inside it are slots, so a hook sees `a?.b` twice, first as the
// wrapper.
template <class Pass>
void Visitor<Pass>::walk_chain_expression(ChainExpression& node) {
  walk_expression(node.expression);
}
template <class Pass>
void Visitor<Pass>::walk_tagged_template_expression(TaggedTemplateExpression& node) {
  walk_expression(node.tag);
  visit_node(node.type_arguments);
  // The template must remain a TemplateLiteral, so it is visited directly and not offered for
  // replacement. Its embedded expressions still are slots.
  visit_node(node.quasi);
}
template <class Pass>
void Visitor<Pass>::walk_yield_expression(YieldExpression& node) {
  walk_optional_expression(node.argument);
}
template <class Pass>
void Visitor<Pass>::walk_await_expression(AwaitExpression& node) {
  walk_expression(node.argument);
}
// Both halves of `import.meta` or `new.target` are names, so neither is a slot.
template <class Pass>
void Visitor<Pass>::walk_meta_property(MetaProperty& node) {
  visit_node(node.meta);
  visit_node(node.property);
}
template <class Pass>
void Visitor<Pass>::walk_import_expression(ImportExpression& node) {
  walk_expression(node.source);
  // Empty for `import("m")` without a second argument.
  walk_optional_expression(node.options);
}
template <class Pass>
void Visitor<Pass>::walk_parenthesized_expression(ParenthesizedExpression& node) {
  walk_expression(node.expression);
}

// Patterns

template <class Pass>
void Visitor<Pass>::walk_object_pattern(ObjectPattern& node) {
  // Properties are visited directly because Property is not among the pattern kinds: walk_pattern
  // would pass it to visit_expression. From there walk_property sends the value to walk_pattern.
  for (std::uint32_t i = 0; i < node.properties.size(); ++i) visit_node(node.properties[i]);
}
template <class Pass>
void Visitor<Pass>::walk_array_pattern(ArrayPattern& node) {
  // A hole, as in `[, b]`, is a null element, which walk_pattern ignores.
  for (std::uint32_t i = 0; i < node.elements.size(); ++i) walk_pattern(node.elements[i]);
}
// The left side is the target and may itself be a pattern; the right side is its default, an
// ordinary slot.
template <class Pass>
void Visitor<Pass>::walk_assignment_pattern(AssignmentPattern& node) {
  walk_pattern(node.left);
  walk_expression(node.right);
}
template <class Pass>
void Visitor<Pass>::walk_rest_element(RestElement& node) {
  walk_pattern(node.argument);
}

// JSX: elements and fragments among children or as unbraced attribute values are visited directly, not
// through an expression slot.

template <class Pass>
void Visitor<Pass>::walk_jsx_element(JSXElement& node) {
  // The tag name of `<a></a>` is visited twice, through the opening and the closing element, so a
  // pass that renames tags must change both. A null closing element is ignored.
  visit_node(node.opening_element);
  for (std::uint32_t i = 0; i < node.children.size(); ++i) visit_node(node.children[i]);
  visit_node(node.closing_element);
}
template <class Pass>
void Visitor<Pass>::walk_jsx_opening_element(JSXOpeningElement& node) {
  visit_node(node.name);
  visit_node(node.type_arguments);
  // The list mixes named and spread attributes; the node kind selects the hook.
  for (std::uint32_t i = 0; i < node.attributes.size(); ++i) visit_node(node.attributes[i]);
}
template <class Pass>
void Visitor<Pass>::walk_jsx_closing_element(JSXClosingElement& node) {
  visit_node(node.name);
}
template <class Pass>
void Visitor<Pass>::walk_jsx_fragment(JSXFragment& node) {
  for (std::uint32_t i = 0; i < node.children.size(); ++i) visit_node(node.children[i]);
}
template <class Pass>
void Visitor<Pass>::walk_jsx_identifier(JSXIdentifier&) {}
template <class Pass>
void Visitor<Pass>::walk_jsx_namespaced_name(JSXNamespacedName& node) {
  visit_node(node.namespace_name);
  visit_node(node.name);
}
// `<a.b.c>` nests on the object side. None of its parts is a slot, so a pass that replaces
// references through visit_expression has to treat `a` here in a JSX hook.
template <class Pass>
void Visitor<Pass>::walk_jsx_member_expression(JSXMemberExpression& node) {
  visit_node(node.object);
  visit_node(node.property);
}
template <class Pass>
void Visitor<Pass>::walk_jsx_attribute(JSXAttribute& node) {
  visit_node(node.name);
  // Null for an attribute without a value, as in `<a b />`.
  visit_node(node.value);
}
template <class Pass>
void Visitor<Pass>::walk_jsx_spread_attribute(JSXSpreadAttribute& node) {
  walk_expression(node.argument);
}
template <class Pass>
void Visitor<Pass>::walk_jsx_expression_container(JSXExpressionContainer& node) {
  if (node.expression != nullptr && node.expression->kind == NodeKind::JSXEmptyExpression)
    visit_node(node.expression);
  else
    walk_optional_expression(node.expression);
}
template <class Pass>
void Visitor<Pass>::walk_jsx_empty_expression(JSXEmptyExpression&) {}
template <class Pass>
void Visitor<Pass>::walk_jsx_text(JSXText&) {}
template <class Pass>
void Visitor<Pass>::walk_jsx_spread_child(JSXSpreadChild& node) {
  walk_expression(node.expression);
}

// TypeScript expressions

template <class Pass>
void Visitor<Pass>::walk_ts_as_expression(TSAsExpression& node) {
  walk_expression(node.expression);
  visit_node(node.type_annotation);
}
template <class Pass>
void Visitor<Pass>::walk_ts_type_assertion(TSTypeAssertion& node) {
  visit_node(node.type_annotation);
  walk_expression(node.expression);
}
template <class Pass>
void Visitor<Pass>::walk_ts_non_null_expression(TSNonNullExpression& node) {
  walk_expression(node.expression);
}
template <class Pass>
void Visitor<Pass>::walk_ts_instantiation_expression(TSInstantiationExpression& node) {
  walk_expression(node.expression);
  visit_node(node.type_arguments);
}

// TypeScript types

template <class Pass>
void Visitor<Pass>::walk_ts_type_annotation(TSTypeAnnotation& node) {
  visit_node(node.type_annotation);
}
template <class Pass>
void Visitor<Pass>::walk_ts_keyword_type(TSKeywordType&) {}
// The name is visited as a node, so visit_expression is not called for references made from type
// positions.
template <class Pass>
void Visitor<Pass>::walk_ts_type_reference(TSTypeReference& node) {
  visit_node(node.type_name);
  visit_node(node.type_arguments);
}
// `A.B.C` is held as `A.B` on the left and C on the right, one level deeper for each dot.
template <class Pass>
void Visitor<Pass>::walk_ts_qualified_name(TSQualifiedName& node) {
  visit_node(node.left);
  visit_node(node.right);
}
template <class Pass>
void Visitor<Pass>::walk_ts_type_parameter_declaration(TSTypeParameterDeclaration& node) {
  visit_all(node.params);
}
// In `T extends C = D` the constraint and the default are each optional and null when absent.
template <class Pass>
void Visitor<Pass>::walk_ts_type_parameter(TSTypeParameter& node) {
  visit_node(node.name);
  visit_node(node.constraint);
  visit_node(node.default_type);
}
template <class Pass>
void Visitor<Pass>::walk_ts_type_parameter_instantiation(TSTypeParameterInstantiation& node) {
  visit_all(node.params);
}
template <class Pass>
void Visitor<Pass>::walk_ts_array_type(TSArrayType& node) {
  visit_node(node.element_type);
}
template <class Pass>
void Visitor<Pass>::walk_ts_tuple_type(TSTupleType& node) {
  visit_all(node.element_types);
}
template <class Pass>
void Visitor<Pass>::walk_ts_named_tuple_member(TSNamedTupleMember& node) {
  visit_node(node.label);
  visit_node(node.element_type);
}
template <class Pass>
void Visitor<Pass>::walk_ts_optional_type(TSOptionalType& node) {
  visit_node(node.type_annotation);
}
template <class Pass>
void Visitor<Pass>::walk_ts_rest_type(TSRestType& node) {
  visit_node(node.type_annotation);
}
template <class Pass>
void Visitor<Pass>::walk_ts_union_type(TSUnionType& node) {
  visit_all(node.types);
}
template <class Pass>
void Visitor<Pass>::walk_ts_intersection_type(TSIntersectionType& node) {
  visit_all(node.types);
}
template <class Pass>
void Visitor<Pass>::walk_ts_function_type(TSFunctionType& node) {
  visit_node(node.type_parameters);
  visit_node(node.this_param);
  visit_all(node.params);
  visit_node(node.return_type);
}
template <class Pass>
void Visitor<Pass>::walk_ts_type_literal(TSTypeLiteral& node) {
  visit_all(node.members);
}
template <class Pass>
void Visitor<Pass>::walk_ts_property_signature(TSPropertySignature& node) {
  // Does not use walk_key: a literal key such as `"a": string` is visited directly here, and only
  // a computed key is a slot.
  if (node.computed)
    walk_expression(node.key);
  else
    visit_node(node.key);
  visit_node(node.type_annotation);
}
template <class Pass>
void Visitor<Pass>::walk_ts_method_signature(TSMethodSignature& node) {
  // The key follows the same rule as in a property signature.
  if (node.computed)
    walk_expression(node.key);
  else
    visit_node(node.key);
  visit_node(node.type_parameters);
  visit_node(node.this_param);
  visit_all(node.params);
  visit_node(node.return_type);
}
template <class Pass>
void Visitor<Pass>::walk_ts_call_signature(TSCallSignatureDeclaration& node) {
  visit_node(node.type_parameters);
  visit_node(node.this_param);
  visit_all(node.params);
  visit_node(node.return_type);
}
template <class Pass>
void Visitor<Pass>::walk_ts_index_signature(TSIndexSignature& node) {
  visit_all(node.parameters);
  visit_node(node.type_annotation);
}
template <class Pass>
void Visitor<Pass>::walk_ts_type_operator(TSTypeOperator& node) {
  visit_node(node.type_annotation);
}
template <class Pass>
void Visitor<Pass>::walk_ts_indexed_access_type(TSIndexedAccessType& node) {
  visit_node(node.object_type);
  visit_node(node.index_type);
}
// The false branch holds the next link of a chained conditional type, so long chains add a level
// for each link.
template <class Pass>
void Visitor<Pass>::walk_ts_conditional_type(TSConditionalType& node) {
  visit_node(node.check_type);
  visit_node(node.extends_type);
  visit_node(node.true_type);
  visit_node(node.false_type);
}
template <class Pass>
void Visitor<Pass>::walk_ts_infer_type(TSInferType& node) {
  visit_node(node.type_parameter);
}
template <class Pass>
void Visitor<Pass>::walk_ts_parenthesized_type(TSParenthesizedType& node) {
  visit_node(node.type_annotation);
}
// Source order of `{ [K in T as N]: V }`: the parameter with its constraint, the optional new
// name, then the value type.
template <class Pass>
void Visitor<Pass>::walk_ts_mapped_type(TSMappedType& node) {
  visit_node(node.type_parameter);
  visit_node(node.name_type);
  visit_node(node.type_annotation);
}
// A literal used as a type reaches the hook of its own struct but not visit_expression, so it is
// not replaced as if it were a value.
template <class Pass>
void Visitor<Pass>::walk_ts_literal_type(TSLiteralType& node) {
  visit_node(node.literal);
}
template <class Pass>
void Visitor<Pass>::walk_ts_template_literal_type(TSTemplateLiteralType& node) {
  // Pairs up as in walk_template_literal, but the holes contain types, so they are visited and not
  // offered as slots.
  for (std::uint32_t i = 0; i < node.quasis.size(); ++i) {
    visit_node(node.quasis[i]);
    if (i < node.types.size()) visit_node(node.types[i]);
  }
}
template <class Pass>
void Visitor<Pass>::walk_ts_type_query(TSTypeQuery& node) {
  visit_node(node.expr_name);
  visit_node(node.type_arguments);
}
template <class Pass>
void Visitor<Pass>::walk_ts_import_type(TSImportType& node) {
  // The module argument is visited as a node; the options after it are an ordinary expression
  // slot.
  visit_node(node.argument);
  walk_optional_expression(node.options);
  visit_node(node.qualifier);
  visit_node(node.type_arguments);
}
template <class Pass>
void Visitor<Pass>::walk_ts_type_predicate(TSTypePredicate& node) {
  visit_node(node.parameter_name);
  // Null for `asserts x`, which names no type.
  visit_node(node.type_annotation);
}
template <class Pass>
void Visitor<Pass>::walk_ts_this_parameter(TSThisParameter& node) {
  visit_node(node.type_annotation);
}

// TypeScript declarations

template <class Pass>
void Visitor<Pass>::walk_ts_type_alias_declaration(TSTypeAliasDeclaration& node) {
  visit_node(node.id);
  visit_node(node.type_parameters);
  visit_node(node.type_annotation);
}
template <class Pass>
void Visitor<Pass>::walk_ts_interface_declaration(TSInterfaceDeclaration& node) {
  visit_node(node.id);
  visit_node(node.type_parameters);
  visit_all(node.extends);
  visit_node(node.body);
}
template <class Pass>
void Visitor<Pass>::walk_ts_interface_body(TSInterfaceBody& node) {
  visit_all(node.body);
}
// Serves the `implements` list of a class and the `extends` list of an interface. Its expression
// is visited directly, unlike a superclass, which is a slot.
template <class Pass>
void Visitor<Pass>::walk_ts_heritage(TSHeritage& node) {
  visit_node(node.expression);
  visit_node(node.type_arguments);
}
template <class Pass>
void Visitor<Pass>::walk_ts_enum_declaration(TSEnumDeclaration& node) {
  visit_node(node.id);
  visit_all(node.members);
}
template <class Pass>
void Visitor<Pass>::walk_ts_enum_member(TSEnumMember& node) {
  // The member's name is not a slot; the initialiser is, and stays empty for a member without `=
  // value`.
  visit_node(node.id);
  walk_optional_expression(node.initializer);
}
template <class Pass>
void Visitor<Pass>::walk_ts_module_declaration(TSModuleDeclaration& node) {
  visit_node(node.id);
  // Null for a module declared without a block, as in `declare module "m";`.
  visit_node(node.body);
}
template <class Pass>
void Visitor<Pass>::walk_ts_module_block(TSModuleBlock& node) {
  walk_statements(node.body);
}
// The right side is either a name such as `A.B` or a `require("m")` reference; neither is a slot.
template <class Pass>
void Visitor<Pass>::walk_ts_import_equals_declaration(TSImportEqualsDeclaration& node) {
  visit_node(node.id);
  visit_node(node.module_reference);
}
template <class Pass>
void Visitor<Pass>::walk_ts_external_module_reference(TSExternalModuleReference& node) {
  visit_node(node.expression);
}
// `export = x` exports a value, so x is a slot and can be replaced.
template <class Pass>
void Visitor<Pass>::walk_ts_export_assignment(TSExportAssignment& node) {
  walk_expression(node.expression);
}
template <class Pass>
void Visitor<Pass>::walk_ts_namespace_export_declaration(TSNamespaceExportDeclaration& node) {
  visit_node(node.id);
}

}  // namespace vantle::js
