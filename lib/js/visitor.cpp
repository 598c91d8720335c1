#include "lib/js/visitor.h"

namespace vantle::js {

namespace {

// Recursion depth on this thread, shared by every visitor so that nested walks are bounded together.
thread_local std::uint32_t tls_depth = 0;

bool is_pattern_kind(NodeKind kind) {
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

bool is_literal_key(NodeKind kind) {
  return kind == NodeKind::StringLiteral || kind == NodeKind::NumericLiteral ||
         kind == NodeKind::BigIntLiteral;
}

#define VANTLE_JS_DISPATCH_TO(T, name)       \
  void dispatch(Visitor& visitor, T& node) { \
    visitor.visit_##name(node);              \
  }
VANTLE_JS_VISIT_TYPES(VANTLE_JS_DISPATCH_TO)
#undef VANTLE_JS_DISPATCH_TO

}  // namespace

Visitor::Visitor() : depth_(&tls_depth) {}

void Visitor::visit_node(Node* node) {
  if (node == nullptr) return;
  if (*depth_ >= kMaxDepth) {
    depth_exceeded_ = true;
    return;
  }
  ++*depth_;
  switch (node->kind) {
#define VANTLE_JS_DISPATCH(kind, type)          \
  case NodeKind::kind:                          \
    dispatch(*this, *static_cast<type*>(node)); \
    break;
    VANTLE_JS_NODE_KINDS(VANTLE_JS_DISPATCH)
#undef VANTLE_JS_DISPATCH
  }
  --*depth_;
}

void Visitor::walk_statement(Node* statement) {
  visit_node(statement);
}

void Visitor::walk_expression(Node*& slot) {
  if (slot == nullptr) return;
  visit_expression(slot);
  visit_node(slot);
}

void Visitor::walk_pattern(Node*& slot) {
  if (slot == nullptr) return;
  if (is_pattern_kind(slot->kind))
    visit_node(slot);
  else
    walk_expression(slot);
}

void Visitor::walk_key(Node*& key, bool computed) {
  if (key == nullptr) return;
  if (computed || is_literal_key(key->kind))
    walk_expression(key);
  else
    visit_node(key);
}

void Visitor::walk_expressions(NodeList<Node>& list) {
  for (std::uint32_t i = 0; i < list.size(); ++i) walk_expression(list[i]);
}

void Visitor::walk_statements(NodeList<Node>& list) {
  for (std::uint32_t i = 0; i < list.size(); ++i) walk_statement(list[i]);
}

}  // namespace vantle::js
