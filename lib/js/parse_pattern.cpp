// Binding patterns, and the conversion of expressions into assignment targets.
#include "lib/js/parser_impl.h"

namespace vantle::js {

// Builds patterns in two ways: binding patterns are parsed straight from tokens, while assignment
// targets are made from expressions that were already parsed before an `=`, `in` or `of` showed
// what they were. The binding side recurses through parse_binding_element, which adds defaults,
// and the object and array parsers. The conversion side alternates between to_assignment_target
// and to_assignment_element, reuses the spans of the old nodes and reports what cannot be assigned
// to. declare_pattern_names walks a finished binding pattern and lists the names it introduces.
Node* Parser::parse_binding_pattern() {
  if (!enter()) return nullptr;
  Node* result;
  if (at(TokenKind::LBrace)) {
    result = parse_object_binding_pattern();
  } else if (at(TokenKind::LBracket)) {
    result = parse_array_binding_pattern();
  } else {
    // Outside strict mode `let` passes on to parse_binding_identifier as a possible name.
    if (at(TokenKind::Let) && has(kStrict)) {
      error(start(), "'let' is reserved in strict mode");
      leave();
      return nullptr;
    }
    result = parse_binding_identifier();
  }
  leave();
  return result;
}

// A pattern with an optional default: `a = 1`, `[b] = []`.
Node* Parser::parse_binding_element() {
  SourceOffset s = start();
  Node* target = parse_binding_pattern();
  // Without `=` the bare target is returned, so an AssignmentPattern in the tree means that a
  // default was written.
  if (failed() || !at(TokenKind::Eq)) return target;
  next();
  auto* pattern = make<AssignmentPattern>(NodeKind::AssignmentPattern, s);
  pattern->left = target;
  pattern->right = parse_assignment_with_in(true);
  return finish(pattern);
}

// Decides whether a property key can double as a variable name, as in `{ a }`. `await` is refused
// where kAwait or kStaticBlock is set. Words reserved in strict mode pass in sloppy code, except
// `yield` while kYield is set.
bool Parser::shorthand_name_allowed(const Token& key) const {
  if (key.kind == TokenKind::Await && (has(kAwait) || has(kStaticBlock))) return false;
  return key.kind == TokenKind::Identifier || is_contextual_word(key.kind) ||
         (is_strict_reserved_word(key.kind) && !has(kStrict) &&
          !(key.kind == TokenKind::Yield && has(kYield)));
}

// Turns `{ a = 1 }` into a pattern with `a` on the left and `1` on the right, starting at the
// name. Without `=` the name comes back unchanged.
Node* Parser::shorthand_value(Node* name) {
  if (!eat(TokenKind::Eq)) return name;
  auto* pattern = make<AssignmentPattern>(NodeKind::AssignmentPattern, name->start);
  pattern->left = name;
  pattern->right = parse_assignment_with_in(true);
  return finish(pattern);
}

Node* Parser::parse_object_binding_pattern() {
  auto* node = make<ObjectPattern>(NodeKind::ObjectPattern, start());
  next();
  std::size_t base = scratch_.size();
  while (!at(TokenKind::RBrace) && !failed()) {
    SourceOffset s = start();
    if (at(TokenKind::Ellipsis)) {
      auto* rest = make<RestElement>(NodeKind::RestElement, s);
      next();
      // An object rest takes a plain identifier, so `{ ...{ a } }` is refused. The array form
      // below accepts a nested pattern.
      rest->argument = parse_binding_identifier();
      scratch_.push_back(finish(rest));
      if (at(TokenKind::Comma)) error(start(), "A rest element must be last in a destructuring pattern");
      break;
    }
    auto* prop = make<Property>(NodeKind::Property, s);
    // The token is copied because parse_property_key moves past it, and only later does the
    // absence of `:` show that the key was also the bound name.
    Token key_token = tok();
    bool computed;
    prop->key = parse_property_key(computed);
    prop->computed = computed;
    if (failed()) break;
    if (prop->key->kind == NodeKind::PrivateIdentifier) {
      error(prop->key->start, "Unexpected private name");
      break;
    }
    if (eat(TokenKind::Colon)) {
      prop->value = parse_binding_element();
    } else {
      // Shorthand: the key must be a valid binding name.
      if (computed || !is_identifier_name(key_token.kind) || key_token.kind == TokenKind::String) {
        unexpected();
        break;
      }
      bool binding_ok = shorthand_name_allowed(key_token);
      if (key_token.kind == TokenKind::Let && has(kStrict)) binding_ok = false;
      if (!binding_ok) {
        error(key_token.start, "Unexpected keyword in binding pattern");
        break;
      }
      // These checks are made on the saved token since the name has already been consumed as a key
      // and cannot go through parse_binding_identifier.
      check_identifier(key_token);
      check_binding_name(key_token.value, key_token.start);
      prop->shorthand = true;
      auto* id = make<BindingIdentifier>(NodeKind::BindingIdentifier, key_token.start);
      id->end = key_token.end;
      id->name = key_token.value;
      prop->value = shorthand_value(id);
    }
    scratch_.push_back(finish(prop));
    // The comma is demanded only when no `}` follows, which also lets a trailing comma through, as
    // in `{ a, }`.
    if (!at(TokenKind::RBrace)) expect(TokenKind::Comma);
  }
  node->properties = list_from<Node>(base);
  expect(TokenKind::RBrace);
  return finish(node);
}

Node* Parser::parse_array_binding_pattern() {
  auto* node = make<ArrayPattern>(NodeKind::ArrayPattern, start());
  next();
  std::size_t base = scratch_.size();
  while (!at(TokenKind::RBracket) && !failed()) {
    // A comma met here stands for a hole. In `[a,,b]` the first comma is consumed after `a`, the
    // second lands here and stores null, giving a, null, b. In `[a,]` no hole is added.
    if (at(TokenKind::Comma)) {
      next();
      scratch_.push_back(nullptr);
      continue;
    }
    if (at(TokenKind::Ellipsis)) {
      auto* rest = make<RestElement>(NodeKind::RestElement, start());
      next();
      rest->argument = parse_binding_pattern();
      scratch_.push_back(finish(rest));
      if (at(TokenKind::Comma)) error(start(), "A rest element must be last in a destructuring pattern");
      break;
    }
    scratch_.push_back(parse_binding_element());
    if (!at(TokenKind::RBracket)) expect(TokenKind::Comma);
  }
  node->elements = list_from<Node>(base);
  expect(TokenKind::RBracket);
  return finish(node);
}

// Looks through parentheses and TypeScript wrappers to the identifier or member expression inside,
// so `((a.b))` passes and `([a])` does not. Nothing is reported here; callers choose the message.
bool Parser::is_simple_assignment_target(Node* e) {
  switch (e->kind) {
    case NodeKind::IdentifierReference:
      return true;
    case NodeKind::MemberExpression:
      return true;
    case NodeKind::ParenthesizedExpression:
      return is_simple_assignment_target(e->as<ParenthesizedExpression>()->expression);
    case NodeKind::TSAsExpression:
    case NodeKind::TSSatisfiesExpression:
      return is_simple_assignment_target(e->as<TSAsExpression>()->expression);
    case NodeKind::TSNonNullExpression:
      return is_simple_assignment_target(e->as<TSNonNullExpression>()->expression);
    case NodeKind::TSTypeAssertion:
      return is_simple_assignment_target(e->as<TSTypeAssertion>()->expression);
    default:
      return false;
  }
}

// Turns an expression parsed from the cover grammar into an assignment target. `simple_only` (compound
// assignment, ++/--) allows only identifiers and member expressions.
Node* Parser::to_assignment_target(Node* e, bool simple_only) {
  // Once parsing has failed, the tree may hold nulls, so the node is handed back untouched.
  if (failed() || !e) return e;
  switch (e->kind) {
    case NodeKind::IdentifierReference: {
      std::string_view name = e->as<IdentifierReference>()->name;
      if (has(kStrict) && (name == "eval" || name == "arguments"))
        error(e->start, "Assigning to 'eval' or 'arguments' in strict mode");
      return e;
    }
    case NodeKind::MemberExpression:
      return e;
    case NodeKind::ParenthesizedExpression: {
      Node* inner = e->as<ParenthesizedExpression>()->expression;
      // Parentheses may wrap a simple target but not a pattern: `(a) = 1` is accepted and `({ a })
      // = 1` is an error.
      if (!is_simple_assignment_target(inner)) {
        error(e->start, "Invalid assignment target");
        return e;
      }
      // The result can be dropped because a simple target is returned as it is. The call matters
      // for its check, so that `(eval) = 1` fails in strict mode.
      to_assignment_target(inner, true);
      return e;
    }
    case NodeKind::TSAsExpression:
    case NodeKind::TSSatisfiesExpression:
    case NodeKind::TSNonNullExpression:
    case NodeKind::TSTypeAssertion:
      if (!is_simple_assignment_target(e)) error(e->start, "Invalid assignment target");
      return e;
    case NodeKind::ArrayExpression: {
      // Leaves the switch for the shared error at the end, so `[a] += 1` is refused.
      if (simple_only) break;
      auto* array = e->as<ArrayExpression>();
      auto* pattern = arena_.make<ArrayPattern>(NodeKind::ArrayPattern, e->start, e->end);
      pattern->elements = array->elements;
      for (std::uint32_t i = 0; i < pattern->elements.size(); ++i) {
        // A reference into the list, so the assignments below replace the entry itself.
        Node*& element = pattern->elements[i];
        if (!element) continue;
        if (element->kind == NodeKind::SpreadElement) {
          // For `[...a, b]` the spread has i = 0 and the size is 2, so 1 differs from 2 and the
          // error is raised.
          if (i + 1 != pattern->elements.size()) {
            error(element->start, "A rest element must be last in a destructuring pattern");
            return e;
          }
          Node* argument = element->as<SpreadElement>()->argument;
          if (argument->kind == NodeKind::AssignmentExpression) {
            error(argument->start, "A rest element cannot have an initializer");
            return e;
          }
          auto* rest = arena_.make<RestElement>(NodeKind::RestElement, element->start, element->end);
          // False allows a nested pattern after the dots, as in `[...[a, b]] = c`.
          rest->argument = to_assignment_target(argument, false);
          element = rest;
          continue;
        }
        element = to_assignment_element(element);
      }
      // A trailing comma after a spread (`[...a,] = b`) is not allowed.
      if (!pattern->elements.empty() && pattern->elements.back() &&
          pattern->elements.back()->kind == NodeKind::RestElement &&
          text(pattern->elements.back()->end, e->end).find(',') != std::string_view::npos)
        error(e->start, "A rest element may not have a trailing comma");
      return pattern;
    }
    case NodeKind::ObjectExpression: {
      if (simple_only) break;
      auto* object = e->as<ObjectExpression>();
      auto* pattern = arena_.make<ObjectPattern>(NodeKind::ObjectPattern, e->start, e->end);
      pattern->properties = object->properties;
      for (std::uint32_t i = 0; i < pattern->properties.size(); ++i) {
        Node*& p = pattern->properties[i];
        if (p->kind == NodeKind::SpreadElement) {
          if (i + 1 != pattern->properties.size()) {
            error(p->start, "A rest element must be last in a destructuring pattern");
            return e;
          }
          Node* argument = p->as<SpreadElement>()->argument;
          // Object rest is narrower than array rest: its argument must be an identifier or a
          // member expression, so `({ ...[a] } = b)` is refused.
          if (!is_simple_assignment_target(argument)) {
            error(argument->start, "Invalid rest element");
            return e;
          }
          auto* rest = arena_.make<RestElement>(NodeKind::RestElement, p->start, p->end);
          rest->argument = to_assignment_target(argument, true);
          p = rest;
          continue;
        }
        auto* prop = p->as<Property>();
        // Methods, getters and setters are valid in an object literal but have no meaning as
        // targets.
        if (prop->method || prop->property_kind != PropertyKind::Init) {
          error(prop->start, "Invalid destructuring assignment target");
          return e;
        }
        // The value of `{ a }` is already a plain reference, so it stays in place and is only
        // checked for `eval` and `arguments`.
        if (prop->shorthand && prop->value->kind == NodeKind::IdentifierReference) {
          to_assignment_target(prop->value, true);
          continue;
        }
        // `{ a = 1 }` already carries an AssignmentPattern from the parsing of the literal. The
        // left side still needs the strict-mode check.
        if (prop->shorthand && prop->value->kind == NodeKind::AssignmentPattern) {
          to_assignment_target(prop->value->as<AssignmentPattern>()->left, true);
          continue;
        }
        prop->value = to_assignment_element(prop->value);
      }
      return pattern;
    }
    case NodeKind::AssignmentPattern:
      return e;
    default:
      break;
  }
  error(e->start, "Invalid assignment target");
  return e;
}

// An element of an array or object pattern: a target with an optional default.
Node* Parser::to_assignment_element(Node* e) {
  // In `[a = 1] = b` the inner `a = 1` was first parsed as an assignment. Here its right side
  // becomes the default value. Other operators, such as `+=`, cannot express a default.
  if (e->kind == NodeKind::AssignmentExpression) {
    auto* assign = e->as<AssignmentExpression>();
    if (assign->op != AssignmentOperator::Assign) {
      error(e->start, "Invalid destructuring assignment target");
      return e;
    }
    auto* pattern = arena_.make<AssignmentPattern>(NodeKind::AssignmentPattern, e->start, e->end);
    pattern->left = assign->left;  // already a target
    pattern->right = assign->right;
    return pattern;
  }
  return to_assignment_target(e, false);
}

// Appends names with their offsets in source order and skips holes, keys and default values. `{ a,
// b: [c = 1, ...d] }` yields a, c and d.
void Parser::declare_pattern_names(Node* pattern,
                                   std::vector<std::pair<std::string_view, SourceOffset>>& names) {
  if (!pattern) return;
  switch (pattern->kind) {
    case NodeKind::BindingIdentifier:
      names.emplace_back(pattern->as<BindingIdentifier>()->name, pattern->start);
      return;
    case NodeKind::ObjectPattern:
      for (Node* p : pattern->as<ObjectPattern>()->properties) {
        if (p->kind == NodeKind::RestElement) {
          declare_pattern_names(p->as<RestElement>()->argument, names);
        } else {
          declare_pattern_names(p->as<Property>()->value, names);
        }
      }
      return;
    case NodeKind::ArrayPattern:
      for (Node* e : pattern->as<ArrayPattern>()->elements) declare_pattern_names(e, names);
      return;
    case NodeKind::AssignmentPattern:
      declare_pattern_names(pattern->as<AssignmentPattern>()->left, names);
      return;
    case NodeKind::RestElement:
      declare_pattern_names(pattern->as<RestElement>()->argument, names);
      return;
    default:
      return;
  }
}

}  // namespace vantle::js
