// Functions, arrow functions, parameters, classes and decorators.
#include <algorithm>

#include "lib/js/parser_impl.h"

namespace vantle::js {
namespace {

// Names bound by parameters, for duplicate and strict-mode checks.
void collect_parameter_names(Parser& p, NodeList<FormalParameter>& params,
                             std::vector<std::pair<std::string_view, SourceOffset>>& names) {
  for (FormalParameter* param : params)
    if (param->pattern) p.declare_pattern_names(param->pattern, names);
}

// One rest, default or destructured parameter makes the whole list non-simple: `(a, b)` is simple,
// `(a, b = 1)` is not, and an empty list is. The answer decides whether the body may switch to
// strict mode and whether duplicate names are errors. Each pattern must be non-null.
bool is_simple_parameter_list(NodeList<FormalParameter>& params) {
  for (FormalParameter* param : params)
    if (param->rest || param->initializer || param->pattern->kind != NodeKind::BindingIdentifier)
      return false;
  return true;
}

}  // namespace

// Uses name_scratch_ as a stack. Names go in above `base`, and each exit cuts the vector back to
// `base`, so entries pushed by an outer user survive. A new early return must do the same. At most
// one error is reported per call.
static void check_parameters(Parser& p, NodeList<FormalParameter>& params, bool strict_or_unique,
                             bool strict) {
  auto& names = p.name_scratch_;
  std::size_t base = names.size();
  collect_parameter_names(p, params, names);
  // A single name cannot clash with itself, so the copy and sort are skipped for the common short
  // list. TypeScript input does not get the duplicate check at all.
  if (strict_or_unique && !p.type_.typescript && names.size() - base > 1) {
    // Sorting a copy finds duplicates in n log n, however many parameters there are.
    std::vector<std::pair<std::string_view, SourceOffset>> sorted(names.begin() + base, names.end());
    std::sort(sorted.begin(), sorted.end());
    // Pairs sort by name, then offset, so equal names end up adjacent with the later one second.
    // For `(a, b, a)` the order is a@1, a@7, b@4, and the error lands on offset 7, the repeated
    // name.
    for (std::size_t i = 1; i < sorted.size(); ++i)
      if (sorted[i].first == sorted[i - 1].first) {
        names.resize(base);
        return p.error(sorted[i].second, "Duplicate parameter name");
      }
  }
  if (strict && !p.has(kAmbient)) {
    for (std::size_t i = base; i < names.size(); ++i) {
      std::string_view name = names[i].first;
      SourceOffset offset = names[i].second;
      if (name == "eval" || name == "arguments") {
        names.resize(base);
        return p.error(offset, "Binding 'eval' or 'arguments' in strict mode");
      }
      // These words can be ordinary names in sloppy code, so the check compares text after the
      // fact, once it is known whether the function is strict.
      if (name == "implements" || name == "interface" || name == "let" || name == "package" ||
          name == "private" || name == "protected" || name == "public" || name == "static" ||
          name == "yield") {
        names.resize(base);
        return p.error(offset, "Reserved word in strict mode");
      }
    }
  }
  names.resize(base);
}

// A 'use strict' directive sets kStrict in context_ while the statements are being parsed, so
// comparing the flag before and after shows whether this body switched it on. The flag is still
// set on return, and parse_function_rest and parse_arrow_body read it for their own late checks.
FunctionBody* Parser::parse_function_body(bool simple_params, NodeList<FormalParameter>* params) {
  auto* body = make<FunctionBody>(NodeKind::FunctionBody, start());
  bool was_strict = has(kStrict);
  expect(TokenKind::LBrace);
  parse_directives_and_statements(&body->directives, body->statements, TokenKind::RBrace);
  if (!failed() && !was_strict && has(kStrict)) {
    // The parameters have already been parsed under sloppy rules by the time the directive is
    // seen. The language forbids the mix, so `function f(a = 1) { 'use strict' }` is an error.
    if (!simple_params) {
      error(body->start, "Illegal 'use strict' directive in function with non-simple parameter list");
      return body;
    }
    // The names were read before the directive, so they are checked again as strict: `function
    // f(eval) { 'use strict' }` fails here.
    if (params) check_parameters(*this, *params, true, true);
  }
  expect(TokenKind::RBrace);
  return finish(body);
}

FormalParameter* Parser::parse_formal_parameter(bool allow_modifiers) {
  auto* param = make<FormalParameter>(NodeKind::FormalParameter, start());
  if (at(TokenKind::At)) param->decorators = parse_decorators();
  if (type_.typescript) {
    // Parameter properties: `constructor(private readonly x: T)`.
    for (;;) {
      TokenKind k = kind();
      bool modifier = k == TokenKind::Public || k == TokenKind::Private || k == TokenKind::Protected ||
                      k == TokenKind::Readonly || k == TokenKind::Override;
      if (!modifier) break;
      Token n = peek();
      // A modifier word counts as one only if something that can begin a parameter follows on the
      // same line. `(readonly x)` has a modifier, while in `(readonly)` and `(readonly: T)` the
      // word is the parameter's own name. `in` passes is_identifier_name, so it is excluded by
      // hand.
      if (!(is_identifier_name(n.kind) || n.kind == TokenKind::LBrace || n.kind == TokenKind::LBracket) ||
          n.kind == TokenKind::In || n.newline_before())
        break;
      if (!allow_modifiers)
        error(start(), "A parameter property is only allowed in a constructor implementation");
      if (k == TokenKind::Readonly) {
        param->readonly = true;
      } else if (k == TokenKind::Override) {
        param->override = true;
      } else {
        param->accessibility = k == TokenKind::Public    ? Accessibility::Public
                               : k == TokenKind::Private ? Accessibility::Private
                                                         : Accessibility::Protected;
      }
      next();
    }
  }
  if (eat(TokenKind::Ellipsis)) param->rest = true;
  param->pattern = parse_binding_pattern();
  if (failed()) return param;
  // TypeScript suffixes are read in a fixed order: `?`, then the annotation, then the initializer
  // below. `x: T = 1` therefore works, but a `?` after the type is not picked up here.
  if (type_.typescript) {
    if (at(TokenKind::Question)) {
      next();
      param->optional = true;
    }
    param->type_annotation = parse_type_annotation_opt();
  }
  if (at(TokenKind::Eq)) {
    if (param->rest) {
      error(start(), "A rest parameter cannot have an initializer");
      return param;
    }
    next();
    param->initializer = parse_assignment_with_in(true);
  }
  return finish(param);
}

// Finished parameters are stacked on the shared scratch_ above `base`, and list_from turns that
// range into the final list. An initializer may contain another parameter list, which stacks its
// own entries higher up, so `base` must be taken before the first one is parsed.
void Parser::parse_formal_parameters(NodeList<FormalParameter>& params, TSThisParameter** this_param,
                                     bool allow_modifiers) {
  expect(TokenKind::LParen);
  std::uint32_t saved = context_;
  context_ |= kInFormalParameters;
  // A `for` header forbids a bare `in`, but inside parentheses there is no ambiguity, so `for (let
  // f = (a = "x" in o) => a;;)` must parse its default value normally.
  context_ &= ~kDisallowIn;
  std::size_t base = scratch_.size();
  bool first = true;
  // A trailing comma needs no special case: after the comma in `(a, )` the loop test sees `)` and
  // stops.
  while (!at(TokenKind::RParen) && !failed()) {
    // `this` is a typed pseudo-parameter, allowed only in first place and only when the caller
    // supplies a slot for it. parse_arrow_head passes null, so arrows never take this path. It is
    // stored apart from `params` and does not count towards their number.
    if (first && type_.typescript && at(TokenKind::This) && this_param) {
      TokenKind n = peek_kind();
      if (n == TokenKind::Colon || n == TokenKind::Comma || n == TokenKind::RParen) {
        auto* tp = make<TSThisParameter>(NodeKind::TSThisParameter, start());
        next();
        tp->type_annotation = parse_type_annotation_opt();
        *this_param = finish(tp);
        first = false;
        if (!eat(TokenKind::Comma)) break;
        continue;
      }
    }
    first = false;
    FormalParameter* param = parse_formal_parameter(allow_modifiers);
    scratch_.push_back(param);
    // A rest parameter ends the list. Even a trailing comma, as in `(...a,)`, is an error,
    // reported at the comma.
    if (param->rest) {
      if (at(TokenKind::Comma)) {
        error(start(), "A rest parameter must be last in a parameter list");
        break;
      }
      break;
    }
    if (!eat(TokenKind::Comma)) break;
  }
  context_ = saved;
  params = list_from<FormalParameter>(base);
  expect(TokenKind::RParen);
}

void Parser::parse_function_rest(Function* fn, bool async, bool generator, bool is_method) {
  FunctionScope scope(*this);
  // The context is rebuilt from a keep-list instead of inherited. A plain function inside an async
  // generator thus loses kAwait and kYield, and gets them back below only if it is async or a
  // generator itself. Super access survives only for methods.
  std::uint32_t keep = kStrict | kModule | kAmbient;
  if (is_method) keep |= kSuperProperty | kSuperCall;
  context_ = (context_ & keep) | kInFunction | kReturn | kNewTarget;
  if (async) context_ |= kAwait;
  if (generator) context_ |= kYield;
  if (type_.typescript) fn->type_parameters = parse_type_parameters_opt();
  parse_formal_parameters(fn->params, &fn->this_param, allow_parameter_properties_);
  // Cleared before the body is parsed, so a function nested in a constructor body does not accept
  // `public x` as a parameter.
  allow_parameter_properties_ = false;
  if (failed()) return;
  // Parameters are declared only after the full list has parsed, and before the body, so the
  // function's scope already holds them when the body's own declarations arrive.
  for (FormalParameter* param : fn->params) declare_pattern(param->pattern, DeclarationKind::Parameter);
  if (type_.typescript && at(TokenKind::Colon)) fn->return_type = parse_return_type_annotation();
  bool simple = is_simple_parameter_list(fn->params);
  // The body stays unset on this path. parse_class_member relies on that to tell a constructor
  // overload from its implementation.
  if (!at(TokenKind::LBrace) && (type_.typescript || has(kAmbient))) {
    // An overload signature or ambient declaration.
    consume_semicolon();
    fn->end = prev_end_;
    check_parameters(*this, fn->params, !simple || is_method || has(kStrict), has(kStrict));
    return;
  }
  bool was_strict = has(kStrict);
  fn->body = parse_function_body(simple, &fn->params);
  if (failed()) return;
  // The name was read before the body, so it needs a second look when the body itself turns strict
  // mode on, as in `function eval() { 'use strict' }`.
  if (!was_strict && has(kStrict) && fn->id) {
    std::string_view name = fn->id->name;
    if (name == "eval" || name == "arguments" || name == "implements" || name == "interface" ||
        name == "let" || name == "package" || name == "private" || name == "protected" || name == "public" ||
        name == "static" || name == "yield")
      return error(fn->id->start, "Invalid function name in strict mode");
  }
  // Runs after the body because only then is strictness final. Duplicates pass only in a sloppy,
  // non-method function with a simple list: `function f(a, a) {}` is accepted in JavaScript,
  // `function f(a, a = 1) {}` is not.
  check_parameters(*this, fn->params, !simple || is_method || has(kStrict) || false, has(kStrict));
}

Function* Parser::parse_function(SourceOffset s, bool async, bool declaration, bool default_export) {
  auto* fn = make<Function>(declaration ? NodeKind::FunctionDeclaration : NodeKind::FunctionExpression, s);
  fn->async = async;
  expect(TokenKind::Function);
  // The star is read before the name because an expression's own name is parsed with the
  // generator's kYield setting.
  if (eat(TokenKind::Star)) fn->generator = true;
  if (at_identifier() || (is_identifier_name(kind()) && !is_reserved_word(kind()) && !declaration) ||
      (tok().flags & kEscapedKeyword)) {
    if (declaration) {
      if (at(TokenKind::Await) && has(kAwait) && !has(kInFunction) && !type_.typescript) {
        error(start(), "'await' is not a valid function name here");
      }
      fn->id = parse_binding_identifier();
    } else {
      // A function expression's name is bound in its own scope.
      std::uint32_t saved = context_;
      // The surrounding await and yield flags are swapped for the function's own while its name is
      // read. Inside a generator, the name of a plain function expression is therefore read with
      // kYield clear.
      context_ &= ~(kAwait | kYield);
      if (async) context_ |= kAwait;
      if (fn->generator) context_ |= kYield;
      if (at_identifier() || (tok().flags & kEscapedKeyword)) {
        fn->id = parse_binding_identifier();
      } else {
        unexpected();
      }
      context_ = saved;
    }
  } else if (declaration && !default_export) {
    unexpected();
    return fn;
  }
  // The name belongs to the enclosing scope, so it is declared before parse_function_rest opens
  // the function's own scope.
  if (declaration) declare_function_name(fn);
  parse_function_rest(fn, async, fn->generator, false);
  return finish(fn);
}

// Sets up the super flags for a method and restores the context afterwards. The flags reach the
// body only because parse_function_rest is called with is_method true, which adds them to its
// keep-list.
Function* Parser::parse_method_function(SourceOffset s, bool async, bool generator, MethodKind kind,
                                        bool has_super, bool is_constructor) {
  auto* fn = make<Function>(NodeKind::FunctionExpression, s);
  fn->async = async;
  fn->generator = generator;
  std::uint32_t saved = context_;
  context_ |= kSuperProperty;
  if (is_constructor && has_super) {
    context_ |= kSuperCall;
  } else {
    // Cleared explicitly because the flag may be inherited: an object method written inside a
    // derived class's constructor must not accept `super()`.
    context_ &= ~kSuperCall;
  }
  allow_parameter_properties_ = is_constructor && type_.typescript;
  parse_function_rest(fn, async, generator, true);
  allow_parameter_properties_ = false;
  context_ = saved;
  if (!failed()) {
    // A TypeScript `this` parameter is held outside `params`, so `get x(this: T)` still counts as
    // having none. Setters need exactly one real parameter, and `...v` does not qualify.
    if (kind == MethodKind::Get && !fn->params.empty()) error(fn->start, "A getter cannot have parameters");
    if (kind == MethodKind::Set && (fn->params.size() != 1 || fn->params[0]->rest))
      error(fn->start, "A setter must have exactly one parameter");
  }
  return finish(fn);
}

// ---------------------------------------------------------------------------------------------------------
// Arrow functions

int Parser::paren_arrow_lookahead() {
  // Reads at most three tokens after `(` and then rewinds the lexer. The result is 1 for an arrow
  // worth committing to, 0 for no arrow, and -1 when only a trial parse can tell.
  Lexer::State st = lexer_.save();
  auto advance = [&] { lexer_.next(); };
  advance();  // past `(`
  int result = 0;
  TokenKind k = lexer_.kind();
  if (k == TokenKind::RParen) {
    advance();
    TokenKind n = lexer_.kind();
    // `() =>` is settled at once. In TypeScript `():` may open a return type, so it needs a trial.
    result = n == TokenKind::Arrow ? 1 : (type_.typescript && n == TokenKind::Colon) ? -1 : 0;
  } else if (k == TokenKind::Ellipsis || k == TokenKind::LBracket || k == TokenKind::LBrace) {
    result = -1;
  } else if (is_identifier_name(k) && (!is_reserved_word(k) || k == TokenKind::This)) {
    advance();
    TokenKind n = lexer_.kind();
    if (n == TokenKind::Colon) {
      // In TypeScript `(a:` can only be an annotated parameter, so this commits without a trial.
      result = type_.typescript ? 1 : 0;
    } else if (n == TokenKind::Comma || n == TokenKind::Eq ||
               (type_.typescript && n == TokenKind::Question)) {
      // `(a, b)` and `(a = 1)` are also valid parenthesized expressions, and `(a ?` may open a
      // conditional, so the tokens so far prove nothing.
      result = -1;
    } else if (n == TokenKind::RParen) {
      advance();
      TokenKind m = lexer_.kind();
      // `(a) =>` is an arrow and `(a) + 1` is not. `(a) :` could be a return type or the second
      // half of a conditional, so it gets a trial.
      result = m == TokenKind::Arrow ? 1 : (type_.typescript && m == TokenKind::Colon) ? -1 : 0;
    } else if (type_.typescript && is_identifier_name(k) &&
               (k == TokenKind::Public || k == TokenKind::Private || k == TokenKind::Protected ||
                k == TokenKind::Readonly || k == TokenKind::Override) &&
               is_identifier_name(n)) {
      result = -1;
    }
  } else if (k == TokenKind::At) {
    result = -1;
  }
  lexer_.restore(st);
  return result;
}

// Parses up to, but not past, the `=>`. Null means no arrow stands here, which may come without
// any error being raised. Parameters are not declared at this stage because a trial may throw the
// head away; parse_arrow_body does that.
ArrowFunctionExpression* Parser::parse_arrow_head(SourceOffset s, bool async) {
  auto* arrow = make<ArrowFunctionExpression>(NodeKind::ArrowFunctionExpression, s);
  arrow->async = async;
  std::uint32_t saved = context_;
  if (async) context_ |= kAwait;
  if (type_.typescript && at(TokenKind::Less)) arrow->type_parameters = parse_type_parameters_opt();
  if (failed()) return nullptr;
  parse_formal_parameters(arrow->params, nullptr, false);
  if (failed()) return nullptr;
  if (type_.typescript && at(TokenKind::Colon)) {
    arrow->return_type = parse_return_type_annotation();
    if (failed()) return nullptr;
  }
  context_ = saved;
  if (!at(TokenKind::Arrow)) return nullptr;
  // The grammar forbids a line break between the parameters and `=>`.
  if (tok().newline_before()) return nullptr;
  return arrow;
}

Node* Parser::parse_arrow_body(ArrowFunctionExpression* arrow) {
  next();  // =>
  FunctionScope scope(*this);
  // Arrows have no `super` or `new.target` of their own, so unlike parse_function_rest this keeps
  // the enclosing flags for them. kAwait and kYield are left out, and kAwait returns only for an
  // async arrow. kDisallowIn stays because an expression body is still part of a surrounding `for`
  // header.
  std::uint32_t keep = kStrict | kModule | kAmbient | kSuperCall | kSuperProperty | kNewTarget | kInFunction |
                       kInClassFieldInit | kDisallowIn | kStaticBlock;
  bool async = arrow->async;
  bool simple = is_simple_parameter_list(arrow->params);
  context_ = (context_ & keep) | kReturn;
  if (async) context_ |= kAwait;
  if (has(kStaticBlock) && !async) context_ |= kStaticBlock;
  for (FormalParameter* param : arrow->params) declare_pattern(param->pattern, DeclarationKind::Parameter);
  if (at(TokenKind::LBrace)) {
    // Braces end the `for` header ambiguity, so `in` is allowed again inside a block body.
    context_ &= ~kDisallowIn;
    arrow->body = parse_function_body(simple, &arrow->params);
  } else {
    // An expression body is wrapped in a FunctionBody holding one ExpressionStatement, so `x => x
    // + 1` has the same tree shape as a block body. The `expression` flag records the difference.
    auto* body = make<FunctionBody>(NodeKind::FunctionBody, start());
    auto* statement = make<ExpressionStatement>(NodeKind::ExpressionStatement, start());
    statement->expression = parse_assignment();
    if (failed()) return arrow;
    statement->end = statement->expression->end;
    body->statements.push_back(arena_, statement);
    body->end = statement->end;
    arrow->body = body;
    arrow->expression = true;
  }
  if (failed()) return arrow;
  // Arrow parameters must be unique even in sloppy code, hence the constant true: `(a, a) => 1` is
  // rejected where the same plain function would pass.
  check_parameters(*this, arrow->params, true, has(kStrict));
  return finish(arrow);
}

// Returns null when no arrow starts here, and the caller then parses something else. Failed trials
// are remembered by start offset in not_arrow_. Without that, each level of `(a = (b = (c = 1)))`
// would be parsed once as a head and again as an expression, so the innermost would be tried 4
// times, doubling with each further level.
Node* Parser::try_parse_arrow(bool conditional_consequent) {
  SourceOffset s = start();
  TokenKind k = kind();
  if (k == TokenKind::LParen) {
    int guess = paren_arrow_lookahead();
    if (guess == 0 || not_arrow_.count(s)) return nullptr;
    if (conditional_consequent && type_.typescript) {
      // `a ? (b) : c => d`: an arrow with a return type stands here only when a `:` follows it;
      // otherwise `(b)` is the consequent and `c => d` the alternate.
      Node* arrow = try_parse([&]() -> Node* {
        ArrowFunctionExpression* head = parse_arrow_head(s, false);
        if (!head) return nullptr;
        // The body has to be inside the trial, because only the token after it settles the matter.
        // In `a ? (b): c => d : e` a `:` is left over and the arrow stands. Without the `: e`, the
        // attempt is dropped and `(b)` becomes the consequent.
        Node* full = parse_arrow_body(head);
        if (failed() || (head->return_type && !at(TokenKind::Colon))) return nullptr;
        return full;
      });
      if (!arrow) not_arrow_.insert(s);
      return arrow;
    }
    ArrowFunctionExpression* head;
    if (guess == 1) {
      head = parse_arrow_head(s, false);
      // With a guess of 1 there is no fallback. A head that is null without an error, such as one
      // with a line break before `=>`, still has to be reported.
      if (!head) {
        if (!failed()) unexpected();
        return nullptr;
      }
    } else {
      // Only the head is tried. Once it succeeds the arrow is certain, so the body is parsed a
      // single time outside the trial.
      head = try_parse([&] { return parse_arrow_head(s, false); });
      if (!head) {
        not_arrow_.insert(s);
        return nullptr;
      }
    }
    return parse_arrow_body(head);
  }
  if (k == TokenKind::Less && type_.typescript) {
    if (type_.jsx) {
      // In .tsx only `<T,>`, `<T extends U>` and `<const T>` start generic arrows.
      Lexer::State st = lexer_.save();
      lexer_.next();
      bool is_const = lexer_.kind() == TokenKind::Const;
      if (is_const) lexer_.next();
      bool name = is_identifier_name(lexer_.kind());
      lexer_.next();
      // `<T,>` gives a name and then a comma, so it is generic. `<div>` gives a name and then `>`,
      // which counts only after `const`, so it is left to be read as JSX.
      bool generic = name && (lexer_.kind() == TokenKind::Comma || lexer_.kind() == TokenKind::Extends ||
                              (is_const && lexer_.kind() == TokenKind::Greater));
      lexer_.restore(st);
      if (!generic) return nullptr;
    }
    if (not_arrow_.count(s)) return nullptr;
    ArrowFunctionExpression* head = try_parse([&] { return parse_arrow_head(s, false); });
    if (!head) {
      not_arrow_.insert(s);
      return nullptr;
    }
    return parse_arrow_body(head);
  }
  if (!at_identifier() && !(tok().flags & kEscapedKeyword)) return nullptr;
  bool next_newline;
  TokenKind next_kind = peek_kind_on_line(next_newline);
  if (next_kind == TokenKind::Arrow) {
    if (next_newline) return nullptr;
    // An identifier with `=>` on the same line can be nothing else, so this form needs no trial
    // and builds its one parameter by hand.
    auto* arrow = make<ArrowFunctionExpression>(NodeKind::ArrowFunctionExpression, s);
    auto* param = make<FormalParameter>(NodeKind::FormalParameter, s);
    std::uint32_t saved = context_;
    context_ |= kInFormalParameters;
    param->pattern = parse_binding_identifier();
    context_ = saved;
    finish(param);
    arrow->params.push_back(arena_, param);
    return parse_arrow_body(arrow);
  }
  // An escaped spelling or a line break after it makes `async` an ordinary identifier. `async (x)`
  // may also be a call to a function named async, so that form goes through a trial.
  if (k == TokenKind::Async && !tok().escaped() && !next_newline) {
    if (next_kind == TokenKind::LParen || (type_.typescript && next_kind == TokenKind::Less)) {
      if (not_arrow_.count(s)) return nullptr;
      ArrowFunctionExpression* head = try_parse([&]() -> ArrowFunctionExpression* {
        next();  // async
        return parse_arrow_head(s, true);
      });
      if (!head) {
        not_arrow_.insert(s);
        return nullptr;
      }
      return parse_arrow_body(head);
    }
    if (is_identifier_name(next_kind) && !is_reserved_word(next_kind)) {
      // `async x => x`
      Lexer::State st = lexer_.save();
      lexer_.next();
      lexer_.next();
      // The third token decides: `async x` is an arrow only if `=>` follows on the same line. The
      // lexer is rewound first, so nothing has been consumed when null is returned.
      bool arrow_follows = lexer_.kind() == TokenKind::Arrow && !lexer_.token().newline_before();
      lexer_.restore(st);
      if (!arrow_follows) return nullptr;
      next();  // async
      auto* arrow = make<ArrowFunctionExpression>(NodeKind::ArrowFunctionExpression, s);
      arrow->async = true;
      auto* param = make<FormalParameter>(NodeKind::FormalParameter, start());
      std::uint32_t saved = context_;
      context_ |= kAwait | kInFormalParameters;
      if (at(TokenKind::Await)) error(start(), "'await' is not a valid parameter name in an async function");
      param->pattern = parse_binding_identifier();
      context_ = saved;
      finish(param);
      arrow->params.push_back(arena_, param);
      return parse_arrow_body(arrow);
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Decorators

Decorator* Parser::parse_decorator() {
  auto* d = make<Decorator>(NodeKind::Decorator, start());
  next();  // @
  SourceOffset s = start();
  std::uint32_t saved = context_;
  context_ |= kInDecorator;
  Node* expression;
  if (at(TokenKind::LParen)) {
    expression = parse_paren_expression();
  } else {
    expression = parse_identifier_reference();
    // Members nest to the left, so `@a.b.c` becomes (a.b).c, with each node starting at `s`. A
    // call may follow, but the dotted chain does not resume after it; a richer expression has to
    // be written as `@(expr)`.
    while (at(TokenKind::Dot) && !failed()) {
      next();
      auto* m = make<MemberExpression>(NodeKind::MemberExpression, s);
      m->object = expression;
      m->property = parse_member_property();
      expression = finish(m);
    }
    if (type_.typescript && at(TokenKind::Less)) {
      auto* args = try_parse_type_arguments_in_expression();
      if (args) {
        auto* call = make<CallExpression>(NodeKind::CallExpression, s);
        call->callee = expression;
        call->type_arguments = args;
        parse_arguments(call->arguments);
        expression = finish(call);
      }
    }
    if (at(TokenKind::LParen)) {
      auto* call = make<CallExpression>(NodeKind::CallExpression, s);
      call->callee = expression;
      parse_arguments(call->arguments);
      expression = finish(call);
    }
  }
  context_ = saved;
  d->expression = expression;
  return finish(d);
}

NodeList<Decorator> Parser::parse_decorators() {
  // An argument of a decorator can contain a decorated class, so this shares scratch_ as a stack
  // above `base`. With no `@` present the list is empty.
  std::size_t base = scratch_.size();
  while (at(TokenKind::At) && !failed()) scratch_.push_back(parse_decorator());
  return list_from<Decorator>(base);
}

// ---------------------------------------------------------------------------------------------------------
// Classes

Class* Parser::parse_class(SourceOffset s, bool declaration, bool default_export,
                           NodeList<Decorator> decorators, bool abstract, bool declare) {
  auto* cls = make<Class>(declaration ? NodeKind::ClassDeclaration : NodeKind::ClassExpression, s);
  cls->decorators = decorators;
  cls->abstract = abstract;
  cls->declare = declare;
  expect(TokenKind::Class);
  std::uint32_t saved = context_;
  // Class code is strict throughout. Setting the flag this early puts the name and the `extends`
  // expression under strict rules as well as the body.
  context_ |= kStrict;
  // In `class extends B {}`, and in TypeScript `class implements I {}`, the word opens a heritage
  // clause, so the class has no name.
  if ((at_identifier() || (tok().flags & kEscapedKeyword)) &&
      !(at(TokenKind::Implements) && type_.typescript) && !at(TokenKind::Extends)) {
    if (at(TokenKind::Yield) || at(TokenKind::Let) || at(TokenKind::Static) || at(TokenKind::Implements) ||
        at(TokenKind::Interface) || at(TokenKind::Package) || at(TokenKind::Private) ||
        at(TokenKind::Protected) || at(TokenKind::Public)) {
      error(start(), "Reserved word in strict mode");
      return cls;
    }
    if (at(TokenKind::Await) && (has(kModule) || has(kAwait)) && !type_.typescript) {
      error(start(), "'await' is not a valid class name here");
      return cls;
    }
    cls->id = parse_binding_identifier();
    // `this->` is required because the bool parameter `declare` hides the member function of the
    // same name.
    if (declaration) this->declare(cls->id->name, cls->id->start, DeclarationKind::Lexical);
  } else if (declaration && !default_export) {
    unexpected();
    return cls;
  }
  if (type_.typescript) cls->type_parameters = parse_type_parameters_opt();
  if (eat(TokenKind::Extends)) {
    Node* super_class = parse_left_hand_side();
    // `extends Base<T>` may come back as a single instantiation node. It is split so that
    // super_class is plain `Base` and the type arguments have their own field. If the `<` was left
    // unread, the branch below picks it up.
    if (!failed() && super_class->kind == NodeKind::TSInstantiationExpression) {
      auto* inst = super_class->as<TSInstantiationExpression>();
      cls->super_type_arguments = inst->type_arguments;
      super_class = inst->expression;
    }
    cls->super_class = super_class;
    if (type_.typescript && at(TokenKind::Less)) cls->super_type_arguments = parse_type_arguments();
  }
  if (type_.typescript && at(TokenKind::Implements)) {
    next();
    cls->implements = parse_heritage_list(NodeKind::TSClassImplements);
  }
  cls->body = parse_class_body(cls->super_class != nullptr);
  context_ = saved;
  return finish(cls);
}

ClassBody* Parser::parse_class_body(bool has_super) {
  auto* body = make<ClassBody>(NodeKind::ClassBody, start());
  expect(TokenKind::LBrace);
  // enter() and leave() must stay paired. When enter() refuses, the method returns without calling
  // leave().
  if (!enter()) return body;
  std::size_t base = scratch_.size();
  // Lives here, not in parse_class_member, so that it carries over from one member to the next by
  // reference.
  bool seen_constructor = false;
  while (!at(TokenKind::RBrace) && !failed()) {
    if (eat(TokenKind::Semicolon)) continue;
    Node* member = parse_class_member(has_super, seen_constructor);
    if (failed()) break;
    scratch_.push_back(member);
  }
  leave();
  body->body = list_from<Node>(base);
  expect(TokenKind::RBrace);
  return finish(body);
}

namespace {

// Matches both `constructor` and `'constructor'`, which name the same member. Computed and private
// keys are different: `['constructor']` would match by its literal, so callers test `computed`
// themselves, while `#constructor` never matches.
bool key_is(Node* key, std::string_view name) {
  if (key->kind == NodeKind::IdentifierName) return key->as<IdentifierName>()->name == name;
  if (key->kind == NodeKind::StringLiteral) return key->as<StringLiteral>()->value == name;
  return false;
}

}  // namespace

// Reads a member in source order: decorators, modifiers, `async`, `*`, `get` or `set`, then the
// key. Whatever follows the key decides between a method and a field. Null is returned only after
// a failure.
Node* Parser::parse_class_member(bool has_super, bool& seen_constructor) {
  SourceOffset s = start();
  NodeList<Decorator> decorators = parse_decorators();
  bool is_static = false, is_async = false, generator = false, accessor = false;
  bool is_abstract = false, is_override = false, is_readonly = false, is_declare = false;
  Accessibility accessibility = Accessibility::None;
  MethodKind method_kind = MethodKind::Method;

  // Whether the current word is a modifier: it is, unless it is itself the member's name.
  auto next_can_follow_modifier = [&](bool same_line) {
    // `static = 1` and `static() {}` define members named static, so the token after the word
    // decides. With same_line set, a line break also ends the modifier: `readonly` alone on a line
    // is a field of its own.
    Token n = peek();
    if (same_line && n.newline_before()) return false;
    switch (n.kind) {
      case TokenKind::LParen:
      case TokenKind::Eq:
      case TokenKind::Semicolon:
      case TokenKind::RBrace:
      case TokenKind::Colon:
      case TokenKind::Question:
      case TokenKind::Bang:
      case TokenKind::Less:
      case TokenKind::EndOfFile:
        return false;
      case TokenKind::Comma:
        return false;
      default:
        if (n.newline_before() && !same_line) {
          // `static\n x` is static; a word followed by a line break and `;`-less name still applies.
        }
        return true;
    }
  };

  for (;;) {
    if (failed()) return nullptr;
    TokenKind k = kind();
    // A keyword spelled with a Unicode escape cannot act as a modifier, so it is left to be read
    // as the member's name.
    if (tok().escaped()) break;
    if (k == TokenKind::Static && !is_static && next_can_follow_modifier(false)) {
      if (peek_kind() == TokenKind::LBrace && decorators.empty() && accessibility == Accessibility::None) {
        // `static { }`
        next();
        auto* block = make<StaticBlock>(NodeKind::StaticBlock, s);
        FunctionScope scope(*this);
        // A static block is its own function-like scope. kReturn, kAwait and kYield from the
        // surrounding function are dropped, while `super.x` is allowed.
        context_ =
            (context_ & (kStrict | kModule | kAmbient)) | kSuperProperty | kStaticBlock | kInClassFieldInit;
        expect(TokenKind::LBrace);
        parse_directives_and_statements(nullptr, block->body, TokenKind::RBrace);
        expect(TokenKind::RBrace);
        return finish(block);
      }
      is_static = true;
      next();
      continue;
    }
    if (type_.typescript &&
        (k == TokenKind::Public || k == TokenKind::Private || k == TokenKind::Protected) &&
        next_can_follow_modifier(true)) {
      accessibility = k == TokenKind::Public    ? Accessibility::Public
                      : k == TokenKind::Private ? Accessibility::Private
                                                : Accessibility::Protected;
      next();
      continue;
    }
    // The remaining modifiers each set one flag.
    bool* flag = k == TokenKind::Accessor && !accessor ? &accessor : nullptr;
    if (type_.typescript) {
      if (k == TokenKind::Abstract) flag = &is_abstract;
      if (k == TokenKind::Override) flag = &is_override;
      if (k == TokenKind::Readonly) flag = &is_readonly;
      if (k == TokenKind::Declare) flag = &is_declare;
    }
    // Leaving the loop keeps the word unread, so in `readonly = 1` it goes on to become the key.
    if (!flag || !next_can_follow_modifier(true)) break;
    *flag = true;
    next();
  }
  if (type_.typescript && at(TokenKind::LBracket) && at_index_signature()) {
    Node* sig = parse_index_signature_opt(s, is_readonly, is_static);
    eat(TokenKind::Comma) || eat(TokenKind::Semicolon);
    return sig;
  }
  if (at(TokenKind::Async) && !tok().escaped() && next_can_follow_modifier(true) && !accessor) {
    Token n = peek();
    if (!n.newline_before()) {
      is_async = true;
      next();
    }
  }
  if (at(TokenKind::Star)) {
    generator = true;
    next();
  }
  // Unlike `async`, `get` and `set` may be separated from the name by a line break, hence the
  // false argument. After `async`, `*` or `accessor`, the word can only be the member's name.
  if (!is_async && !generator && !accessor && (at(TokenKind::Get) || at(TokenKind::Set)) &&
      !tok().escaped() && next_can_follow_modifier(false)) {
    method_kind = at(TokenKind::Get) ? MethodKind::Get : MethodKind::Set;
    next();
  }
  bool computed;
  std::uint32_t saved = context_;
  Node* key = parse_property_key(computed);
  context_ = saved;
  if (failed()) return nullptr;
  bool is_private = key->kind == NodeKind::PrivateIdentifier;
  if (is_private && key->as<PrivateIdentifier>()->name == "constructor") {
    error(key->start, "Classes may not have a private field named '#constructor'");
    return nullptr;
  }
  bool optional = false;
  if (type_.typescript && at(TokenKind::Question)) {
    optional = true;
    next();
  }
  // `(` or `<` after the key means a method; anything else is treated as a field.
  if (at(TokenKind::LParen) || at(TokenKind::Less)) {
    auto* method = make<MethodDefinition>(NodeKind::MethodDefinition, s);
    method->decorators = decorators;
    method->key = key;
    method->computed = computed;
    method->is_static = is_static;
    method->accessibility = accessibility;
    method->override = is_override;
    method->abstract = is_abstract;
    method->optional = optional;
    // `static constructor() {}` and `['constructor']() {}` are ordinary methods, so neither gets
    // `super()` nor counts towards the single constructor.
    bool is_constructor = !is_static && !computed && key_is(key, "constructor");
    if (is_constructor) {
      if (method_kind != MethodKind::Method || generator || is_async) {
        error(key->start, "Class constructor may not be an accessor, generator or async");
        return nullptr;
      }
      method_kind = MethodKind::Constructor;
    }
    if (is_static && !computed && key_is(key, "prototype")) {
      error(key->start, "Classes may not have a static property named 'prototype'");
      return nullptr;
    }
    method->method_kind = method_kind;
    // The function node starts at its type parameters or `(`, while the MethodDefinition around it
    // starts at `s` and covers the decorators, modifiers and key.
    method->value =
        parse_method_function(start(), is_async, generator, method_kind, has_super, is_constructor);
    if (failed()) return nullptr;
    // Overload signatures have no body, so they do not mark the constructor as seen.
    if (is_constructor && method->value->body) {
      if (seen_constructor && !type_.typescript) {
        error(key->start, "A class may only have one constructor");
        return nullptr;
      }
      seen_constructor = true;
    }
    return finish(method);
  }
  // Having read `async`, `*`, `get` or `set` as a prefix, the member must be a method, so `async
  // x;` on one line is an error.
  if (method_kind != MethodKind::Method || generator || is_async) {
    unexpected();
    return nullptr;
  }
  auto* field =
      make<PropertyDefinition>(accessor ? NodeKind::AccessorProperty : NodeKind::PropertyDefinition, s);
  field->decorators = decorators;
  field->key = key;
  field->computed = computed;
  field->is_static = is_static;
  field->accessibility = accessibility;
  field->override = is_override;
  field->abstract = is_abstract;
  field->readonly = is_readonly;
  field->declare = is_declare;
  field->optional = optional;
  // Fields are held to a stricter rule than methods: `constructor` is refused whether static or
  // not, and `prototype` only when static.
  if (!computed && (key_is(key, "constructor") || (is_static && key_is(key, "prototype")))) {
    error(key->start, "Classes may not have a field named 'constructor' or a static field named 'prototype'");
    return nullptr;
  }
  if (type_.typescript) {
    // `x!: T` needs the `!` on the same line as the name, and it cannot be combined with `?`.
    if (!optional && at(TokenKind::Bang) && !tok().newline_before()) {
      field->definite = true;
      next();
    }
    field->type_annotation = parse_type_annotation_opt();
  }
  if (eat(TokenKind::Eq)) {
    // An initializer runs like a small method of its own, so it gets a separate scope where
    // `super.x` and `new.target` work but the surrounding function's await and yield do not. The
    // scope object ends with this block, before the semicolon is consumed.
    FunctionScope scope(*this);
    context_ = (context_ & (kStrict | kModule | kAmbient)) | kSuperProperty | kInClassFieldInit | kNewTarget;
    field->value = parse_assignment_with_in(true);
  }
  consume_semicolon();
  return finish(field);
}

}  // namespace vantle::js
