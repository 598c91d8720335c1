// Left-leaning chains printed without recursion along the chain: operator chains (`a + b + c ...`) and
// access chains (`a.b(c).d ...`), which real code makes thousands of links long.
#include "lib/js/printer_internal.h"

namespace vantle::js {

namespace {

bool is_operator_link(const Node* node) {
  return node->kind == NodeKind::BinaryExpression || node->kind == NodeKind::LogicalExpression;
}

bool is_access_link(const Node* node) {
  switch (node->kind) {
    case NodeKind::MemberExpression:
    case NodeKind::CallExpression:
    case NodeKind::TaggedTemplateExpression:
    case NodeKind::TSNonNullExpression:
      return true;
    default:
      return false;
  }
}

// Operators of one group share a level, so `a - b + c` prints bare while the right operand in `a -
// (b + c)` keeps its parentheses.
Level binary_level(BinaryOperator op) {
  switch (op) {
    case BinaryOperator::Equality:
    case BinaryOperator::Inequality:
    case BinaryOperator::StrictEquality:
    case BinaryOperator::StrictInequality:
      return Level::Equals;
    case BinaryOperator::LessThan:
    case BinaryOperator::LessEqualThan:
    case BinaryOperator::GreaterThan:
    case BinaryOperator::GreaterEqualThan:
    case BinaryOperator::In:
    case BinaryOperator::Instanceof:
      return Level::Compare;
    case BinaryOperator::ShiftLeft:
    case BinaryOperator::ShiftRight:
    case BinaryOperator::ShiftRightZeroFill:
      return Level::Shift;
    case BinaryOperator::Addition:
    case BinaryOperator::Subtraction:
      return Level::Add;
    case BinaryOperator::Multiplication:
    case BinaryOperator::Division:
    case BinaryOperator::Remainder:
      return Level::Multiply;
    case BinaryOperator::Exponential:
      return Level::Exponent;
    case BinaryOperator::BitwiseOr:
      return Level::BitwiseOr;
    case BinaryOperator::BitwiseXor:
      return Level::BitwiseXor;
    case BinaryOperator::BitwiseAnd:
      return Level::BitwiseAnd;
  }
  return Level::Lowest;
}

bool is_logical(const Node* node, bool coalesce) {
  return node->kind == NodeKind::LogicalExpression &&
         (node->as<LogicalExpression>()->op == LogicalOperator::Coalesce) == coalesce;
}

// One link of an operator chain: its operands and the levels they are printed at.
struct Operands {
  const Node* left;
  const Node* right;
  std::string_view op;
  Level own;
  // An operand whose own level is not above the level given here is wrapped in parentheses.
  Level left_level;
  Level right_level;
  bool is_in;
};

// The node must be a binary or logical expression, as anything that is not binary is read as
// logical. The left operand gets below(own) and the right one own, which makes the operators group
// to the left: `a - b - c` stays bare, `a - (b - c)` is wrapped.
Operands operands_of(const Node* node) {
  if (node->kind == NodeKind::BinaryExpression) {
    auto* e = node->as<BinaryExpression>();
    Level own = binary_level(e->op);
    Operands o{e->left, e->right, operator_text(e->op), own, below(own), own, e->op == BinaryOperator::In};
    if (e->op == BinaryOperator::Exponential) {
      // `(-a) ** b`: a prefix operator may not stand bare on the left of `**`.
      NodeKind k = e->left->kind;
      bool prefix =
          k == NodeKind::UnaryExpression || k == NodeKind::AwaitExpression || k == NodeKind::TSTypeAssertion;
      // `**` groups to the right, so the two levels swap: `(a ** b) ** c` keeps its parentheses
      // and `a ** (b ** c)` prints as `a ** b ** c`.
      o.left_level = prefix ? Level::Prefix : own;
      o.right_level = below(own);
    }
    return o;
  }
  auto* e = node->as<LogicalExpression>();
  Level own = e->op == LogicalOperator::Or    ? Level::LogicalOr
              : e->op == LogicalOperator::And ? Level::LogicalAnd
                                              : Level::Coalesce;
  // `??` never mixes with `||` or `&&` without parentheses.
  bool coalesce = e->op == LogicalOperator::Coalesce;
  Level left = is_logical(e->left, !coalesce) ? Level::Prefix : below(own);
  Level right = is_logical(e->right, !coalesce) ? Level::Prefix : own;
  return {e->left, e->right, operator_text(e->op), own, left, right, false};
}

// Steps one link inward. The node must satisfy is_access_link, since the default case reads it as
// a TSNonNullExpression.
const Node* accessed(const Node* node) {
  switch (node->kind) {
    case NodeKind::MemberExpression:
      return node->as<MemberExpression>()->object;
    case NodeKind::CallExpression:
      return node->as<CallExpression>()->callee;
    case NodeKind::TaggedTemplateExpression:
      return node->as<TaggedTemplateExpression>()->tag;
    default:
      return node->as<TSNonNullExpression>()->expression;
  }
}

// `1.x` would read the dot as a decimal point.
bool is_plain_integer(const Node* node) {
  if (node->kind != NodeKind::NumericLiteral) return false;
  std::string_view raw = node->as<NumericLiteral>()->raw;
  if (raw.empty()) return false;
  for (char c : raw) {
    if (!((c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

}  // namespace

// Walks down the left operands, stacking a ChainLink for each operator, then prints outward from
// the innermost operand. For `a - b + c` it stacks `+` and `-`, prints `a`, then ` - b`, then ` +
// c`. The whole chain counts as one nesting level however long it is. chain_links_ is shared with
// chains nested in the operands, so this call touches entries from base upward and cuts the stack
// back to base at the end.
void Printer::operator_chain(const Node* node, Level level, unsigned flags) {
  Nesting nesting(*this);
  if (nesting.too_deep()) return;
  size_t base = chain_links_.size();
  const Node* current = node;
  while (true) {
    Operands o = operands_of(current);
    bool wrap = level >= o.own || (o.is_in && (flags & ForbidIn));
    // Inside parentheses `in` is allowed again, so the restriction is dropped for this link and
    // everything to its left.
    if (wrap) flags = NoFlags;
    chain_links_.push_back({current, wrap, flags});
    flags &= ForbidIn;
    level = o.left_level;
    current = o.left;
    if (!is_operator_link(current)) break;
  }
  // The links print in two passes; what the operands push in between is gone when they return.
  size_t end = chain_links_.size();
  // Outermost link first, so that the parentheses open in the reverse of the order in which the
  // second pass closes them.
  for (size_t i = base; i < end; ++i) {
    if (chain_links_[i].wrap) out_.write_char('(');
    begin(chain_links_[i].node);
  }
  if (current->kind == NodeKind::PrivateIdentifier) {
    // Goes through property_key because expression() has no case for a private name.
    property_key(current, false);  // `#x in object`
  } else {
    expression(current, level, flags);
  }
  for (size_t i = end; i-- > base;) {
    // Taken by value: printing the right operand can push links of another chain and so may move
    // the stack's storage.
    ChainLink link = chain_links_[i];
    Operands o = operands_of(link.node);
    space();
    text(o.op);
    space();
    // The link's flags were stored after any reset, so under ForbidIn the right side of `a || b in
    // c` prints as `(b in c)`, but stays bare if the link itself is wrapped.
    expression(o.right, o.right_level, link.flags & ForbidIn);
    if (link.wrap) out_.write_char(')');
  }
  chain_links_.resize(base);
}

// The innermost object, callee or tag of an access chain. An optional chain inside needs parentheses, as
// do `let` where `let [` would start a declaration and an integer before a dot.
void Printer::access_base(const Node* link, const Node* inner, unsigned flags) {
  // `(a?.b).c` must keep its parentheses, or `.c` would join the optional chain and be skipped
  // when `a` is null or undefined.
  bool wrap = inner->kind == NodeKind::ChainExpression;
  if (link->kind == NodeKind::MemberExpression && is_identifier_named(inner, "let")) {
    // The recorded starts are output sizes, so a match means `let` would be the very first thing
    // written there.
    size_t at = out_.size();
    bool computed = link->as<MemberExpression>()->computed;
    wrap = at == for_of_init_start_ || (computed && (at == statement_start_ || at == for_init_start_));
  }
  if (wrap) {
    out_.write_char('(');
    expression(inner, Level::Lowest);
    out_.write_char(')');
  } else if (link->kind == NodeKind::MemberExpression && !link->as<MemberExpression>()->computed &&
             is_plain_integer(inner)) {
    expression(inner, Level::Postfix);
    // Gives `1 .x`; the dot itself is written later by access_chain. A computed access such as
    // `1[0]` needs no space.
    space();
  } else {
    // ForbidCall travels on to the base, so an import call there is wrapped, as in `new
    // (import("x")).y()`.
    expression(inner, Level::Postfix, flags & ForbidCall);
  }
}

static bool ends_access_chain(const Node* link, const Node* inner) {
  return !is_access_link(inner) || inner->kind == NodeKind::ChainExpression ||
         (link->kind == NodeKind::MemberExpression && is_plain_integer(inner));
}

// Same two passes and shared stack as operator_chain, with access_base printing the innermost
// part. For `a.b(c).d` the links are stacked as `.d`, `(c)`, `.b`, and printed after `a` in the
// opposite order.
void Printer::access_chain(const Node* node, Level level, unsigned flags) {
  Nesting nesting(*this);
  if (nesting.too_deep()) return;
  size_t base = chain_links_.size();
  const Node* current = node;
  const Node* inner;
  while (true) {
    // Only a call can need parentheses: inside the callee of `new`, or where a call may not stand.
    bool wrap = current->kind == NodeKind::CallExpression && (level >= Level::New || (flags & ForbidCall));
    // One pair of parentheses is enough to shield the calls further in. In the callee of `new`,
    // `a().b` gives `(a()).b`: the member passes ForbidCall on, the call is wrapped and clears it.
    if (wrap) flags = NoFlags;
    chain_links_.push_back({current, wrap, flags});
    flags &= ForbidCall;
    level = Level::Postfix;
    inner = accessed(current);
    if (ends_access_chain(current, inner)) break;
    current = inner;
  }
  size_t end = chain_links_.size();  // as in operator_chain
  for (size_t i = base; i < end; ++i) {
    if (chain_links_[i].wrap) out_.write_char('(');
    begin(chain_links_[i].node);
  }
  access_base(current, inner, flags);
  for (size_t i = end; i-- > base;) {
    ChainLink link = chain_links_[i];
    switch (link.node->kind) {
      case NodeKind::MemberExpression: {
        auto* e = link.node->as<MemberExpression>();
        if (e->optional) text("?.");
        if (e->computed) {
          out_.write_char('[');
          expression(e->property, Level::Lowest);
          closing(e, ']');
        } else {
          // `?.` already holds the dot of a named access, while `?.[` and `?.(` are written in
          // full.
          if (!e->optional) out_.write_char('.');
          property_key(e->property, false);
        }
        break;
      }
      case NodeKind::CallExpression: {
        auto* e = link.node->as<CallExpression>();
        if (e->optional) text("?.");
        type_arguments(e->type_arguments);
        arguments(e, e->arguments);
        break;
      }
      case NodeKind::TaggedTemplateExpression: {
        auto* e = link.node->as<TaggedTemplateExpression>();
        type_arguments(e->type_arguments);
        template_literal(e->quasi);
        break;
      }
      default:
        out_.write_char('!');
        break;
    }
    if (link.wrap) out_.write_char(')');
  }
  chain_links_.resize(base);
}

}  // namespace vantle::js
