/*
 * Edits a list of arena nodes through insert, erase and retain and checks the order left behind,
 * then compares enum values with the text they give.
 */
#include "lib/js/ast.h"

#include <gtest/gtest.h>

namespace vantle::js {
namespace {

TEST(AstTest, ListsAreEditableInPlace) {
  util::Arena arena;
  NodeList<Node> list;
  for (SourceOffset i = 0; i < 10; ++i)
    list.push_back(arena, arena.make<EmptyStatement>(NodeKind::EmptyStatement, i, i + 1));
  list.insert(arena, 0, arena.make<DebuggerStatement>(NodeKind::DebuggerStatement, 100, 101));
  // Index 5 holds start 4 here, because the insert at the front moved the other nodes up by one.
  list.erase(5);
  list.retain([](Node* n) { return n->start % 2 == 0 || n->kind == NodeKind::DebuggerStatement; });
  std::vector<SourceOffset> starts;
  for (Node* n : list) starts.push_back(n->start);
  EXPECT_EQ(starts, (std::vector<SourceOffset>{100, 0, 2, 6, 8}));
  EXPECT_EQ(node_kind_name(list[0]->kind), "DebuggerStatement");
  EXPECT_EQ(node_kind_name(NodeKind::TSNamespaceExportDeclaration), "TSNamespaceExportDeclaration");
}

TEST(AstTest, OperatorTexts) {
  EXPECT_EQ(operator_text(BinaryOperator::Instanceof), "instanceof");
  EXPECT_EQ(operator_text(AssignmentOperator::LogicalNullish), "?\?=");
  EXPECT_EQ(operator_text(UnaryOperator::Delete), "delete");
  EXPECT_EQ(keyword_text(TSKeyword::This), "this");
}

}  // namespace
}  // namespace vantle::js
