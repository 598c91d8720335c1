/*
 * Turns node kinds, operators and TypeScript keywords into static text. Kind names are generated
 * from the node list in the header, while the other tables are written by hand and indexed by enum
 * value, so their order must follow the enum declarations.
 */
#include "lib/js/ast.h"

namespace vantle::js {

std::string_view node_kind_name(NodeKind kind) {
  switch (kind) {
// Stringises the kind, not the struct, so TSSatisfiesExpression keeps its own name although it
// shares TSAsExpression.
#define VANTLE_JS_NAME(k, type) \
  case NodeKind::k:             \
    return #k;
    VANTLE_JS_NODE_KINDS(VANTLE_JS_NAME)
#undef VANTLE_JS_NAME
  }
  // Reached only by a value outside the enum, since the list gives every kind a case.
  return "?";
}

std::string_view operator_text(UnaryOperator op) {
  static constexpr std::string_view texts[] = {"-", "+", "!", "~", "typeof", "void", "delete"};
  return texts[static_cast<int>(op)];
}

std::string_view operator_text(UpdateOperator op) {
  return op == UpdateOperator::Increment ? "++" : "--";
}

std::string_view operator_text(BinaryOperator op) {
  static constexpr std::string_view texts[] = {
      "==", "!=", "===", "!==", "<", "<=", ">", ">=", "<<", ">>", ">>>",
      "+",  "-",  "*",   "/",   "%", "**", "|", "^",  "&",  "in", "instanceof"};
  // No bounds check: ShiftLeft is 8 and picks "<<".
  return texts[static_cast<int>(op)];
}

std::string_view operator_text(LogicalOperator op) {
  static constexpr std::string_view texts[] = {"||", "&&", "??"};
  return texts[static_cast<int>(op)];
}

std::string_view operator_text(AssignmentOperator op) {
  static constexpr std::string_view texts[] = {
      "=", "+=", "-=", "*=", "/=", "%=", "**=", "<<=", ">>=", ">>>=", "|=", "^=", "&=", "||=", "&&=", "?\?="};
  return texts[static_cast<int>(op)];
}

std::string_view keyword_text(TSKeyword keyword) {
  static constexpr std::string_view texts[] = {"any",    "unknown", "number",    "object", "boolean",
                                               "bigint", "string",  "symbol",    "void",   "undefined",
                                               "null",   "never",   "intrinsic", "this"};
  return texts[static_cast<int>(keyword)];
}

}  // namespace vantle::js
