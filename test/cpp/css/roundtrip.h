#pragma once
// Test helpers for the property that token texts read back as the same tokens.

#include <string>
#include <string_view>

#include "lib/css/serialize.h"
#include "test/cpp/css/token_dump.h"

namespace vantle::css::testing {

// Writes every token back; a block's closer after its contents, also when the input ended before it.
inline void rewrite_block(Tokenizer& tokenizer, std::string& out) {
  for (Token token = tokenizer.next(); token.kind != TokenKind::EndOfInput; token = tokenizer.next()) {
    serialize_token(token, out);
    if (!token.opens_block()) continue;
    tokenizer.enter_block();
    rewrite_block(tokenizer, out);
    tokenizer.leave_block();
    Token closer;
    closer.kind = closer_of(token.kind);
    serialize_token(closer, out);
  }
}

inline std::string rewrite(std::string_view source) {
  Tokenizer tokenizer(source);
  std::string out;
  rewrite_block(tokenizer, out);
  return out;
}

// The tokens of `source`; numeric tokens are shown by their written text, since the number form keeps
// six significant digits by design, and bad URLs by their kind (their raw text is copied as read).
inline std::string tokens_of(std::string_view source) {
  Tokenizer tokenizer(source);
  std::string out;
  while (true) {
    const Token token = tokenizer.next();
    if (token.kind == TokenKind::EndOfInput) {
      if (tokenizer.depth() == 0) return out;
      tokenizer.leave_block();
      out += " end";
      continue;
    }
    out += ' ';
    if (token.kind == TokenKind::Number || token.kind == TokenKind::Percentage ||
        token.kind == TokenKind::Dimension) {
      out += "numeric<";
      serialize_token(token, out);
      out += '>';
    } else if (token.kind == TokenKind::BadUrl) {
      out += "badurl";
    } else {
      out += describe(token);
    }
    if (token.opens_block()) tokenizer.enter_block();
  }
}

// Token texts are written one after the other with nothing between them, so two tokens that the source
// kept apart only through the way it spelled them can glue together: the number form writes ".5" as
// "0.5", so "a.5" reads back as "a0" and ".5" (also after a number, "." and "#"); and "\--" is written "--",
// so "\-->" reads back as "-->". A bad URL cut off by the end of the input after a backslash gets its
// ")" escaped. Texts with these are left out.
inline bool is_known_lossy(std::string_view source) {
  Tokenizer tokenizer(source);
  Token previous;
  while (true) {
    const Token token = tokenizer.next();
    if (token.kind == TokenKind::EndOfInput) {
      if (tokenizer.depth() == 0) return false;
      tokenizer.leave_block();
      previous = Token{};
      continue;
    }
    const bool name_before = previous.kind == TokenKind::Ident || previous.kind == TokenKind::Hash ||
                             previous.kind == TokenKind::Dimension || previous.kind == TokenKind::AtKeyword ||
                             previous.kind == TokenKind::Number || previous.is_delim('.') ||
                             previous.is_delim('#');
    const bool numeric = token.kind == TokenKind::Number || token.kind == TokenKind::Percentage ||
                         token.kind == TokenKind::Dimension;
    if (name_before && numeric && source[token.start] == '.') return true;
    if (previous.kind == TokenKind::Ident && previous.value == "--" && token.is_delim('>')) return true;
    if (token.kind == TokenKind::BadUrl && token.end == source.size() && source.back() == '\\') return true;
    previous = token;
    if (token.opens_block()) {
      tokenizer.enter_block();
      previous = Token{};
    }
  }
}

}  // namespace vantle::css::testing
