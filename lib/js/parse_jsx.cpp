// JSX elements, fragments, attributes and children.
#include "lib/js/parser_impl.h"

namespace vantle::js {

// After the `>` that ends a tag: children are scanned as JSX text, anything else normally.
static void after_tag_end(Lexer& lexer, bool jsx_child_follows) {
  if (jsx_child_follows) {
    lexer.next_jsx_child();
  } else {
    lexer.next();
  }
}

// Any identifier name is taken, reserved words included, so `<div class>` parses. Anything else is
// reported and gives null, which callers test before touching the node.
JSXIdentifier* Parser::parse_jsx_identifier(bool dashed) {
  if (!is_identifier_name(kind())) {
    unexpected();
    return nullptr;
  }
  // The token must be widened before its value is read below. With `data-id` the node would
  // otherwise get just `data`, and the dash would be left over as a separate token.
  if (dashed) lexer_.extend_jsx_identifier();
  auto* id = make<JSXIdentifier>(NodeKind::JSXIdentifier, start());
  id->name = tok().value;
  next();
  return finish(id);
}

// One colon at most is consumed, so in `a:b:c` the second colon stays current for the caller to
// reject. Both halves may contain dashes.
Node* Parser::parse_jsx_name() {
  SourceOffset s = start();
  JSXIdentifier* id = parse_jsx_identifier(true);
  if (!id || !at(TokenKind::Colon)) return id;
  next();
  auto* ns = make<JSXNamespacedName>(NodeKind::JSXNamespacedName, s);
  ns->namespace_name = id;
  ns->name = parse_jsx_identifier(true);
  if (!ns->name) return nullptr;
  return finish(ns);
}

// Dots nest to the left: `a.b.c` becomes member(member(a, b), c), each node starting at the same
// offset. A namespaced name returns early, so `a:b.c` leaves the dot unread.
Node* Parser::parse_jsx_element_name() {
  SourceOffset s = start();
  Node* name = parse_jsx_name();
  if (!name || name->kind != NodeKind::JSXIdentifier) return name;
  auto* id = name->as<JSXIdentifier>();
  while (at(TokenKind::Dot) && !failed()) {
    // The test looks at the first identifier, which is the one part that was scanned with dashes
    // allowed. `my-tag.x` is refused here, while `my-tag` alone is fine.
    if (id->name.find('-') != std::string_view::npos) {
      unexpected();
      return nullptr;
    }
    next();
    auto* member = make<JSXMemberExpression>(NodeKind::JSXMemberExpression, s);
    member->object = name;
    member->property = parse_jsx_identifier(false);
    if (!member->property) return nullptr;
    name = finish(member);
  }
  return name;
}

// Handles `{...x}`, a bare `name` and `name=value`. A bare name leaves value unset. Null means an
// error was reported, and the attribute loop then ends through failed().
Node* Parser::parse_jsx_attribute() {
  SourceOffset s = start();
  if (at(TokenKind::LBrace)) {
    next();
    auto* spread = make<JSXSpreadAttribute>(NodeKind::JSXSpreadAttribute, s);
    expect(TokenKind::Ellipsis);
    spread->argument = parse_assignment_with_in(true);
    expect(TokenKind::RBrace);
    return finish(spread);
  }
  auto* attribute = make<JSXAttribute>(NodeKind::JSXAttribute, s);
  attribute->name = parse_jsx_name();
  if (!attribute->name) return nullptr;
  if (at(TokenKind::Eq)) {
    // A quoted JSX value follows other rules than a JavaScript string, a backslash being an
    // ordinary character, so the token after `=` needs its own scan instead of next().
    lexer_.next_jsx_attribute_value();
    SourceOffset vs = start();
    if (at(TokenKind::String)) {
      auto* str = make<StringLiteral>(NodeKind::StringLiteral, vs);
      str->value = tok().value;
      str->raw = text(tok().start, tok().end);
      next();
      attribute->value = finish(str);
    } else if (at(TokenKind::LBrace)) {
      next();
      auto* container = make<JSXExpressionContainer>(NodeKind::JSXExpressionContainer, vs);
      // Unlike a child container, where `{}` yields a JSXEmptyExpression, an attribute value must
      // hold an expression.
      if (at(TokenKind::RBrace)) {
        error(start(), "JSX attributes must only be assigned a non-empty expression");
        return nullptr;
      }
      // The old value is put back, not false, because an attribute can sit inside an element that
      // is itself part of another attribute's expression.
      bool saved = in_jsx_attribute_;
      in_jsx_attribute_ = true;
      container->expression = parse_assignment_with_in(true);
      in_jsx_attribute_ = saved;
      expect(TokenKind::RBrace);
      attribute->value = finish(container);
    } else if (at(TokenKind::Less)) {
      // False makes the scan after the inner element's `>` an ordinary one, since what follows is
      // still inside the outer tag.
      attribute->value = parse_jsx_element_or_fragment(false);
    } else {
      unexpected();
      return nullptr;
    }
  }
  return finish(attribute);
}

// Compares structure, not source text, so spacing inside a tag name doesn't matter. `a.b` matches
// `a.b` part by part, but `a:b` and `a.b` differ by kind. A null on either side counts as unequal.
bool Parser::jsx_names_equal(Node* a, Node* b) {
  if (!a || !b || a->kind != b->kind) return false;
  switch (a->kind) {
    case NodeKind::JSXIdentifier:
      return a->as<JSXIdentifier>()->name == b->as<JSXIdentifier>()->name;
    case NodeKind::JSXNamespacedName:
      return jsx_names_equal(a->as<JSXNamespacedName>()->namespace_name,
                             b->as<JSXNamespacedName>()->namespace_name) &&
             jsx_names_equal(a->as<JSXNamespacedName>()->name, b->as<JSXNamespacedName>()->name);
    case NodeKind::JSXMemberExpression:
      return jsx_names_equal(a->as<JSXMemberExpression>()->object, b->as<JSXMemberExpression>()->object) &&
             jsx_names_equal(a->as<JSXMemberExpression>()->property, b->as<JSXMemberExpression>()->property);
    default:
      return false;
  }
}

// Stops with the `<` of the closing tag still current and leaves its parsing to the caller.
// Children gather above base in scratch_, so nested elements can use the same stack.
void Parser::parse_jsx_children(NodeList<Node>& children) {
  // The current token is the first child token (scanned by next_jsx_child).
  std::size_t base = scratch_.size();
  while (!failed()) {
    SourceOffset s = start();
    if (at(TokenKind::JSXText)) {
      auto* t = make<JSXText>(NodeKind::JSXText, s);
      t->raw = tok().value;
      t->end = tok().end;
      scratch_.push_back(t);
      // The lexer is stepped directly here, so prev_end_ has to be set by hand before the token is
      // replaced.
      prev_end_ = tok().end;
      lexer_.next_jsx_child();
      continue;
    }
    if (at(TokenKind::LBrace)) {
      next();
      if (at(TokenKind::Ellipsis)) {
        next();
        auto* spread = make<JSXSpreadChild>(NodeKind::JSXSpreadChild, s);
        spread->expression = parse_expression();
        // The brace is tested, not consumed with expect(), because the text after it must be
        // scanned by next_jsx_child. An ordinary scan would break that text into JavaScript
        // tokens.
        if (!at(TokenKind::RBrace)) {
          unexpected();
          break;
        }
        spread->end = tok().end;
        prev_end_ = tok().end;
        scratch_.push_back(spread);
        lexer_.next_jsx_child();
        continue;
      }
      auto* container = make<JSXExpressionContainer>(NodeKind::JSXExpressionContainer, s);
      if (at(TokenKind::RBrace)) {
        // The empty expression covers what lies between the braces: for `{ }` starting at 10 it
        // runs from 11 to 12.
        container->expression =
            arena_.make<JSXEmptyExpression>(NodeKind::JSXEmptyExpression, s + 1, tok().start);
      } else {
        container->expression = parse_expression();
        if (failed()) break;
        if (!at(TokenKind::RBrace)) {
          unexpected();
          break;
        }
      }
      container->end = tok().end;
      prev_end_ = tok().end;
      scratch_.push_back(container);
      lexer_.next_jsx_child();
      continue;
    }
    if (at(TokenKind::Less)) {
      if (peek_kind() == TokenKind::Slash) break;  // the closing tag
      // True keeps the loop's precondition: after the nested element the current token is again
      // one scanned as a child.
      scratch_.push_back(parse_jsx_element_or_fragment(true));
      continue;
    }
    if (at(TokenKind::EndOfFile)) {
      error(start(), "Unterminated JSX contents");
      break;
    }
    unexpected();
    break;
  }
  children = list_from<Node>(base);
}

// Expects `<` as the current token. Once enter() has succeeded, each return path has to call
// leave() first. in_children tells how to scan what follows the final `>`.
Node* Parser::parse_jsx_element_or_fragment(bool in_children) {
  SourceOffset s = start();
  if (!enter()) return nullptr;
  next();  // <
  if (at(TokenKind::Greater)) {
    auto* fragment = make<JSXFragment>(NodeKind::JSXFragment, s);
    fragment->opening_end = tok().end;
    prev_end_ = tok().end;
    lexer_.next_jsx_child();
    parse_jsx_children(fragment->children);
    fragment->closing_start = start();
    next();  // <
    expect(TokenKind::Slash);
    if (!at(TokenKind::Greater)) {
      error(start(), "Expected corresponding closing tag for JSX fragment");
      leave();
      return nullptr;
    }
    fragment->end = tok().end;
    prev_end_ = tok().end;
    after_tag_end(lexer_, in_children);
    leave();
    return fragment;
  }
  auto* element = make<JSXElement>(NodeKind::JSXElement, s);
  auto* opening = make<JSXOpeningElement>(NodeKind::JSXOpeningElement, s);
  opening->name = parse_jsx_element_name();
  if (type_.typescript && at(TokenKind::Less)) opening->type_arguments = parse_type_arguments();
  std::size_t base = scratch_.size();
  while (!at(TokenKind::Greater) && !at(TokenKind::Slash) && !failed())
    scratch_.push_back(parse_jsx_attribute());
  opening->attributes = list_from<Node>(base);
  // A failed name or attribute may have left null in the opening element, so nothing below may run
  // after an error.
  if (failed()) {
    leave();
    return nullptr;
  }
  element->opening_element = opening;
  if (eat(TokenKind::Slash)) {
    opening->self_closing = true;
    if (!at(TokenKind::Greater)) {
      unexpected();
      leave();
      return nullptr;
    }
    opening->end = element->end = tok().end;
    prev_end_ = tok().end;
    after_tag_end(lexer_, in_children);
    leave();
    return element;
  }
  opening->end = tok().end;
  prev_end_ = tok().end;
  lexer_.next_jsx_child();
  parse_jsx_children(element->children);
  if (failed()) {
    leave();
    return nullptr;
  }
  auto* closing = make<JSXClosingElement>(NodeKind::JSXClosingElement, start());
  next();  // <
  expect(TokenKind::Slash);
  if (at(TokenKind::Greater)) {
    error(start(), "Expected corresponding JSX closing tag");
    leave();
    return nullptr;
  }
  closing->name = parse_jsx_element_name();
  // The failed() test comes first because a null closing name would also compare unequal and add a
  // misleading mismatch error.
  if (!failed() && !jsx_names_equal(opening->name, closing->name)) {
    error(closing->start, "Expected corresponding JSX closing tag");
    leave();
    return nullptr;
  }
  if (!at(TokenKind::Greater)) {
    unexpected();
    leave();
    return nullptr;
  }
  closing->end = element->end = tok().end;
  prev_end_ = tok().end;
  element->closing_element = closing;
  after_tag_end(lexer_, in_children);
  leave();
  return element;
}

}  // namespace vantle::js
