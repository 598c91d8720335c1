// JSX elements, fragments, attributes and children. Text is printed as written; no line break is added
// or removed between children.
#include "lib/js/printer_internal.h"
#include "lib/js/string_literal.h"

namespace vantle::js {

// A string attribute value made by a pass has no raw text: it is quoted so that nothing in it needs an
// escape (JSX attribute strings have none), or else written as an expression. The value is JSX text as
// the parser keeps it, character references undecoded, so between quotes it reads back the same.
static void jsx_attribute_string(Printer& p, const StringLiteral* value) {
  p.begin(value);
  if (value->raw.data()) {
    p.out_.write(value->raw);
    return;
  }
  std::string_view v = value->value;
  bool has_double = v.find('"') != std::string_view::npos;
  bool has_single = v.find('\'') != std::string_view::npos;
  if (!(has_double && has_single)) {
    char quote = has_double ? '\'' : '"';
    p.out_.write_char(quote);
    p.out_.write(v);
    p.out_.write_char(quote);
    return;
  }
  std::string quoted = "{";
  append_string_literal(quoted, v);
  quoted += '}';
  p.out_.write(quoted);
}

static void jsx_name(Printer& p, const Node* node) {
  switch (node->kind) {
    case NodeKind::JSXIdentifier:
      p.name(node, node->as<JSXIdentifier>()->name);
      return;
    case NodeKind::JSXNamespacedName: {
      auto* n = node->as<JSXNamespacedName>();
      p.begin(node);
      jsx_name(p, n->namespace_name);
      p.out_.write_char(':');
      jsx_name(p, n->name);
      return;
    }
    case NodeKind::JSXMemberExpression: {
      auto* m = node->as<JSXMemberExpression>();
      p.begin(node);
      jsx_name(p, m->object);
      p.out_.write_char('.');
      jsx_name(p, m->property);
      return;
    }
    default:
      return;
  }
}

// Comments left over where a pass removed a child would read as text: they go into braces.
static void comments_in_braces(Printer& p, SourceOffset before) {
  if (!p.has_comment_before(before)) return;
  p.out_.write_char('{');
  p.flush_comments(before);
  p.out_.write_char('}');
}

static void jsx_children(Printer& p, const NodeList<Node>& children, SourceOffset end) {
  for (const Node* child : children) {
    if (child->end > child->start) comments_in_braces(p, child->start);
    p.jsx(child);
  }
  comments_in_braces(p, end);
}

void Printer::jsx(const Node* node) {
  Nesting nesting(*this);
  if (nesting.too_deep()) return;
  switch (node->kind) {
    case NodeKind::JSXElement: {
      auto* e = node->as<JSXElement>();
      const JSXOpeningElement* open = e->opening_element;
      begin(node);
      begin(open);
      out_.write_char('<');
      jsx_name(*this, open->name);
      type_arguments(open->type_arguments);
      for (const Node* attribute : open->attributes) {
        space();
        jsx(attribute);
      }
      if (open->end > open->start) flush_comments(open->end - 1);
      if (open->self_closing) {
        text(" />");
        return;
      }
      closing(open, '>');
      const JSXClosingElement* close = e->closing_element;
      jsx_children(*this, e->children, close && close->end > close->start ? close->start : 0);
      if (close) {
        begin(close);
        text("</");
        jsx_name(*this, close->name);
        closing(close, '>');
      }
      return;
    }
    case NodeKind::JSXFragment: {
      auto* f = node->as<JSXFragment>();
      begin(node);
      text("<>");
      jsx_children(*this, f->children, f->closing_start);
      if (f->closing_start > f->start) begin_at(f->closing_start);
      text("</>");
      return;
    }
    case NodeKind::JSXAttribute: {
      auto* a = node->as<JSXAttribute>();
      begin(node);
      jsx_name(*this, a->name);
      if (!a->value) return;
      out_.write_char('=');
      if (a->value->kind == NodeKind::StringLiteral) {
        jsx_attribute_string(*this, a->value->as<StringLiteral>());
      } else {
        jsx(a->value);
      }
      return;
    }
    case NodeKind::JSXSpreadAttribute:
      begin(node);
      text("{...");
      expression(node->as<JSXSpreadAttribute>()->argument, Level::Comma);
      closing(node, '}');
      return;
    case NodeKind::JSXExpressionContainer: {
      const Node* inner = node->as<JSXExpressionContainer>()->expression;
      begin(node);
      out_.write_char('{');
      if (inner->kind != NodeKind::JSXEmptyExpression) expression(inner, Level::Comma);
      closing(node, '}');
      return;
    }
    case NodeKind::JSXSpreadChild:
      begin(node);
      text("{...");
      expression(node->as<JSXSpreadChild>()->expression, Level::Comma);
      closing(node, '}');
      return;
    case NodeKind::JSXText:
      begin(node);
      out_.write(node->as<JSXText>()->raw);
      return;
    case NodeKind::JSXIdentifier:
    case NodeKind::JSXNamespacedName:
    case NodeKind::JSXMemberExpression:
      jsx_name(*this, node);
      return;
    default:
      type(node);
      return;  // a type where an expression was expected: print what there is
  }
}

}  // namespace vantle::js
