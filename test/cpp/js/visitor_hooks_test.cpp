// Where the traversal's hooks fire, and what happens after a hook replaces or edits a node.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "lib/js/visitor.h"
#include "test/cpp/js/scope_test_support.h"

namespace vantle::js {
namespace {

using testing::parse_snippet;

std::string text_of(const std::string& source, const Node& node) {
  return source.substr(node.start, node.end - node.start);
}

// Records the source text of every expression slot, in the order the hook fires.
class SlotRecorder : public Visitor<SlotRecorder> {
 public:
  explicit SlotRecorder(const std::string& source) : source_(source) {}
  void visit_expression(Node*& slot) { seen.push_back(text_of(source_, *slot)); }
  std::vector<std::string> seen;

 private:
  const std::string& source_;
};

struct SlotCase {
  const char* name;
  const char* file;
  const char* source;
  std::vector<std::string> slots;
};

class ExpressionSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(ExpressionSlots, FireExactlyAtExpressionPositions) {
  const SlotCase& c = GetParam();
  testing::Parsed parsed = parse_snippet(c.source, c.file);
  ASSERT_NE(parsed.program, nullptr);
  SlotRecorder recorder(parsed.source);
  recorder.visit_node(parsed.program);
  EXPECT_EQ(recorder.seen, c.slots);
}

const SlotCase kSlotCases[] = {
    {"JSX children are walked as JSX, containers as expressions",
     "a.jsx",
     "x = <a><b/>{c}<>{d}</></a>;",
     {"x = <a><b/>{c}<>{d}</></a>", "x", "<a><b/>{c}<>{d}</></a>", "c", "d"}},
    {"unbraced attribute values are not expressions",
     "a.jsx",
     "<a p=<b/> q={<c/>} r=\"s\" {...t}>{...u}</a>;",
     {"<a p=<b/> q={<c/>} r=\"s\" {...t}>{...u}</a>", "<c/>", "t", "u"}},
    {"empty containers hold no expression", "a.jsx", "<a>{/* c */}{}</a>;", {"<a>{/* c */}{}</a>"}},
    {"arrow expression bodies", "a.js", "f = () => y;", {"f = () => y", "f", "() => y", "y"}},
    {"computed and literal keys, not identifier keys",
     "a.js",
     "({ [k]: 1, 'l': 2, 3: 4, m: 5 });",
     {"({ [k]: 1, 'l': 2, 3: 4, m: 5 })", "{ [k]: 1, 'l': 2, 3: 4, m: 5 }", "k", "1", "'l'", "2", "3", "4",
      "5"}},
    {"class parts",
     "a.ts",
     "@dec(a) class A extends B { [k] = v; 'm'() {} static x; }",
     {"dec(a)", "dec", "a", "B", "k", "v", "'m'"}},
    {"enum initialisers", "a.ts", "enum E { A = 1 + 2, B }", {"1 + 2", "1", "2"}},
    {"type assertions hold an expression, types hold none",
     "a.ts",
     "let v: typeof w = <T>x as U;",
     {"<T>x as U", "<T>x", "x"}},
    {"templates and tags", "a.js", "tag`a${b}c`;", {"tag`a${b}c`", "tag", "b"}},
    {"pattern defaults and initialisers", "a.js", "const { a = d, [e]: f } = g;", {"d", "e", "g"}},
    {"statement positions",
     "a.js",
     "if (a) throw b; for (c; d; e) ; for (f of g) ; switch (h) { case i: }",
     {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    {"export default of an expression", "a.js", "export default a + b;", {"a + b", "a", "b"}},
    {"calls, spreads, members",
     "a.js",
     "f(...a)[b].c;",
     {"f(...a)[b].c", "f(...a)[b]", "f(...a)", "f", "...a", "a", "b"}},
};

INSTANTIATE_TEST_SUITE_P(Traversal, ExpressionSlots, ::testing::ValuesIn(kSlotCases));

// Replaces `X.vantle = ...` assignments by a marker literal, as a collecting pass does.
class Replacer : public Visitor<Replacer> {
 public:
  explicit Replacer(util::Arena& arena) : arena_(arena) {}

  void visit_expression(Node*& slot) {
    if (slot->kind != NodeKind::AssignmentExpression) return;
    auto* marker = arena_.make<StringLiteral>(NodeKind::StringLiteral, slot->start, slot->end);
    marker->value = "marker";
    slot = marker;
  }
  void visit_string_literal(StringLiteral& node) { literals.push_back(std::string(node.value)); }
  void visit_function(Function& node) {
    ++functions;
    walk_function(node);
  }

  std::vector<std::string> literals;
  int functions = 0;

 private:
  util::Arena& arena_;
};

TEST(Traversal, WalksTheReplacementInsteadOfTheReplacedExpression) {
  testing::Parsed parsed = parse_snippet("f(X.vantle = function () { 'inner'; }, 'after');", "a.js");
  Replacer replacer(*parsed.arena);
  replacer.visit_node(parsed.program);
  EXPECT_EQ(replacer.literals, (std::vector<std::string>{"marker", "after"}));
  EXPECT_EQ(replacer.functions, 0);
  auto* call = parsed.program->body[0]->as<ExpressionStatement>()->expression->as<CallExpression>();
  EXPECT_EQ(call->arguments[0]->kind, NodeKind::StringLiteral);
}

// Edits the children of JSX in expression position, the way a strip pass does.
class ChildStripper : public Visitor<ChildStripper> {
 public:
  void visit_expression(Node*& slot) {
    if (slot->kind == NodeKind::JSXElement)
      slot->as<JSXElement>()->children.retain(
          [](Node* child) { return child->kind != NodeKind::JSXElement; });
  }
  void visit_jsx_element(JSXElement& node) {
    ++elements;
    walk_jsx_element(node);
  }
  int elements = 0;
};

TEST(Traversal, WalksTheEditedChildrenList) {
  testing::Parsed parsed = parse_snippet("x = <a>t<b><c/></b>{<d><e/></d>}</a>;", "a.jsx");
  ChildStripper stripper;
  stripper.visit_node(parsed.program);
  // <b> (and <c> in it) is gone from <a>; <d> stands in a container, so it is stripped of <e> only.
  EXPECT_EQ(stripper.elements, 2);
}

// Counts the hooks a transform relies on.
class HookCounter : public Visitor<HookCounter> {
 public:
  void visit_function(Function& node) {
    (node.body != nullptr ? with_body : without_body)++;
    walk_function(node);
  }
  void visit_arrow_function(ArrowFunctionExpression& node) {
    ++arrows;
    walk_arrow_function(node);
  }
  void visit_class(Class& node) {
    ++classes;
    walk_class(node);
  }
  void visit_variable_declaration(VariableDeclaration& node) {
    ++declarations;
    walk_variable_declaration(node);
  }
  void visit_import_declaration(ImportDeclaration& node) {
    ++imports;
    walk_import_declaration(node);
  }
  void visit_jsx_attribute(JSXAttribute& node) {
    ++attributes;
    walk_jsx_attribute(node);
  }
  int with_body = 0, without_body = 0, arrows = 0, classes = 0, declarations = 0, imports = 0, attributes = 0;
};

TEST(Traversal, FiresTheDeclarationHooksWhereverTheyStand) {
  testing::Parsed parsed = parse_snippet(
      "import a from 'a'; import 'b';\n"
      "function f() {} const g = function () {}; ({ m() {}, get n() { return 1; } });\n"
      "class C { constructor() {} p = () => 1; static { var s; } } export default class {}\n"
      "(class {}); declare function d(): void; function o(): void; function o() {}\n"
      "var v; export let w = 1; for (const i = 0;;) {} for (const k of []) {} for (var j in {}) {}\n"
      "<x a b={<y c />} />;",
      "a.tsx");
  HookCounter counter;
  counter.visit_node(parsed.program);
  EXPECT_EQ(counter.with_body, 6);     // f, g, m, n, constructor, o's implementation
  EXPECT_EQ(counter.without_body, 2);  // d, o's overload
  EXPECT_EQ(counter.arrows, 1);
  EXPECT_EQ(counter.classes, 3);
  EXPECT_EQ(counter.declarations, 7);  // g, s, v, w, i, k, j
  EXPECT_EQ(counter.imports, 2);
  EXPECT_EQ(counter.attributes, 3);
}

TEST(Traversal, ExportDefaultFunctionsAndClassesGoToTheirHooks) {
  for (const char* source : {"export default function () {}", "export default function f() {}"}) {
    testing::Parsed parsed = parse_snippet(source, "a.js");
    HookCounter counter;
    SlotRecorder slots(parsed.source);
    counter.visit_node(parsed.program);
    slots.visit_node(parsed.program);
    EXPECT_EQ(counter.with_body, 1) << source;
    EXPECT_TRUE(slots.seen.empty()) << source;
  }
}

// A pass without hooks: the default walk alone.
class PlainWalk : public Visitor<PlainWalk> {};

// A chain of `depth` parenthesised expressions around an identifier, built by hand.
Node* nested_parentheses(util::Arena& arena, int depth) {
  Node* inner = arena.make<IdentifierReference>(NodeKind::IdentifierReference, 0, 1);
  inner->as<IdentifierReference>()->name = "x";
  for (int i = 0; i < depth; ++i) {
    auto* paren = arena.make<ParenthesizedExpression>(NodeKind::ParenthesizedExpression, 0, 1);
    paren->expression = inner;
    inner = paren;
  }
  return inner;
}

TEST(Traversal, StopsAtTheDepthLimitWithoutOverflowing) {
  util::Arena arena;
  Node* deep = nested_parentheses(arena, 1'000'000);
  PlainWalk visitor;
  visitor.walk_expression(deep);
  EXPECT_TRUE(visitor.depth_exceeded());

  Node* shallow = nested_parentheses(arena, 100);
  PlainWalk fresh;
  fresh.walk_expression(shallow);
  EXPECT_FALSE(fresh.depth_exceeded());
}

// Counts the identifier references it reaches: a leaf the walk must call, where PlainWalk's is skipped.
class ReferenceCounter : public Visitor<ReferenceCounter> {
 public:
  void visit_identifier_reference(IdentifierReference&) { ++references; }
  int references = 0;
};

// The innermost identifier stands one level below its parentheses: at the limit it is the level too many,
// whether the pass has a hook for it or not.
TEST(Traversal, TheDepthLimitCountsTheLeafLevel) {
  util::Arena arena;
  for (std::uint32_t depth : {kMaxVisitDepth - 1, kMaxVisitDepth}) {
    Node* chain = nested_parentheses(arena, static_cast<int>(depth));
    bool over = depth == kMaxVisitDepth;
    PlainWalk plain;
    plain.walk_expression(chain);
    EXPECT_EQ(plain.depth_exceeded(), over) << depth;
    ReferenceCounter counter;
    counter.walk_expression(chain);
    EXPECT_EQ(counter.depth_exceeded(), over) << depth;
    EXPECT_EQ(counter.references, over ? 0 : 1) << depth;
  }
}

// On a thread with a small stack the walk stops before the level limit, where the stack runs short: a
// chain well within the limit, on a stack too small for it, is skipped instead of overflowing.
TEST(Traversal, StopsWhereTheThreadsStackRunsShort) {
  util::Arena arena;
  struct Run {
    Node* chain;
    bool exceeded = false;
  } run{nested_parentheses(arena, static_cast<int>(kMaxVisitDepth) - 100)};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 600 * 1024);
  pthread_t thread;
  auto walk = [](void* argument) -> void* {
    auto& r = *static_cast<Run*>(argument);
    PlainWalk visitor;
    visitor.walk_expression(r.chain);
    r.exceeded = visitor.depth_exceeded();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, walk, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_TRUE(run.exceeded);
}

// A visitor started from a hook shares the depth budget of the walk that started it.
class NestedStarter : public Visitor<NestedStarter> {
 public:
  explicit NestedStarter(Node* inner) : inner_(inner) {}
  void visit_identifier_reference(IdentifierReference&) {
    PlainWalk nested;
    nested.walk_expression(inner_);
    nested_exceeded = nested.depth_exceeded();
  }
  bool nested_exceeded = false;

 private:
  Node* inner_;
};

TEST(Traversal, NestedVisitorsShareTheDepthBudget) {
  util::Arena arena;
  Node* outer = nested_parentheses(arena, kMaxVisitDepth - 50);
  Node* inner = nested_parentheses(arena, 100);
  NestedStarter starter(inner);
  starter.walk_expression(outer);
  EXPECT_FALSE(starter.depth_exceeded());
  EXPECT_TRUE(starter.nested_exceeded);
}

TEST(Traversal, ScopeAnalysisReportsAnIncompleteTree) {
  util::Arena arena;
  auto* program = arena.make<Program>(NodeKind::Program, 0, 1);
  auto* statement = arena.make<ExpressionStatement>(NodeKind::ExpressionStatement, 0, 1);
  statement->expression = nested_parentheses(arena, 1'000'000);
  program->body.push_back(arena, statement);
  ScopeAnalysis scope(*program);
  EXPECT_FALSE(scope.complete());
}

}  // namespace
}  // namespace vantle::js
