// TypeScript declarations: type aliases, interfaces, enums, namespaces and modules, `declare`,
// `import x = require()`, abstract classes.
#include "lib/js/parser_impl.h"

namespace vantle::js {

// Looks one token ahead, because `type`, `module`, `declare` and the like are also ordinary names:
// `type Foo` on one line starts a declaration, while `type = 1`, or a line break after `type`,
// does not. A word written with escapes is refused. Nothing is consumed, so
// parse_ts_declaration_statement still finds the keyword as the current token.
bool Parser::at_ts_declaration_start() {
  if (tok().escaped()) return false;
  TokenKind k = kind();
  switch (k) {
    case TokenKind::Type:
    case TokenKind::Interface: {
      Token n = peek();
      // A reserved word can't be the declared name, so `type in x` stays an expression.
      return is_identifier_name(n.kind) && !n.newline_before() && !is_reserved_word(n.kind);
    }
    case TokenKind::Namespace: {
      Token n = peek();
      return is_identifier_name(n.kind) && !n.newline_before();
    }
    case TokenKind::Module: {
      Token n = peek();
      return (is_identifier_name(n.kind) || n.kind == TokenKind::String) && !n.newline_before();
    }
    case TokenKind::Abstract: {
      Token n = peek();
      return n.kind == TokenKind::Class && !n.newline_before();
    }
    case TokenKind::Declare: {
      Token n = peek();
      if (n.newline_before()) return false;
      switch (n.kind) {
        case TokenKind::Var:
        case TokenKind::Let:
        case TokenKind::Const:
        case TokenKind::Function:
        case TokenKind::Class:
        case TokenKind::Enum:
        case TokenKind::Abstract:
        case TokenKind::Async:
        case TokenKind::Using:
          return true;
        case TokenKind::Type:
        case TokenKind::Interface:
        case TokenKind::Namespace:
        case TokenKind::Module:
        case TokenKind::Global:
          return true;
        // Anything else, as in `declare = 1` or `declare(x)`, means that `declare` is a plain name
        // here.
        default:
          return false;
      }
    }
    case TokenKind::Global: {
      Token n = peek();
      // A bare `global { }` counts only while kAmbient is set, for example inside the body of a
      // `declare module`.
      return n.kind == TokenKind::LBrace && !n.newline_before() && has(kAmbient);
    }
    default:
      return false;
  }
}

// Takes the start offset before any keyword is consumed, so the node covers the keyword. `type`
// and `interface` are consumed here; the other branches leave their keyword for the callee, which
// reads or consumes it itself.
Node* Parser::parse_ts_declaration_statement(bool declare_context) {
  SourceOffset s = start();
  switch (kind()) {
    case TokenKind::Type:
      next();
      return parse_type_alias(s, declare_context);
    case TokenKind::Interface:
      next();
      return parse_interface(s, declare_context);
    case TokenKind::Namespace:
    case TokenKind::Module:
    case TokenKind::Global:
      return parse_module_declaration(s, declare_context);
    case TokenKind::Abstract:
      return parse_abstract_class(s, {});
    case TokenKind::Declare:
      return parse_declare(s);
    default:
      unexpected();
      return nullptr;
  }
}

Node* Parser::parse_type_alias(SourceOffset s, bool declare) {
  auto* alias = make<TSTypeAliasDeclaration>(NodeKind::TSTypeAliasDeclaration, s);
  alias->declare = declare;
  alias->id = parse_binding_identifier();
  alias->type_parameters = parse_type_parameters_opt();
  expect(TokenKind::Eq);
  // `intrinsic` is handled here only if the alias ends right after it. In `type T = intrinsic | X`
  // the peek finds `|`, and the text goes through parse_type instead.
  if (at(TokenKind::Identifier) && tok().value == "intrinsic" && !failed()) {
    Token n = peek();
    if (n.kind == TokenKind::Semicolon || n.kind == TokenKind::RBrace || n.kind == TokenKind::EndOfFile ||
        n.newline_before()) {
      auto* t = make<TSKeywordType>(NodeKind::TSKeywordType, start());
      t->keyword = TSKeyword::Intrinsic;
      next();
      alias->type_annotation = finish(t);
      consume_semicolon();
      return finish(alias);
    }
  }
  alias->type_annotation = parse_type();
  consume_semicolon();
  return finish(alias);
}

// Demands at least one entry: for `extends {` parse_entity_name meets the brace and reports it.
// scratch_ is a stack shared with nested lists, so each list notes its base first and gathers only
// what lies above it.
NodeList<TSHeritage> Parser::parse_heritage_list(NodeKind kind) {
  std::size_t base = scratch_.size();
  do {
    auto* h = make<TSHeritage>(kind, start());
    h->expression = parse_entity_name(false);
    if (!failed() && at(TokenKind::Less)) h->type_arguments = parse_type_arguments();
    scratch_.push_back(finish(h));
  } while (eat(TokenKind::Comma) && !failed());
  return list_from<TSHeritage>(base);
}

Node* Parser::parse_interface(SourceOffset s, bool declare) {
  auto* node = make<TSInterfaceDeclaration>(NodeKind::TSInterfaceDeclaration, s);
  node->declare = declare;
  node->id = parse_binding_identifier();
  node->type_parameters = parse_type_parameters_opt();
  if (eat(TokenKind::Extends)) node->extends = parse_heritage_list(NodeKind::TSInterfaceHeritage);
  auto* body = make<TSInterfaceBody>(NodeKind::TSInterfaceBody, start());
  expect(TokenKind::LBrace);
  parse_signature_members(body->body);
  expect(TokenKind::RBrace);
  node->body = finish(body);
  return finish(node);
}

// The current token must be `enum`; a `const` or `declare` before it was consumed by the caller
// and arrives as a flag.
Node* Parser::parse_enum(SourceOffset s, bool is_const, bool declare) {
  auto* node = make<TSEnumDeclaration>(NodeKind::TSEnumDeclaration, s);
  node->is_const = is_const;
  node->declare = declare;
  expect(TokenKind::Enum);
  node->id = parse_binding_identifier();
  expect(TokenKind::LBrace);
  std::size_t base = scratch_.size();
  while (!at(TokenKind::RBrace) && !failed()) {
    auto* member = make<TSEnumMember>(NodeKind::TSEnumMember, start());
    if (at(TokenKind::String)) {
      member->id = parse_string_literal();
    } else if (at(TokenKind::NoSubstitutionTemplate)) {
      member->id = parse_template_literal(false);
    } else if (at(TokenKind::Number) || at(TokenKind::LBracket)) {
      error(start(), "An enum member cannot have a numeric or computed name");
      break;
    } else {
      member->id = parse_identifier_name();
    }
    if (eat(TokenKind::Eq)) member->initializer = parse_assignment_with_in(true);
    scratch_.push_back(finish(member));
    // A trailing comma is accepted, since the loop test then sees `}`. With no comma the loop ends
    // and the expect below demands the brace.
    if (!eat(TokenKind::Comma)) break;
  }
  node->members = list_from<TSEnumMember>(base);
  expect(TokenKind::RBrace);
  return finish(node);
}

Node* Parser::parse_namespace_body(bool declare) {
  auto* block = make<TSModuleBlock>(NodeKind::TSModuleBlock, start());
  expect(TokenKind::LBrace);
  FunctionScope scope(*this);
  // Of the enclosing flags only strict, module and ambient survive, so a namespace nested in a
  // `declare` one stays ambient even when its own declare is false. The scope object is created
  // before context_ is overwritten; keep that order.
  context_ = (context_ & (kStrict | kModule | kAmbient)) |
             (declare ? static_cast<std::uint32_t>(kAmbient) : 0u) | kInNamespace;
  if (!enter()) return block;
  parse_directives_and_statements(nullptr, block->body, TokenKind::RBrace);
  leave();
  expect(TokenKind::RBrace);
  return finish(block);
}

// Starts on the keyword itself, because the keyword decides the module kind and, for `global`,
// also serves as the id.
Node* Parser::parse_module_declaration(SourceOffset s, bool declare) {
  if (at(TokenKind::Global)) {
    auto* node = make<TSModuleDeclaration>(NodeKind::TSModuleDeclaration, s);
    node->declare = declare;
    node->module_kind = TSModuleKind::Global;
    node->id = parse_identifier_name();
    node->body = parse_namespace_body(declare);
    return finish(node);
  }
  TSModuleKind kind = at(TokenKind::Module) ? TSModuleKind::Module : TSModuleKind::Namespace;
  next();
  if (at(TokenKind::String)) {
    auto* node = make<TSModuleDeclaration>(NodeKind::TSModuleDeclaration, s);
    node->declare = declare;
    node->module_kind = kind;
    node->id = parse_string_literal();
    // The body is optional after a quoted name: `declare module "x";` ends at the semicolon and
    // leaves body unset.
    if (at(TokenKind::LBrace)) {
      node->body = parse_namespace_body(declare);
    } else {
      consume_semicolon();
    }
    return finish(node);
  }
  return parse_namespace_rest(s, kind, declare);
}

// `A.B.C { }` after the keyword: each dotted part is a declaration nested in the previous one.
Node* Parser::parse_namespace_rest(SourceOffset s, TSModuleKind kind, bool declare) {
  auto* node = make<TSModuleDeclaration>(NodeKind::TSModuleDeclaration, s);
  node->declare = declare;
  node->module_kind = kind;
  node->id = parse_binding_identifier();
  // For `A.B { }` the node for A gets the node for B as its body, and B gets the block. Inner
  // nodes start at their own name but share the kind and declare flag.
  if (eat(TokenKind::Dot)) {
    if (!enter()) return node;
    node->body = parse_namespace_rest(start(), kind, declare);
    leave();
  } else {
    node->body = parse_namespace_body(declare);
  }
  return finish(node);
}

// Sets kAmbient while the declaration is parsed and passes on the offset of `declare`, so the
// resulting node starts there. Each branch leaves through the end of the switch, which is what
// puts the flags back; an early return would leave later statements ambient.
Node* Parser::parse_declare(SourceOffset s) {
  next();  // declare
  std::uint32_t saved = context_;
  context_ |= kAmbient;
  Node* result = nullptr;
  SourceOffset ds = s;
  switch (kind()) {
    case TokenKind::Var:
    case TokenKind::Let:
    case TokenKind::Const: {
      // Tested before the variable kinds, or `declare const enum E` would be read as a variable
      // named by a keyword. Only `const` is consumed, as parse_enum expects `enum` itself.
      if (at(TokenKind::Const) && peek_kind() == TokenKind::Enum) {
        next();
        result = parse_enum(ds, true, true);
        break;
      }
      VariableKind vk = at(TokenKind::Var)   ? VariableKind::Var
                        : at(TokenKind::Let) ? VariableKind::Let
                                             : VariableKind::Const;
      next();
      result = parse_variable_statement(vk, ds, true);
      break;
    }
    case TokenKind::Using: {
      next();
      result = parse_variable_statement(VariableKind::Using, ds, true);
      break;
    }
    case TokenKind::Function: {
      Function* fn = parse_function(ds, false, true, false);
      fn->declare = true;
      result = fn;
      break;
    }
    case TokenKind::Async: {
      next();
      Function* fn = parse_function(ds, true, true, false);
      fn->declare = true;
      result = fn;
      break;
    }
    // Of the last two arguments the first marks an abstract class and the second a declared one;
    // compare the next case and parse_abstract_class.
    case TokenKind::Class:
      result = parse_class(ds, true, false, {}, false, true);
      break;
    case TokenKind::Abstract:
      next();
      result = parse_class(ds, true, false, {}, true, true);
      break;
    case TokenKind::Enum:
      result = parse_enum(ds, false, true);
      break;
    case TokenKind::Type:
      next();
      result = parse_type_alias(ds, true);
      break;
    case TokenKind::Interface:
      next();
      result = parse_interface(ds, true);
      break;
    case TokenKind::Namespace:
    case TokenKind::Module:
    case TokenKind::Global:
      result = parse_module_declaration(ds, true);
      break;
    default:
      unexpected();
  }
  context_ = saved;
  return result;
}

Node* Parser::parse_import_equals(SourceOffset s, bool is_export, ImportExportKind kind,
                                  BindingIdentifier* id) {
  auto* node = make<TSImportEqualsDeclaration>(NodeKind::TSImportEqualsDeclaration, s);
  node->is_export = is_export;
  node->import_kind = kind;
  node->id = id;
  expect(TokenKind::Eq);
  // `require` is special only before `(`. In `import a = require.b` it is the first part of an
  // entity name.
  if (at(TokenKind::Require) && peek_kind() == TokenKind::LParen) {
    auto* ref = make<TSExternalModuleReference>(NodeKind::TSExternalModuleReference, start());
    next();
    expect(TokenKind::LParen);
    ref->expression = parse_string_literal();
    expect(TokenKind::RParen);
    node->module_reference = finish(ref);
  } else {
    node->module_reference = parse_entity_name(false);
  }
  consume_semicolon();
  return finish(node);
}

Node* Parser::parse_abstract_class(SourceOffset s, NodeList<Decorator> decorators) {
  next();  // abstract
  return parse_class(s, true, false, decorators, true, false);
}

}  // namespace vantle::js
