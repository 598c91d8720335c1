// TypeScript types, type parameters and type arguments.
#include "lib/js/parser_impl.h"

namespace vantle::js {
namespace {

// Exact, case-sensitive lookup: `number` is found, `Number` is not and becomes a type reference in
// parse_primary_type. out is written only on a match, so a caller may read it only after true.
bool keyword_type(std::string_view name, TSKeyword& out) {
  static constexpr std::pair<std::string_view, TSKeyword> kWords[] = {
      {"any", TSKeyword::Any},
      {"unknown", TSKeyword::Unknown},
      {"number", TSKeyword::Number},
      {"object", TSKeyword::Object},
      {"boolean", TSKeyword::Boolean},
      {"bigint", TSKeyword::BigInt},
      {"string", TSKeyword::String},
      {"symbol", TSKeyword::Symbol},
      {"void", TSKeyword::Void},
      {"undefined", TSKeyword::Undefined},
      {"null", TSKeyword::Null},
      {"never", TSKeyword::Never},
      {"intrinsic", TSKeyword::Intrinsic},
  };
  for (auto& [text, keyword] : kWords)
    if (text == name) {
      out = keyword;
      return true;
    }
  return false;
}

// Tokens that can start an expression (after type arguments: `f<T> x` is not an instantiation).
bool starts_expression(TokenKind k) {
  switch (k) {
    case TokenKind::Identifier:
    case TokenKind::PrivateIdentifier:
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::BigInt:
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateHead:
    case TokenKind::LParen:
    case TokenKind::LBracket:
    case TokenKind::LBrace:
    // A slash can open a regular expression literal, and so can `/=`, as in `/=x/`.
    case TokenKind::Slash:
    case TokenKind::SlashEq:
    case TokenKind::Bang:
    case TokenKind::Tilde:
    case TokenKind::Plus2:
    case TokenKind::Minus2:
    case TokenKind::Plus:
    case TokenKind::Minus:
    case TokenKind::Less:
    case TokenKind::At:
      return true;
    default:
      // Keywords count as expression starts except the four that work as binary operators, so
      // `f<T> as U` can still be an instantiation followed by `as`.
      return is_keyword(k) && k != TokenKind::In && k != TokenKind::Instanceof && k != TokenKind::As &&
             k != TokenKind::Satisfies;
  }
}

}  // namespace

// Returns null without a colon and consumes nothing then. It calls parse_type directly, so
// predicates such as `x is T` are recognized only in return types, through
// parse_return_type_annotation.
TSTypeAnnotation* Parser::parse_type_annotation_opt() {
  if (!at(TokenKind::Colon)) return nullptr;
  auto* annotation = make<TSTypeAnnotation>(NodeKind::TSTypeAnnotation, start());
  next();
  annotation->type_annotation = parse_type();
  return finish(annotation);
}

// Consumes the current token unchecked, so callers must already stand on the `:` or the `=>`.
TSTypeAnnotation* Parser::parse_return_type_annotation() {
  auto* annotation = make<TSTypeAnnotation>(NodeKind::TSTypeAnnotation, start());
  next();  // `:` (or `=>` in function types)
  annotation->type_annotation = parse_type_or_predicate();
  return finish(annotation);
}

// Predicates need lookahead, since `asserts` and a parameter name also look like type names. When
// neither form matches, nothing has been consumed and parse_type reads the same token again.
Node* Parser::parse_type_or_predicate() {
  SourceOffset s = start();
  // `asserts x`, `asserts x is T`, `asserts this`, `x is T`, `this is T`.
  if (at(TokenKind::Asserts) && !tok().escaped()) {
    Token n = peek();
    // Without a name on the same line, `asserts` is an ordinary type name, as in `(): asserts;`.
    if ((is_identifier_name(n.kind)) && !n.newline_before()) {
      next();
      auto* predicate = make<TSTypePredicate>(NodeKind::TSTypePredicate, s);
      predicate->asserts = true;
      // `this` becomes a keyword type node, while any other name becomes an identifier.
      if (at(TokenKind::This)) {
        auto* t = make<TSKeywordType>(NodeKind::TSKeywordType, start());
        t->keyword = TSKeyword::This;
        next();
        predicate->parameter_name = finish(t);
      } else {
        predicate->parameter_name = parse_identifier_name();
      }
      // The `is T` part is optional after `asserts x`; without it type_annotation stays unset.
      if (at(TokenKind::Is) && !tok().newline_before()) {
        auto* annotation = make<TSTypeAnnotation>(NodeKind::TSTypeAnnotation, start());
        next();
        annotation->type_annotation = parse_type();
        predicate->type_annotation = finish(annotation);
      }
      return finish(predicate);
    }
  }
  if (is_identifier_name(kind())) {
    Token n = peek();
    // In `x is T` the second token decides. For a plain `x` the peek finds something else and the
    // name is parsed as a type.
    if (n.kind == TokenKind::Is && !n.newline_before()) {
      auto* predicate = make<TSTypePredicate>(NodeKind::TSTypePredicate, s);
      if (at(TokenKind::This)) {
        auto* t = make<TSKeywordType>(NodeKind::TSKeywordType, start());
        t->keyword = TSKeyword::This;
        next();
        predicate->parameter_name = finish(t);
      } else {
        predicate->parameter_name = parse_identifier_name();
      }
      auto* annotation = make<TSTypeAnnotation>(NodeKind::TSTypeAnnotation, start());
      next();  // is
      annotation->type_annotation = parse_type();
      predicate->type_annotation = finish(annotation);
      return finish(predicate);
    }
  }
  return parse_type();
}

// Entry point for any type. It tries a function type first, then a union, and turns the union into
// the check type of a conditional if `extends` follows on the same line. The context flags are
// saved on entry and put back on exit, so neither kInType nor a change made by nested calls
// reaches the caller.
Node* Parser::parse_type() {
  if (!enter()) return nullptr;
  std::uint32_t saved = context_;
  context_ |= kInType;
  SourceOffset s = start();
  Node* result;
  if (at_function_type_start()) {
    bool abstract = false;
    if (at(TokenKind::Abstract)) {
      next();
      abstract = true;
    }
    bool constructor = eat(TokenKind::New);
    result = parse_function_type(s, constructor, abstract);
  } else {
    Node* check = parse_union_type();
    // The flag keeps the extends clause of an outer conditional from starting a conditional of its
    // own. The failure test comes first because check may be null after an error.
    if (!failed() && !has(kDisallowConditionalTypes) && at(TokenKind::Extends) && !tok().newline_before()) {
      next();
      auto* conditional = make<TSConditionalType>(NodeKind::TSConditionalType, s);
      conditional->check_type = check;
      // In `A extends B ? C : D` the flag is set only while B is parsed. It can be cleared
      // outright afterwards, since this branch is entered only with the flag clear. C and D are
      // parsed without it, so a chain like `A extends B ? C : D extends E ? F : G` nests in the
      // false branch.
      context_ |= kDisallowConditionalTypes;
      conditional->extends_type = parse_type();
      context_ &= ~kDisallowConditionalTypes;
      expect(TokenKind::Question);
      conditional->true_type = parse_type();
      expect(TokenKind::Colon);
      conditional->false_type = parse_type();
      result = finish(conditional);
    } else {
      result = check;
    }
  }
  context_ = saved;
  leave();
  return result;
}

// Decides between a function type and other types without consuming anything. `<`, `new` and
// `abstract new` settle it at once; for `(` the lexer runs ahead and is then restored. In `(string
// | number)[]` the token after the first name is `|`, so the answer is false.
bool Parser::at_function_type_start() {
  if (at(TokenKind::Less)) return true;
  if (at(TokenKind::New)) return true;
  if (at(TokenKind::Abstract) && peek_kind() == TokenKind::New) return true;
  if (!at(TokenKind::LParen)) return false;
  // `(` starts a function type when what follows is a parameter list then `=>`.
  Lexer::State st = lexer_.save();
  lexer_.next();
  bool result = false;
  TokenKind k = lexer_.kind();
  // `()` and `(...` can't open a parenthesized type, so no arrow needs to be found.
  if (k == TokenKind::RParen || k == TokenKind::Ellipsis) {
    result = true;
  } else {
    // Skip a parameter start: modifiers, a name or a pattern.
    bool name = false;
    if (is_identifier_name(k) || k == TokenKind::This) {
      name = true;
      lexer_.next();
    } else if (k == TokenKind::LBracket || k == TokenKind::LBrace) {
      // Skip the balanced pattern.
      int depth = 0;
      // Brackets and braces share one depth count. In `({ a }: T) => R` it goes to 1 at `{` and
      // back to 0 at `}`, and the scan stops on the `:`. The end of input breaks the loop, which
      // would otherwise not end on an unclosed pattern.
      do {
        TokenKind t = lexer_.kind();
        if (t == TokenKind::LBracket || t == TokenKind::LBrace) ++depth;
        if (t == TokenKind::RBracket || t == TokenKind::RBrace) --depth;
        if (t == TokenKind::EndOfFile) break;
        lexer_.next();
      } while (depth > 0);
      name = true;
    }
    if (name) {
      TokenKind t = lexer_.kind();
      // `(a:`, `(a,`, `(a?` and `(a=` are possible only in a parameter list.
      if (t == TokenKind::Colon || t == TokenKind::Comma || t == TokenKind::Question || t == TokenKind::Eq) {
        result = true;
      } else if (t == TokenKind::RParen) {
        // `(a)` alone is ambiguous: with `=>` next it is a parameter list, otherwise a
        // parenthesized type such as `(A)[]`.
        lexer_.next();
        result = lexer_.kind() == TokenKind::Arrow;
      }
    }
  }
  // Every path through the scan must reach this restore, or the parser would go on from the wrong
  // token.
  lexer_.restore(st);
  return result;
}

// The caller has consumed `abstract` and `new`, and s lies before them. A `this` parameter is
// stored apart from the ordinary ones, through the pointer passed to parse_formal_parameters.
Node* Parser::parse_function_type(SourceOffset s, bool constructor, bool abstract) {
  auto* fn = make<TSFunctionType>(constructor ? NodeKind::TSConstructorType : NodeKind::TSFunctionType, s);
  fn->abstract = abstract;
  std::uint32_t saved = context_;
  // Parameter types and type parameters may hold conditional types even when the whole function
  // type stands in an extends clause.
  context_ &= ~kDisallowConditionalTypes;
  fn->type_parameters = parse_type_parameters_opt();
  parse_formal_parameters(fn->params, &fn->this_param, false);
  if (!at(TokenKind::Arrow)) {
    expect(TokenKind::Arrow);
    return fn;
  }
  // The return type extends as far as it can, conditional types included.
  fn->return_type = parse_return_type_annotation();
  context_ = saved;
  return finish(fn);
}

// Shared loop for unions and intersections; T must have a `types` list. A single operand without a
// separator comes back as it is, with no wrapper node, so `A` passes through both levels
// unchanged. `A | B` gives one node with two entries, not nested pairs.
template <class T, class Operand>
Node* Parser::parse_joined_type(NodeKind node_kind, TokenKind separator, Operand operand) {
  SourceOffset s = start();
  bool leading = eat(separator);
  Node* first = operand();
  if (!at(separator) || failed()) {
    // A leading separator, as in `| A`, still yields a joined node with one entry, and that node
    // starts at the separator.
    if (!leading) return first;
    auto* joined = make<T>(node_kind, s);
    joined->types.push_back(arena_, first);
    return finish(joined);
  }
  std::size_t base = scratch_.size();
  scratch_.push_back(first);
  while (eat(separator) && !failed()) scratch_.push_back(operand());
  auto* joined = make<T>(node_kind, s);
  joined->types = list_from<Node>(base);
  return finish(joined);
}

// Operands come from parse_intersection_type, which makes `&` bind tighter: `A | B & C` is a union
// of A and the intersection of B and C.
Node* Parser::parse_union_type() {
  return parse_joined_type<TSUnionType>(NodeKind::TSUnionType, TokenKind::Pipe,
                                        [this] { return parse_intersection_type(); });
}

// Operands come from parse_type_operator, so in `keyof A & B` the operator covers only A.
Node* Parser::parse_intersection_type() {
  return parse_joined_type<TSIntersectionType>(NodeKind::TSIntersectionType, TokenKind::Amp,
                                               [this] { return parse_type_operator(); });
}

// Prefix operators recurse into this method and end at parse_postfix_type, so they apply after the
// suffixes: `readonly string[]` is `readonly` applied to the whole array type.
Node* Parser::parse_type_operator() {
  SourceOffset s = start();
  TokenKind k = kind();
  if ((k == TokenKind::Keyof || k == TokenKind::Unique || k == TokenKind::Readonly) && !tok().escaped()) {
    Token n = peek();
    // `keyof` alone (as a type name) is followed by something that can't start a type.
    bool operand =
        !(n.kind == TokenKind::RParen || n.kind == TokenKind::Comma || n.kind == TokenKind::Greater ||
          n.kind == TokenKind::Semicolon || n.kind == TokenKind::Eq || n.kind == TokenKind::RBracket ||
          n.kind == TokenKind::Pipe || n.kind == TokenKind::Amp || n.kind == TokenKind::EndOfFile);
    // Otherwise the word itself is the type, as in `Foo<keyof>`, and parse_postfix_type handles it
    // below.
    if (operand) {
      next();
      auto* op = make<TSTypeOperator>(NodeKind::TSTypeOperator, s);
      op->operator_kind = k == TokenKind::Keyof    ? TSTypeOperatorKind::Keyof
                          : k == TokenKind::Unique ? TSTypeOperatorKind::Unique
                                                   : TSTypeOperatorKind::Readonly;
      // The operators can be stacked without limit in the source, so each step of the recursion
      // goes through enter() and leave().
      if (!enter()) return nullptr;
      op->type_annotation = parse_type_operator();
      leave();
      return finish(op);
    }
  }
  if (k == TokenKind::Infer && !tok().escaped()) return parse_infer_type();
  std::uint32_t saved = context_;
  Node* result = parse_postfix_type();
  // Puts back only the conditional-type flag as it was before the call and keeps the other flags
  // as the call left them.
  context_ = (context_ & ~kDisallowConditionalTypes) | (saved & kDisallowConditionalTypes);
  return result;
}

// The constraint is parsed on trial, because an `extends` after `infer U` may instead belong to a
// conditional type. Parser position and error count are recorded first, so that the attempt can be
// undone.
Node* Parser::parse_infer_type() {
  SourceOffset s = start();
  next();  // infer
  auto* infer = make<TSInferType>(NodeKind::TSInferType, s);
  auto* param = make<TSTypeParameter>(NodeKind::TSTypeParameter, start());
  param->name = parse_binding_identifier();
  if (at(TokenKind::Extends)) {
    // `infer U extends C`, unless (outside an extends clause) this `extends` starts a conditional type.
    bool in_extends_clause = has(kDisallowConditionalTypes);
    Checkpoint c = checkpoint();
    auto saved_errors = diagnostics_.errors.size();
    next();
    std::uint32_t saved = context_;
    // With the flag set the constraint ends before a `?`, which is the token that the test below
    // needs to see.
    context_ |= kDisallowConditionalTypes;
    Node* constraint = parse_type();
    context_ = saved;
    // In `T extends infer U extends string ? X : Y` the clause flag was already set, so `string`
    // stays the constraint and `?` goes to the outer conditional. In `(infer U extends string ? X
    // : Y)` the parentheses cleared the flag, so the attempt is undone and `extends` starts a
    // conditional with `infer U` as its check type.
    if (failed() || (!in_extends_clause && at(TokenKind::Question))) {
      // All three steps are needed: the fatal mark and the errors come from an attempt that no
      // longer counts, and the rewind returns to `extends`.
      diagnostics_.fatal = false;
      diagnostics_.errors.resize(saved_errors);
      rewind(c);
    } else {
      param->constraint = constraint;
    }
  }
  infer->type_parameter = finish(param);
  return finish(infer);
}

// Each suffix wraps the type built so far, so `T[K][]` is an array of `T[K]`, and all of these
// nodes start at s.
Node* Parser::parse_postfix_type() {
  SourceOffset s = start();
  Node* type = parse_primary_type();
  // A `[` on a new line is not a suffix. In a member list it begins the next member, as in `a: T`
  // followed by `[key: string]: U` on the line below.
  while (!failed() && at(TokenKind::LBracket) && !tok().newline_before()) {
    next();
    if (eat(TokenKind::RBracket)) {
      auto* array = make<TSArrayType>(NodeKind::TSArrayType, s);
      array->element_type = type;
      type = finish(array);
    } else {
      auto* indexed = make<TSIndexedAccessType>(NodeKind::TSIndexedAccessType, s);
      indexed->object_type = type;
      std::uint32_t saved = context_;
      // The closing bracket bounds the index type, so conditional types are allowed inside it.
      context_ &= ~kDisallowConditionalTypes;
      indexed->index_type = parse_type();
      context_ = saved;
      expect(TokenKind::RBracket);
      type = finish(indexed);
    }
  }
  return type;
}

// Builds dotted names from the left: `A.B.C` becomes a qualified name whose left side is `A.B`,
// and both start at A. Returns null after reporting a first token that can't be a name.
Node* Parser::parse_entity_name(bool allow_reserved) {
  SourceOffset s = start();
  Node* name;
  if (at(TokenKind::This)) {
    next();
    name = finish(make<ThisExpression>(NodeKind::ThisExpression, s));
  } else {
    // allow_reserved is passed as true only for `typeof` operands. `void` and `null` pass the test
    // even without it.
    if (!is_identifier_name(kind()) || (!allow_reserved && is_reserved_word(kind()) &&
                                        kind() != TokenKind::Void && kind() != TokenKind::Null)) {
      unexpected();
      return nullptr;
    }
    auto* id = make<IdentifierReference>(NodeKind::IdentifierReference, s);
    id->name = tok().value;
    next();
    name = finish(id);
  }
  while (at(TokenKind::Dot) && !failed()) {
    next();
    auto* q = make<TSQualifiedName>(NodeKind::TSQualifiedName, s);
    q->left = name;
    q->right = parse_identifier_name();
    name = finish(q);
  }
  return name;
}

Node* Parser::parse_type_reference() {
  SourceOffset s = start();
  auto* ref = make<TSTypeReference>(NodeKind::TSTypeReference, s);
  ref->type_name = parse_entity_name(false);
  // `<<` is accepted as well, because parse_type_arguments splits it: `Foo<<T>(x: T) => void>`
  // opens the arguments and then a generic function type. A `<` on a new line is left alone, since
  // in a member list it can start a call signature.
  if (!failed() && (at(TokenKind::Less) || at(TokenKind::ShiftLeft)) && !tok().newline_before())
    ref->type_arguments = parse_type_arguments();
  return finish(ref);
}

// The operand is an entity name or an import type, not a free expression. Type arguments must
// start on the same line, as in `typeof f<string>`.
Node* Parser::parse_type_query() {
  SourceOffset s = start();
  next();  // typeof
  auto* query = make<TSTypeQuery>(NodeKind::TSTypeQuery, s);
  if (at(TokenKind::Import)) {
    query->expr_name = parse_import_type(start());
  } else {
    query->expr_name = parse_entity_name(true);
  }
  if (!failed() && at(TokenKind::Less) && !tok().newline_before())
    query->type_arguments = parse_type_arguments();
  return finish(query);
}

Node* Parser::parse_import_type(SourceOffset s) {
  next();  // import
  auto* node = make<TSImportType>(NodeKind::TSImportType, s);
  expect(TokenKind::LParen);
  node->argument = parse_type();
  // Distinguishes a trailing comma, `import("x",)`, from one that introduces the options. A comma
  // after the options is dropped too.
  if (eat(TokenKind::Comma) && !at(TokenKind::RParen)) {
    node->options = parse_assignment_with_in(true);
    eat(TokenKind::Comma);
  }
  expect(TokenKind::RParen);
  if (eat(TokenKind::Dot)) {
    SourceOffset qs = start();
    Node* q = parse_identifier_name();
    // The qualifier nests to the left like an entity name, but its nodes start after the first dot
    // and not at `import`.
    while (at(TokenKind::Dot) && !failed()) {
      next();
      auto* qualified = make<TSQualifiedName>(NodeKind::TSQualifiedName, qs);
      qualified->left = q;
      qualified->right = parse_identifier_name();
      q = finish(qualified);
    }
    node->qualifier = q;
  }
  if (!failed() && at(TokenKind::Less) && !tok().newline_before())
    node->type_arguments = parse_type_arguments();
  return finish(node);
}

Node* Parser::parse_template_literal_type() {
  auto* node = make<TSTemplateLiteralType>(NodeKind::TSTemplateLiteralType, start());
  // The base must be taken before parse_template_parts, which leaves the text pieces on scratch_
  // and fills node->types directly.
  std::size_t base = scratch_.size();
  parse_template_parts(false, true, node->types);
  node->quasis = list_from<TemplateElement>(base);
  return finish(node);
}

// Inside brackets conditional types are allowed again, also within the extends clause of one.
Node* Parser::parse_primary_type() {
  TokenKind k = kind();
  // Clears the flag and calls itself once; the second call finds the flag clear and goes on to the
  // switch. `(` is absent from the list because its own case saves and clears the flag.
  if (has(kDisallowConditionalTypes) &&
      (k == TokenKind::LBracket || k == TokenKind::LBrace || k == TokenKind::TemplateHead ||
       k == TokenKind::Import || k == TokenKind::Typeof)) {
    context_ &= ~kDisallowConditionalTypes;
    Node* type = parse_primary_type();
    context_ |= kDisallowConditionalTypes;
    return type;
  }
  SourceOffset s = start();
  switch (kind()) {
    case TokenKind::LParen: {
      next();
      auto* paren = make<TSParenthesizedType>(NodeKind::TSParenthesizedType, s);
      std::uint32_t saved = context_;
      context_ &= ~kDisallowConditionalTypes;
      paren->type_annotation = parse_type();
      context_ = saved;
      expect(TokenKind::RParen);
      return finish(paren);
    }
    case TokenKind::LBracket:
      return parse_tuple_type();
    case TokenKind::LBrace:
      return parse_type_literal_or_mapped();
    case TokenKind::Typeof:
      return parse_type_query();
    case TokenKind::Import:
      return parse_import_type(s);
    case TokenKind::This: {
      next();
      auto* t = make<TSKeywordType>(NodeKind::TSKeywordType, s);
      t->keyword = TSKeyword::This;
      return finish(t);
    }
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::BigInt:
    case TokenKind::True:
    case TokenKind::False: {
      auto* literal = make<TSLiteralType>(NodeKind::TSLiteralType, s);
      literal->literal = parse_literal_token();
      return finish(literal);
    }
    case TokenKind::Minus: {
      auto* literal = make<TSLiteralType>(NodeKind::TSLiteralType, s);
      next();
      auto* unary = make<UnaryExpression>(NodeKind::UnaryExpression, s);
      unary->op = UnaryOperator::Minus;
      // Only a number or bigint may follow the minus. `-1` becomes a literal type that wraps a
      // unary expression, both starting at the sign, while `-x` is an error.
      if (!at(TokenKind::Number) && !at(TokenKind::BigInt)) {
        unexpected();
        return nullptr;
      }
      unary->argument = parse_literal_token();
      literal->literal = finish(unary);
      return finish(literal);
    }
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateHead:
      return parse_template_literal_type();
    case TokenKind::Void:
    case TokenKind::Null: {
      auto* t = make<TSKeywordType>(NodeKind::TSKeywordType, s);
      // The keyword has to be read before next() moves past it.
      t->keyword = at(TokenKind::Void) ? TSKeyword::Void : TSKeyword::Null;
      next();
      return finish(t);
    }
    case TokenKind::Question: {
      // JSDoc-style `?` types are not TypeScript syntax.
      unexpected();
      return nullptr;
    }
    default:
      break;
  }
  if (is_identifier_name(kind()) && !is_reserved_word(kind())) {
    TSKeyword keyword;
    // A word such as `string` is a keyword type only when written without escapes and not followed
    // by a dot; `string.Foo` is a qualified type reference.
    if (!tok().escaped() && keyword_type(tok().value, keyword) && peek_kind() != TokenKind::Dot) {
      auto* t = make<TSKeywordType>(NodeKind::TSKeywordType, s);
      t->keyword = keyword;
      next();
      return finish(t);
    }
    return parse_type_reference();
  }
  unexpected();
  return nullptr;
}

// Each element may carry a label, a `?` and a leading `...`. Wrappers are added from the inside
// out: first the named member or optional type, then the rest type around it.
Node* Parser::parse_tuple_type() {
  auto* tuple = make<TSTupleType>(NodeKind::TSTupleType, start());
  next();
  std::size_t base = scratch_.size();
  while (!at(TokenKind::RBracket) && !failed()) {
    SourceOffset s = start();
    bool rest = eat(TokenKind::Ellipsis);
    Node* element;
    // A named member: `name: T`, `name?: T`.
    bool named = false;
    if (is_identifier_name(kind())) {
      TokenKind n = peek_kind();
      if (n == TokenKind::Colon) {
        named = true;
      } else if (n == TokenKind::Question) {
        // `a?` needs one more token to decide: `[a?: T]` has a `:` after the question mark and is
        // a named member, while `[A?]` has `]` there and is an optional type. The lexer is
        // restored either way.
        Lexer::State st = lexer_.save();
        lexer_.next();
        lexer_.next();
        named = lexer_.kind() == TokenKind::Colon;
        lexer_.restore(st);
      }
    }
    if (named) {
      // For `...a: T` the member starts at `a`, because s marks the `...` and belongs to the rest
      // node around it.
      auto* member = make<TSNamedTupleMember>(NodeKind::TSNamedTupleMember, rest ? start() : s);
      member->label = parse_identifier_name();
      member->optional = eat(TokenKind::Question);
      expect(TokenKind::Colon);
      member->element_type = parse_type();
      element = finish(member);
    } else {
      element = parse_type();
      if (!failed() && at(TokenKind::Question)) {
        next();
        auto* optional = make<TSOptionalType>(NodeKind::TSOptionalType, s);
        optional->type_annotation = element;
        element = finish(optional);
      }
    }
    if (rest) {
      auto* r = make<TSRestType>(NodeKind::TSRestType, s);
      r->type_annotation = element;
      element = finish(r);
    }
    scratch_.push_back(element);
    if (!eat(TokenKind::Comma)) break;
  }
  tuple->element_types = list_from<Node>(base);
  expect(TokenKind::RBracket);
  return finish(tuple);
}

// Scans ahead for `[K in`, the one thing that tells a mapped type from a type literal whose first
// member is an index signature or a computed key. The scan also works out the readonly modifier,
// which is passed on to parse_mapped_type.
Node* Parser::parse_type_literal_or_mapped() {
  SourceOffset s = start();
  // Mapped type: `{ [+|-]readonly? [K in T ...`
  {
    Lexer::State st = lexer_.save();
    lexer_.next();
    TSMappedModifier readonly = TSMappedModifier::None;
    if (lexer_.kind() == TokenKind::Plus || lexer_.kind() == TokenKind::Minus) {
      readonly = lexer_.kind() == TokenKind::Plus ? TSMappedModifier::Plus : TSMappedModifier::Minus;
      lexer_.next();
      // A sign without `readonly` after it has no meaning here, so the modifier goes back to None.
      if (lexer_.kind() != TokenKind::Readonly) readonly = TSMappedModifier::None;
    }
    if (lexer_.kind() == TokenKind::Readonly) {
      // None at this point means that no sign was seen, so a bare `readonly` is recorded as
      // Present and keeps apart from `+readonly`, which is Plus.
      if (readonly == TSMappedModifier::None) readonly = TSMappedModifier::Present;
      lexer_.next();
    }
    bool mapped = false;
    if (lexer_.kind() == TokenKind::LBracket) {
      lexer_.next();
      if (is_identifier_name(lexer_.kind())) {
        lexer_.next();
        mapped = lexer_.kind() == TokenKind::In;
      }
    }
    lexer_.restore(st);
    if (mapped) {
      // The lexer was restored, so the tokens just scanned are now consumed for real, which leaves
      // parse_mapped_type at the `[`.
      next();  // {
      if (at(TokenKind::Plus) || at(TokenKind::Minus)) next();
      if (at(TokenKind::Readonly)) next();
      return parse_mapped_type(s, readonly);
    }
  }
  auto* literal = make<TSTypeLiteral>(NodeKind::TSTypeLiteral, s);
  next();
  parse_signature_members(literal->members);
  expect(TokenKind::RBrace);
  return finish(literal);
}

// In `[K in T as N]` K is stored as a type parameter with T as its constraint, and N goes to
// name_type.
Node* Parser::parse_mapped_type(SourceOffset s, TSMappedModifier readonly) {
  auto* mapped = make<TSMappedType>(NodeKind::TSMappedType, s);
  mapped->readonly = readonly;
  expect(TokenKind::LBracket);
  auto* param = make<TSTypeParameter>(NodeKind::TSTypeParameter, start());
  param->name = parse_binding_identifier();
  expect(TokenKind::In);
  param->constraint = parse_type();
  mapped->type_parameter = finish(param);
  if (at(TokenKind::As)) {
    next();
    mapped->name_type = parse_type();
  }
  expect(TokenKind::RBracket);
  // `+?` and `-?` need both tokens, while a lone `?` is recorded as Present, matching the way
  // readonly is stored.
  if (at(TokenKind::Plus) || at(TokenKind::Minus)) {
    mapped->optional = at(TokenKind::Plus) ? TSMappedModifier::Plus : TSMappedModifier::Minus;
    next();
    expect(TokenKind::Question);
  } else if (eat(TokenKind::Question)) {
    mapped->optional = TSMappedModifier::Present;
  }
  // The value type may be left out, and type_annotation is then unset. At most one `;` or `,` may
  // follow before the brace.
  if (at(TokenKind::Colon)) {
    next();
    mapped->type_annotation = parse_type();
  }
  if (!eat(TokenKind::Semicolon)) eat(TokenKind::Comma);
  expect(TokenKind::RBrace);
  return finish(mapped);
}

bool Parser::at_index_signature() {
  // `[` name `:`  (or `[` modifiers name `:`)
  Lexer::State st = lexer_.save();
  lexer_.next();
  bool result = false;
  if (is_identifier_name(lexer_.kind())) {
    lexer_.next();
    // A comma counts too, so `[a, b]` is taken as an index signature. A computed key such as
    // `[Symbol.iterator]` has a dot here and is refused.
    result = lexer_.kind() == TokenKind::Colon || lexer_.kind() == TokenKind::Comma;
  } else if (lexer_.kind() == TokenKind::Ellipsis) {
    result = true;
  }
  lexer_.restore(st);
  return result;
}

// Consumes the `[` unchecked, so the caller must first have seen it; parse_type_member asks
// at_index_signature. A node is returned in every case, despite the name.
Node* Parser::parse_index_signature_opt(SourceOffset s, bool readonly, bool is_static) {
  auto* sig = make<TSIndexSignature>(NodeKind::TSIndexSignature, s);
  sig->readonly = readonly;
  sig->is_static = is_static;
  next();  // [
  std::size_t base = scratch_.size();
  while (!at(TokenKind::RBracket) && !failed()) {
    auto* param = make<FormalParameter>(NodeKind::FormalParameter, start());
    param->rest = eat(TokenKind::Ellipsis);
    auto* id = make<BindingIdentifier>(NodeKind::BindingIdentifier, start());
    // Leaves the loop before the push, so an unnamed parameter doesn't enter the list.
    if (!is_identifier_name(kind())) {
      unexpected();
      break;
    }
    id->name = tok().value;
    next();
    param->pattern = finish(id);
    param->type_annotation = parse_type_annotation_opt();
    scratch_.push_back(finish(param));
    if (!eat(TokenKind::Comma)) break;
  }
  sig->parameters = list_from<FormalParameter>(base);
  expect(TokenKind::RBracket);
  sig->type_annotation = parse_type_annotation_opt();
  return finish(sig);
}

// Parses one member and leaves its separator to parse_signature_members. The tests run from the
// forms marked by their first token to the general key, and words such as `new`, `readonly` and
// `get` are treated as special only if the next token rules out their use as a member name.
Node* Parser::parse_type_member() {
  SourceOffset s = start();
  if (at(TokenKind::LParen) || at(TokenKind::Less)) {
    auto* sig = make<TSCallSignatureDeclaration>(NodeKind::TSCallSignatureDeclaration, s);
    sig->type_parameters = parse_type_parameters_opt();
    parse_formal_parameters(sig->params, &sig->this_param, false);
    if (at(TokenKind::Colon)) sig->return_type = parse_return_type_annotation();
    return finish(sig);
  }
  if (at(TokenKind::New)) {
    // `new(): T` is a construct signature, while in `new: T` the word is a property key and falls
    // through to parse_property_key.
    TokenKind n = peek_kind();
    if (n == TokenKind::LParen || n == TokenKind::Less) {
      next();
      auto* sig = make<TSCallSignatureDeclaration>(NodeKind::TSConstructSignatureDeclaration, s);
      sig->type_parameters = parse_type_parameters_opt();
      parse_formal_parameters(sig->params, &sig->this_param, false);
      if (at(TokenKind::Colon)) sig->return_type = parse_return_type_annotation();
      return finish(sig);
    }
  }
  bool readonly = false;
  if (at(TokenKind::Readonly)) {
    Token n = peek();
    // In `readonly: T` or `readonly?: T` the word is the key. It is a modifier only if a key or
    // `[` follows on the same line.
    if (!n.newline_before() && (is_identifier_name(n.kind) || n.kind == TokenKind::LBracket ||
                                n.kind == TokenKind::String || n.kind == TokenKind::Number)) {
      readonly = true;
      next();
    }
  }
  if (at(TokenKind::LBracket) && at_index_signature()) return parse_index_signature_opt(s, readonly, false);
  MethodKind mk = MethodKind::Method;
  if ((at(TokenKind::Get) || at(TokenKind::Set)) && !tok().escaped()) {
    TokenKind n = peek_kind();
    // Each of these tokens shows that `get` or `set` is itself the key: `get(): T` is a method
    // named `get`, whereas `get size(): T` is an accessor. A line break also ends the word as a
    // member of its own.
    if (n != TokenKind::LParen && n != TokenKind::Colon && n != TokenKind::Question && n != TokenKind::Less &&
        n != TokenKind::Semicolon && n != TokenKind::Comma && n != TokenKind::RBrace &&
        !peek().newline_before()) {
      mk = at(TokenKind::Get) ? MethodKind::Get : MethodKind::Set;
      next();
    }
  }
  bool computed;
  Node* key = parse_property_key(computed);
  if (failed()) return nullptr;
  bool optional = eat(TokenKind::Question);
  // A parameter list or type parameters after the key make it a method; otherwise it is a
  // property, whose type may be missing.
  if (at(TokenKind::LParen) || at(TokenKind::Less)) {
    auto* method = make<TSMethodSignature>(NodeKind::TSMethodSignature, s);
    method->method_kind = mk;
    method->key = key;
    method->computed = computed;
    method->optional = optional;
    method->type_parameters = parse_type_parameters_opt();
    parse_formal_parameters(method->params, &method->this_param, false);
    if (at(TokenKind::Colon)) method->return_type = parse_return_type_annotation();
    return finish(method);
  }
  auto* property = make<TSPropertySignature>(NodeKind::TSPropertySignature, s);
  property->key = key;
  property->computed = computed;
  property->optional = optional;
  property->readonly = readonly;
  property->type_annotation = parse_type_annotation_opt();
  return finish(property);
}

// Used for interface bodies and type literals. It stops at the closing brace, which the caller
// checks. All exits from the loop pass through leave(), so the enter() above stays balanced.
void Parser::parse_signature_members(NodeList<Node>& members) {
  if (!enter()) return;
  std::size_t base = scratch_.size();
  while (!at(TokenKind::RBrace) && !failed()) {
    Node* member = parse_type_member();
    // A failed member can be null, so it must not be pushed.
    if (failed()) break;
    scratch_.push_back(member);
    if (eat(TokenKind::Semicolon) || eat(TokenKind::Comma)) continue;
    // A line break can stand in for the separator, and the last member needs none; `a: A b: B` on
    // one line is an error.
    if (!at(TokenKind::RBrace) && !tok().newline_before()) {
      unexpected();
      break;
    }
  }
  leave();
  members = list_from<Node>(base);
}

// Returns null when there is no `<`, which keeps a missing list apart from an empty one. `<>` is
// reported as an error, while a trailing comma is accepted.
TSTypeParameterDeclaration* Parser::parse_type_parameters_opt() {
  if (!at(TokenKind::Less)) return nullptr;
  auto* decl = make<TSTypeParameterDeclaration>(NodeKind::TSTypeParameterDeclaration, start());
  next();
  std::size_t base = scratch_.size();
  while (!at(TokenKind::Greater) && !failed()) {
    auto* param = make<TSTypeParameter>(NodeKind::TSTypeParameter, start());
    // Modifiers `const`, `in`, `out`, unless the word is the parameter's name.
    for (;;) {
      TokenKind k = kind();
      if (k != TokenKind::Const && k != TokenKind::In && k != TokenKind::Out) break;
      TokenKind n = peek_kind();
      // In `<in out T>` both words are modifiers, since a name follows each. In `<out>` or `<out
      // extends X>` the word is the parameter's own name.
      if (!is_identifier_name(n) || n == TokenKind::Extends) break;
      if (k == TokenKind::Const) param->is_const = true;
      if (k == TokenKind::In) param->in = true;
      if (k == TokenKind::Out) param->out = true;
      next();
    }
    param->name = parse_binding_identifier();
    if (eat(TokenKind::Extends)) param->constraint = parse_type();
    if (eat(TokenKind::Eq)) param->default_type = parse_type();
    scratch_.push_back(finish(param));
    if (!eat(TokenKind::Comma)) break;
  }
  decl->params = list_from<TSTypeParameter>(base);
  if (decl->params.empty()) error(decl->start, "Type parameter list cannot be empty");
  expect(TokenKind::Greater);
  return finish(decl);
}

// The current token may be `<` or `<<`; the split comes first so that the offset recorded and the
// `<` expected belong to a single bracket.
TSTypeParameterInstantiation* Parser::parse_type_arguments() {
  lexer_.split_less();
  auto* args = make<TSTypeParameterInstantiation>(NodeKind::TSTypeParameterInstantiation, start());
  // The offset stays on this stack until the list has closed. After a failure it is left there on
  // purpose, so that try_parse_type_arguments_in_expression can see which brackets never closed.
  open_type_arguments_.push_back(args->start);
  expect(TokenKind::Less);
  std::size_t base = scratch_.size();
  std::uint32_t saved = context_;
  // The angle brackets bound the arguments, so conditional types are allowed again even inside an
  // extends clause.
  context_ &= ~kDisallowConditionalTypes;
  while (!at(TokenKind::Greater) && !failed()) {
    scratch_.push_back(parse_type());
    if (!eat(TokenKind::Comma)) break;
  }
  context_ = saved;
  args->params = list_from<Node>(base);
  if (args->params.empty()) error(args->start, "Type argument list cannot be empty");
  expect(TokenKind::Greater);
  if (!failed()) open_type_arguments_.pop_back();
  return finish(args);
}

// Looks at the token after the closing `>` to choose between type arguments and comparisons:
// `f<T>(x)` is a call with type arguments, while `f<T> x` is not one.
bool Parser::can_follow_type_arguments_in_expression() {
  switch (kind()) {
    case TokenKind::LParen:
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateHead:
      return true;
    // These must be refused before the last test, whose operator check would accept them: `a < b >
    // -c` stays a pair of comparisons.
    case TokenKind::Less:
    case TokenKind::Greater:
    case TokenKind::Plus:
    case TokenKind::Minus:
      return false;
    default:
      break;
  }
  return tok().newline_before() || binary_precedence(kind()) != 0 || !starts_expression(kind());
}

// A `<` whose list never closed in a failed attempt never will: remembering those keeps the parse linear
// on inputs like `a < b < c < ...`.
TSTypeParameterInstantiation* Parser::try_parse_type_arguments_in_expression() {
  // The set is keyed by the source offset of the `<`, so a bracket that failed once is turned down
  // without parsing its contents again.
  if (not_type_arguments_.count(start())) return nullptr;
  std::size_t open = open_type_arguments_.size();
  TSTypeParameterInstantiation* result = try_parse([&]() -> TSTypeParameterInstantiation* {
    TSTypeParameterInstantiation* args = parse_type_arguments();
    if (failed()) return nullptr;
    if (!can_follow_type_arguments_in_expression()) return nullptr;
    return args;
  });
  // Entries above the old size are brackets opened in this attempt and still unclosed. For `a < b
  // < c` one failed attempt at the first `<` also records the second, which is parsed as nested
  // arguments. A list that closed but was refused for the token after it has already been popped
  // and isn't recorded.
  for (std::size_t i = open; i < open_type_arguments_.size(); ++i)
    not_type_arguments_.insert(open_type_arguments_[i]);
  // Cuts back only to the size at entry, so brackets opened by an enclosing attempt stay on the
  // stack.
  open_type_arguments_.resize(open);
  return result;
}

}  // namespace vantle::js
