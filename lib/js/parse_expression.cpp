// Expressions: operators, calls and members, primaries, literals, arrows.
#include <cmath>
#include <iterator>
#include <optional>

#include "lib/js/parser_impl.h"

namespace vantle::js {

namespace {

std::optional<UnaryOperator> unary_operator(TokenKind k) {
  switch (k) {
    case TokenKind::Minus:
      return UnaryOperator::Minus;
    case TokenKind::Plus:
      return UnaryOperator::Plus;
    case TokenKind::Bang:
      return UnaryOperator::LogicalNot;
    case TokenKind::Tilde:
      return UnaryOperator::BitwiseNot;
    case TokenKind::Typeof:
      return UnaryOperator::Typeof;
    case TokenKind::Void:
      return UnaryOperator::Void;
    case TokenKind::Delete:
      return UnaryOperator::Delete;
    default:
      return std::nullopt;
  }
}

BinaryOperator binary_operator(TokenKind k) {
  switch (k) {
    case TokenKind::Equal2:
      return BinaryOperator::Equality;
    case TokenKind::NotEqual:
      return BinaryOperator::Inequality;
    case TokenKind::Equal3:
      return BinaryOperator::StrictEquality;
    case TokenKind::NotEqual2:
      return BinaryOperator::StrictInequality;
    case TokenKind::Less:
      return BinaryOperator::LessThan;
    case TokenKind::LessEqual:
      return BinaryOperator::LessEqualThan;
    case TokenKind::Greater:
      return BinaryOperator::GreaterThan;
    case TokenKind::GreaterEqual:
      return BinaryOperator::GreaterEqualThan;
    case TokenKind::ShiftLeft:
      return BinaryOperator::ShiftLeft;
    case TokenKind::ShiftRight:
      return BinaryOperator::ShiftRight;
    case TokenKind::ShiftRight3:
      return BinaryOperator::ShiftRightZeroFill;
    case TokenKind::Plus:
      return BinaryOperator::Addition;
    case TokenKind::Minus:
      return BinaryOperator::Subtraction;
    case TokenKind::Star:
      return BinaryOperator::Multiplication;
    case TokenKind::Slash:
      return BinaryOperator::Division;
    case TokenKind::Percent:
      return BinaryOperator::Remainder;
    case TokenKind::Star2:
      return BinaryOperator::Exponential;
    case TokenKind::Pipe:
      return BinaryOperator::BitwiseOr;
    case TokenKind::Caret:
      return BinaryOperator::BitwiseXor;
    case TokenKind::Amp:
      return BinaryOperator::BitwiseAnd;
    case TokenKind::In:
      return BinaryOperator::In;
    default:
      return BinaryOperator::Instanceof;
  }
}

// The assignment operator of each token from `=` to `??=`, in the order of TokenKind.
constexpr AssignmentOperator kAssignmentOperators[] = {
    AssignmentOperator::Assign,      AssignmentOperator::Addition,
    AssignmentOperator::Subtraction, AssignmentOperator::Multiplication,
    AssignmentOperator::Division,    AssignmentOperator::Remainder,
    AssignmentOperator::Exponential, AssignmentOperator::ShiftLeft,
    AssignmentOperator::ShiftRight,  AssignmentOperator::ShiftRightZeroFill,
    AssignmentOperator::BitwiseAnd,  AssignmentOperator::BitwiseOr,
    AssignmentOperator::BitwiseXor,  AssignmentOperator::LogicalAnd,
    AssignmentOperator::LogicalOr,   AssignmentOperator::LogicalNullish,
};
static_assert(static_cast<unsigned>(TokenKind::Question2Eq) - static_cast<unsigned>(TokenKind::Eq) + 1 ==
              std::size(kAssignmentOperators));

bool assignment_operator(TokenKind k, AssignmentOperator& op) {
  unsigned i = static_cast<unsigned>(k) - static_cast<unsigned>(TokenKind::Eq);
  if (i >= std::size(kAssignmentOperators)) return false;
  op = kAssignmentOperators[i];
  return true;
}

// The tokens that may end an operand right after a name or literal: no member access, call, postfix or
// binary operator, conditional or assignment continues it.
constexpr TokenSet kOperandEnds = {TokenKind::EndOfFile, TokenKind::Comma,    TokenKind::RParen,
                                   TokenKind::Semicolon, TokenKind::RBracket, TokenKind::RBrace,
                                   TokenKind::Colon};

// Tokens that parse_primary takes as a whole primary expression (no prefix operator applies).
constexpr TokenSet kPlainPrimaryStarts = {TokenKind::Identifier, TokenKind::String, TokenKind::Number,
                                          TokenKind::This,       TokenKind::True,   TokenKind::False,
                                          TokenKind::Null};

// Tokens that may continue a member, call or tagged-template chain.
constexpr TokenSet kChainContinues = {
    TokenKind::Dot,          TokenKind::QuestionDot, TokenKind::LBracket,
    TokenKind::Bang,         TokenKind::LParen,      TokenKind::NoSubstitutionTemplate,
    TokenKind::TemplateHead, TokenKind::Less,        TokenKind::ShiftLeft};

Node* skip_parens(Node* n) {
  while (n->kind == NodeKind::ParenthesizedExpression) n = n->as<ParenthesizedExpression>()->expression;
  return n;
}

}  // namespace

Node* Parser::parse_expression() {
  SourceOffset s = start();
  Node* first = parse_assignment();
  if (!at(TokenKind::Comma) || failed()) return first;
  std::size_t base = scratch_.size();
  scratch_.push_back(first);
  while (eat(TokenKind::Comma) && !failed()) scratch_.push_back(parse_assignment());
  auto* seq = make<SequenceExpression>(NodeKind::SequenceExpression, s);
  seq->expressions = list_from<Node>(base);
  return finish(seq);
}

Node* Parser::parse_assignment_with_in(bool allow_in) {
  std::uint32_t saved = context_;
  if (allow_in) {
    context_ &= ~kDisallowIn;
  } else {
    context_ |= kDisallowIn;
  }
  Node* n = parse_assignment();
  context_ = (context_ & ~kDisallowIn) | (saved & kDisallowIn);
  return n;
}

Node* Parser::parse_assignment() {
  if (!enter()) return nullptr;
  SourceOffset s = start();
  bool element = in_pattern_element_;
  in_pattern_element_ = false;
  bool consequent = in_conditional_consequent_;
  in_conditional_consequent_ = false;
  PendingCover outer_pending = pending_cover_;
  pending_cover_ = {};
  Node* result = nullptr;

  if (at(TokenKind::Yield) && has(kYield) && !tok().escaped()) {
    result = parse_yield();
  } else if (Node* arrow = arrow_may_start() ? try_parse_arrow(consequent) : nullptr) {
    result = arrow;
  } else if (!failed()) {
    Node* left = parse_conditional_expression();
    AssignmentOperator op;
    if (!failed() && assignment_operator(kind(), op)) {
      left = op == AssignmentOperator::Assign ? to_assignment_target(left, false)
                                              : to_assignment_target(left, true);
      pending_cover_ = {};
      next();
      auto* node = make<AssignmentExpression>(NodeKind::AssignmentExpression, s);
      node->op = op;
      node->left = left;
      node->right = parse_assignment();
      result = finish(node);
    } else {
      result = left;
    }
  }
  if (pending_cover_.at && !element) report_cover_error();
  if (!pending_cover_.at) pending_cover_ = outer_pending;
  leave();
  return result;
}

Node* Parser::parse_conditional_expression() {
  SourceOffset s = start();
  Node* test = parse_binary_after(0, parse_operand(), s);
  if (failed() || !at(TokenKind::Question)) return test;
  return parse_conditional(test, s);
}

Node* Parser::parse_conditional(Node* test, SourceOffset s) {
  next();  // ?
  auto* node = make<ConditionalExpression>(NodeKind::ConditionalExpression, s);
  node->test = test;
  std::uint32_t saved = context_;
  context_ &= ~kDisallowIn;
  in_conditional_consequent_ = true;  // taken by the consequent's parse_assignment
  node->consequent = parse_assignment();
  context_ = (context_ & ~kDisallowIn) | (saved & kDisallowIn);
  expect(TokenKind::Colon);
  node->alternate = parse_assignment();
  return finish(node);
}

Node* Parser::parse_binary(int min_precedence, Node* left, SourceOffset s) {
  for (;;) {
    if (failed()) return left;
    if (at(TokenKind::Greater)) lexer_.rescan_greater();
    TokenKind k = kind();
    int precedence = binary_precedence(k);
    if (precedence == 0 || precedence <= min_precedence) {
      // `**` is right-associative: equal precedence continues on the right.
      if (!(k == TokenKind::Star2 && precedence == min_precedence && precedence != 0)) return left;
      if (min_precedence != 12) return left;
    }
    if (k == TokenKind::In && has(kDisallowIn)) return left;
    if ((k == TokenKind::As || k == TokenKind::Satisfies)) {
      if (!type_.typescript || tok().newline_before() || tok().escaped()) return left;
      next();
      auto* node = make<TSAsExpression>(
          k == TokenKind::As ? NodeKind::TSAsExpression : NodeKind::TSSatisfiesExpression, s);
      node->expression = left;
      if (k == TokenKind::As && at(TokenKind::Const)) {
        auto* ref = make<TSTypeReference>(NodeKind::TSTypeReference, start());
        auto* id = make<IdentifierReference>(NodeKind::IdentifierReference, start());
        id->name = "const";
        next();
        finish(id);
        ref->type_name = id;
        node->type_annotation = finish(ref);
      } else {
        node->type_annotation = parse_type();
      }
      left = finish(node);
      continue;
    }
    if (left->kind == NodeKind::PrivateIdentifier && k != TokenKind::In) {
      error(left->start, "Private names are only allowed in 'in' expressions");
      return left;
    }
    next();
    SourceOffset right_start = start();
    Node* right_operand;
    if (k == TokenKind::Star2) {
      // The left operand of ** may not be a unary expression.
      Node* l = left;
      if ((l->kind == NodeKind::UnaryExpression || l->kind == NodeKind::AwaitExpression ||
           l->kind == NodeKind::TSTypeAssertion) &&
          l->start == s) {
        error(l->start, "Unary operator used immediately before exponentiation expression");
        return left;
      }
      // Right-associative: each operator nests one level deeper.
      if (!enter()) return left;
      right_operand = parse_binary_after(precedence - 1, parse_operand(), right_start);
      leave();
    } else {
      right_operand = parse_binary_after(precedence, parse_operand(), right_start);
    }
    if (failed()) return left;
    if (right_operand && right_operand->kind == NodeKind::PrivateIdentifier) {
      error(right_operand->start, "Unexpected private name");
      return left;
    }
    if (k == TokenKind::Pipe2 || k == TokenKind::Amp2 || k == TokenKind::Question2) {
      LogicalOperator op = k == TokenKind::Pipe2  ? LogicalOperator::Or
                           : k == TokenKind::Amp2 ? LogicalOperator::And
                                                  : LogicalOperator::Coalesce;
      // `??` does not mix with `||` / `&&` without parentheses.
      auto mixes = [&](Node* n) {
        if (n->kind != NodeKind::LogicalExpression) return false;
        LogicalOperator other = n->as<LogicalExpression>()->op;
        return (op == LogicalOperator::Coalesce) != (other == LogicalOperator::Coalesce);
      };
      if (mixes(left) || mixes(right_operand)) {
        error(s, "Nullish coalescing operator requires parentheses when mixed with '||' or '&&'");
        return left;
      }
      auto* node = make<LogicalExpression>(NodeKind::LogicalExpression, s);
      node->op = op;
      node->left = left;
      node->right = right_operand;
      left = finish(node);
    } else {
      auto* node = make<BinaryExpression>(NodeKind::BinaryExpression, s);
      node->op = binary_operator(k);
      node->left = left;
      node->right = right_operand;
      left = finish(node);
    }
  }
}

Node* Parser::parse_operand() {
  if (!kPlainPrimaryStarts.contains(kind())) return parse_unary();
  // A name or literal: most operands end right after it, and none has a prefix operator to look for.
  SourceOffset s = start();
  Node* primary = parse_primary();
  if (failed() || kOperandEnds.contains(kind())) return primary;
  return parse_postfix_update(parse_member_and_calls(primary, s, false), s);
}

Node* Parser::parse_unary() {
  SourceOffset s = start();
  std::optional<UnaryOperator> unary = unary_operator(kind());
  if (unary) return parse_unary_operation(s, *unary);
  switch (kind()) {
    case TokenKind::Await:
      if ((has(kAwait) && !tok().escaped())) return parse_await();
      return parse_update();
    case TokenKind::Less:
      if (type_.typescript && !type_.jsx) {
        // `<T>x`
        auto* node = make<TSTypeAssertion>(NodeKind::TSTypeAssertion, s);
        next();
        node->type_annotation = parse_type();
        expect_closing(TokenKind::Greater);
        if (!enter()) return nullptr;
        node->expression = parse_unary();
        leave();
        return finish(node);
      }
      return parse_update();
    default:
      return parse_update();
  }
}

Node* Parser::parse_unary_operation(SourceOffset s, UnaryOperator op) {
  if (!enter()) return nullptr;
  next();
  auto* node = make<UnaryExpression>(NodeKind::UnaryExpression, s);
  node->op = op;
  node->argument = parse_unary();
  leave();
  if (failed()) return node;
  if (op == UnaryOperator::Delete && has(kStrict) &&
      skip_parens(node->argument)->kind == NodeKind::IdentifierReference)
    error(s, "Deleting local variable in strict mode");
  if (op == UnaryOperator::Delete) {
    Node* arg = skip_parens(node->argument);
    if (arg->kind == NodeKind::ChainExpression) arg = arg->as<ChainExpression>()->expression;
    if (arg->kind == NodeKind::MemberExpression &&
        arg->as<MemberExpression>()->property->kind == NodeKind::PrivateIdentifier)
      error(s, "Private fields can not be deleted");
  }
  return finish(node);
}

Node* Parser::parse_update() {
  SourceOffset s = start();
  if (at(TokenKind::Plus2) || at(TokenKind::Minus2)) {
    auto* node = make<UpdateExpression>(NodeKind::UpdateExpression, s);
    node->op = at(TokenKind::Plus2) ? UpdateOperator::Increment : UpdateOperator::Decrement;
    node->prefix = true;
    next();
    if (!enter()) return nullptr;
    Node* arg = parse_unary();
    leave();
    if (failed()) return node;
    node->argument = to_assignment_target(arg, true);
    return finish(node);
  }
  return parse_postfix_update(parse_left_hand_side(), s);
}

Node* Parser::parse_postfix_operator(Node* expression, SourceOffset s) {
  if (failed() || tok().newline_before()) return expression;
  auto* node = make<UpdateExpression>(NodeKind::UpdateExpression, s);
  node->op = at(TokenKind::Plus2) ? UpdateOperator::Increment : UpdateOperator::Decrement;
  node->argument = to_assignment_target(expression, true);
  next();
  return finish(node);
}

Node* Parser::parse_left_hand_side() {
  SourceOffset s = start();
  Node* expression;
  if (at(TokenKind::New)) {
    expression = parse_new_expression();
  } else if (at(TokenKind::Super)) {
    expression = parse_super();
  } else if (at(TokenKind::Import)) {
    next();
    expression = parse_import_expression_or_meta(s);
    if (expression && expression->kind == NodeKind::MetaProperty) {
      // import.meta may be followed by members and calls.
    } else {
      return parse_member_and_calls(expression, s, false);
    }
  } else {
    expression = parse_primary();
  }
  if (failed()) return expression;
  return parse_member_and_calls(expression, s, false);
}

void Parser::parse_arguments(NodeList<Node>& out) {
  expect(TokenKind::LParen);
  std::size_t base = scratch_.size();
  std::uint32_t saved = context_;
  context_ &= ~kDisallowIn;
  while (!at(TokenKind::RParen) && !failed()) {
    if (at(TokenKind::Ellipsis)) {
      auto* spread = make<SpreadElement>(NodeKind::SpreadElement, start());
      next();
      spread->argument = parse_assignment();
      scratch_.push_back(finish(spread));
    } else {
      scratch_.push_back(parse_assignment());
    }
    if (!eat(TokenKind::Comma)) break;
  }
  context_ = (context_ & ~kDisallowIn) | (saved & kDisallowIn);
  out = list_from<Node>(base);
  expect(TokenKind::RParen);
}

Node* Parser::parse_member_and_calls(Node* expression, SourceOffset s, bool no_call) {
  bool in_chain = false;
  for (;;) {
    if (failed()) break;
    TokenKind k = kind();
    // Most chains end at a token that can continue none (checked one by one below).
    if (!kChainContinues.contains(k)) break;
    if (k == TokenKind::Dot) {
      next();
      auto* m = make<MemberExpression>(NodeKind::MemberExpression, s);
      m->object = expression;
      m->property = parse_member_property();
      if (m->property->kind == NodeKind::PrivateIdentifier && expression->kind == NodeKind::Super)
        error(m->property->start, "Unexpected private field");
      expression = finish(m);
      continue;
    }
    if (k == TokenKind::QuestionDot) {
      if (no_call) {
        error(start(), "Invalid optional chain from new expression");
        break;
      }
      next();
      in_chain = true;
      if (at(TokenKind::LParen)) {
        auto* call = make<CallExpression>(NodeKind::CallExpression, s);
        call->callee = expression;
        call->optional = true;
        parse_arguments(call->arguments);
        expression = finish(call);
      } else if (at(TokenKind::LBracket)) {
        next();
        auto* m = make<MemberExpression>(NodeKind::MemberExpression, s);
        m->object = expression;
        m->computed = true;
        m->optional = true;
        std::uint32_t saved = context_;
        context_ &= ~kDisallowIn;
        m->property = parse_expression();
        context_ = (context_ & ~kDisallowIn) | (saved & kDisallowIn);
        expect(TokenKind::RBracket);
        expression = finish(m);
      } else if (type_.typescript && (at(TokenKind::Less) || at(TokenKind::ShiftLeft))) {
        auto* call = make<CallExpression>(NodeKind::CallExpression, s);
        call->callee = expression;
        call->optional = true;
        call->type_arguments = parse_type_arguments();
        parse_arguments(call->arguments);
        expression = finish(call);
      } else {
        auto* m = make<MemberExpression>(NodeKind::MemberExpression, s);
        m->object = expression;
        m->optional = true;
        m->property = parse_member_property();
        expression = finish(m);
      }
      continue;
    }
    if (k == TokenKind::LBracket) {
      next();
      auto* m = make<MemberExpression>(NodeKind::MemberExpression, s);
      m->object = expression;
      m->computed = true;
      std::uint32_t saved = context_;
      context_ &= ~kDisallowIn;
      m->property = parse_expression();
      context_ = (context_ & ~kDisallowIn) | (saved & kDisallowIn);
      expect(TokenKind::RBracket);
      expression = finish(m);
      continue;
    }
    if (k == TokenKind::Bang && type_.typescript && !tok().newline_before()) {
      next();
      auto* n = make<TSNonNullExpression>(NodeKind::TSNonNullExpression, s);
      n->expression = expression;
      expression = finish(n);
      continue;
    }
    if (k == TokenKind::NoSubstitutionTemplate || k == TokenKind::TemplateHead) {
      if (in_chain) {
        error(start(), "Tagged template cannot be used in optional chain");
        break;
      }
      auto* tagged = make<TaggedTemplateExpression>(NodeKind::TaggedTemplateExpression, s);
      tagged->tag = expression;
      tagged->quasi = parse_template_literal(true)->as<TemplateLiteral>();
      expression = finish(tagged);
      continue;
    }
    if (k == TokenKind::LParen && !no_call) {
      auto* call = make<CallExpression>(NodeKind::CallExpression, s);
      call->callee = expression;
      parse_arguments(call->arguments);
      expression = finish(call);
      continue;
    }
    if (type_.typescript && (k == TokenKind::Less || k == TokenKind::ShiftLeft)) {
      TSTypeParameterInstantiation* args = try_parse_type_arguments_in_expression();
      if (!args) break;
      if (!no_call && at(TokenKind::LParen)) {
        auto* call = make<CallExpression>(NodeKind::CallExpression, s);
        call->callee = expression;
        call->type_arguments = args;
        parse_arguments(call->arguments);
        expression = finish(call);
        continue;
      }
      if (at(TokenKind::NoSubstitutionTemplate) || at(TokenKind::TemplateHead)) {
        auto* tagged = make<TaggedTemplateExpression>(NodeKind::TaggedTemplateExpression, s);
        tagged->tag = expression;
        tagged->type_arguments = args;
        tagged->quasi = parse_template_literal(true)->as<TemplateLiteral>();
        expression = finish(tagged);
        continue;
      }
      auto* inst = make<TSInstantiationExpression>(NodeKind::TSInstantiationExpression, s);
      inst->expression = expression;
      inst->type_arguments = args;
      expression = finish(inst);
      if (at(TokenKind::Dot) || at(TokenKind::QuestionDot)) {
        error(start(), "An instantiation expression cannot be followed by a property access");
        break;
      }
      continue;
    }
    break;
  }
  if (in_chain) {
    auto* chain = make<ChainExpression>(NodeKind::ChainExpression, s);
    chain->expression = expression;
    chain->end = expression->end;
    return chain;
  }
  return expression;
}

Node* Parser::parse_super() {
  SourceOffset s = start();
  next();
  auto* node = finish(make<Super>(NodeKind::Super, s));
  if (at(TokenKind::LParen)) {
    if (!has(kSuperCall)) error(s, "'super' keyword unexpected here");
  } else if (at(TokenKind::Dot) || at(TokenKind::LBracket)) {
    if (!has(kSuperProperty)) error(s, "'super' keyword unexpected here");
  } else if (!(type_.typescript && at(TokenKind::Less))) {
    error(s, "'super' keyword unexpected here");
  }
  return node;
}

Node* Parser::parse_new_expression() {
  SourceOffset s = start();
  next();  // new
  if (at(TokenKind::Dot)) {
    next();
    if (!at(TokenKind::Target) || tok().escaped()) {
      unexpected();
      return nullptr;
    }
    if (!has(kNewTarget)) error(s, "new.target expression is not allowed here");
    auto* meta = make<MetaProperty>(NodeKind::MetaProperty, s);
    auto* m = make<IdentifierName>(NodeKind::IdentifierName, s);
    m->end = s + 3;
    m->name = "new";
    meta->meta = m;
    meta->property = parse_identifier_name();
    return finish(meta);
  }
  if (!enter()) return nullptr;
  SourceOffset cs = start();
  Node* callee;
  if (at(TokenKind::New)) {
    callee = parse_new_expression();
  } else if (at(TokenKind::Super)) {
    callee = parse_super();
    if (at(TokenKind::LParen)) error(cs, "'super' keyword unexpected here");
  } else if (at(TokenKind::Import)) {
    next();
    callee = parse_import_expression_or_meta(cs);
    if (callee && callee->kind == NodeKind::ImportExpression) error(cs, "Cannot use new with import(...)");
  } else {
    callee = parse_primary();
  }
  leave();
  if (failed()) return callee;
  callee = parse_member_and_calls(callee, cs, true);
  if (failed()) return callee;
  auto* node = make<NewExpression>(NodeKind::NewExpression, s);
  node->callee = callee;
  if (callee->kind == NodeKind::TSInstantiationExpression) {
    auto* inst = callee->as<TSInstantiationExpression>();
    node->callee = inst->expression;
    node->type_arguments = inst->type_arguments;
  }
  if (at(TokenKind::LParen)) parse_arguments(node->arguments);
  return finish(node);
}

Node* Parser::parse_import_expression_or_meta(SourceOffset s) {
  // After `import`.
  if (at(TokenKind::Dot)) {
    next();
    if (at(TokenKind::Meta) && !tok().escaped()) {
      if (!has(kModule)) error(s, "Cannot use 'import.meta' outside a module");
      auto* meta = make<MetaProperty>(NodeKind::MetaProperty, s);
      auto* m = make<IdentifierName>(NodeKind::IdentifierName, s);
      m->end = s + 6;
      m->name = "import";
      meta->meta = m;
      meta->property = parse_identifier_name();
      return finish(meta);
    }
    if ((at(TokenKind::Source) || at(TokenKind::Defer)) && !tok().escaped()) {
      ImportPhase phase = at(TokenKind::Source) ? ImportPhase::Source : ImportPhase::Defer;
      next();
      auto* node = make<ImportExpression>(NodeKind::ImportExpression, s);
      node->phase = phase;
      expect(TokenKind::LParen);
      node->source = parse_assignment_with_in(true);
      expect(TokenKind::RParen);
      return finish(node);
    }
    unexpected();
    return nullptr;
  }
  auto* node = make<ImportExpression>(NodeKind::ImportExpression, s);
  expect(TokenKind::LParen);
  if (failed()) return node;
  node->source = parse_assignment_with_in(true);
  if (eat(TokenKind::Comma) && !at(TokenKind::RParen)) {
    node->options = parse_assignment_with_in(true);
    eat(TokenKind::Comma);
  }
  expect(TokenKind::RParen);
  return finish(node);
}

Node* Parser::parse_yield() {
  SourceOffset s = start();
  if (has(kInFormalParameters)) {
    error(s, "Yield expression not allowed in formal parameter");
    return nullptr;
  }
  next();
  auto* node = make<YieldExpression>(NodeKind::YieldExpression, s);
  if (!tok().newline_before()) {
    if (eat(TokenKind::Star)) {
      node->delegate = true;
      node->argument = parse_assignment();
    } else {
      switch (kind()) {
        case TokenKind::RParen:
        case TokenKind::RBracket:
        case TokenKind::RBrace:
        case TokenKind::Comma:
        case TokenKind::Colon:
        case TokenKind::Semicolon:
        case TokenKind::EndOfFile:
        case TokenKind::In:
        case TokenKind::Of:
        case TokenKind::Question:
        case TokenKind::TemplateMiddle:
        case TokenKind::TemplateTail:
          break;
        case TokenKind::Greater:
          if (in_jsx_attribute_) break;
          [[fallthrough]];
        default:
          if (binary_precedence(kind()) && kind() != TokenKind::Less && kind() != TokenKind::Minus &&
              kind() != TokenKind::Plus && kind() != TokenKind::Slash && kind() != TokenKind::SlashEq)
            break;
          {
            AssignmentOperator op;
            if (assignment_operator(kind(), op) && kind() != TokenKind::SlashEq) break;
          }
          node->argument = parse_assignment();
      }
    }
  }
  return finish(node);
}

Node* Parser::parse_await() {
  SourceOffset s = start();
  if (has(kInFormalParameters)) {
    error(s, "Await expression not allowed in formal parameter");
    return nullptr;
  }
  next();
  auto* node = make<AwaitExpression>(NodeKind::AwaitExpression, s);
  if (!enter()) return nullptr;
  node->argument = parse_unary();
  leave();
  return finish(node);
}

NumericLiteral* Parser::parse_numeric_literal() {
  auto* n = make<NumericLiteral>(NodeKind::NumericLiteral, start());
  if ((tok().flags & kLegacyOctal) && has(kStrict))
    error(start(), "Octal literals are not allowed in strict mode");
  n->value = tok().number;
  n->raw = text(tok().start, tok().end);
  next();
  return finish(n);
}

Node* Parser::parse_literal_token() {
  SourceOffset s = start();
  switch (kind()) {
    case TokenKind::Number:
      return parse_numeric_literal();
    case TokenKind::BigInt: {
      auto* n = make<BigIntLiteral>(NodeKind::BigIntLiteral, s);
      n->raw = text(tok().start, tok().end);
      next();
      return finish(n);
    }
    case TokenKind::String:
      return parse_string_literal();
    case TokenKind::True:
    case TokenKind::False: {
      auto* n = make<BooleanLiteral>(NodeKind::BooleanLiteral, s);
      n->value = at(TokenKind::True);
      next();
      return finish(n);
    }
    case TokenKind::Null:
      next();
      return finish(make<NullLiteral>(NodeKind::NullLiteral, s));
    default:
      unexpected();
      return nullptr;
  }
}

Node* Parser::parse_regexp() {
  lexer_.rescan_as_regexp();
  if (failed()) return nullptr;
  validate_regexp(tok());
  auto* r = make<RegExpLiteral>(NodeKind::RegExpLiteral, start());
  r->pattern = tok().value;
  r->flags = tok().raw;
  next();
  return finish(r);
}

TemplateElement* Parser::make_template_element(bool tagged) {
  const Token& t = tok();
  // The element's span is its raw text: after "`" or "}", before "`" or "${".
  SourceOffset content_start = t.start + 1;
  SourceOffset content_end =
      t.end - ((t.kind == TokenKind::NoSubstitutionTemplate || t.kind == TokenKind::TemplateTail) ? 1 : 2);
  auto* e = arena_.make<TemplateElement>(NodeKind::TemplateElement, content_start, content_end);
  e->raw = t.raw;
  e->tail = t.kind == TokenKind::NoSubstitutionTemplate || t.kind == TokenKind::TemplateTail;
  if (t.flags & kInvalidEscape) {
    if (!tagged) error(t.start, "Invalid escape sequence in template");
    e->has_cooked = false;
  } else {
    e->cooked = t.value;
  }
  return e;
}

void Parser::parse_template_parts(bool tagged, bool types, NodeList<Node>& substitutions) {
  TemplateElement* element = make_template_element(tagged);
  scratch_.push_back(element);
  bool tail = element->tail;
  next();
  while (!tail && !failed()) {
    substitutions.push_back(arena_, types ? parse_type() : parse_expression());
    if (failed()) break;
    if (!at(TokenKind::RBrace)) {
      unexpected();
      break;
    }
    lexer_.rescan_template_continuation();
    if (failed()) break;
    element = make_template_element(tagged);
    scratch_.push_back(element);
    tail = element->tail;
    next();
  }
}

Node* Parser::parse_template_literal(bool tagged) {
  auto* node = make<TemplateLiteral>(NodeKind::TemplateLiteral, start());
  std::size_t quasi_base = scratch_.size();
  std::uint32_t saved = context_;
  context_ &= ~kDisallowIn;
  parse_template_parts(tagged, false, node->expressions);
  context_ = (context_ & ~kDisallowIn) | (saved & kDisallowIn);
  node->quasis = list_from<TemplateElement>(quasi_base);
  return finish(node);
}

Node* Parser::parse_array_literal() {
  auto* node = make<ArrayExpression>(NodeKind::ArrayExpression, start());
  next();
  std::size_t base = scratch_.size();
  std::uint32_t saved = context_;
  context_ &= ~kDisallowIn;
  while (!at(TokenKind::RBracket) && !failed()) {
    if (at(TokenKind::Comma)) {
      next();
      scratch_.push_back(nullptr);
      continue;
    }
    if (at(TokenKind::Ellipsis)) {
      auto* spread = make<SpreadElement>(NodeKind::SpreadElement, start());
      next();
      in_pattern_element_ = true;
      spread->argument = parse_assignment();
      scratch_.push_back(finish(spread));
    } else {
      in_pattern_element_ = true;
      scratch_.push_back(parse_assignment());
    }
    if (!at(TokenKind::RBracket)) expect(TokenKind::Comma);
  }
  context_ = (context_ & ~kDisallowIn) | (saved & kDisallowIn);
  node->elements = list_from<Node>(base);
  expect(TokenKind::RBracket);
  return finish(node);
}

Node* Parser::parse_property_key(bool& computed) {
  computed = false;
  switch (kind()) {
    case TokenKind::String:
      return parse_string_literal();
    case TokenKind::Number:
      return parse_numeric_literal();
    case TokenKind::BigInt:
      return parse_literal_token();
    case TokenKind::LBracket: {
      computed = true;
      next();
      Node* key = parse_assignment_with_in(true);
      expect(TokenKind::RBracket);
      return key;
    }
    case TokenKind::PrivateIdentifier:
      return parse_private_identifier();
    default:
      if (is_identifier_name(kind())) return parse_identifier_name();
      unexpected();
      return nullptr;
  }
}

Node* Parser::parse_property_definition() {
  SourceOffset s = start();
  if (at(TokenKind::Ellipsis)) {
    auto* spread = make<SpreadElement>(NodeKind::SpreadElement, s);
    next();
    in_pattern_element_ = true;
    spread->argument = parse_assignment();
    return finish(spread);
  }
  auto* prop = make<Property>(NodeKind::Property, s);
  bool async = false, generator = false;
  PropertyKind pk = PropertyKind::Init;
  // Modifiers `async`, `get`, `set`, `*` apply unless the word is itself the key.
  auto modifier_applies = [&]() {
    TokenKind n = peek_kind();
    return n != TokenKind::Comma && n != TokenKind::Colon && n != TokenKind::LParen &&
           n != TokenKind::RBrace && n != TokenKind::Eq && n != TokenKind::Less;
  };
  if (at(TokenKind::Async) && !tok().escaped() && modifier_applies() && !peek().newline_before()) {
    async = true;
    next();
  }
  if (at(TokenKind::Star)) {
    generator = true;
    next();
  }
  if (!async && !generator && (at(TokenKind::Get) || at(TokenKind::Set)) && !tok().escaped() &&
      modifier_applies()) {
    pk = at(TokenKind::Get) ? PropertyKind::Get : PropertyKind::Set;
    next();
  }
  Token key_token = tok();
  bool computed;
  prop->key = parse_property_key(computed);
  prop->computed = computed;
  if (failed()) return prop;
  if (prop->key->kind == NodeKind::PrivateIdentifier) {
    error(prop->key->start, "Private names are not allowed in object literals");
    return prop;
  }
  if (async || generator || pk != PropertyKind::Init || at(TokenKind::LParen) || at(TokenKind::Less)) {
    prop->property_kind = pk;
    prop->method = pk == PropertyKind::Init;
    MethodKind mk = pk == PropertyKind::Get   ? MethodKind::Get
                    : pk == PropertyKind::Set ? MethodKind::Set
                                              : MethodKind::Method;
    prop->value = parse_method_function(start(), async, generator, mk, false, false);
    return finish(prop);
  }
  if (eat(TokenKind::Colon)) {
    in_pattern_element_ = true;
    prop->value = parse_assignment();
    return finish(prop);
  }
  // Shorthand `a` or cover-initialised `a = 1`.
  if (!is_identifier_name(key_token.kind) || computed || key_token.kind == TokenKind::String) {
    unexpected();
    return prop;
  }
  bool reference_ok = shorthand_name_allowed(key_token);
  if (!reference_ok) {
    error(key_token.start, "Unexpected keyword in shorthand property");
    return prop;
  }
  check_identifier(key_token);
  prop->shorthand = true;
  auto* ref = make<IdentifierReference>(NodeKind::IdentifierReference, key_token.start);
  ref->end = key_token.end;
  ref->name = key_token.value;
  prop->value = shorthand_value(ref);
  if (prop->value != ref) defer_cover_error(key_token.start, false);
  return finish(prop);
}

void Parser::defer_cover_error(SourceOffset at, bool duplicate_proto) {
  if (!pending_cover_.at) pending_cover_ = {at ? at : 1, duplicate_proto};
}

void Parser::report_cover_error() {
  error(pending_cover_.at, pending_cover_.duplicate_proto ? "Redefinition of __proto__ property"
                                                          : "Invalid shorthand property initializer");
}

Node* Parser::parse_object_literal() {
  auto* node = make<ObjectExpression>(NodeKind::ObjectExpression, start());
  next();
  std::size_t base = scratch_.size();
  std::uint32_t saved = context_;
  context_ &= ~kDisallowIn;
  bool seen_proto = false;
  while (!at(TokenKind::RBrace) && !failed()) {
    Node* p = parse_property_definition();
    if (failed()) break;
    if (p->kind == NodeKind::Property) {
      auto* prop = p->as<Property>();
      if (!prop->computed && !prop->shorthand && !prop->method && prop->property_kind == PropertyKind::Init) {
        std::string_view name;
        if (prop->key->kind == NodeKind::IdentifierName) name = prop->key->as<IdentifierName>()->name;
        if (prop->key->kind == NodeKind::StringLiteral) name = prop->key->as<StringLiteral>()->value;
        if (name == "__proto__") {
          if (seen_proto) defer_cover_error(prop->start, true);
          seen_proto = true;
        }
      }
    }
    scratch_.push_back(p);
    if (!at(TokenKind::RBrace)) expect(TokenKind::Comma);
  }
  context_ = (context_ & ~kDisallowIn) | (saved & kDisallowIn);
  node->properties = list_from<Node>(base);
  expect(TokenKind::RBrace);
  return finish(node);
}

Node* Parser::parse_primary() {
  SourceOffset s = start();
  switch (kind()) {
    case TokenKind::This:
      next();
      return finish(make<ThisExpression>(NodeKind::ThisExpression, s));
    case TokenKind::Number:
    case TokenKind::BigInt:
    case TokenKind::String:
    case TokenKind::True:
    case TokenKind::False:
    case TokenKind::Null:
      return parse_literal_token();
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateHead:
      return parse_template_literal(false);
    case TokenKind::Slash:
    case TokenKind::SlashEq:
      return parse_regexp();
    case TokenKind::LParen:
      return parse_paren_expression();
    case TokenKind::LBracket:
      if (!enter()) return nullptr;
      {
        Node* n = parse_array_literal();
        leave();
        return n;
      }
    case TokenKind::LBrace:
      if (!enter()) return nullptr;
      {
        Node* n = parse_object_literal();
        leave();
        return n;
      }
    case TokenKind::Function:
      return parse_function(s, false, false, false);
    case TokenKind::Class:
      return parse_class(s, false, false, {}, false, false);
    case TokenKind::At: {
      NodeList<Decorator> decorators = parse_decorators();
      if (!at(TokenKind::Class)) {
        unexpected();
        return nullptr;
      }
      return parse_class(s, false, false, decorators, false, false);
    }
    case TokenKind::Async: {
      Token n = peek();
      if (n.kind == TokenKind::Function && !n.newline_before() && !tok().escaped()) {
        next();
        return parse_function(s, true, false, false);
      }
      return parse_identifier_reference();
    }
    case TokenKind::PrivateIdentifier: {
      // `#x in obj`
      PrivateIdentifier* p = parse_private_identifier();
      if (!at(TokenKind::In)) {
        error(s, "Unexpected private name");
        return nullptr;
      }
      return finish(p);
    }
    case TokenKind::Less:
      if (type_.jsx) return parse_jsx_element_or_fragment(false);
      unexpected();
      return nullptr;
    case TokenKind::New:
      return parse_new_expression();
    default:
      if (at_identifier()) {
        if (at(TokenKind::Let) && has(kStrict)) {
          error(s, "'let' is reserved in strict mode");
          return nullptr;
        }
        return parse_identifier_reference();
      }
      if (tok().flags & kEscapedKeyword) {
        check_identifier(tok());
        return parse_identifier_reference();
      }
      unexpected();
      return nullptr;
  }
}

Node* Parser::parse_paren_expression() {
  SourceOffset s = start();
  if (!enter()) return nullptr;
  next();
  std::uint32_t saved = context_;
  context_ &= ~kDisallowIn;
  auto* node = make<ParenthesizedExpression>(NodeKind::ParenthesizedExpression, s);
  node->expression = parse_expression();
  context_ = (context_ & ~kDisallowIn) | (saved & kDisallowIn);
  expect(TokenKind::RParen);
  leave();
  return finish(node);
}

}  // namespace vantle::js
