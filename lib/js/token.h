#pragma once
// Tokens of the lexer. Keywords (reserved and contextual) have kinds of their own so that the parser
// compares kinds; every keyword kind is also an identifier name.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "lib/js/ast.h"

namespace vantle::js {

// Keywords are listed in groups: reserved words, then words reserved in strict mode, then contextual
// words (valid identifiers that act as keywords in some places).
// clang-format off
#define VANTLE_JS_RESERVED_WORDS(X) \
  X(Break, "break") \
  X(Case, "case") \
  X(Catch, "catch") \
  X(Class, "class") \
  X(Const, "const") \
  X(Continue, "continue") \
  X(Debugger, "debugger") \
  X(Default, "default") \
  X(Delete, "delete") \
  X(Do, "do") \
  X(Else, "else") \
  X(Enum, "enum") \
  X(Export, "export") \
  X(Extends, "extends") \
  X(False, "false") \
  X(Finally, "finally") \
  X(For, "for") \
  X(Function, "function") \
  X(If, "if") \
  X(Import, "import") \
  X(In, "in") \
  X(Instanceof, "instanceof") \
  X(New, "new") \
  X(Null, "null") \
  X(Return, "return") \
  X(Super, "super") \
  X(Switch, "switch") \
  X(This, "this") \
  X(Throw, "throw") \
  X(True, "true") \
  X(Try, "try") \
  X(Typeof, "typeof") \
  X(Var, "var") \
  X(Void, "void") \
  X(While, "while") \
  X(With, "with")
#define VANTLE_JS_STRICT_RESERVED_WORDS(X) \
  X(Implements, "implements") \
  X(Interface, "interface") \
  X(Let, "let") \
  X(Package, "package") \
  X(Private, "private") \
  X(Protected, "protected") \
  X(Public, "public") \
  X(Static, "static") \
  X(Yield, "yield")
#define VANTLE_JS_CONTEXTUAL_WORDS(X) \
  X(Await, "await") \
  X(Abstract, "abstract") \
  X(Accessor, "accessor") \
  X(As, "as") \
  X(Asserts, "asserts") \
  X(Assert, "assert") \
  X(Async, "async") \
  X(Constructor, "constructor") \
  X(Declare, "declare") \
  X(Defer, "defer") \
  X(From, "from") \
  X(Get, "get") \
  X(Global, "global") \
  X(Infer, "infer") \
  X(Is, "is") \
  X(Keyof, "keyof") \
  X(Meta, "meta") \
  X(Module, "module") \
  X(Namespace, "namespace") \
  X(Of, "of") \
  X(Out, "out") \
  X(Override, "override") \
  X(Readonly, "readonly") \
  X(Require, "require") \
  X(Satisfies, "satisfies") \
  X(Set, "set") \
  X(Source, "source") \
  X(Target, "target") \
  X(Type, "type") \
  X(Unique, "unique") \
  X(Using, "using")
// clang-format on

enum class TokenKind : std::uint8_t {
  EndOfFile,
  // Literals and names
  Identifier,
  PrivateIdentifier,  // `#name`
  String,
  Number,
  BigInt,
  RegExp,
  NoSubstitutionTemplate,
  TemplateHead,
  TemplateMiddle,
  TemplateTail,
  JSXText,
  // Punctuators
  LBrace,
  RBrace,
  LParen,
  RParen,
  LBracket,
  RBracket,
  Dot,
  Ellipsis,
  Semicolon,
  Comma,
  Less,
  Greater,  // always alone; the parser re-scans `>>`, `>=` etc. where an operator can stand
  LessEqual,
  GreaterEqual,
  Equal2,
  NotEqual,
  Equal3,
  NotEqual2,
  Plus,
  Minus,
  Star,
  Slash,
  Percent,
  Star2,
  Plus2,
  Minus2,
  ShiftLeft,
  ShiftRight,
  ShiftRight3,
  Amp,
  Pipe,
  Caret,
  Bang,
  Tilde,
  Amp2,
  Pipe2,
  Question,
  Question2,
  QuestionDot,
  Colon,
  Eq,
  PlusEq,
  MinusEq,
  StarEq,
  SlashEq,
  PercentEq,
  Star2Eq,
  ShiftLeftEq,
  ShiftRightEq,
  ShiftRight3Eq,
  AmpEq,
  PipeEq,
  CaretEq,
  Amp2Eq,
  Pipe2Eq,
  Question2Eq,
  Arrow,
  At,
// Keywords
#define VANTLE_JS_KEYWORD_KIND(kind, text) kind,
  VANTLE_JS_RESERVED_WORDS(VANTLE_JS_KEYWORD_KIND) VANTLE_JS_STRICT_RESERVED_WORDS(VANTLE_JS_KEYWORD_KIND)
      VANTLE_JS_CONTEXTUAL_WORDS(VANTLE_JS_KEYWORD_KIND)
#undef VANTLE_JS_KEYWORD_KIND
};

inline constexpr TokenKind kFirstKeyword = TokenKind::Break;
inline constexpr TokenKind kFirstStrictReserved = TokenKind::Implements;
inline constexpr TokenKind kFirstContextual = TokenKind::Await;

inline bool is_keyword(TokenKind k) {
  return k >= kFirstKeyword;
}
// Words that can never be identifiers.
inline bool is_reserved_word(TokenKind k) {
  return k >= kFirstKeyword && k < kFirstStrictReserved;
}
// Words that can't be identifiers in strict mode code.
inline bool is_strict_reserved_word(TokenKind k) {
  return k >= kFirstStrictReserved && k < kFirstContextual;
}
inline bool is_contextual_word(TokenKind k) {
  return k >= kFirstContextual;
}
// Any IdentifierName: identifiers and every keyword.
inline bool is_identifier_name(TokenKind k) {
  return k == TokenKind::Identifier || is_keyword(k);
}

// A set of token kinds, tested with one table look-up.
class TokenSet {
 public:
  constexpr TokenSet(std::initializer_list<TokenKind> kinds) {
    for (TokenKind k : kinds) in_[static_cast<std::uint8_t>(k)] = true;
  }
  bool contains(TokenKind k) const { return in_[static_cast<std::uint8_t>(k)]; }

 private:
  std::array<bool, 256> in_{};
};

// The text of a punctuator or keyword kind ("=>", "typeof"); empty for the other kinds.
std::string_view token_text(TokenKind kind);

enum TokenFlags : std::uint8_t {
  kNewlineBefore = 1,   // a line terminator stands between the previous token and this one
  kEscaped = 2,         // an identifier written with \u escapes (never acts as a keyword)
  kEscapedKeyword = 4,  // an escaped identifier whose value is a reserved word
  kLegacyOctal = 8,     // a number like 017 or 08, or a string with \0N, \1-\7 or \8, \9 escapes
  kInvalidEscape = 16,  // a template with an invalid escape (no cooked value)
};

struct Token {
  TokenKind kind = TokenKind::EndOfFile;
  std::uint8_t flags = 0;
  SourceOffset start = 0;
  SourceOffset end = 0;
  // Identifiers: the name (escapes decoded). Strings and templates: the cooked value. Regexps: pattern.
  std::string_view value;
  union {
    // Templates: the raw text (line terminators normalised). Regexps: the flags.
    std::string_view raw{};
    double number;  // numbers only
  };

  bool newline_before() const { return flags & kNewlineBefore; }
  bool escaped() const { return flags & kEscaped; }
};

}  // namespace vantle::js
