// Trees as a pass leaves them (no parenthesised-expression nodes, no positions) must still print as code
// with the same meaning.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "lib/js/printer.h"

namespace vantle::js {
namespace {

// Builds nodes by hand in one arena, which owns them, so they are usable only while this object
// lives. Each helper sets just the fields its cases need and leaves the others at their defaults.
// No helper adds parentheses: whatever the output has of them comes from the printer.
class Trees {
 public:
  // The kind is passed apart from the type because one type can serve several kinds, so the caller
  // has to keep the two in step.
  template <class T>
  T* make(NodeKind kind) {
    // Start and end are both 0, so the printer can take nothing from the positions in a source.
    return arena_.make<T>(kind, 0, 0);
  }
  Node* id(std::string_view name) {
    auto* n = make<IdentifierReference>(NodeKind::IdentifierReference);
    n->name = name;
    return n;
  }
  Node* number(std::string_view raw) {
    auto* n = make<NumericLiteral>(NodeKind::NumericLiteral);
    // Only the raw text is set, and the expected output follows it: `1.` and `1` print differently
    // though they are the same number.
    n->raw = raw;
    return n;
  }
  Node* unary(UnaryOperator op, Node* argument) {
    auto* n = make<UnaryExpression>(NodeKind::UnaryExpression);
    n->op = op;
    n->argument = argument;
    return n;
  }
  Node* predecrement(Node* argument) {
    auto* n = make<UpdateExpression>(NodeKind::UpdateExpression);
    n->op = UpdateOperator::Decrement;
    n->prefix = true;
    n->argument = argument;
    return n;
  }
  Node* binary(BinaryOperator op, Node* left, Node* right) {
    auto* n = make<BinaryExpression>(NodeKind::BinaryExpression);
    n->op = op;
    n->left = left;
    n->right = right;
    return n;
  }
  Node* logical(LogicalOperator op, Node* left, Node* right) {
    auto* n = make<LogicalExpression>(NodeKind::LogicalExpression);
    n->op = op;
    n->left = left;
    n->right = right;
    return n;
  }
  // The operator is left at its default, which prints as `=`.
  Node* assign(Node* left, Node* right) {
    auto* n = make<AssignmentExpression>(NodeKind::AssignmentExpression);
    n->left = left;
    n->right = right;
    return n;
  }
  Node* conditional(Node* test, Node* consequent, Node* alternate) {
    auto* n = make<ConditionalExpression>(NodeKind::ConditionalExpression);
    n->test = test;
    n->consequent = consequent;
    n->alternate = alternate;
    return n;
  }
  Node* sequence(std::initializer_list<Node*> items) {
    auto* n = make<SequenceExpression>(NodeKind::SequenceExpression);
    for (Node* item : items) n->expressions.push_back(arena_, item);
    return n;
  }
  Node* call(Node* callee, std::initializer_list<Node*> args = {}) {
    auto* n = make<CallExpression>(NodeKind::CallExpression);
    n->callee = callee;
    for (Node* a : args) n->arguments.push_back(arena_, a);
    return n;
  }
  Node* construct(Node* callee) {
    auto* n = make<NewExpression>(NodeKind::NewExpression);
    n->callee = callee;
    return n;
  }
  Node* member(Node* object, std::string_view property, bool optional = false) {
    auto* n = make<MemberExpression>(NodeKind::MemberExpression);
    auto* key = make<IdentifierName>(NodeKind::IdentifierName);
    key->name = property;
    n->object = object;
    n->property = key;
    n->optional = optional;
    return n;
  }
  // Differs from a named member by the computed flag, which makes the property an expression in
  // brackets instead of a name after a dot.
  Node* index(Node* object, Node* property) {
    auto* n = make<MemberExpression>(NodeKind::MemberExpression);
    n->object = object;
    n->property = property;
    n->computed = true;
    return n;
  }
  // Marks where an optional chain ends. A member placed on top of this node is outside the chain
  // and must print as `(a?.b).c`, since `a?.b.c` would skip `.c` too when `a` is null.
  Node* chain(Node* expression) {
    auto* n = make<ChainExpression>(NodeKind::ChainExpression);
    n->expression = expression;
    return n;
  }
  Node* await(Node* argument) {
    auto* n = make<AwaitExpression>(NodeKind::AwaitExpression);
    n->argument = argument;
    return n;
  }
  Node* object() { return make<ObjectExpression>(NodeKind::ObjectExpression); }
  Node* object_pattern() { return make<ObjectPattern>(NodeKind::ObjectPattern); }
  Node* function() {
    auto* n = make<Function>(NodeKind::FunctionExpression);
    n->body = make<FunctionBody>(NodeKind::FunctionBody);
    return n;
  }
  // An arrow with an expression body still has a body node, holding that expression as its single
  // statement. The flag tells the printer to leave out the braces.
  Node* arrow(Node* body_expression) {
    auto* n = make<ArrowFunctionExpression>(NodeKind::ArrowFunctionExpression);
    n->expression = true;
    n->body = make<FunctionBody>(NodeKind::FunctionBody);
    n->body->statements.push_back(arena_, statement(body_expression));
    return n;
  }
  Node* as(Node* expression, std::string_view type_name) {
    auto* n = make<TSAsExpression>(NodeKind::TSAsExpression);
    auto* ref = make<TSTypeReference>(NodeKind::TSTypeReference);
    ref->type_name = id(type_name);
    n->expression = expression;
    n->type_annotation = ref;
    return n;
  }
  Node* statement(Node* expression) {
    auto* n = make<ExpressionStatement>(NodeKind::ExpressionStatement);
    n->expression = expression;
    return n;
  }
  // Test and update stay unset, which gives the bare `;;` in the expected text.
  Node* for_init(Node* init) {
    auto* n = make<ForStatement>(NodeKind::ForStatement);
    n->init = init;
    n->body = make<EmptyStatement>(NodeKind::EmptyStatement);
    return n;
  }
  Node* var(Node* init) {
    auto* n = make<VariableDeclaration>(NodeKind::VariableDeclaration);
    auto* d = make<VariableDeclarator>(NodeKind::VariableDeclarator);
    auto* name = make<BindingIdentifier>(NodeKind::BindingIdentifier);
    name->name = "x";
    d->id = name;
    d->init = init;
    n->declarations.push_back(arena_, d);
    return n;
  }

  // The program node itself is local, but its list takes storage from the arena, as the other
  // lists do. The source text is passed as empty, so the output has to come from the tree alone.
  std::string print(Node* statement) {
    Program program(NodeKind::Program, 0, 0);
    program.body.push_back(arena_, statement);
    return print_program(program, "", {}).code;
  }

 private:
  util::Arena arena_;
};

using B = BinaryOperator;
using U = UnaryOperator;

// Compares the exact text, so a needless pair of parentheses fails just as a missing one does.
TEST(PrinterParentheses, AddsExactlyWhatTheGrammarNeeds) {
  Trees t;
  struct Case {
    Node* statement;
    const char* printed;
  };
  auto s = [&](Node* e) { return t.statement(e); };
  // These three nodes are shared by many of the trees below, so printing must not change them.
  Node* a = t.id("a");
  Node* b = t.id("b");
  Node* c = t.id("c");
  // Parentheses are one remedy and a blank the other. `- -b` needs the blank because `--b` would
  // be a decrement, while `+-b` can stand without it. `**` groups to the right, so only a power on
  // its left side is wrapped. `1 .toString` needs the blank because `1.` would take the dot, which
  // cannot happen after `1.` or `0x10`. In a for head a bare `in` could be taken for a for-in
  // loop, also in an arrow body, but the parentheses of a call already shield it.
  const Case cases[] = {
      // operators that would join
      {s(t.binary(B::Subtraction, a, t.unary(U::Minus, b))), "a - -b;\n"},
      {s(t.unary(U::Minus, t.unary(U::Minus, b))), "- -b;\n"},
      {s(t.unary(U::Minus, t.predecrement(b))), "- --b;\n"},
      {s(t.unary(U::Plus, t.unary(U::Minus, b))), "+-b;\n"},
      {s(t.unary(U::Typeof, t.unary(U::LogicalNot, b))), "typeof !b;\n"},
      // precedence and associativity
      {s(t.binary(B::Multiplication, t.binary(B::Addition, a, b), c)), "(a + b) * c;\n"},
      {s(t.binary(B::Subtraction, a, t.binary(B::Subtraction, b, c))), "a - (b - c);\n"},
      {s(t.binary(B::Subtraction, t.binary(B::Subtraction, a, b), c)), "a - b - c;\n"},
      {s(t.binary(B::Exponential, t.unary(U::Minus, a), b)), "(-a) ** b;\n"},
      {s(t.binary(B::Exponential, t.await(a), b)), "(await a) ** b;\n"},
      {s(t.binary(B::Exponential, t.binary(B::Exponential, a, b), c)), "(a ** b) ** c;\n"},
      {s(t.binary(B::Exponential, a, t.binary(B::Exponential, b, c))), "a ** b ** c;\n"},
      {s(t.unary(U::Minus, t.binary(B::Exponential, a, b))), "-(a ** b);\n"},
      {s(t.logical(LogicalOperator::Coalesce, t.logical(LogicalOperator::Or, a, b), c)), "(a || b) ?? c;\n"},
      {s(t.logical(LogicalOperator::And, a, t.logical(LogicalOperator::Coalesce, b, c))), "a && (b ?? c);\n"},
      {s(t.conditional(t.assign(a, b), c, a)), "(a = b) ? c : a;\n"},
      {s(t.assign(a, t.assign(b, c))), "a = b = c;\n"},
      {s(t.call(t.id("f"), {t.sequence({a, b})})), "f((a, b));\n"},
      {s(t.binary(B::Addition, t.sequence({a, b}), c)), "(a, b) + c;\n"},
      {s(t.member(t.as(a, "T"), "b")), "(a as T).b;\n"},
      // calls, new and optional chains
      {s(t.construct(t.call(t.id("f")))), "new (f())();\n"},
      {s(t.construct(t.member(t.call(a), "b"))), "new (a()).b();\n"},
      {s(t.construct(t.member(a, "b"))), "new a.b();\n"},
      {s(t.call(t.construct(a))), "new a()();\n"},
      {s(t.construct(t.chain(t.member(a, "b", true)))), "new (a?.b)();\n"},
      {s(t.member(t.chain(t.member(a, "b", true)), "c")), "(a?.b).c;\n"},
      {s(t.call(t.chain(t.member(a, "b", true)))), "(a?.b)();\n"},
      {s(t.call(t.arrow(a))), "(() => a)();\n"},
      {s(t.logical(LogicalOperator::Or, a, t.arrow(b))), "a || (() => b);\n"},
      // statement and arrow-body starts
      {s(t.call(t.function())), "(function() {})();\n"},
      {s(t.member(t.object(), "x")), "({}).x;\n"},
      {s(t.assign(t.object_pattern(), a)), "({} = a);\n"},
      {s(t.index(t.id("let"), a)), "(let)[a];\n"},
      {s(t.member(t.id("let"), "a")), "let.a;\n"},
      {s(t.arrow(t.object())), "() => ({});\n"},
      {s(t.arrow(t.member(t.object(), "x"))), "() => ({}).x;\n"},
      // numbers before a dot
      {s(t.member(t.number("1"), "toString")), "1 .toString;\n"},
      {s(t.member(t.number("1."), "toString")), "1..toString;\n"},
      {s(t.member(t.number("0x10"), "x")), "0x10.x;\n"},
      // `in` inside a for-statement head
      {t.for_init(t.binary(B::In, a, b)), "for ((a in b);;);\n"},
      {t.for_init(t.var(t.binary(B::In, a, b))), "for (var x = (a in b);;);\n"},
      {t.for_init(t.var(t.arrow(t.binary(B::In, a, b)))), "for (var x = () => (a in b);;);\n"},
      {t.for_init(t.var(t.call(t.id("f"), {t.binary(B::In, a, b)}))), "for (var x = f(a in b);;);\n"},
  };
  // Each tree was built when the table was filled, so this loop only prints and compares.
  for (const Case& c : cases) EXPECT_EQ(t.print(c.statement), c.printed);
}

}  // namespace
}  // namespace vantle::js
