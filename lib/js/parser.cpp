/*
 * Turns source text into a syntax tree and holds the token, error and name helpers that the
 * grammar methods build on. parse() makes one Parser per call. Its run() checks size and encoding,
 * loads the first token, parses the statements, then settles export names. Grammar methods read
 * the current token, advance with next() and stamp node ends from prev_end_. Errors are recorded
 * rather than thrown, so methods keep returning nodes and the final result is replaced by an empty
 * program if failed() holds.
 */
#include "lib/js/parser.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/js/parser_impl.h"
#include "lib/util/thread_spare.h"

namespace vantle::js {
namespace {

// Invalid UTF-8 is rejected before parsing; returns the offset of the first bad byte, or npos.
std::size_t find_invalid_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  std::size_t i = 0;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (i < n) {
    // Source text is mostly ASCII: test 64 bytes (SSE2) or 32, then 8, at a time.
#if defined(__SSE2__)
    if (i + 64 <= n) {
      const auto* block = reinterpret_cast<const __m128i*>(s + i);
      __m128i bits = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(block), _mm_loadu_si128(block + 1)),
                                  _mm_or_si128(_mm_loadu_si128(block + 2), _mm_loadu_si128(block + 3)));
      // The mask gathers the top bit of each byte of the four ORed vectors, so zero means all 64
      // bytes are ASCII.
      if (!_mm_movemask_epi8(bits)) {
        i += 64;
        continue;
      }
    }
#endif
    if (i + 32 <= n) {
      std::uint64_t chunk[4];
      std::memcpy(chunk, s + i, 32);
      if (!((chunk[0] | chunk[1] | chunk[2] | chunk[3]) & kHighBits)) {
        i += 32;
        continue;
      }
    }
    if (i + 8 <= n) {
      std::uint64_t chunk;
      std::memcpy(&chunk, s + i, 8);
      if (!(chunk & kHighBits)) {
        i += 8;
        continue;
      }
    }
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the length and the first bits, and each continuation byte adds six. E2
    // 82 AC starts at 2, becomes 0x82, then 0x20AC.
    std::size_t length;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      length = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, cp = c & 0x07;
    } else {
      // A stray continuation byte (80 to BF) or a lead byte from F8 up cannot start a character.
      return i;
    }
    // A sequence cut off by the end of the text is reported at its lead byte, before any read past
    // the end.
    if (i + length > n) return i;
    for (std::size_t k = 1; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Smallest code point allowed for each length, which rejects overlong forms: C0 AF decodes to
    // 0x2F, below 0x80. The next test also rejects surrogates and values above 0x10FFFF.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += length;
  }
  return std::string_view::npos;
}

}  // namespace

Parser::Parser(std::string_view source, SourceType type, util::Arena& arena)
    : source_(source),
      type_(type),
      arena_(arena),
      lexer_(source, arena, diagnostics_, !type.module && !type.typescript && !type.jsx),
      scratch_(util::take_thread_spare<Parser, std::vector<Node*>>()),
      name_scratch_(util::take_thread_spare<Parser, decltype(name_scratch_)>()),
      track_names_(!type.typescript),
      open_type_arguments_(util::take_thread_spare<Parser, std::vector<SourceOffset>>()) {
  // Top-level names need a scope before the first declaration, and the program counts as a
  // function scope.
  if (track_names_) names_.push(ScopeKind::Function);
  context_ |= kTopLevel;
  if (type.module) context_ |= kStrict | kModule | kTopLevelAwait | kAwait;
  if (type.declaration_file) context_ |= kAmbient;
}

// Hands back the three vectors the constructor took, so a later parser on this thread can reuse
// their storage.
Parser::~Parser() {
  util::give_back_thread_spare<Parser>(std::move(scratch_));
  util::give_back_thread_spare<Parser>(std::move(name_scratch_));
  util::give_back_thread_spare<Parser>(std::move(open_type_arguments_));
}

ParseResult Parser::run() {
  Program* program = make<Program>(NodeKind::Program, 0);
  ParseResult result;
  result.program = program;
  // Offsets are 32-bit, so this test has to precede every narrowing cast below.
  if (source_.size() >= 0xFFFFFFFFu) {
    result.errors.push_back(ParseError{"Source is too large", 0});
    return result;
  }
  std::size_t bad = find_invalid_utf8(source_);
  if (bad != std::string_view::npos) {
    result.errors.push_back(ParseError{"Invalid UTF-8", static_cast<std::uint32_t>(bad)});
    return result;
  }
  // Loads the first token; the parse methods expect one to be current already.
  next();
  parse_directives_and_statements(&program->directives, program->body, TokenKind::EndOfFile);
  // Checked only after the whole body, since `export { a }; let a;` is valid. Once one name fails,
  // the rest are skipped.
  for (auto& [name, offset] : export_references_)
    if (!failed() && !names_.declared_at_top(name)) error(offset, "Export of a name that is not declared");
  if (failed()) {
    // A fresh node drops whatever was attached to the first program before the error.
    Program* empty = make<Program>(NodeKind::Program, 0);
    empty->end = static_cast<SourceOffset>(source_.size());
    result.program = empty;
    result.errors = std::move(diagnostics_.errors);
    return result;
  }
  program->hashbang = lexer_.hashbang();
  program->end = static_cast<SourceOffset>(source_.size());
  // The lexer dies with the parser, so the comment list is stored through the arena that holds the
  // tree.
  const auto& comments = lexer_.comments();
  program->comments.assign(arena_, comments.data(), static_cast<std::uint32_t>(comments.size()));
  return result;
}

ParseResult parse(std::string_view source, SourceType type, util::Arena& arena) {
  Parser parser(source, type, arena);
  return parser.run();
}

void Parser::expect_other(TokenKind k) {
  if (k == TokenKind::Greater && (kind() == TokenKind::ShiftRight || kind() == TokenKind::ShiftRight3))
    return;
  std::string message = "Expected '";
  message += token_text(k);
  message += "'";
  // The end of file has no text to quote, so it gets its own wording.
  if (kind() == TokenKind::EndOfFile) {
    message += " but found end of file";
  } else {
    message += " but found '";
    message += text(tok().start, tok().end);
    message += "'";
  }
  error(start(), message);
}

void Parser::expect_closing(TokenKind k) {
  expect(k);
}

// Only looks, consuming nothing, and is also true at a real semicolon. consume_semicolon() applies
// the same conditions, so the two must change together.
bool Parser::can_insert_semicolon() const {
  return kind() == TokenKind::Semicolon || kind() == TokenKind::RBrace || kind() == TokenKind::EndOfFile ||
         tok().newline_before();
}

void Parser::consume_semicolon() {
  if (eat(TokenKind::Semicolon)) return;
  // The semicolon is implied and the current token stays for the next statement: `a` and `b` on
  // separate lines pass, while `a b` on one line is an error.
  if (kind() == TokenKind::RBrace || kind() == TokenKind::EndOfFile || tok().newline_before()) return;
  unexpected();
}

// Not always final: try_parse() clears the fatal flag, trims the error list and restores the lexer
// when a speculative attempt fails.
void Parser::error(SourceOffset offset, std::string_view message) {
  diagnostics_.report(offset, message);
  lexer_.stop();
}

void Parser::unexpected() {
  // Keeps the first error, since later mismatches are usually only its consequences.
  if (failed()) return;
  if (kind() == TokenKind::EndOfFile) return error(start(), "Unexpected end of file");
  std::string message = "Unexpected token '";
  message += text(tok().start, tok().end);
  message += "'";
  error(start(), message);
}

// Returns false so that enter() can pass the result straight on. depth_ has already been raised by
// then, and level 1025 is the first to fail.
bool Parser::too_deep() {
  error(start(), "Nesting is too deep");
  return false;
}

// Undoes an attempt from its checkpoint. Depth, labels and declared names are not saved there, so
// an attempt must leave those balanced itself. Nodes it made stay in the arena.
void Parser::rewind(const Checkpoint& c) {
  lexer_.restore(c.lexer);
  prev_end_ = c.prev_end;
  context_ = c.context;
  scratch_.resize(c.scratch_size);
  pending_cover_ = c.pending_cover;
}

// ---------------------------------------------------------------------------------------------------------
// Declared names

void Parser::declare(std::string_view name, SourceOffset at, DeclarationKind kind) {
  // Does nothing for TypeScript, where names_ has no scope pushed, or once parsing has failed.
  if (!track_names_ || failed()) return;
  if (!names_.declare(name, kind)) {
    std::string message = "Identifier '";
    message += name;
    message += "' has already been declared";
    error(at, message);
  }
}

void Parser::declare_pattern(Node* pattern, DeclarationKind kind) {
  if (!track_names_ || !pattern) return;
  // A plain name is by far the commonest pattern and skips the scratch list.
  if (pattern->kind == NodeKind::BindingIdentifier) {
    return declare(pattern->as<BindingIdentifier>()->name, pattern->start, kind);
  }
  // name_scratch_ is used as a stack: names from base on belong to this call and are removed at
  // the end. For `{ a, b: [c] }` they are a and c.
  std::size_t base = name_scratch_.size();
  declare_pattern_names(pattern, name_scratch_);
  for (std::size_t i = base; i < name_scratch_.size(); ++i)
    declare(name_scratch_[i].first, name_scratch_[i].second, kind);
  name_scratch_.resize(base);
}

void Parser::declare_function_name(Function* fn) {
  if (!track_names_ || !fn->id) return;
  // Reads the scope and context around the function, so it has to run while the function's own
  // FunctionScope is not active.
  DeclarationKind kind;
  if (names_.innermost_kind() == ScopeKind::Function) {
    // Functions at a module's top level conflict like `let`. In scripts and function bodies they
    // may be repeated, as `var` may.
    kind = has(kModule) && has(kTopLevel) ? DeclarationKind::Lexical : DeclarationKind::TopLevelFunction;
  } else {
    // Sloppy mode lets plain functions repeat within a block; strict code, async functions and
    // generators do not get that allowance.
    kind = has(kStrict) || fn->async || fn->generator ? DeclarationKind::Lexical
                                                      : DeclarationKind::SloppyBlockFunction;
  }
  declare(fn->id->name, fn->id->start, kind);
}

void Parser::add_export_name(std::string_view name, SourceOffset at) {
  if (!track_names_ || failed()) return;
  // insert() reports false in `second` when the name is already in the set.
  if (!exported_names_.insert(name).second) error(at, "Duplicate export name");
}

void Parser::add_exported_declaration(Node* declaration) {
  if (!track_names_ || !declaration || failed()) return;
  switch (declaration->kind) {
    case NodeKind::VariableDeclaration:
      // One declaration can export many names: `export const { a, b: [c] } = x, d = 1` adds a, c
      // and d.
      for (auto* d : declaration->as<VariableDeclaration>()->declarations) {
        std::vector<std::pair<std::string_view, SourceOffset>> names;
        declare_pattern_names(d->id, names);
        for (auto& [name, offset] : names) add_export_name(name, offset);
      }
      return;
    case NodeKind::FunctionDeclaration:
      // A function without a name, as in a default export, adds nothing here.
      if (auto* id = declaration->as<Function>()->id) add_export_name(id->name, id->start);
      return;
    case NodeKind::ClassDeclaration:
      if (auto* id = declaration->as<Class>()->id) add_export_name(id->name, id->start);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Names

void Parser::check_reserved_identifier(const Token& t) {
  if (t.flags & kEscapedKeyword) {
    // An escaped word is an identifier unless the word is reserved here.
    std::string_view name = t.value;
    bool reserved = false;
    if (name == "await") {
      reserved = has(kAwait) || has(kModule) || has(kStaticBlock);
    } else if (name == "yield") {
      reserved = has(kYield) || has(kStrict);
    } else if (name == "let" || name == "static" || name == "implements" || name == "interface" ||
               name == "package" || name == "private" || name == "protected" || name == "public") {
      reserved = has(kStrict);
    } else {
      // Any other flagged word is refused whatever the context.
      reserved = true;
    }
    if (reserved) error(t.start, "Keywords cannot contain escape characters");
  }
  // at_identifier() turns `await` away only under kAwait or kStaticBlock, so a module function
  // that is not async reaches this test.
  if (t.kind == TokenKind::Await && has(kModule)) error(t.start, "'await' is reserved in modules");
  if (t.kind == TokenKind::Await && has(kInClassFieldInit) && !type_.typescript)
    error(t.start, "'await' is not allowed in class field initialisers");
}

IdentifierReference* Parser::parse_identifier_reference() {
  // On a mismatch the result is a nameless node rather than null, so callers can use it without a
  // check.
  if (!at_identifier()) {
    unexpected();
    return make<IdentifierReference>(NodeKind::IdentifierReference, start());
  }
  const Token& t = tok();
  check_identifier(t);
  // A function nested in the initialiser has its own `arguments`, which is why kInFunction lifts
  // the ban.
  if (t.value == "arguments" && has(kInClassFieldInit) && !has(kInFunction))
    error(t.start, "'arguments' is not allowed in class field initialisers");
  auto* id = make<IdentifierReference>(NodeKind::IdentifierReference, t.start);
  // Read before next(), because t refers to the lexer's current token.
  id->name = t.value;
  next();
  // finish() takes the end from prev_end_, which next() has just set to the end of this name.
  return finish(id);
}

void Parser::check_binding_name(std::string_view name, SourceOffset offset) {
  // Ambient code is exempt, since its declarations create no bindings at run time.
  if (has(kStrict) && !has(kAmbient) && (name == "eval" || name == "arguments"))
    error(offset, "Binding 'eval' or 'arguments' in strict mode");
}

BindingIdentifier* Parser::parse_binding_identifier() {
  if (!at_identifier()) {
    unexpected();
    return make<BindingIdentifier>(NodeKind::BindingIdentifier, start());
  }
  const Token& t = tok();
  check_identifier(t);
  check_binding_name(t.value, t.start);
  auto* id = make<BindingIdentifier>(NodeKind::BindingIdentifier, t.start);
  id->name = t.value;
  next();
  return finish(id);
}

IdentifierName* Parser::parse_identifier_name() {
  // Reserved words are fine here, as in `a.if`, so check_identifier() is not called.
  if (!is_identifier_name(kind())) {
    unexpected();
    return make<IdentifierName>(NodeKind::IdentifierName, start());
  }
  auto* id = make<IdentifierName>(NodeKind::IdentifierName, start());
  id->name = tok().value;
  next();
  return finish(id);
}

// Does not test the token kind, so the caller must already be at a private name.
PrivateIdentifier* Parser::parse_private_identifier() {
  auto* p = make<PrivateIdentifier>(NodeKind::PrivateIdentifier, start());
  p->name = tok().value;
  next();
  return finish(p);
}

Node* Parser::parse_member_property() {
  if (at(TokenKind::PrivateIdentifier)) return parse_private_identifier();
  return parse_identifier_name();
}

StringLiteral* Parser::parse_string_literal() {
  auto* s = make<StringLiteral>(NodeKind::StringLiteral, start());
  if (!at(TokenKind::String)) {
    unexpected();
    return s;
  }
  // The lexer only flags the escape; whether it is an error depends on the strictness known here.
  if ((tok().flags & kLegacyOctal) && has(kStrict))
    error(start(), "Octal escapes are not allowed in strict mode");
  // value has escapes resolved while raw is the source slice: `"\x41"` gives A and the text as
  // written.
  s->value = tok().value;
  s->raw = text(tok().start, tok().end);
  next();
  return finish(s);
}

}  // namespace vantle::js
