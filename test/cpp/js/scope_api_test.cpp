// The lookups a transform makes: the symbol of a binding identifier and the resolution of a reference
// node, found through the tree.
#include <gtest/gtest.h>

#include "lib/js/visitor.h"
#include "test/cpp/js/scope_test_support.h"

namespace vantle::js {
namespace {

using testing::parse_snippet;

// Collects the binding identifiers, identifier references and JSX identifiers of a tree, in order.
class Names : public Visitor<Names> {
 public:
  // The hooks store addresses, not copies, because symbol_of and resolve are asked about the nodes
  // themselves. The pointers are good only while the parsed tree lives, and the tests index the
  // vectors by visiting order.
  void visit_binding_identifier(BindingIdentifier& node) { bindings.push_back(&node); }
  void visit_identifier_reference(IdentifierReference& node) { references.push_back(&node); }
  void visit_jsx_identifier(JSXIdentifier& node) { jsx.push_back(&node); }
  std::vector<BindingIdentifier*> bindings;
  std::vector<IdentifierReference*> references;
  std::vector<JSXIdentifier*> jsx;
};

TEST(ScopeApi, JsxNamesResolveToTheImportOrTheLocalThatShadowsIt) {
  testing::Parsed parsed = parse_snippet(
      "import { Style as S } from 'c';\n"
      "function A() { const S = 1; return <S />; }\n"
      "function B() { return <S></S>; }",
      "a.jsx");
  ScopeAnalysis scope(*parsed.program);
  Names names;
  names.visit_node(parsed.program);
  // bindings: S (import), A, S (local), B; JSX: <S /> in A, <S> and </S> in B
  ASSERT_EQ(names.bindings.size(), 4u);
  ASSERT_EQ(names.jsx.size(), 3u);
  std::optional<SymbolIndex> imported = scope.symbol_of(names.bindings[0]);
  std::optional<SymbolIndex> local = scope.symbol_of(names.bindings[2]);
  // Both optionals are dereferenced below, so an empty one has to end the test here.
  ASSERT_TRUE(imported && local);
  EXPECT_NE(*imported, *local);
  EXPECT_EQ(scope.resolve(names.jsx[0]), local);
  EXPECT_EQ(scope.resolve(names.jsx[1]), imported);
  EXPECT_EQ(scope.resolve(names.jsx[2]), std::nullopt);  // a closing tag is not a reference
  EXPECT_EQ(scope.symbol(*imported).name, "S");
  // The declaration is the offset of the local name: S at 18, not the imported name Style at 9.
  EXPECT_EQ(scope.symbol(*imported).declaration, parsed.source.find("S }"));
}

TEST(ScopeApi, AMemberObjectResolvesToTheFunctionItNames) {
  testing::Parsed parsed =
      parse_snippet("function Button() {}\nButton.vantle = 'a';\nOther.vantle = 'b';", "a.js");
  ScopeAnalysis scope(*parsed.program);
  Names names;
  names.visit_node(parsed.program);
  ASSERT_EQ(names.references.size(), 2u);
  EXPECT_EQ(scope.resolve(names.references[0]), scope.symbol_of(names.bindings[0]));
  EXPECT_EQ(scope.resolve(names.references[1]), std::nullopt);
}

TEST(ScopeApi, NodesMadeAfterTheAnalysisResolveToNothing) {
  testing::Parsed parsed = parse_snippet("let a; a;", "a.js");
  ScopeAnalysis scope(*parsed.program);
  // The new node has the name of a declared variable and still resolves to nothing: the answer
  // belongs to nodes seen by the analysis and is not looked up by name.
  IdentifierReference added(NodeKind::IdentifierReference, 0, 1);
  added.name = "a";
  BindingIdentifier binding(NodeKind::BindingIdentifier, 0, 1);
  EXPECT_EQ(scope.resolve(&added), std::nullopt);
  EXPECT_EQ(scope.symbol_of(&binding), std::nullopt);
  // The cast gives the null pointer a node type. resolve is also called with JSX identifiers, so a
  // bare nullptr would not say which is meant.
  EXPECT_EQ(scope.resolve(static_cast<const IdentifierReference*>(nullptr)), std::nullopt);
}

TEST(ScopeApi, ReanalysingATreeGivesTheSameAnswers) {
  testing::Parsed parsed = parse_snippet("let a; { let a; a; } a;", "a.js");
  Names names;
  names.visit_node(parsed.program);
  ScopeAnalysis first(*parsed.program);
  std::vector<std::optional<SymbolIndex>> resolved;
  for (IdentifierReference* ref : names.references) resolved.push_back(first.resolve(ref));
  ScopeAnalysis second(*parsed.program);
  for (std::size_t i = 0; i < names.references.size(); ++i)
    EXPECT_EQ(second.resolve(names.references[i]), resolved[i]);
  // Without this check the loop would also pass if nothing resolved at all. The first reference is
  // the a inside the block, the second the one after it.
  EXPECT_NE(resolved[0], resolved[1]);
}

TEST(ScopeApi, SymbolsCarryWhatTheyCanStandForAndTheirScope) {
  testing::Parsed parsed = parse_snippet(
      "import type { T } from 't'; namespace N { export type U = 1; } enum E {}\n"
      "function f() { { var v; } } class C {}",
      "a.ts");
  ScopeAnalysis scope(*parsed.program);
  auto find = [&](std::string_view name) -> const Symbol& {
    for (std::size_t i = 0; i < scope.symbol_count(); ++i)
      if (scope.symbol(i).name == name) return scope.symbol(i);
    // The lambda must return a reference, so it cannot use an ASSERT macro. It records the failure
    // and falls back to the first symbol, which requires the snippet to declare at least one.
    ADD_FAILURE() << "no symbol " << name;
    return scope.symbol(0);
  };
  // T has no value flag because its import is type-only, and N has none because it holds just a
  // type. An enum has all three meanings.
  EXPECT_EQ(find("T").flags, kSymbolType | kSymbolNamespace | kSymbolTypeOnlyImport);
  EXPECT_EQ(find("N").flags, kSymbolType | kSymbolNamespace);
  EXPECT_EQ(find("E").flags, kSymbolValue | kSymbolType | kSymbolNamespace);
  EXPECT_EQ(find("C").flags, kSymbolValue | kSymbolType);
  // v is written in an inner block, but var hoists, so its scope is the function.
  EXPECT_EQ(scope.scope(find("v").scope).kind, ScopeKind::Function);
  EXPECT_EQ(scope.scope(find("f").scope).kind, ScopeKind::Module);
}

}  // namespace
}  // namespace vantle::js

namespace vantle::js {
namespace {

std::string addition_chain(int terms) {
  std::string source = "let a; x = a";
  // Counting starts at 1 because the opening text already holds the first term.
  for (int i = 1; i < terms; ++i) source += "+a";
  return source + ";";
}

// A long `a+a+...` nests one binary expression per term. Within the depth limit every term resolves;
// beyond it the analysis says it is incomplete instead of overflowing the stack.
TEST(ScopeApi, LongChainsResolveWholeOrReportIncomplete) {
  testing::Parsed shallow = parse_snippet(addition_chain(5000), "a.js");
  ScopeAnalysis whole(*shallow.program);
  EXPECT_TRUE(whole.complete());
  std::size_t resolved = 0;
  for (const Reference& ref : whole.references()) resolved += ref.symbol != kNoSymbol;
  // The source also refers to x, which is not declared. That reference stays unresolved, so
  // exactly the 5000 terms are counted.
  EXPECT_EQ(resolved, 5000u);

  testing::Parsed deep = parse_snippet(addition_chain(100'000), "a.js");
  ScopeAnalysis partial(*deep.program);
  EXPECT_FALSE(partial.complete());
}

}  // namespace
}  // namespace vantle::js
