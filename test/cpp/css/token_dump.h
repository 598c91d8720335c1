/*
 * Turns a token sequence into one line of text that tests can compare. `describe_all` sets up a
 * tokenizer and hands it to `describe_block`, which calls itself for nested blocks and appends
 * everything to one shared string. Each token's text comes from `describe`, which is declared
 * ahead because `describe_block` calls it, while its own definition needs the formatting helpers
 * in `detail`.
 */
#pragma once
// Test helper: a compact description of tokens, for comparing token sequences as text.

#include <cstdio>
#include <string>
#include <string_view>

#include "lib/css/tokenizer.h"

namespace vantle::css::testing {

// One token: its kind and parts, as in `ident<a>`, `num<1.5 n +>`, `dim<10 i px>`, `hash<id:x>`.
inline std::string describe(const Token& token);

namespace detail {

// Nine significant digits tell any two floats apart, so rounding shows: `1E-2` prints as
// 0.00999999978. The `+` marks a written sign of either kind, which makes `-5` come out as `-5 i
// +`. A float in this form takes at most 15 characters, well inside the buffer.
inline std::string number_text(const Token& token, float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g %c%s", static_cast<double>(value), token.is_integer ? 'i' : 'n',
                token.has_sign ? " +" : "");
  return buffer;
}

inline std::string wrap(std::string_view name, std::string_view inner) {
  return std::string(name) + "<" + std::string(inner) + ">";
}

inline void describe_block(Tokenizer& tokenizer, bool with_comments, std::string& out) {
  // EndOfInput stands for the end of the current block as well as of the text, so the same loop
  // serves every depth.
  for (Token token = tokenizer.next(); token.kind != TokenKind::EndOfInput; token = tokenizer.next()) {
    if (token.kind == TokenKind::Comment && !with_comments) continue;
    // The test is on the shared string, so a nested block's first token is also set apart from its
    // opener.
    if (!out.empty()) out += ' ';
    out += describe(token);
    if (token.opens_block()) {
      // Entering must come before the recursive call, since `next()` would otherwise skip the
      // contents. A block that the text never closes still gets its `end`.
      tokenizer.enter_block();
      describe_block(tokenizer, with_comments, out);
      tokenizer.leave_block();
      out += " end";
    }
  }
}

}  // namespace detail

inline std::string describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::Ident:
      return detail::wrap("ident", token.value);
    case TokenKind::Function:
      return detail::wrap("func", token.value);
    case TokenKind::AtKeyword:
      return detail::wrap("at", token.value);
    case TokenKind::Hash:
      // `id:` marks a hash whose text is a valid identifier and `un:` any other, as in `#fff`
      // against `#1a`.
      return detail::wrap("hash", std::string(token.is_id ? "id:" : "un:") + std::string(token.value));
    case TokenKind::String:
      return detail::wrap("str", token.value);
    case TokenKind::BadString:
      return detail::wrap("badstr", token.value);
    case TokenKind::Url:
      return detail::wrap("url", token.value);
    case TokenKind::BadUrl:
      return detail::wrap("badurl", token.value);
    case TokenKind::Delim:
      return detail::wrap("delim", std::string(1, token.delim));
    case TokenKind::Number:
      return detail::wrap("num", detail::number_text(token, token.number));
    case TokenKind::Percentage:
      // Percentages are stored as fractions, so 50% is held as 0.5 and is scaled back to show 50.
      return detail::wrap("pct", detail::number_text(token, token.number * 100.0f));
    case TokenKind::Dimension:
      return detail::wrap("dim", detail::number_text(token, token.number) + " " + std::string(token.unit));
    case TokenKind::Whitespace:
      return detail::wrap("ws", token.value);
    case TokenKind::Comment:
      return detail::wrap("comment", token.value);
    case TokenKind::Colon:
      return ":";
    case TokenKind::Semicolon:
      return ";";
    case TokenKind::Comma:
      return ",";
    case TokenKind::IncludeMatch:
      return "~=";
    case TokenKind::DashMatch:
      return "|=";
    case TokenKind::PrefixMatch:
      return "^=";
    case TokenKind::SuffixMatch:
      return "$=";
    case TokenKind::SubstringMatch:
      return "*=";
    case TokenKind::Cdo:
      return "<!--";
    case TokenKind::Cdc:
      return "-->";
    case TokenKind::OpenParen:
      return "(";
    case TokenKind::CloseParen:
      return ")";
    case TokenKind::OpenSquare:
      return "[";
    case TokenKind::CloseSquare:
      return "]";
    case TokenKind::OpenCurly:
      return "{";
    case TokenKind::CloseCurly:
      return "}";
    case TokenKind::EndOfInput:
      return "eof";
  }
  // Reached just for a value outside the listed kinds. Leaving out a `default` lets compilers warn
  // when a new kind has no case.
  return "?";
}

// Every token of `source`, separated by single spaces; block contents are read as nested blocks and
// each block's end is shown as `end`.
inline std::string describe_all(std::string_view source, bool with_comments = true) {
  Tokenizer tokenizer(source);
  std::string out;
  detail::describe_block(tokenizer, with_comments, out);
  return out;
}

}  // namespace vantle::css::testing
