// Statements, blocks, declarations and module items.
#include "lib/js/byte_scan.h"
#include "lib/js/printer_internal.h"

namespace vantle::js {

namespace {

// Prints statements by recursion: statement switches on the node kind, and the bodies of
// conditionals and loops go through nested_statement, which chooses the layout. block and
// statement_list lay out sequences and use keep_blank_line to carry blank lines over from the
// source text. Kinds the switch does not handle go to ts_declaration or module_declaration. Output
// offsets such as statement_start_ and for_init_start_ are stored just before an expression is
// printed, because some expressions read differently at those places. Parentheses or braces are
// added where the plain text would read back as something else, as with a dangling `else`.
std::string_view variable_keyword(VariableKind kind) {
  switch (kind) {
    case VariableKind::Var:
      return "var";
    case VariableKind::Let:
      return "let";
    case VariableKind::Const:
      return "const";
    case VariableKind::Using:
      return "using";
    case VariableKind::AwaitUsing:
      return "await using";
  }
  return "var";
}

// An `if` without `else` as the consequent of an `if` with one would take that `else`.
bool takes_dangling_else(const Node* consequent) {
  // Follows the statement that ends the text, as that is where a later `else` would attach. `while
  // (b) if (c) d;` leads to an open `if` and gives true; `if (c) d; else e;` moves on to e and
  // gives false. Blocks and `do` loops close themselves and fall under default.
  while (consequent) {
    switch (consequent->kind) {
      case NodeKind::IfStatement: {
        auto* s = consequent->as<IfStatement>();
        if (!s->alternate) return true;
        consequent = s->alternate;
        break;
      }
      case NodeKind::LabeledStatement:
        consequent = consequent->as<LabeledStatement>()->body;
        break;
      case NodeKind::WhileStatement:
        consequent = consequent->as<WhileStatement>()->body;
        break;
      case NodeKind::WithStatement:
        consequent = consequent->as<WithStatement>()->body;
        break;
      case NodeKind::ForStatement:
        consequent = consequent->as<ForStatement>()->body;
        break;
      case NodeKind::ForInStatement:
        consequent = consequent->as<ForInStatement>()->body;
        break;
      case NodeKind::ForOfStatement:
        consequent = consequent->as<ForOfStatement>()->body;
        break;
      default:
        return false;
    }
  }
  return false;
}

}  // namespace

void Printer::directives(const NodeList<Directive>& list) {
  for (const Directive* d : list) {
    newline_before(d->start);
    begin(d);
    // The raw text is kept because a directive is recognised by its exact characters:
    // `'use\x20strict'` is not `'use strict'`. The test is on the pointer, so it asks whether
    // there is raw text at all, not whether it is empty.
    if (d->expression->raw.data()) {
      out_.write(d->expression->raw);
    } else {
      string_literal(d->expression);
    }
    semicolon();
  }
}

// A string expression statement first in a body would read as a directive.
static bool reads_as_directive(const Node* statement) {
  return statement->kind == NodeKind::ExpressionStatement &&
         statement->as<ExpressionStatement>()->expression->kind == NodeKind::StringLiteral;
}

void Printer::statement_list(const NodeList<Node>& statements, bool opens_prologue) {
  const Node* previous = nullptr;
  for (const Node* s : statements) {
    newline_before(s->start);
    if (previous) keep_blank_line(previous, s);
    // `("a");` stays an expression where `"a";` would be a directive. This branch bypasses
    // statement, so it calls begin and writes the semicolon itself.
    if (!previous && opens_prologue && reads_as_directive(s)) {
      begin(s);
      out_.write_char('(');
      expression(s->as<ExpressionStatement>()->expression, Level::Lowest);
      text(");");
    } else {
      statement(s);
    }
    previous = s;
  }
}

// Scans the source between two statements and writes one line break once it meets two with nothing
// but blanks between them. Two breaks between `a;` and `b;` give one blank line, and so do five,
// as it returns after the first hit.
void Printer::keep_blank_line(const Node* previous, const Node* next) {
  // An empty span, as in a node made by a pass, or nodes out of source order leave no gap to
  // measure.
  if (previous->end <= previous->start || next->start <= previous->end || next->start > source_.size())
    return;
  int breaks = 0;
  for (SourceOffset i = previous->end; i < next->start; ++i) {
    char c = source_[i];
    if (c == '/' && i + 1 < next->start && (source_[i + 1] == '*' || source_[i + 1] == '/')) {
      // Line breaks inside a comment are the comment's own, not blank lines between statements.
      const auto end = source_[i + 1] == '*' ? source_.find("*/", i + 2) : source_.find('\n', i + 2);
      if (end == std::string_view::npos || end >= next->start) return;
      i = static_cast<SourceOffset>(source_[i + 1] == '*' ? end + 1 : end - 1);
      breaks = 0;
    } else if (c == '\n') {
      if (++breaks == 2) {
        out_.newline();
        return;
      }
    } else if (c == ' ') {
      // Blanks leave the count alone, so a line holding just spaces still counts as blank. The
      // minus one makes up for the loop's increment.
      i = static_cast<SourceOffset>(skip_spaces(source_.data(), i, next->start)) - 1;  // indentation
    } else if (c != '\t' && c != '\r') {
      // A carriage return does not get here, so a CRLF pair still counts as one break.
      breaks = 0;
    }
  }
}

void Printer::block(const Node* node, const NodeList<Node>& statements, const NodeList<Directive>* prologue) {
  begin(node);
  out_.write_char('{');
  bool has_span = node->end > node->start;
  bool empty = statements.empty() && (!prologue || prologue->empty());
  // node->end - 1 is the closing brace. A comment before it forces the long form, which gives the
  // comment a line of its own inside the braces.
  if (empty && !(has_span && has_comment_before(node->end - 1))) {
    closing(node, '}');
    return;
  }
  out_.indent();
  if (prologue) directives(*prologue);
  // True for a function body without directives. A plain block passes no prologue, as a string
  // there is an ordinary statement.
  statement_list(statements, prologue && prologue->empty());
  if (has_span) {
    newline_before(node->end - 1);
    flush_comments(node->end - 1);
  }
  out_.dedent();
  if (!out_.at_line_start()) out_.newline();
  closing(node, '}');
}

void Printer::nested_statement(const Node* body) {
  // A block opens on the same line, an empty statement puts its semicolon right behind the head,
  // as in `while (a);`, and other bodies get an indented line of their own.
  if (body->kind == NodeKind::BlockStatement) {
    space();
    block(body, body->as<BlockStatement>()->body);
  } else if (body->kind == NodeKind::EmptyStatement) {
    begin(body);
    semicolon();
  } else {
    out_.indent();
    newline_before(body->start);
    statement(body);
    out_.dedent();
  }
}

// Leaves the semicolon to the caller, since a `for` head uses this too.
void Printer::variable_declaration(const VariableDeclaration* node, unsigned flags) {
  begin(node);
  if (node->declare) text("declare ");
  text(variable_keyword(node->declaration_kind));
  bool first = true;
  for (const VariableDeclarator* d : node->declarations) {
    text(first ? " " : ", ");
    first = false;
    begin(d);
    pattern(d->id);
    if (d->definite) out_.write_char('!');
    type_annotation(d->type_annotation);
    if (d->init) {
      text(" = ");
      // In a `for` head a bare `in` would turn it into a for-in, so `for (let a = (b in c);;)`
      // needs its parentheses.
      expression(d->init, Level::Comma, flags & ForbidIn);
    }
  }
}

// `return x`, `throw x`: a comment with a line break before the operand would end the statement, so the
// operand is then put in parentheses, which the comment goes inside.
static void keyword_operand(Printer& p, std::string_view keyword, const Node* argument) {
  p.text(keyword);
  if (!argument) return;
  p.space();
  bool wrap = p.pending_comment_has_line_break(argument->start);
  if (wrap) p.out_.write_char('(');
  p.expression(argument, Level::Lowest);
  if (wrap) p.out_.write_char(')');
}

void Printer::statement(const Node* node) {
  // Statements nest, so the depth is checked before going deeper; past the limit the node is left
  // unwritten.
  Nesting nesting(*this);
  if (nesting.too_deep()) return;
  switch (node->kind) {
    case NodeKind::ExpressionStatement: {
      begin(node);
      // Taken after begin, so that it is the offset of the expression's first character. A `{` or
      // `function` there would open a block or a declaration.
      statement_start_ = out_.size();
      expression(node->as<ExpressionStatement>()->expression, Level::Lowest);
      semicolon();
      return;
    }
    case NodeKind::BlockStatement:
      block(node, node->as<BlockStatement>()->body);
      return;
    case NodeKind::EmptyStatement:
      begin(node);
      semicolon();
      return;
    case NodeKind::DebuggerStatement:
      begin(node);
      text("debugger;");
      return;
    case NodeKind::WithStatement: {
      auto* s = node->as<WithStatement>();
      begin(node);
      text("with (");
      expression(s->object, Level::Lowest);
      out_.write_char(')');
      nested_statement(s->body);
      return;
    }
    case NodeKind::ReturnStatement:
      begin(node);
      keyword_operand(*this, "return", node->as<ReturnStatement>()->argument);
      semicolon();
      return;
    case NodeKind::ThrowStatement:
      begin(node);
      keyword_operand(*this, "throw", node->as<ThrowStatement>()->argument);
      semicolon();
      return;
    case NodeKind::LabeledStatement: {
      auto* s = node->as<LabeledStatement>();
      begin(node);
      name(s->label, s->label->name);
      text(":");
      if (s->body->kind == NodeKind::EmptyStatement) {
        begin(s->body);
        semicolon();
      } else {
        space();
        statement(s->body);
      }
      return;
    }
    case NodeKind::BreakStatement:
    case NodeKind::ContinueStatement: {
      const IdentifierName* label = node->kind == NodeKind::BreakStatement
                                        ? node->as<BreakStatement>()->label
                                        : node->as<ContinueStatement>()->label;
      begin(node);
      text(node->kind == NodeKind::BreakStatement ? "break" : "continue");
      if (label) {
        space();
        name(label, label->name);
      }
      semicolon();
      return;
    }
    case NodeKind::IfStatement: {
      auto* s = node->as<IfStatement>();
      begin(node);
      text("if (");
      expression(s->test, Level::Lowest);
      out_.write_char(')');
      // Without its braces `if (a) { if (b) c; } else d;` would change meaning, as `else` goes to
      // the nearest open `if`. A consequent that is a block already has them.
      bool brace = s->alternate && s->consequent->kind != NodeKind::BlockStatement &&
                   takes_dangling_else(s->consequent);
      if (brace) {
        text(" {");
        out_.indent();
        newline_before(s->consequent->start);
        statement(s->consequent);
        out_.dedent();
        out_.newline();
        out_.write_char('}');
      } else {
        nested_statement(s->consequent);
      }
      if (s->alternate) {
        if (s->consequent->kind == NodeKind::BlockStatement || brace) {
          space();
        } else {
          newline_before(s->alternate->start);
        }
        text("else");
        // Printed on the same line, so a chain reads `else if` and does not indent further with
        // each step.
        if (s->alternate->kind == NodeKind::IfStatement) {
          space();
          statement(s->alternate);
        } else {
          nested_statement(s->alternate);
        }
      }
      return;
    }
    case NodeKind::SwitchStatement: {
      auto* s = node->as<SwitchStatement>();
      begin(node);
      text("switch (");
      expression(s->discriminant, Level::Lowest);
      text(") {");
      out_.indent();
      for (const SwitchCase* c : s->cases) {
        newline_before(c->start);
        begin(c);
        if (c->test) {
          text("case ");
          expression(c->test, Level::Lowest);
          out_.write_char(':');
        } else {
          text("default:");
        }
        if (c->consequent.size() == 1 && c->consequent[0]->kind == NodeKind::BlockStatement) {
          space();
          statement(c->consequent[0]);
          continue;
        }
        out_.indent();
        statement_list(c->consequent);
        out_.dedent();
      }
      if (node->end > node->start) {
        // Comments after the last case are indented like the statements of a case, one level
        // deeper than its label.
        out_.indent();
        newline_before(node->end - 1);
        flush_comments(node->end - 1);
        out_.dedent();
      }
      out_.dedent();
      if (!out_.at_line_start()) out_.newline();
      closing(node, '}');
      return;
    }
    case NodeKind::TryStatement: {
      auto* s = node->as<TryStatement>();
      begin(node);
      text("try ");
      block(s->block, s->block->body);
      if (s->handler) {
        const CatchClause* h = s->handler;
        space();
        begin(h);
        text("catch ");
        if (h->param) {
          out_.write_char('(');
          pattern(h->param);
          type_annotation(h->type_annotation);
          text(") ");
        }
        block(h->body, h->body->body);
      }
      if (s->finalizer) {
        text(" finally ");
        block(s->finalizer, s->finalizer->body);
      }
      return;
    }
    case NodeKind::WhileStatement: {
      auto* s = node->as<WhileStatement>();
      begin(node);
      text("while (");
      expression(s->test, Level::Lowest);
      out_.write_char(')');
      nested_statement(s->body);
      return;
    }
    case NodeKind::DoWhileStatement: {
      auto* s = node->as<DoWhileStatement>();
      begin(node);
      text("do");
      nested_statement(s->body);
      if (s->body->kind == NodeKind::BlockStatement) {
        space();
      } else {
        newline_before(s->test->start);
      }
      text("while (");
      expression(s->test, Level::Lowest);
      text(");");
      return;
    }
    case NodeKind::ForStatement: {
      auto* s = node->as<ForStatement>();
      begin(node);
      text("for (");
      if (s->init) {
        if (s->init->kind == NodeKind::VariableDeclaration) {
          variable_declaration(s->init->as<VariableDeclaration>(), ForbidIn);
        } else {
          // `let[` at the start of this expression would read as a declaration, so its offset is
          // recorded.
          for_init_start_ = out_.size();
          expression(s->init, Level::Lowest, ForbidIn);
        }
      }
      out_.write_char(';');
      if (s->test) {
        space();
        expression(s->test, Level::Lowest);
      }
      out_.write_char(';');
      if (s->update) {
        space();
        expression(s->update, Level::Lowest);
      }
      out_.write_char(')');
      nested_statement(s->body);
      return;
    }
    case NodeKind::ForInStatement:
    case NodeKind::ForOfStatement: {
      bool is_of = node->kind == NodeKind::ForOfStatement;
      const Node* left = is_of ? node->as<ForOfStatement>()->left : node->as<ForInStatement>()->left;
      const Node* right = is_of ? node->as<ForOfStatement>()->right : node->as<ForInStatement>()->right;
      const Node* body = is_of ? node->as<ForOfStatement>()->body : node->as<ForInStatement>()->body;
      begin(node);
      text(is_of && node->as<ForOfStatement>()->is_await ? "for await (" : "for (");
      if (left->kind == NodeKind::VariableDeclaration) {
        variable_declaration(left->as<VariableDeclaration>(), ForbidIn);
      } else {
        for_init_start_ = out_.size();
        if (is_of) for_of_init_start_ = out_.size();
        // The grammar forbids `for (let of x)` and `for (async of x)`; parentheses make the names
        // plain targets. for-in has no such rule for them, hence the test on is_of.
        bool wrap = is_of && (is_identifier_named(left, "let") || is_identifier_named(left, "async"));
        if (wrap) out_.write_char('(');
        pattern(left);
        if (wrap) out_.write_char(')');
      }
      text(is_of ? " of " : " in ");
      // for-of takes a single assignment expression, so a comma list must be wrapped: `for (a of
      // (b, c))`. for-in accepts `b, c` bare.
      expression(right, is_of ? Level::Comma : Level::Lowest);
      out_.write_char(')');
      nested_statement(body);
      return;
    }
    case NodeKind::VariableDeclaration:
      variable_declaration(node->as<VariableDeclaration>(), NoFlags);
      semicolon();
      return;
    case NodeKind::FunctionDeclaration:
      function(node->as<Function>());
      return;
    case NodeKind::ClassDeclaration:
      class_node(node->as<Class>());
      return;
    default:
      break;
  }
  // What the switch leaves over is split here; module_declaration also takes bare expression
  // nodes, through its default case.
  if (is_ts_declaration(node->kind)) {
    ts_declaration(node);
  } else {
    module_declaration(node);
  }
}

}  // namespace vantle::js
