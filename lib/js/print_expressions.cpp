// Expressions, patterns, literals and the parentheses that precedence and grammar need.
#include "lib/js/printer_internal.h"

namespace vantle::js {

namespace {

// Looks for a line break in the source between the start of the node and its first child, and so
// lets the printed layout follow the source. A missing child or an empty source range counts as
// single-line.
bool starts_multiline(std::string_view source, const Node* node, const Node* first) {
  if (!first || node->end <= node->start) return false;
  for (SourceOffset i = node->start; i < first->start && i < source.size(); ++i) {
    if (source[i] == '\n' || source[i] == '\r') return true;
  }
  return false;
}

}  // namespace

void Printer::property_key(const Node* key, bool computed) {
  if (computed) {
    out_.write_char('[');
    // Level::Comma wraps a sequence, because the brackets of a computed key take a single
    // assignment expression: `[(a, b)]`.
    expression(key, Level::Comma);
    out_.write_char(']');
    return;
  }
  switch (key->kind) {
    case NodeKind::IdentifierName:
      name(key, key->as<IdentifierName>()->name);
      return;
    case NodeKind::PrivateIdentifier:
      private_name(key, key->as<PrivateIdentifier>()->name);
      return;
    default:
      expression(key, Level::Lowest);
      return;
  }
}

// Prints binding and assignment targets. It and composite_expression call each other, which cannot
// loop: the kinds sent here from there have their own cases, and the default hands over the rest,
// such as a member expression used as a target.
void Printer::pattern(const Node* node) {
  switch (node->kind) {
    case NodeKind::BindingIdentifier:
      name(node, node->as<BindingIdentifier>()->name);
      return;
    case NodeKind::ObjectPattern:
      object_like(node, node->as<ObjectPattern>()->properties);
      return;
    case NodeKind::ArrayPattern:
      array_like(node, node->as<ArrayPattern>()->elements);
      return;
    case NodeKind::AssignmentPattern: {
      auto* p = node->as<AssignmentPattern>();
      begin(node);
      pattern(p->left);
      text(" = ");
      // A sequence as default value needs parentheses, or its comma would end the element: `[a =
      // (b, c)]`.
      expression(p->right, Level::Comma);
      return;
    }
    case NodeKind::RestElement:
      begin(node);
      text("...");
      pattern(node->as<RestElement>()->argument);
      return;
    default:
      expression(node, Level::Postfix);
      return;
  }
}

// Text pieces and expressions alternate, starting and ending with text, so there must be one more
// quasi than expressions; the read of quasis[i + 1] relies on it. `x${a}y` has the quasis `x` and
// `y` around the expression `a`.
void Printer::template_literal(const TemplateLiteral* node) {
  begin(node);
  out_.write_char('`');
  for (uint32_t i = 0; i < node->quasis.size(); ++i) {
    const TemplateElement* q = node->quasis[i];
    if (q->end > q->start) out_.map(q->start);
    out_.write(q->raw);
    if (i < node->expressions.size()) {
      text("${");
      expression(node->expressions[i], Level::Lowest);
      substitution_end(node, node->quasis[i + 1]);
    }
  }
  out_.write_char('`');
}

void Printer::arguments(const Node* owner, const NodeList<Node>& args) {
  out_.write_char('(');
  for (uint32_t i = 0; i < args.size(); ++i) {
    if (i != 0) text(", ");
    // At Level::Comma a sequence keeps its parentheses, so `f((a, b))` still passes one argument.
    expression(args[i], Level::Comma);
  }
  closing(owner, ')');
}

// One property of an object literal or object pattern.
static void object_member(Printer& p, const Node* member) {
  if (member->kind != NodeKind::Property) {
    p.pattern(member);  // SpreadElement, RestElement
    return;
  }
  auto* prop = member->as<Property>();
  p.begin(prop);
  const Node* value = prop->value;
  // For methods and accessors the value must be a Function. Its modifiers go before the key, as in
  // `async *f`, and method_tail prints what follows the key.
  if (prop->method || prop->property_kind != PropertyKind::Init) {
    auto* fn = value->as<Function>();
    if (prop->property_kind == PropertyKind::Get) p.text("get ");
    if (prop->property_kind == PropertyKind::Set) p.text("set ");
    if (fn->async) p.text("async ");
    if (fn->generator) p.out_.write_char('*');
    p.property_key(prop->key, prop->computed);
    p.method_tail(fn);
    return;
  }
  if (prop->shorthand && !prop->computed && prop->key->kind == NodeKind::IdentifierName) {
    std::string_view key = prop->key->as<IdentifierName>()->name;
    // Shorthand can carry a default, as in `{ a = 1 }`, and then the name to compare is on the
    // left of the AssignmentPattern.
    const Node* target =
        value->kind == NodeKind::AssignmentPattern ? value->as<AssignmentPattern>()->left : value;
    std::string_view target_name =
        target->kind == NodeKind::IdentifierReference ? target->as<IdentifierReference>()->name
        : target->kind == NodeKind::BindingIdentifier ? target->as<BindingIdentifier>()->name
                                                      : std::string_view();
    // The short form is kept while the key and the value have the same name; with key `a` and
    // value `b` the property is written out as `a: b`. The data() test rejects the empty view that
    // stands for a target that is no identifier.
    if (target_name == key && target_name.data()) {
      p.pattern(value);
      return;
    }
  }
  p.property_key(prop->key, prop->computed);
  p.text(": ");
  if (value->kind == NodeKind::AssignmentPattern || value->kind == NodeKind::ObjectPattern ||
      value->kind == NodeKind::ArrayPattern || value->kind == NodeKind::BindingIdentifier) {
    p.pattern(value);
  } else {
    p.expression(value, Level::Comma);
  }
}

// Shared by object literals and object patterns. Properties go one to a line if the source breaks
// the line before the first one, otherwise the result is `{ a, b }`.
void Printer::object_like(const Node* node, const NodeList<Node>& properties) {
  begin(node);
  out_.write_char('{');
  if (properties.empty()) {
    // The position end - 1 is that of the closing brace, so comments inside otherwise empty braces
    // are printed there and not after the object.
    if (node->end > node->start && has_comment_before(node->end - 1)) {
      out_.indent();
      flush_comments(node->end - 1);
      out_.dedent();
      if (!out_.at_line_start() && out_.last_char() != ' ') space();
    }
    closing(node, '}');
    return;
  }
  bool multiline = starts_multiline(source_, node, properties[0]);
  if (multiline) out_.indent();
  for (uint32_t i = 0; i < properties.size(); ++i) {
    if (i != 0) out_.write_char(',');
    if (multiline) {
      newline_before(properties[i]->start);
    } else {
      space();
    }
    object_member(*this, properties[i]);
  }
  if (multiline) {
    if (node->end > node->start) {
      newline_before(node->end - 1);
      // Comments after the last property are written before the dedent, so they line up with the
      // properties.
      flush_comments(node->end - 1);
    }
    out_.dedent();
    // A comment may already have ended the line, and a second line break would leave a blank one.
    if (!out_.at_line_start()) out_.newline();
  } else {
    if (node->end > node->start) flush_comments(node->end - 1);
    if (out_.last_char() != ' ') space();
  }
  closing(node, '}');
}

void Printer::array_like(const Node* node, const NodeList<Node>& elements) {
  begin(node);
  out_.write_char('[');
  // Holes are null and have no source position, so the layout is decided by the first real
  // element. An array of nothing but holes stays on one line.
  const Node* first = nullptr;
  for (const Node* e : elements) {
    if (e) {
      first = e;
      break;
    }
  }
  bool multiline = starts_multiline(source_, node, first);
  if (multiline) out_.indent();
  for (uint32_t i = 0; i < elements.size(); ++i) {
    if (i != 0) out_.write_char(',');
    const Node* e = elements[i];
    if (!e) {
      // A final comma does not add an element in JavaScript, so a hole at the end needs one more.
      // The elements `a`, hole print as `[a,,]`, and a lone hole as `[,]`.
      if (i + 1 == elements.size()) out_.write_char(',');
      continue;
    }
    if (multiline) {
      newline_before(e->start);
    } else if (i != 0) {
      space();
    }
    if (node->kind == NodeKind::ArrayPattern) {
      pattern(e);
    } else {
      expression(e, Level::Comma);
    }
  }
  if (multiline) {
    if (node->end > node->start) {
      newline_before(node->end - 1);
      flush_comments(node->end - 1);
    }
    out_.dedent();
    if (!out_.at_line_start()) out_.newline();
  }
  closing(node, ']');
}

// Writes a prefix operator, keeping `- -x`, `+ +x`, `- --x` apart.
static void prefix_operator(Printer& p, std::string_view op) {
  char last = p.out_.last_char();
  // Compares with the last character in the output, so it works no matter which node wrote it.
  // `-(-x)` needs no parentheses by level and comes out as `- -x` instead of `--x`.
  if ((op[0] == '-' || op[0] == '+') && last == op[0]) p.space();
  p.text(op);
}

// The level describes the place the node stands in: an operator expression is wrapped when its own
// level is at or below it. Callers pass below(own) to let an operand of the same level stand bare,
// and own to have it wrapped. ForbidIn and ForbidCall add parentheses that the level alone would
// not.
void Printer::expression(const Node* node, Level level, unsigned flags) {
  // Names and literals, most of what is printed, need no parentheses and add no level below their own:
  // they skip the nesting count (the depth limit looks at them here) and the frame of the other
  // expressions; chains, the next most common, go straight to their printers.
  if (depth_ >= kMaxPrintDepth) {
    // Nothing is written for the node, so the output is incomplete once this flag is set.
    too_deep_ = true;
    return;
  }
  switch (node->kind) {
    case NodeKind::IdentifierReference:
      name(node, node->as<IdentifierReference>()->name);
      return;
    case NodeKind::StringLiteral:
      string_literal(node->as<StringLiteral>());
      return;
    case NodeKind::NumericLiteral:
    case NodeKind::BooleanLiteral:
    case NodeKind::NullLiteral:
    case NodeKind::ThisExpression:
      atom(node);
      return;
    // The chains count their own level.
    case NodeKind::BinaryExpression:
    case NodeKind::LogicalExpression:
      operator_chain(node, level, flags);
      return;
    case NodeKind::MemberExpression:
    case NodeKind::CallExpression:
    case NodeKind::TaggedTemplateExpression:
    case NodeKind::TSNonNullExpression:
      access_chain(node, level, flags);
      return;
    default:
      composite_expression(node, level, flags);
      return;
  }
}

void Printer::composite_expression(const Node* node, Level level, unsigned flags) {
  Nesting nesting(*this);
  if (nesting.too_deep()) return;
  // Returns its argument so that the decision can be stored and handed to close. It runs before
  // begin and the node's own text, because several conditions compare the current output size with
  // a recorded start.
  auto open = [&](bool wrap) {
    if (wrap) out_.write_char('(');
    return wrap;
  };
  auto close = [&](bool wrap) {
    if (wrap) out_.write_char(')');
  };
  switch (node->kind) {
    case NodeKind::BigIntLiteral:
      begin(node);
      text(node->as<BigIntLiteral>()->raw);
      return;
    case NodeKind::RegExpLiteral: {
      auto* r = node->as<RegExpLiteral>();
      begin(node);
      // Two slashes in a row would start a line comment.
      if (out_.last_char() == '/') space();
      out_.write_char('/');
      out_.write(r->pattern);
      out_.write_char('/');
      text(r->flags);
      return;
    }
    case NodeKind::TemplateLiteral:
      template_literal(node->as<TemplateLiteral>());
      return;
    case NodeKind::Super:
      begin(node);
      text("super");
      return;
    case NodeKind::ArrayExpression:
      array_like(node, node->as<ArrayExpression>()->elements);
      return;
    case NodeKind::ObjectExpression: {
      // A brace that comes first in a statement would open a block, and in an arrow body the
      // function body. Just the literal is wrapped, as in `({}).a`.
      bool wrap = open(out_.size() == statement_start_ || out_.size() == arrow_body_start_);
      object_like(node, node->as<ObjectExpression>()->properties);
      close(wrap);
      return;
    }
    case NodeKind::FunctionExpression: {
      // At these two places `function` would start a declaration instead of an expression. The
      // class case below follows the same rule.
      bool wrap = open(out_.size() == statement_start_ || out_.size() == export_default_start_);
      function(node->as<Function>());
      close(wrap);
      return;
    }
    case NodeKind::ClassExpression: {
      bool wrap = open(out_.size() == statement_start_ || out_.size() == export_default_start_);
      class_node(node->as<Class>());
      close(wrap);
      return;
    }
    case NodeKind::ArrowFunctionExpression:
      arrow(node->as<ArrowFunctionExpression>(), level, flags);
      return;
    case NodeKind::UnaryExpression: {
      auto* e = node->as<UnaryExpression>();
      bool wrap = open(level >= Level::Prefix);
      begin(node);
      std::string_view op = operator_text(e->op);
      prefix_operator(*this, op);
      // Word operators such as `typeof` need a space before the operand; `!x` does not.
      if (op.size() > 1) space();
      expression(e->argument, below(Level::Prefix));
      close(wrap);
      return;
    }
    case NodeKind::UpdateExpression: {
      auto* e = node->as<UpdateExpression>();
      // The two forms bind differently: `x++` as the object of a member access is wrapped, giving
      // `(x++).y`.
      Level own = e->prefix ? Level::Prefix : Level::Postfix;
      bool wrap = open(level >= own);
      begin(node);
      if (e->prefix) prefix_operator(*this, operator_text(e->op));
      expression(e->argument, below(own));
      if (!e->prefix) text(operator_text(e->op));
      close(wrap);
      return;
    }
    case NodeKind::AssignmentExpression: {
      auto* e = node->as<AssignmentExpression>();
      // Here the parentheses must enclose the whole assignment, `({ a } = b)`, since `({ a }) = b`
      // is not a valid target. That is why the test is made here and not in object_like.
      bool object_first = e->left->kind == NodeKind::ObjectPattern &&
                          (out_.size() == statement_start_ || out_.size() == arrow_body_start_);
      bool wrap = open(level >= Level::Assign || object_first);
      if (wrap) flags = NoFlags;
      begin(node);
      pattern(e->left);
      space();
      text(operator_text(e->op));
      space();
      // Assignment groups to the right, so `a = b = c` stays bare.
      expression(e->right, below(Level::Assign), flags & ForbidIn);
      close(wrap);
      return;
    }
    case NodeKind::ConditionalExpression: {
      auto* e = node->as<ConditionalExpression>();
      bool wrap = open(level >= Level::Conditional);
      if (wrap) flags = NoFlags;
      begin(node);
      // Level::Conditional wraps another conditional in the test, as in `(a ? b : c) ? d : e`; in
      // the branches it can stand bare.
      expression(e->test, Level::Conditional, flags & ForbidIn);
      text(" ? ");
      // No ForbidIn here: the grammar allows `in` between `?` and `:` even in the head of a `for`.
      // The test and the alternate still inherit the flag.
      expression(e->consequent, Level::Yield);
      text(" : ");
      expression(e->alternate, Level::Yield, flags & ForbidIn);
      close(wrap);
      return;
    }
    case NodeKind::SequenceExpression: {
      auto* e = node->as<SequenceExpression>();
      bool wrap = open(level >= Level::Comma);
      if (wrap) flags = NoFlags;
      begin(node);
      for (uint32_t i = 0; i < e->expressions.size(); ++i) {
        if (i != 0) text(", ");
        expression(e->expressions[i], Level::Comma, flags & ForbidIn);
      }
      close(wrap);
      return;
    }
    case NodeKind::NewExpression: {
      auto* e = node->as<NewExpression>();
      bool wrap = open(level >= Level::Call);
      begin(node);
      text("new ");
      // A call in the callee must be wrapped, because `new a()()` would construct `a` and then
      // call the result, unlike `new (a())()`. ForbidCall carries this down through member
      // accesses. The argument list is written even when empty, so a following access cannot be
      // read as part of the callee.
      expression(e->callee, Level::New, ForbidCall);
      type_arguments(e->type_arguments);
      arguments(node, e->arguments);
      close(wrap);
      return;
    }
    case NodeKind::ChainExpression: {
      // The callee of `new` may not be an optional chain: `new (a?.b)()`. The other case, an
      // access that follows the chain, is wrapped by access_base.
      bool wrap = open((flags & ForbidCall) != 0);
      begin(node);
      expression(node->as<ChainExpression>()->expression, level, wrap ? NoFlags : flags);
      close(wrap);
      return;
    }
    case NodeKind::YieldExpression: {
      auto* e = node->as<YieldExpression>();
      bool wrap = open(level >= Level::Assign);
      if (wrap) flags = NoFlags;
      begin(node);
      text(e->delegate ? "yield*" : "yield");
      if (e->argument) {
        space();
        // A line break right after `yield` ends the expression, so a comment containing one would
        // cut off the argument. With the parenthesis opened on the same line as `yield`, the
        // argument stays attached.
        bool wrap_argument = pending_comment_has_line_break(e->argument->start);
        if (wrap_argument) out_.write_char('(');
        expression(e->argument, Level::Yield, wrap_argument ? NoFlags : flags & ForbidIn);
        if (wrap_argument) out_.write_char(')');
      }
      close(wrap);
      return;
    }
    case NodeKind::AwaitExpression: {
      bool wrap = open(level >= Level::Prefix);
      begin(node);
      text("await ");
      expression(node->as<AwaitExpression>()->argument, below(Level::Prefix));
      close(wrap);
      return;
    }
    case NodeKind::MetaProperty: {
      auto* e = node->as<MetaProperty>();
      begin(node);
      name(e->meta, e->meta->name);
      out_.write_char('.');
      name(e->property, e->property->name);
      return;
    }
    case NodeKind::ImportExpression: {
      auto* e = node->as<ImportExpression>();
      // The grammar does not accept an import call as the callee of `new`, so it is wrapped like
      // an ordinary call.
      bool wrap = open((flags & ForbidCall) != 0);
      begin(node);
      text(e->phase == ImportPhase::Source  ? "import.source("
           : e->phase == ImportPhase::Defer ? "import.defer("
                                            : "import(");
      expression(e->source, Level::Comma);
      if (e->options) {
        text(", ");
        expression(e->options, Level::Comma);
      }
      closing(node, ')');
      close(wrap);
      return;
    }
    case NodeKind::ParenthesizedExpression:
      begin(node);
      out_.write_char('(');
      // The node brings its own parentheses, so the content starts again at the lowest level and
      // without inherited flags.
      expression(node->as<ParenthesizedExpression>()->expression, Level::Lowest);
      closing(node, ')');
      return;
    case NodeKind::SpreadElement:
      begin(node);
      text("...");
      expression(node->as<SpreadElement>()->argument, Level::Comma);
      return;
    case NodeKind::ObjectPattern:
    case NodeKind::ArrayPattern:
    case NodeKind::AssignmentPattern:
    case NodeKind::RestElement:
    case NodeKind::BindingIdentifier:
      pattern(node);
      return;
    case NodeKind::TSAsExpression:
    case NodeKind::TSSatisfiesExpression: {
      // Both kinds are read through TSAsExpression and differ in the keyword written. The operand
      // gets below(Level::Compare), so `a as T as U` stays bare, while the object in `(a as T).b`
      // is wrapped.
      auto* e = node->as<TSAsExpression>();
      bool wrap = open(level >= Level::Compare);
      begin(node);
      expression(e->expression, below(Level::Compare), wrap ? NoFlags : flags);
      text(node->kind == NodeKind::TSAsExpression ? " as " : " satisfies ");
      type(e->type_annotation);
      close(wrap);
      return;
    }
    case NodeKind::TSTypeAssertion: {
      auto* e = node->as<TSTypeAssertion>();
      bool wrap = open(level >= Level::Prefix);
      begin(node);
      out_.write_char('<');
      type(e->type_annotation);
      out_.write_char('>');
      // The operand is treated like that of a unary operator, so prefix forms can follow one
      // another without parentheses.
      expression(e->expression, below(Level::Prefix));
      close(wrap);
      return;
    }
    case NodeKind::TSInstantiationExpression: {
      auto* e = node->as<TSInstantiationExpression>();
      begin(node);
      expression(e->expression, Level::Postfix, flags & ForbidCall);
      type_arguments(e->type_arguments);
      return;
    }
    default:
      // Kinds without a case above end up here, so a new expression kind needs its own case before
      // this one.
      jsx(node);
      return;
  }
}

}  // namespace vantle::js
