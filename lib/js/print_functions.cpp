// Functions, arrows, parameters, classes and decorators.
#include "lib/js/printer_internal.h"

namespace vantle::js {

namespace {

// Prints function-like and class nodes by appending their source text to out_. Functions and class
// methods write their own modifiers and name, then share method_tail for type parameters,
// parameters, return type and body, while arrows handle their shorter body themselves. class_node
// writes the heading and hands the members one at a time to class_member, which passes kinds it
// does not know to type_member. Two fields tie this to other printing code: class_body_only_ says
// that the decorators are already out, and arrow_body_start_ keeps the output offset where a
// concise arrow body begins.
std::string_view accessibility_text(Accessibility a) {
  switch (a) {
    case Accessibility::Public:
      return "public ";
    case Accessibility::Private:
      return "private ";
    case Accessibility::Protected:
      return "protected ";
    case Accessibility::None:
      break;
  }
  return "";
}

// `@a.b.c` and `@a.b(c)` need no parentheses; any other decorator expression does.
bool is_plain_decorator(const Node* e) {
  // One call is peeled off, so `@a.b(c)` is judged by `a.b`. For `@a(b)(c)` the callee is still
  // the call `a(b)`, which fails the last test and gets parentheses.
  if (e->kind == NodeKind::CallExpression) e = e->as<CallExpression>()->callee;
  while (e->kind == NodeKind::MemberExpression) {
    auto* m = e->as<MemberExpression>();
    if (m->computed || m->optional) return false;
    e = m->object;
  }
  return e->kind == NodeKind::IdentifierReference || e->kind == NodeKind::ParenthesizedExpression;
}

}  // namespace

void Printer::decorators(const NodeList<Decorator>& list, bool inline_layout) {
  for (const Decorator* d : list) {
    begin(d);
    out_.write_char('@');
    bool plain = is_plain_decorator(d->expression);
    if (!plain) out_.write_char('(');
    expression(d->expression, Level::Lowest);
    if (!plain) out_.write_char(')');
    // A line break after a decorator is kept where the source has one directly behind it, so `@a`
    // on its own line stays there and `@a x` stays on one line. A decorator with an empty span has
    // no source position to look at and is followed by a space.
    bool break_line = !inline_layout && d->end > d->start && d->end < source_.size() &&
                      (source_[d->end] == '\n' || source_[d->end] == '\r');
    if (break_line) {
      out_.newline();
    } else {
      space();
    }
  }
}

void Printer::function_body(const FunctionBody* body) {
  // Passing the directive list, even an empty one, tells block that a string statement at the
  // start would read as a directive.
  block(body, body->statements, &body->directives);
}

void Printer::parameters(const TSThisParameter* this_param, const NodeList<FormalParameter>& params) {
  out_.write_char('(');
  bool first = true;
  if (this_param) {
    begin(this_param);
    text("this");
    type_annotation(this_param->type_annotation);
    first = false;
  }
  for (const FormalParameter* p : params) {
    if (!first) text(", ");
    first = false;
    begin(p);
    decorators(p->decorators, true);
    text(accessibility_text(p->accessibility));
    if (p->override) text("override ");
    if (p->readonly) text("readonly ");
    if (p->rest) text("...");
    pattern(p->pattern);
    if (p->optional) out_.write_char('?');
    type_annotation(p->type_annotation);
    if (p->initializer) {
      text(" = ");
      expression(p->initializer, Level::Comma);
    }
  }
  out_.write_char(')');
}

void Printer::method_tail(const Function* fn) {
  type_parameters(fn->type_parameters);
  parameters(fn->this_param, fn->params);
  type_annotation(fn->return_type);
  if (fn->body) {
    space();
    function_body(fn->body);
  } else {
    semicolon();
  }
}

void Printer::function(const Function* node) {
  begin(node);
  if (node->declare) text("declare ");
  if (node->async) text("async ");
  text(node->generator ? "function*" : "function");
  if (node->id) {
    space();
    name(node->id, node->id->name);
  }
  method_tail(node);
}

void Printer::arrow(const ArrowFunctionExpression* node, Level level, unsigned flags) {
  bool wrap = level >= Level::Assign;
  if (wrap) {
    out_.write_char('(');
    // Inside the new parentheses `in` can no longer be mistaken for part of a for-in head, so the
    // caller's restriction is lifted.
    flags = NoFlags;
  }
  begin(node);
  if (node->async) text("async ");
  type_parameters(node->type_parameters, true);
  parameters(nullptr, node->params);
  type_annotation(node->return_type);
  text(" => ");
  // A concise body is stored as one expression statement. If the body no longer has that shape,
  // the form with braces is printed whatever node->expression says.
  if (node->expression && node->body->statements.size() == 1 &&
      node->body->statements[0]->kind == NodeKind::ExpressionStatement) {
    arrow_body_start_ = out_.size();
    // Without parentheses around the arrow, its body is still exposed to an enclosing `for` head,
    // so ForbidIn is passed on.
    expression(node->body->statements[0]->as<ExpressionStatement>()->expression, Level::Comma,
               flags & ForbidIn);
  } else {
    function_body(node->body);
  }
  if (wrap) out_.write_char(')');
}

static void class_member(Printer& p, const Node* member) {
  switch (member->kind) {
    case NodeKind::MethodDefinition: {
      auto* m = member->as<MethodDefinition>();
      p.begin(m);
      p.decorators(m->decorators, false);
      p.text(accessibility_text(m->accessibility));
      if (m->is_static) p.text("static ");
      if (m->abstract) p.text("abstract ");
      if (m->override) p.text("override ");
      if (m->method_kind == MethodKind::Get) p.text("get ");
      if (m->method_kind == MethodKind::Set) p.text("set ");
      // async and the generator star belong to the function node, the other modifiers to the
      // method node.
      if (m->value->async) p.text("async ");
      if (m->value->generator) p.out_.write_char('*');
      p.property_key(m->key, m->computed);
      if (m->optional) p.out_.write_char('?');
      p.method_tail(m->value);
      return;
    }
    case NodeKind::PropertyDefinition:
    case NodeKind::AccessorProperty: {
      auto* d = member->as<PropertyDefinition>();
      p.begin(d);
      p.decorators(d->decorators, false);
      if (d->declare) p.text("declare ");
      p.text(accessibility_text(d->accessibility));
      if (d->is_static) p.text("static ");
      if (d->abstract) p.text("abstract ");
      if (d->override) p.text("override ");
      if (d->readonly) p.text("readonly ");
      if (member->kind == NodeKind::AccessorProperty) p.text("accessor ");
      p.property_key(d->key, d->computed);
      if (d->optional) p.out_.write_char('?');
      if (d->definite) p.out_.write_char('!');
      p.type_annotation(d->type_annotation);
      if (d->value) {
        p.text(" = ");
        p.expression(d->value, Level::Comma);
      }
      p.semicolon();
      return;
    }
    case NodeKind::StaticBlock:
      p.begin(member);
      p.text("static ");
      p.block(member, member->as<StaticBlock>()->body);
      return;
    default:
      p.type_member(member);
      return;
  }
}

void Printer::class_node(const Class* node) {
  begin(node);
  if (class_body_only_) {
    // The flag counts for one class and is cleared before the heading and members are printed, so
    // a class nested in them still gets its decorators.
    class_body_only_ = false;
  } else {
    decorators(node->decorators, false);
  }
  if (node->declare) text("declare ");
  if (node->abstract) text("abstract ");
  text("class");
  if (node->id) {
    space();
    name(node->id, node->id->name);
  }
  type_parameters(node->type_parameters);
  if (node->super_class) {
    text(" extends ");
    // `extends` takes a left-hand-side expression, so a looser one such as `a || b` needs
    // parentheses.
    expression(node->super_class, Level::Postfix);
    type_arguments(node->super_type_arguments);
  }
  if (!node->implements.empty()) {
    text(" implements ");
    for (uint32_t i = 0; i < node->implements.size(); ++i) {
      if (i != 0) text(", ");
      type(node->implements[i]);
    }
  }
  space();
  const ClassBody* body = node->body;
  begin(body);
  out_.write_char('{');
  bool has_span = body->end > body->start;
  // body->end - 1 is the closing brace: a span of 10 to 30 has it at 29. A comment before it keeps
  // an empty body from being printed as `{}`.
  if (body->body.empty() && !(has_span && has_comment_before(body->end - 1))) {
    closing(body, '}');
    return;
  }
  out_.indent();
  const Node* previous = nullptr;
  for (const Node* member : body->body) {
    newline_before(member->start);
    if (previous) keep_blank_line(previous, member);
    class_member(*this, member);
    previous = member;
  }
  if (has_span) {
    newline_before(body->end - 1);
    flush_comments(body->end - 1);
  }
  out_.dedent();
  if (!out_.at_line_start()) out_.newline();
  closing(body, '}');
}

}  // namespace vantle::js
