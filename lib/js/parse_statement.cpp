// Statements, directives and module declarations.
#include <optional>

#include "lib/js/parser_impl.h"

namespace vantle::js {

// Parses statement lists, single statements and module declarations into arena nodes.
// parse_statement_list_item handles positions where declarations are allowed and falls back to
// parse_statement, while parse_sub_statement first rejects declarations that cannot be the body of
// an `if`, a loop or a label. Lists are gathered on the shared scratch_ stack: a list notes the
// size at its start and later takes what lies above it, so nested lists must be finished before
// the outer one pushes again. The context_ bits, the loop and switch depths and the label stack
// carry the surroundings down to the statements that depend on them.
void Parser::parse_directives_and_statements(NodeList<Directive>* directives, NodeList<Node>& body,
                                             TokenKind end) {
  std::size_t base = scratch_.size();
  // A null directives pointer, as passed for blocks, turns the search off, so a leading string
  // there stays an ordinary statement.
  bool prologue = directives != nullptr;
  std::vector<Directive*> found;
  SourceOffset octal_directive = 0;
  bool has_octal_directive = false;
  while (!at(end) && !failed()) {
    // Both facts are read from the token before parsing, because the statement parser moves past
    // it.
    bool string_start = prologue && at(TokenKind::String);
    bool octal = string_start && (tok().flags & kLegacyOctal);
    Node* statement = parse_statement_list_item();
    if (failed()) break;
    auto* es = string_start && statement->kind == NodeKind::ExpressionStatement
                   ? statement->as<ExpressionStatement>()
                   : nullptr;
    // A statement that begins with a string may still be a larger expression, such as `'a' + b`. A
    // bare literal is the only form that counts as a directive. `('use strict')` begins with a
    // parenthesis and was already ruled out.
    if (es && es->expression->kind == NodeKind::StringLiteral) {
      auto* d = arena_.make<Directive>(NodeKind::Directive, statement->start, statement->end);
      d->expression = es->expression->as<StringLiteral>();
      found.push_back(d);
      // The first octal offset is kept, so a later strict directive reports the earliest offender.
      if (octal && !has_octal_directive) {
        has_octal_directive = true;
        octal_directive = d->start;
      }
      std::string_view raw = d->expression->raw;
      // The raw text is compared, quotes included. A spelling with an escape, such as
      // `'use\x20strict'`, has the same value but does not turn on strict mode.
      if (raw == "'use strict'" || raw == "\"use strict\"") {
        // The bit affects the statements parsed from here on and is still set when this method
        // returns.
        context_ |= kStrict;
        // An octal escape in an earlier directive is an error once the code turns strict.
        if (has_octal_directive) error(octal_directive, "Octal escapes are not allowed in strict mode");
      }
      continue;
    }
    // The first statement that isn't a directive ends the prologue, so a `'use strict'` further
    // down has no effect.
    prologue = false;
    scratch_.push_back(statement);
  }
  if (directives) directives->assign(arena_, found.data(), static_cast<std::uint32_t>(found.size()));
  body = list_from<Node>(base);
}

bool Parser::at_let_declaration() {
  // `let` starts a declaration when an identifier, `[` or `{` follows (a line break allowed).
  Token n = peek();
  if (n.kind == TokenKind::LBracket || n.kind == TokenKind::LBrace) return true;
  // `yield` is exempt from the reserved-word test, so `let yield` is treated as a declaration and
  // its name is judged when the binding is parsed.
  if (is_identifier_name(n.kind) && !(is_reserved_word(n.kind) && n.kind != TokenKind::Yield)) {
    if (n.kind == TokenKind::In || n.kind == TokenKind::Instanceof) return false;
    if (n.kind == TokenKind::Of) {
      // `let of = 1` declares; `for (let of x)` is handled by the for statement.
      return true;
    }
    return true;
  }
  // With a line break, as in `let` followed by `if` on the next line, `let` can be an expression
  // statement of its own, so that case falls through to false.
  if (is_reserved_word(n.kind) && !n.newline_before()) return true;  // `let if`: an error either way
  return false;
}

bool Parser::at_using_declaration(bool in_for) {
  // `using x` (no line break before x); `await using x`.
  if (at(TokenKind::Using)) {
    Token n = peek();
    // A line break makes `using` an ordinary identifier, ended by an inserted semicolon.
    if (n.newline_before()) return false;
    if (!is_identifier_name(n.kind) || (is_reserved_word(n.kind))) return false;
    if (in_for && n.kind == TokenKind::Of) {
      // `for (using of x)` iterates `using`; `for (using of of x)` declares `of`.
      Lexer::State s = lexer_.save();
      lexer_.next();
      lexer_.next();
      // The two steps passed `using` and `of`, so this looks at the third token. Another `of`, or
      // a `=` or `;`, means that the first `of` was the variable's name. The lexer state is
      // restored before returning, whatever the answer.
      bool declares = is_identifier_name(lexer_.kind()) && lexer_.kind() == TokenKind::Of;
      bool eq = lexer_.kind() == TokenKind::Eq || lexer_.kind() == TokenKind::Semicolon;
      lexer_.restore(s);
      return declares || eq;
    }
    return true;
  }
  if (at(TokenKind::Await) && has(kAwait)) {
    // Deciding on `await using x` takes two tokens beyond `await`, more than peek() gives, so the
    // lexer is moved forward and then put back.
    Lexer::State s = lexer_.save();
    lexer_.next();
    bool ok = lexer_.kind() == TokenKind::Using && !lexer_.token().newline_before();
    if (ok) {
      lexer_.next();
      ok = is_identifier_name(lexer_.kind()) && !is_reserved_word(lexer_.kind()) &&
           !lexer_.token().newline_before();
      if (ok && in_for && lexer_.kind() == TokenKind::Of) {
        lexer_.next();
        // `for (await using of of x)` declares a variable named `of`, whereas `for (await using of
        // x)` loops over x with an expression on the left.
        ok = lexer_.kind() == TokenKind::Of || lexer_.kind() == TokenKind::Eq;
      }
    }
    lexer_.restore(s);
    return ok;
  }
  return false;
}

// Call this only after at_using_declaration has returned true: the second step skips `using`
// without looking at it.
VariableKind Parser::eat_using_keywords() {
  VariableKind kind = eat(TokenKind::Await) ? VariableKind::AwaitUsing : VariableKind::Using;
  next();
  return kind;
}

// Tells whether `type` in an import or export list is a modifier or the name itself. In `{ type x
// }` it is a modifier, in `{ type }` and `{ type, x }` a name.
bool Parser::at_type_only_specifier(bool exporting) {
  if (!type_.typescript || !at(TokenKind::Type) || tok().escaped()) return false;
  Token n = peek();
  if (n.kind != TokenKind::As) return is_identifier_name(n.kind) || n.kind == TokenKind::String;
  // `type as` can be read in several ways, so two more tokens are examined. `{ type as }` is a
  // type-only `as`, `{ type as x }` renames `type` to x, `{ type as as }` renames `type` to `as`,
  // and `{ type as as x }` is a type-only `as` renamed to x.
  Lexer::State st = lexer_.save();
  lexer_.next();
  lexer_.next();
  TokenKind third = lexer_.kind();
  lexer_.next();
  TokenKind fourth = lexer_.kind();
  lexer_.restore(st);
  if (third == TokenKind::As && is_identifier_name(fourth)) return true;  // `type as as x`
  // An export name may be a string, so `export { type as "x" }` renames `type`. An import's local
  // name cannot be one, so the string doesn't count as a rename there.
  return !is_identifier_name(third) && !(exporting && third == TokenKind::String);
}

Node* Parser::parse_statement_list_item() {
  if (!enter()) return nullptr;
  // A list inside a sub-statement's block is a full statement position again, so `if (x) { a:
  // function f() {} }` is accepted in sloppy mode. parse_sub_statement restores its own saved
  // value afterwards.
  sub_statement_ = false;
  Node* result = nullptr;
  SourceOffset s = start();
  switch (kind()) {
    case TokenKind::Function:
      result = parse_function(s, false, true, false);
      break;
    case TokenKind::Class:
      result = parse_class(s, true, false, {}, false, false);
      break;
    case TokenKind::Const:
      if (type_.typescript && peek_kind() == TokenKind::Enum) {
        next();
        result = parse_enum(s, true, false);
        break;
      }
      next();
      result = parse_variable_statement(VariableKind::Const, s, false);
      break;
    case TokenKind::Let:
      // An escaped `let` does not introduce a declaration. It then goes to parse_statement as an
      // ordinary word, as does a `let` followed by something that cannot be bound.
      if (!(tok().flags & kEscaped) && at_let_declaration()) {
        next();
        result = parse_variable_statement(VariableKind::Let, s, false);
        break;
      }
      result = parse_statement();
      break;
    case TokenKind::Import: {
      TokenKind n = peek_kind();
      // `import(...)` and `import.meta` are expressions, so they are allowed at any depth and must
      // be sorted out before the top-level test.
      if (n == TokenKind::LParen || n == TokenKind::Dot) {
        result = parse_statement();
        break;
      }
      if (!has(kTopLevel) && !has(kInNamespace)) {
        // Errors in this switch leave with `break`, not `return`, so that the shared leave() below
        // still runs.
        error(s, "Import declarations may only appear at the top level of a module");
        break;
      }
      result = parse_import_declaration(s);
      break;
    }
    case TokenKind::Export:
      if (!has(kTopLevel) && !has(kInNamespace)) {
        error(s, "Export declarations may only appear at the top level of a module");
        break;
      }
      result = parse_export_declaration(s, {});
      break;
    case TokenKind::At: {
      // Decorators are read before it is known what they belong to. They are then handed to the
      // class, or to the export that leads to one; any other token after them is an error.
      NodeList<Decorator> decorators = parse_decorators();
      if (at(TokenKind::Export)) {
        result = parse_export_declaration(s, decorators);
      } else if (at(TokenKind::Class)) {
        result = parse_class(s, true, false, decorators, false, false);
      } else if (type_.typescript && at(TokenKind::Abstract)) {
        result = parse_abstract_class(s, decorators);
      } else {
        unexpected();
      }
      break;
    }
    case TokenKind::Using:
    case TokenKind::Await:
      if (at_using_declaration(false)) {
        result = parse_variable_statement(eat_using_keywords(), s, false);
        break;
      }
      result = parse_statement();
      break;
    case TokenKind::Async: {
      Token n = peek();
      // `async` and `function` must share a line. With a break between them, `async` is an
      // expression statement and the function after it is an ordinary one.
      if (n.kind == TokenKind::Function && !n.newline_before() && !tok().escaped()) {
        next();
        result = parse_function(s, true, true, false);
        break;
      }
      result = parse_statement();
      break;
    }
    default:
      // TypeScript declarations that begin with a contextual word are tested last, and when the
      // test fails the word is parsed as the start of a normal statement.
      if (type_.typescript && at_ts_declaration_start()) {
        result = parse_ts_declaration_statement(false);
        break;
      }
      result = parse_statement();
  }
  leave();
  return result;
}

// if_body is true for the two branches of an `if`, where sloppy mode tolerates a plain function
// declaration. Loops, `with` and labels pass false and refuse it.
Node* Parser::parse_sub_statement(bool if_body) {
  // Declarations are not statements.
  switch (kind()) {
    case TokenKind::Class:
      unexpected();
      return nullptr;
    case TokenKind::Const:
      unexpected();
      return nullptr;
    case TokenKind::Let:
      // `let [` is refused even across a line break, since it would otherwise read as an index
      // into a variable named `let`. Other uses of `let` go on to be parsed as an expression.
      if (peek_kind() == TokenKind::LBracket) {
        error(start(), "Lexical declaration cannot appear in a single-statement context");
        return nullptr;
      }
      break;
    case TokenKind::Function:
      if (has(kStrict) || !if_body) {
        error(start(), "Function declarations are not allowed in this position");
        return nullptr;
      }
      break;
    case TokenKind::Async:
      if (peek_kind() == TokenKind::Function) {
        Token n = peek();
        if (!n.newline_before()) {
          error(start(), "Async functions can only be declared at the top level or inside a block");
          return nullptr;
        }
      }
      break;
    default:
      break;
  }
  // The rejections above come before enter(), so they can return without a matching leave().
  if (!enter()) return nullptr;
  // The flag tells the label parser that a function is not allowed after a label here, as in `if
  // (x) a: function f() {}`. Saving it keeps nested bodies from changing the outer answer.
  bool saved = sub_statement_;
  sub_statement_ = true;
  std::optional<BlockScope> scope;
  if (if_body && at(TokenKind::Function)) scope.emplace(*this);  // Annex B: as if in a block
  Node* s = parse_statement();
  sub_statement_ = saved;
  leave();
  return s;
}

// Covers statements that are valid as a body. Callers must have dealt with `class`, `const`, `let`
// declarations, imports and exports before coming here, because those have no case of their own.
Node* Parser::parse_statement() {
  SourceOffset s = start();
  switch (kind()) {
    case TokenKind::LBrace:
      return parse_block_statement();
    case TokenKind::Semicolon: {
      next();
      return finish(make<EmptyStatement>(NodeKind::EmptyStatement, s));
    }
    case TokenKind::Var:
      next();
      return parse_variable_statement(VariableKind::Var, s, false);
    case TokenKind::If:
      return parse_if_statement();
    case TokenKind::For:
      return parse_for_statement();
    case TokenKind::While:
      return parse_while_statement();
    case TokenKind::Do:
      return parse_do_while_statement();
    case TokenKind::Return:
      return parse_return_statement();
    case TokenKind::Break:
      return parse_break_continue(true);
    case TokenKind::Continue:
      return parse_break_continue(false);
    case TokenKind::Throw:
      return parse_throw_statement();
    case TokenKind::Try:
      return parse_try_statement();
    case TokenKind::Switch:
      return parse_switch_statement();
    case TokenKind::With:
      return parse_with_statement();
    case TokenKind::Debugger:
      next();
      consume_semicolon();
      return finish(make<DebuggerStatement>(NodeKind::DebuggerStatement, s));
    case TokenKind::Function: {
      // Annex B: `if (x) function f() {}` and labelled functions in sloppy mode.
      return parse_function(s, false, true, false);
    }
    case TokenKind::Enum:
      // Plain JavaScript reserves the word, so a specific message is given instead of letting it
      // fail as an expression.
      if (!type_.typescript) {
        error(s, "'enum' is a reserved word");
        return nullptr;
      }
      return parse_enum(s, false, false);
    default:
      return parse_labeled_or_expression_statement();
  }
}

Node* Parser::parse_block_statement() {
  auto* block = parse_block();
  return block;
}

// new_scope is false for a catch body, which shares the scope opened for the catch parameter. A
// second scope would hide a clash such as `catch (e) { let e; }`.
BlockStatement* Parser::parse_block(bool new_scope) {
  auto* block = make<BlockStatement>(NodeKind::BlockStatement, start());
  std::optional<BlockScope> scope;
  if (new_scope) scope.emplace(*this);
  expect(TokenKind::LBrace);
  std::uint32_t saved = context_;
  // Clearing the bit makes imports and exports inside the braces an error.
  context_ &= ~kTopLevel;
  parse_directives_and_statements(nullptr, block->body, TokenKind::RBrace);
  // Just the top-level bit is put back from the saved value; the other bits stay as the body left
  // them.
  context_ = (context_ & ~kTopLevel) | (saved & kTopLevel);
  expect(TokenKind::RBrace);
  return finish(block);
}

// The keyword has already been consumed and s is its offset, so the statement's span begins at the
// keyword and not at the first name.
Node* Parser::parse_variable_statement(VariableKind vk, SourceOffset s, bool declare) {
  VariableDeclaration* d = parse_variable_declaration(vk, s, false);
  d->declare = declare;
  consume_semicolon();
  // The declaration was finished once before the semicolon was read. Finishing it again stretches
  // its end over the semicolon.
  return finish(d);
}

// Returns a node even after an error, so parse_variable_statement may set fields on the result
// without a null test. in_for changes how `in` is read and when an initializer may be missing.
VariableDeclaration* Parser::parse_variable_declaration(VariableKind vk, SourceOffset s, bool in_for) {
  auto* d = make<VariableDeclaration>(NodeKind::VariableDeclaration, s);
  d->declaration_kind = vk;
  std::size_t base = scratch_.size();
  do {
    auto* declarator = make<VariableDeclarator>(NodeKind::VariableDeclarator, start());
    if (vk == VariableKind::Let || vk == VariableKind::Const) {
      // `let let = 1` and `const let = 1` are errors in sloppy mode too, though `var let` is not.
      if (at(TokenKind::Let)) error(start(), "'let' cannot be a lexically bound name");
    }
    if (vk == VariableKind::Using || vk == VariableKind::AwaitUsing) {
      if (at(TokenKind::LBrace) || at(TokenKind::LBracket))
        error(start(), "Using declarations need identifiers");
    }
    declarator->id = parse_binding_pattern();
    if (failed()) return d;
    // The names are declared before the initializer is parsed. `var` names and lexical names are
    // passed with different kinds because their rules on redeclaration differ.
    declare_pattern(declarator->id,
                    vk == VariableKind::Var ? DeclarationKind::Var : DeclarationKind::Lexical);
    if (type_.typescript) {
      // `x!: T` promises that x gets a value before use. The mark must be on the same line and
      // follow a plain identifier, not a pattern.
      if (at(TokenKind::Bang) && !tok().newline_before() &&
          declarator->id->kind == NodeKind::BindingIdentifier) {
        next();
        declarator->definite = true;
      }
      declarator->type_annotation = parse_type_annotation_opt();
    }
    if (eat(TokenKind::Eq)) {
      // In a loop head `in` must end the initializer: with `for (var i = a in b)` the value is
      // `a`, not the test `a in b`.
      declarator->init = parse_assignment_with_in(!in_for);
    } else if (!in_for || !(at(TokenKind::In) || at(TokenKind::Of))) {
      // A pattern has nothing to take apart without a value, and `const` and `using` could never
      // be given one later. Ambient declarations describe code that exists elsewhere, so they are
      // exempt.
      bool pattern = declarator->id->kind != NodeKind::BindingIdentifier;
      bool ambient = has(kAmbient);
      if (!ambient && (pattern || vk == VariableKind::Const || vk == VariableKind::Using ||
                       vk == VariableKind::AwaitUsing)) {
        if (!(in_for && at(TokenKind::Semicolon) && false))
          if (!(type_.typescript && vk == VariableKind::Const && false))
            error(declarator->start, "Missing initializer in declaration");
      }
    }
    scratch_.push_back(finish(declarator));
  } while (eat(TokenKind::Comma) && !failed());
  d->declarations = list_from<VariableDeclarator>(base);
  return finish(d);
}

Node* Parser::parse_if_statement() {
  auto* node = make<IfStatement>(NodeKind::IfStatement, start());
  next();
  expect(TokenKind::LParen);
  node->test = parse_expression();
  expect(TokenKind::RParen);
  node->consequent = parse_sub_statement(true);
  // An inner `if` gets to this test before the outer one, so in `if (a) if (b) x; else y;` the
  // `else` belongs to `if (b)`.
  if (eat(TokenKind::Else)) node->alternate = parse_sub_statement(true);
  return finish(node);
}

Node* Parser::parse_for_statement() {
  SourceOffset s = start();
  next();
  // This scope lives until the method returns, which is after parse_for_rest has read the body, so
  // the head's variables and the body are covered by it.
  BlockScope scope(*this);
  bool is_await = false;
  if (at(TokenKind::Await)) {
    if (!has(kAwait)) {
      error(start(), "'for await' is only allowed in async functions and modules");
      return nullptr;
    }
    is_await = true;
    next();
  }
  expect(TokenKind::LParen);
  Node* init = nullptr;
  std::uint32_t saved = context_;
  // Keeps the first part of the head from swallowing `in` as an operator. The saved context
  // returns before parse_for_rest, where `in` is allowed again.
  context_ |= kDisallowIn;
  SourceOffset init_start = start();
  if (at(TokenKind::Semicolon)) {
    // no initialiser
  } else if (at(TokenKind::Var)) {
    next();
    init = parse_variable_declaration(VariableKind::Var, init_start, true);
  } else if (at(TokenKind::Const)) {
    next();
    init = parse_variable_declaration(VariableKind::Const, init_start, true);
  } else if (at(TokenKind::Let) && !tok().escaped() && [&] {
               Token n = peek();
               if (n.kind == TokenKind::LBracket || n.kind == TokenKind::LBrace) return true;
               // Here `let` is a variable name: `for (let in x)` is a valid sloppy loop, and `for
               // (let of x)` gets its own error further down. at_let_declaration answers true for
               // `let of`, so it cannot be used here.
               if (n.kind == TokenKind::In || n.kind == TokenKind::Of) return false;
               return n.kind == TokenKind::Identifier || is_contextual_word(n.kind) ||
                      is_strict_reserved_word(n.kind);
             }()) {
    next();
    init = parse_variable_declaration(VariableKind::Let, init_start, true);
  } else if ((at(TokenKind::Using) || at(TokenKind::Await)) && at_using_declaration(true)) {
    init = parse_variable_declaration(eat_using_keywords(), init_start, true);
  } else {
    // The first token is remembered because the restrictions below concern how the left side is
    // spelled, which the parsed expression no longer shows.
    bool starts_with_let = at(TokenKind::Let);
    bool starts_with_async = at(TokenKind::Async) && !tok().escaped();
    Token first = tok();
    in_pattern_element_ = true;
    init = parse_expression();
    if (at(TokenKind::Of) && !tok().escaped()) {
      if (starts_with_let) error(init_start, "The left-hand side of a for-of loop may not be 'let'");
      // `for (async of x)` is refused because it looks like the start of an arrow function.
      // Matching end offsets prove that `async` is the entire left side, so `for (async.x of y)`
      // passes, and `for await` is exempt.
      if (starts_with_async && !is_await && init->kind == NodeKind::IdentifierReference &&
          first.end == init->end)
        error(init_start, "The left-hand side of a for-of loop may not be 'async'");
    }
  }
  context_ = saved;
  if (failed()) return nullptr;
  return parse_for_rest(s, is_await, init);
}

// Continues after the first part of the head, when the current token finally tells `for-of`,
// `for-in` and the three-part form apart. init is null when that first part was empty.
Node* Parser::parse_for_rest(SourceOffset s, bool is_await, Node* init) {
  // `of` is a contextual word, so a spelling with an escape does not count.
  bool is_of = at(TokenKind::Of) && !tok().escaped();
  if (is_of || at(TokenKind::In)) {
    if (is_await && !is_of) unexpected();
    if (init->kind == NodeKind::VariableDeclaration) {
      auto* d = init->as<VariableDeclaration>();
      if (d->declarations.size() != 1)
        error(init->start, "Only one variable may be declared in a for-in/of loop");
      auto* declarator = d->declarations[0];
      if (declarator->init) {
        // One old form is tolerated: `for (var a = 1 in b)` in sloppy mode with a plain name.
        // `let`, `const`, patterns and `for-of` do not get this allowance.
        bool annex_b = !is_of && !has(kStrict) && d->declaration_kind == VariableKind::Var &&
                       declarator->id->kind == NodeKind::BindingIdentifier;
        if (!annex_b)
          error(declarator->start, "for-in/of loop variable declaration may not have an initializer");
      }
      // The names were declared as plain `var` before the loop's form was known. They are declared
      // again under a kind of their own, so that rules specific to `for-of` can apply.
      if (is_of && d->declaration_kind == VariableKind::Var)
        declare_pattern(declarator->id, DeclarationKind::ForOfVar);
      if (!is_of &&
          (d->declaration_kind == VariableKind::Using || d->declaration_kind == VariableKind::AwaitUsing))
        error(init->start, "Using declarations are not allowed in for-in loops");
    } else {
      // The left side was parsed as an expression and becomes a target now. Patterns are allowed,
      // so `for ([a, b] of c)` works.
      init = to_assignment_target(init, false);
    }
    next();
    // `for-of` takes a single assignment expression, so `for (x of a, b)` fails at the comma,
    // while `for (x in a, b)` is accepted.
    Node* right = is_of ? parse_assignment() : parse_expression();
    expect(TokenKind::RParen);
    // The depth goes up around the body alone, after the head has been parsed, and comes down
    // again even when the body failed.
    ++loop_depth_;
    Node* body = parse_sub_statement(false);
    --loop_depth_;
    if (is_of) {
      auto* node = make<ForOfStatement>(NodeKind::ForOfStatement, s);
      node->is_await = is_await;
      node->left = init;
      node->right = right;
      node->body = body;
      return finish(node);
    }
    auto* node = make<ForInStatement>(NodeKind::ForInStatement, s);
    node->left = init;
    node->right = right;
    node->body = body;
    return finish(node);
  }
  if (is_await) unexpected();
  if (init && init->kind == NodeKind::VariableDeclaration) {
    for (auto* declarator : init->as<VariableDeclaration>()->declarations) {
      auto vk = init->as<VariableDeclaration>()->declaration_kind;
      if (!declarator->init && !has(kAmbient) &&
          (declarator->id->kind != NodeKind::BindingIdentifier || vk == VariableKind::Const ||
           vk == VariableKind::Using || vk == VariableKind::AwaitUsing))
        error(declarator->start, "Missing initializer in declaration");
    }
  }
  // An object literal such as `{ a = 1 }` is valid only if it turns into a pattern. In the
  // three-part form it stays an expression, so the postponed error is due now.
  if (pending_cover_.at) {
    report_cover_error();
    return nullptr;
  }
  auto* node = make<ForStatement>(NodeKind::ForStatement, s);
  node->init = init;
  expect(TokenKind::Semicolon);
  // Test and update may both be missing, as in `for (;;)`, and their fields then stay unset. The
  // two semicolons are required.
  if (!at(TokenKind::Semicolon)) node->test = parse_expression();
  expect(TokenKind::Semicolon);
  if (!at(TokenKind::RParen)) node->update = parse_expression();
  expect(TokenKind::RParen);
  ++loop_depth_;
  node->body = parse_sub_statement(false);
  --loop_depth_;
  return finish(node);
}

Node* Parser::parse_while_statement() {
  auto* node = make<WhileStatement>(NodeKind::WhileStatement, start());
  next();
  expect(TokenKind::LParen);
  node->test = parse_expression();
  expect(TokenKind::RParen);
  ++loop_depth_;
  node->body = parse_sub_statement(false);
  --loop_depth_;
  return finish(node);
}

Node* Parser::parse_do_while_statement() {
  auto* node = make<DoWhileStatement>(NodeKind::DoWhileStatement, start());
  next();
  // The body comes before the condition, so the depth is already lowered again when `while (...)`
  // is parsed.
  ++loop_depth_;
  node->body = parse_sub_statement(false);
  --loop_depth_;
  expect(TokenKind::While);
  expect(TokenKind::LParen);
  node->test = parse_expression();
  expect(TokenKind::RParen);
  eat(TokenKind::Semicolon);  // a semicolon is always inserted after do-while
  return finish(node);
}

Node* Parser::parse_return_statement() {
  auto* node = make<ReturnStatement>(NodeKind::ReturnStatement, start());
  // TypeScript sources skip this check, so a `return` at the top level is accepted there.
  if (!has(kReturn) && !type_.typescript) {
    error(start(), "'return' outside of function");
    return nullptr;
  }
  next();
  // A line break after `return` ends the statement: in `return` followed by `a` on the next line,
  // `a` is a statement of its own and argument stays unset.
  if (!can_insert_semicolon()) node->argument = parse_expression();
  consume_semicolon();
  return finish(node);
}

Node* Parser::parse_break_continue(bool is_break) {
  SourceOffset s = start();
  next();
  IdentifierName* label = nullptr;
  // A label has to be on the same line as the keyword. Contextual words may serve as labels,
  // reserved words may not.
  if (!can_insert_semicolon() && (at(TokenKind::Identifier) || is_keyword(kind())) &&
      !is_reserved_word(kind())) {
    label = parse_identifier_name();
    bool found = false;
    // The search runs from the innermost label outwards and stops at labels_base_, so labels below
    // that mark are not valid targets.
    for (auto it = labels_.rbegin(); it != labels_.rend() - labels_base_; ++it) {
      if (it->name == label->name) {
        // `break` may leave any labelled statement, but `continue` needs a loop, so `a: { continue
        // a; }` is an error even though the label is found.
        if (!is_break && !it->loop) error(label->start, "Continue target is not a loop");
        found = true;
        break;
      }
    }
    if (!found) error(label->start, "Undefined label");
  } else if (is_break ? (loop_depth_ == 0 && switch_depth_ == 0) : loop_depth_ == 0) {
    error(s, is_break ? "'break' outside of a loop or switch" : "'continue' outside of a loop");
  }
  consume_semicolon();
  if (is_break) {
    auto* node = make<BreakStatement>(NodeKind::BreakStatement, s);
    node->label = label;
    return finish(node);
  }
  auto* node = make<ContinueStatement>(NodeKind::ContinueStatement, s);
  node->label = label;
  return finish(node);
}

Node* Parser::parse_throw_statement() {
  auto* node = make<ThrowStatement>(NodeKind::ThrowStatement, start());
  next();
  // `throw` needs an argument, so unlike `return` it cannot end at a line break, and the break is
  // reported.
  if (tok().newline_before()) {
    error(start(), "Illegal newline after throw");
    return nullptr;
  }
  node->argument = parse_expression();
  consume_semicolon();
  return finish(node);
}

Node* Parser::parse_try_statement() {
  auto* node = make<TryStatement>(NodeKind::TryStatement, start());
  next();
  node->block = parse_block();
  if (at(TokenKind::Catch)) {
    auto* handler = make<CatchClause>(NodeKind::CatchClause, start());
    next();
    // The parameter and the body share this scope, which is why parse_block is told below not to
    // open another.
    BlockScope scope(*this);
    if (eat(TokenKind::LParen)) {
      handler->param = parse_binding_pattern();
      // A plain name gets a kind of its own because `catch (e) { var e; }` is legal, while the
      // same `var` after a destructured parameter is a clash.
      if (!failed())
        declare_pattern(handler->param, handler->param->kind == NodeKind::BindingIdentifier
                                            ? DeclarationKind::CatchParameter
                                            : DeclarationKind::Lexical);
      if (type_.typescript) handler->type_annotation = parse_type_annotation_opt();
      expect(TokenKind::RParen);
    }
    handler->body = parse_block(false);
    node->handler = finish(handler);
  }
  if (eat(TokenKind::Finally)) node->finalizer = parse_block();
  // Tested once both optional parts have been tried, so `try {}` alone is reported at the token
  // after the block.
  if (!node->handler && !node->finalizer) error(start(), "Missing catch or finally after try");
  return finish(node);
}

Node* Parser::parse_switch_statement() {
  auto* node = make<SwitchStatement>(NodeKind::SwitchStatement, start());
  next();
  expect(TokenKind::LParen);
  node->discriminant = parse_expression();
  expect(TokenKind::RParen);
  expect(TokenKind::LBrace);
  std::size_t base = scratch_.size();
  bool seen_default = false;
  ++switch_depth_;
  // One scope serves the entire switch, so `case 1: let a; case 2: let a;` is a redeclaration. The
  // value being switched on was parsed before it opened.
  BlockScope scope(*this);
  std::uint32_t saved_context = context_;
  context_ &= ~kTopLevel;
  while (!at(TokenKind::RBrace) && !failed()) {
    auto* c = make<SwitchCase>(NodeKind::SwitchCase, start());
    if (eat(TokenKind::Case)) {
      c->test = parse_expression();
    } else if (at(TokenKind::Default)) {
      // `default` may stand anywhere among the cases, but a second one is an error.
      if (seen_default) error(start(), "More than one default clause in switch statement");
      seen_default = true;
      next();
    } else {
      unexpected();
      break;
    }
    expect(TokenKind::Colon);
    // Two lists are open on scratch_ at this point. The statements of a case sit above the
    // finished cases and are taken off before the case itself is pushed.
    std::size_t cbase = scratch_.size();
    // A case has no closing token of its own, so its statements run until the next `case`,
    // `default` or `}`, and may be empty for fall-through.
    while (!at(TokenKind::Case) && !at(TokenKind::Default) && !at(TokenKind::RBrace) && !failed()) {
      Node* s = parse_statement_list_item();
      if (failed()) break;
      scratch_.push_back(s);
    }
    c->consequent = list_from<Node>(cbase);
    scratch_.push_back(finish(c));
  }
  --switch_depth_;
  context_ = saved_context;
  node->cases = list_from<SwitchCase>(base);
  expect(TokenKind::RBrace);
  return finish(node);
}

Node* Parser::parse_with_statement() {
  auto* node = make<WithStatement>(NodeKind::WithStatement, start());
  if (has(kStrict)) {
    error(start(), "'with' is not allowed in strict mode");
    return nullptr;
  }
  next();
  expect(TokenKind::LParen);
  node->object = parse_expression();
  expect(TokenKind::RParen);
  node->body = parse_sub_statement(false);
  return finish(node);
}

Node* Parser::parse_labeled_or_expression_statement() {
  SourceOffset s = start();
  // An identifier alone doesn't settle it; the colon after it makes it a label. Without one the
  // method falls through to an expression.
  if (at_identifier() && peek_kind() == TokenKind::Colon) {
    if (at(TokenKind::Yield) && has(kYield)) {
      unexpected();
      return nullptr;
    }
    check_identifier(tok());
    auto* label = make<IdentifierName>(NodeKind::IdentifierName, s);
    label->name = tok().value;
    next();
    finish(label);
    next();  // ':'
    // Only labels still open around this one are on the stack, so `a: x; a: y;` is fine and `a: {
    // a: y; }` is an error.
    for (std::size_t i = labels_base_; i < labels_.size(); ++i)
      if (labels_[i].name == label->name) error(s, "Label has already been declared");
    bool loop = at(TokenKind::For) || at(TokenKind::While) || at(TokenKind::Do);
    // Pushed before the body so that jumps inside can find it. In `a: b: while (x)` starting at 0,
    // `a` has start 0 and body_start 3, and `b` has start 3. The match at 3 lets the loop flag
    // pass from `b` to `a`.
    labels_.push_back(LabelInfo{label->name, loop, s, start()});
    // `a: b: while (x)`: every label of the chain labels the loop.
    for (std::size_t i = labels_.size() - 1;
         loop && i > labels_base_ && labels_[i - 1].body_start == labels_[i].start; --i)
      labels_[i - 1].loop = true;
    Node* body;
    if (at(TokenKind::Function)) {
      // The label parser enforces this itself because it calls parse_function directly and so
      // bypasses the checks in parse_sub_statement.
      if (has(kStrict) || sub_statement_)
        error(start(), "In strict mode code, functions can only be declared at top level or inside a block");
      body = parse_function(start(), false, true, false);
      // The sloppy-mode allowance covers plain functions, so `a: function* g() {}` is refused once
      // the node shows which kind it is.
      if (!failed() && (body->as<Function>()->generator || body->as<Function>()->async))
        error(body->start, "Generators can only be declared at the top level or inside a block");
    } else if (at_identifier() && peek_kind() == TokenKind::Colon) {
      body = parse_labeled_or_expression_statement();  // a label chain keeps its position's rules
    } else {
      // Going through parse_sub_statement rejects declarations after a label, such as `a: class C
      // {}`.
      body = parse_sub_statement(false);
    }
    labels_.pop_back();
    auto* node = make<LabeledStatement>(NodeKind::LabeledStatement, s);
    node->label = label;
    node->body = body;
    return finish(node);
  }
  Node* expression = parse_expression();
  return parse_expression_statement(expression, s);
}

Node* Parser::parse_expression_statement(Node* expression, SourceOffset s) {
  auto* node = make<ExpressionStatement>(NodeKind::ExpressionStatement, s);
  node->expression = expression;
  consume_semicolon();
  return finish(node);
}

// ---------------------------------------------------------------------------------------------------------
// Modules

Node* Parser::parse_module_export_name() {
  if (at(TokenKind::String)) {
    // A string name must be well-formed Unicode (no lone surrogates).
    std::string_view v = tok().value;
    // A surrogate is stored as three bytes, the first 0xED and the second from 0xA0 to 0xBF.
    // U+D800 is ED A0 80, and A0 masked with E0 gives A0, a match. U+D7FF is ED 9F BF, and 9F
    // masked gives 80, so it passes.
    for (std::size_t i = 0; i + 2 < v.size() + 0; ++i) {
      if (static_cast<unsigned char>(v[i]) == 0xED && (static_cast<unsigned char>(v[i + 1]) & 0xE0) == 0xA0) {
        error(start(), "Module export names must be well-formed");
        break;
      }
    }
    return parse_string_literal();
  }
  // Reserved words are accepted here, so `export { a as default }` works. Where the name must also
  // be a variable, the caller checks that.
  return parse_identifier_name();
}

void Parser::parse_import_attributes(bool& with_clause, bool& assert_keyword,
                                     NodeList<ImportAttribute>& out) {
  // `assert` is an ordinary identifier elsewhere, so on a new line it begins the next statement.
  // `with` is reserved and needs no such test. With neither keyword the output arguments are left
  // as they were.
  if (at(TokenKind::With) || (at(TokenKind::Assert) && !tok().newline_before())) {
    with_clause = true;
    assert_keyword = at(TokenKind::Assert);
    next();
    expect(TokenKind::LBrace);
    std::size_t base = scratch_.size();
    while (!at(TokenKind::RBrace) && !failed()) {
      auto* attribute = make<ImportAttribute>(NodeKind::ImportAttribute, start());
      attribute->key =
          at(TokenKind::String) ? static_cast<Node*>(parse_string_literal()) : parse_identifier_name();
      expect(TokenKind::Colon);
      attribute->value = parse_string_literal();
      scratch_.push_back(finish(attribute));
      // The new attribute is compared with the earlier ones, its own slot being left out by the `i
      // + 1` bound. Keys are compared by text, so `type` and `"type"` are duplicates of each
      // other.
      for (std::size_t i = base; i + 1 < scratch_.size(); ++i) {
        auto key_value = [](Node* k) {
          return k->kind == NodeKind::StringLiteral ? k->as<StringLiteral>()->value
                                                    : k->as<IdentifierName>()->name;
        };
        if (key_value(static_cast<ImportAttribute*>(scratch_[i])->key) == key_value(attribute->key))
          error(attribute->start, "Duplicate import attribute");
      }
      // Leaving without a comma lets the closing brace check report a missing separator, and a
      // trailing comma is accepted because the loop then sees `}`.
      if (!eat(TokenKind::Comma)) break;
    }
    out = list_from<ImportAttribute>(base);
    expect(TokenKind::RBrace);
  }
}

Node* Parser::parse_import_declaration(SourceOffset s) {
  next();  // import
  // The test needs the keyword consumed first but reports at s, the start of the declaration.
  // parse_export_declaration works the same way.
  if (!has(kModule) && !has(kAmbient) && !has(kInNamespace)) {
    error(s, "Cannot use import statement outside a module");
    return nullptr;
  }
  auto* node = make<ImportDeclaration>(NodeKind::ImportDeclaration, s);
  // `import "m"` binds nothing and is loaded for its effects, so it skips the specifiers and
  // `from`.
  if (at(TokenKind::String)) {
    node->source = parse_string_literal();
    parse_import_attributes(node->with_clause, node->assert_keyword, node->attributes);
    consume_semicolon();
    return finish(node);
  }
  // `import type X`, `import source x`, `import defer * as x`.
  if (type_.typescript && at(TokenKind::Type) && !tok().escaped()) {
    Token n = peek();
    // `type` can also be the imported name. `import type from "m"` binds `type`, while `import
    // type from from "m"` is a type-only import binding `from`, so a first `from` needs a look at
    // the token after it.
    bool is_type = n.kind == TokenKind::LBrace || n.kind == TokenKind::Star ||
                   (is_identifier_name(n.kind) && n.kind != TokenKind::From) ||
                   (n.kind == TokenKind::From && [&] {
                     Lexer::State st = lexer_.save();
                     lexer_.next();
                     lexer_.next();
                     bool r = lexer_.kind() == TokenKind::From;
                     lexer_.restore(st);
                     return r;
                   }());
    if (is_type) {
      node->import_kind = ImportExportKind::Type;
      next();
    }
  } else if ((at(TokenKind::Source) || at(TokenKind::Defer)) && !tok().escaped()) {
    Token n = peek();
    // `defer` is a phase only before `*`, so `import defer from "m"` binds that name. `source` is
    // a phase before a binding name, with the same double `from` question as for `type`.
    bool phase = at(TokenKind::Defer) ? n.kind == TokenKind::Star
                                      : (is_identifier_name(n.kind) && n.kind != TokenKind::From) ||
                                            (n.kind == TokenKind::From && [&] {
                                              Lexer::State st = lexer_.save();
                                              lexer_.next();
                                              lexer_.next();
                                              bool r = lexer_.kind() == TokenKind::From;
                                              lexer_.restore(st);
                                              return r;
                                            }());
    if (phase) {
      // The phase has to be read from the current token before next() replaces it.
      node->phase = at(TokenKind::Source) ? ImportPhase::Source : ImportPhase::Defer;
      next();
    }
  }
  std::size_t base = scratch_.size();
  if (at_identifier()) {
    SourceOffset is = start();
    BindingIdentifier* local = parse_binding_identifier();
    // `import a = ...` turns out to be another kind of declaration, so the node begun above is
    // dropped and the parsed name is handed over along with the type modifier.
    if (type_.typescript && at(TokenKind::Eq)) {
      scratch_.resize(base);
      return parse_import_equals(s, false, node->import_kind, local);
    }
    auto* spec = make<ImportDefaultSpecifier>(NodeKind::ImportDefaultSpecifier, is);
    spec->local = local;
    scratch_.push_back(finish(spec));
    // The empty branch keeps the comma from being consumed. The jump below then goes to `from`, so
    // `import source x, { y } from "m"` fails there.
    if (node->phase == ImportPhase::Source) {
      // `import source x from "m"` takes exactly one binding.
    } else if (!eat(TokenKind::Comma)) {
      goto from_clause;
    }
  }
  if (node->phase == ImportPhase::Source && scratch_.size() == base + 1) goto from_clause;
  if (at(TokenKind::Star)) {
    SourceOffset is = start();
    next();
    expect(TokenKind::As);
    auto* spec = make<ImportNamespaceSpecifier>(NodeKind::ImportNamespaceSpecifier, is);
    spec->local = parse_binding_identifier();
    scratch_.push_back(finish(spec));
  } else if (at(TokenKind::LBrace) && node->phase == ImportPhase::None) {
    node->named_braces = true;
    next();
    while (!at(TokenKind::RBrace) && !failed()) {
      auto* spec = make<ImportSpecifier>(NodeKind::ImportSpecifier, start());
      if (at_type_only_specifier(false)) {
        spec->import_kind = ImportExportKind::Type;
        next();
      }
      bool string_name = at(TokenKind::String);
      // If no `as` follows, the imported name is also the local variable, and the checks for that
      // need the original token after it has been consumed.
      Token imported_token = tok();
      spec->imported = parse_module_export_name();
      if (eat(TokenKind::As)) {
        spec->local = parse_binding_identifier();
      } else {
        // `import { default }` and `import { "a b" }` name no usable variable, so they need a
        // rename.
        if (string_name || (is_reserved_word(imported_token.kind)) ||
            !is_identifier_name(imported_token.kind)) {
          error(imported_token.start, "A string or reserved import name needs 'as'");
          return nullptr;
        }
        const Token& t = imported_token;
        check_identifier(t);
        if (has(kStrict) && is_strict_reserved_word(t.kind))
          error(t.start, "Reserved word as import binding");
        if (t.kind == TokenKind::Await && has(kModule)) error(t.start, "'await' is reserved in modules");
        check_binding_name(t.value, t.start);
        // The local binding is a separate node with the same span as the imported name, so both
        // fields are set even when one word was written.
        auto* local = make<BindingIdentifier>(NodeKind::BindingIdentifier, spec->imported->start);
        local->end = spec->imported->end;
        local->name = t.value;
        spec->local = local;
      }
      scratch_.push_back(finish(spec));
      if (!eat(TokenKind::Comma)) break;
    }
    expect(TokenKind::RBrace);
  } else {
    unexpected();
  }
from_clause:
  node->specifiers = list_from<Node>(base);
  for (Node* spec : node->specifiers) {
    BindingIdentifier* local = spec->kind == NodeKind::ImportSpecifier ? spec->as<ImportSpecifier>()->local
                               : spec->kind == NodeKind::ImportDefaultSpecifier
                                   ? spec->as<ImportDefaultSpecifier>()->local
                                   : spec->as<ImportNamespaceSpecifier>()->local;
    // Default, namespace and named bindings are declared together here, after the list is
    // complete. A null local is skipped.
    if (local) declare(local->name, local->start, DeclarationKind::Lexical);
  }
  expect(TokenKind::From);
  node->source = parse_string_literal();
  parse_import_attributes(node->with_clause, node->assert_keyword, node->attributes);
  consume_semicolon();
  return finish(node);
}

// decorators holds those written before `export` and is empty otherwise. They may also come after
// the keyword, but a class cannot have them in both places.
Node* Parser::parse_export_declaration(SourceOffset s, NodeList<Decorator> decorators) {
  next();  // export
  if (!has(kModule) && !has(kAmbient) && !has(kInNamespace)) {
    error(s, "Cannot use export statement outside a module");
    return nullptr;
  }
  // Only a class can carry decorators. `default` is let through because the class may still follow
  // it.
  if (!decorators.empty() && !at(TokenKind::Class) && !at(TokenKind::Default) && !at(TokenKind::Abstract)) {
    unexpected();
    return nullptr;
  }
  if (at(TokenKind::At)) {
    if (!decorators.empty()) {
      error(start(), "Decorators may not appear both before and after 'export'");
      return nullptr;
    }
    decorators = parse_decorators();
    if (!at(TokenKind::Class) && !at(TokenKind::Abstract) && !at(TokenKind::Default)) {
      unexpected();
      return nullptr;
    }
  }
  if (at(TokenKind::Default)) {
    next();
    auto* node = make<ExportDefaultDeclaration>(NodeKind::ExportDefaultDeclaration, s);
    // Taken before any decorators that follow `default`, so the class's span includes them.
    SourceOffset ds = start();
    if (at(TokenKind::At)) {
      if (!decorators.empty()) {
        error(start(), "Decorators may not appear both before and after 'export'");
        return nullptr;
      }
      decorators = parse_decorators();
    }
    if (at(TokenKind::Function)) {
      // This call differs from the other exports in its last argument: after `export default` a
      // function may go without a name.
      node->declaration = parse_function(ds, false, true, true);
    } else if (at(TokenKind::Async) && !tok().escaped() && [&] {
                 Token n = peek();
                 return n.kind == TokenKind::Function && !n.newline_before();
               }()) {
      next();
      node->declaration = parse_function(ds, true, true, true);
    } else if (at(TokenKind::Class)) {
      node->declaration = parse_class(ds, true, true, decorators, false, false);
    } else if (type_.typescript && at(TokenKind::Abstract) && peek_kind() == TokenKind::Class) {
      next();
      node->declaration = parse_class(ds, true, true, decorators, true, false);
    } else if (type_.typescript && at(TokenKind::Interface) && [&] {
                 Token n = peek();
                 // `interface` is a plain identifier unless a name follows on the same line;
                 // otherwise it is exported as an expression.
                 return is_identifier_name(n.kind) && !n.newline_before();
               }()) {
      next();
      node->declaration = parse_interface(ds, false);
    } else {
      if (!decorators.empty()) unexpected();
      // A single assignment expression is read, so `export default a, b` stops at the comma.
      // Functions and classes were handled above and need no semicolon.
      node->declaration = parse_assignment();
      consume_semicolon();
    }
    // Registered under the fixed name in all the default forms, so that a second default export
    // can be noticed as a duplicate.
    add_export_name("default", s);
    return finish(node);
  }
  if (type_.typescript) {
    if (at(TokenKind::Eq)) {
      next();
      auto* node = make<TSExportAssignment>(NodeKind::TSExportAssignment, s);
      node->expression = parse_expression();
      consume_semicolon();
      return finish(node);
    }
    if (at(TokenKind::As)) {
      next();
      expect(TokenKind::Namespace);
      auto* node = make<TSNamespaceExportDeclaration>(NodeKind::TSNamespaceExportDeclaration, s);
      node->id = parse_identifier_name();
      consume_semicolon();
      return finish(node);
    }
    if (at(TokenKind::Import)) {
      next();
      ImportExportKind k = ImportExportKind::Value;
      // In `export import type = ...` the word is the alias's name, which the `=` after it gives
      // away.
      if (at(TokenKind::Type) && peek_kind() != TokenKind::Eq) {
        next();
        k = ImportExportKind::Type;
      }
      BindingIdentifier* id = parse_binding_identifier();
      return parse_import_equals(s, true, k, id);
    }
  }
  ImportExportKind export_kind = ImportExportKind::Value;
  if (type_.typescript && at(TokenKind::Type) && !tok().escaped()) {
    TokenKind n = peek_kind();
    // `export type { ... }` and `export type * from` are handled here. For `export type T = ...`
    // the word stays current, so the declaration switch at the end can see it.
    if (n == TokenKind::LBrace || n == TokenKind::Star) {
      next();
      export_kind = ImportExportKind::Type;
    }
  }
  if (at(TokenKind::Star)) {
    next();
    auto* node = make<ExportAllDeclaration>(NodeKind::ExportAllDeclaration, s);
    node->export_kind = export_kind;
    // `export * as ns` adds one name to the module. A plain `export *` adds none here, since its
    // names depend on the other module.
    if (eat(TokenKind::As)) {
      node->exported = parse_module_export_name();
      add_export_name(node->exported->kind == NodeKind::StringLiteral
                          ? node->exported->as<StringLiteral>()->value
                          : node->exported->as<IdentifierName>()->name,
                      node->exported->start);
    }
    expect(TokenKind::From);
    node->source = parse_string_literal();
    parse_import_attributes(node->with_clause, node->assert_keyword, node->attributes);
    consume_semicolon();
    return finish(node);
  }
  auto* node = make<ExportNamedDeclaration>(NodeKind::ExportNamedDeclaration, s);
  node->export_kind = export_kind;
  if (at(TokenKind::LBrace)) {
    next();
    std::size_t base = scratch_.size();
    std::vector<Token> local_tokens;
    while (!at(TokenKind::RBrace) && !failed()) {
      auto* spec = make<ExportSpecifier>(NodeKind::ExportSpecifier, start());
      if (at_type_only_specifier(true)) {
        spec->export_kind = ImportExportKind::Type;
        next();
      }
      // Whether the local names are variables or names in another module is known only once `from`
      // is or isn't found after the list, so the tokens are kept. One is pushed per specifier,
      // which keeps both lists at matching indexes.
      local_tokens.push_back(tok());
      spec->local = parse_module_export_name();
      if (eat(TokenKind::As)) {
        spec->exported = parse_module_export_name();
      } else if (spec->local->kind == NodeKind::StringLiteral) {
        // Without `as` the exported name is a node of its own with the local name's span.
        spec->exported = arena_.make<StringLiteral>(*spec->local->as<StringLiteral>());
      } else {
        spec->exported = arena_.make<IdentifierName>(*spec->local->as<IdentifierName>());
      }
      scratch_.push_back(finish(spec));
      if (!eat(TokenKind::Comma)) break;
    }
    expect(TokenKind::RBrace);
    node->specifiers = list_from<Node>(base);
    for (Node* n : node->specifiers) {
      Node* exported = n->as<ExportSpecifier>()->exported;
      add_export_name(exported->kind == NodeKind::StringLiteral ? exported->as<StringLiteral>()->value
                                                                : exported->as<IdentifierName>()->name,
                      exported->start);
    }
    if (at(TokenKind::From)) {
      // With `from` the local names belong to the other module, so `export { default } from "m"`
      // and string names are fine and no references are made.
      next();
      node->source = parse_string_literal();
      parse_import_attributes(node->with_clause, node->assert_keyword, node->attributes);
    } else {
      // Local names are references: no strings, no reserved words.
      for (std::uint32_t i = 0; i < node->specifiers.size(); ++i) {
        auto* spec = node->specifiers[i]->as<ExportSpecifier>();
        const Token& t = local_tokens[i];
        // `export { default }` or `export { "a" }` without `from` would refer to something that
        // can't be a variable.
        if (t.kind == TokenKind::String || is_reserved_word(t.kind) || (t.flags & kEscapedKeyword) ||
            is_strict_reserved_word(t.kind) || t.kind == TokenKind::Await) {
          // In TypeScript the check is looser: words that are merely contextual or reserved in
          // strict mode pass, while strings and fully reserved words still fail.
          if (!(type_.typescript && t.kind != TokenKind::String && !is_reserved_word(t.kind))) {
            error(t.start, "Exported local name must be an identifier");
            return nullptr;
          }
        }
        auto* ref = make<IdentifierReference>(NodeKind::IdentifierReference, spec->local->start);
        ref->end = spec->local->end;
        // The cast holds because string names were refused just above.
        ref->name = spec->local->as<IdentifierName>()->name;
        if (track_names_) export_references_.emplace_back(ref->name, ref->start);
        spec->local = ref;
      }
    }
    consume_semicolon();
    return finish(node);
  }
  // The declaration starts after `export`, so its span is that of the declaration alone, while the
  // outer node starts at s.
  SourceOffset ds = start();
  switch (kind()) {
    case TokenKind::Var:
      next();
      node->declaration = parse_variable_statement(VariableKind::Var, ds, false);
      break;
    case TokenKind::Let:
      next();
      node->declaration = parse_variable_statement(VariableKind::Let, ds, false);
      break;
    case TokenKind::Const:
      if (type_.typescript && peek_kind() == TokenKind::Enum) {
        next();
        node->declaration = parse_enum(ds, true, false);
        break;
      }
      next();
      node->declaration = parse_variable_statement(VariableKind::Const, ds, false);
      break;
    case TokenKind::Function:
      node->declaration = parse_function(ds, false, true, false);
      break;
    case TokenKind::Enum:
      if (!type_.typescript) {
        unexpected();
        return nullptr;
      }
      node->declaration = parse_enum(ds, false, false);
      break;
    case TokenKind::Class:
      node->declaration = parse_class(ds, true, false, decorators, false, false);
      break;
    case TokenKind::Async:
      next();
      // `async` has no other meaning directly after `export`, so it is consumed first and then has
      // to be followed by `function` on the same line.
      if (!at(TokenKind::Function) || tok().newline_before()) {
        unexpected();
        return nullptr;
      }
      node->declaration = parse_function(ds, true, true, false);
      break;
    case TokenKind::Using:
    case TokenKind::Await:
      if (at_using_declaration(false)) {
        node->declaration = parse_variable_statement(eat_using_keywords(), ds, false);
        break;
      }
      // `using` and `await` without a declaration behind them would start an expression, which
      // `export` does not accept.
      unexpected();
      return nullptr;
    default:
      if (type_.typescript && at(TokenKind::Abstract) && peek_kind() == TokenKind::Class) {
        node->declaration = parse_abstract_class(ds, decorators);
        break;
      }
      if (type_.typescript && at_ts_declaration_start()) {
        node->declaration = parse_ts_declaration_statement(false);
        break;
      }
      unexpected();
      return nullptr;
  }
  // The names come from the finished node, because a single declaration can export several, as in
  // `export const { a, b } = c`.
  add_exported_declaration(node->declaration);
  return finish(node);
}

}  // namespace vantle::js
