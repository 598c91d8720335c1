#pragma once
// Reading position in one sequence of component values (a prelude, a block's contents, a function's
// arguments). `end_offset` is where the sequence ends in the source: errors at its end point there.

#include <cstddef>
#include <span>

#include "lib/css/ast.h"
#include "lib/css/parse_error.h"

namespace vantle::css {

class TokenCursor {
 public:
  TokenCursor(std::span<const Value> tokens, uint32_t end_offset)
      : tokens_(tokens), end_offset_(end_offset) {}
  // The contents of a block or function.
  explicit TokenCursor(const Value& block) : tokens_(block.children), end_offset_(block.end_offset) {}

  bool at_end() const { return pos_ >= tokens_.size(); }
  const Value& peek() const { return tokens_[pos_]; }
  const Value* peek_at(std::size_t ahead) const {
    return pos_ + ahead < tokens_.size() ? &tokens_[pos_ + ahead] : nullptr;
  }
  const Value& next() { return tokens_[pos_++]; }
  bool is(ValueKind kind) const { return !at_end() && tokens_[pos_].kind == kind; }
  bool is_delim(char c) const { return is(ValueKind::Delim) && tokens_[pos_].text[0] == c; }

  // Skips white space; true when there was some.
  bool skip_whitespace() {
    std::size_t start = pos_;
    while (is(ValueKind::Whitespace)) ++pos_;
    return pos_ != start;
  }

  // Where the next token starts, or the sequence's end.
  uint32_t offset() const { return at_end() ? end_offset_ : tokens_[pos_].offset; }
  uint32_t end_offset() const { return end_offset_; }
  std::size_t position() const { return pos_; }
  void set_position(std::size_t pos) { pos_ = pos; }
  std::span<const Value> rest() const { return tokens_.subspan(pos_); }

  // Fails at the next token: "Unexpected end of input" at the end, else "Unexpected token ...".
  [[noreturn]] void fail_unexpected() const {
    if (at_end()) fail("Unexpected end of input", end_offset_);
    fail("Unexpected token " + describe_token(peek()), peek().offset);
  }

 private:
  std::span<const Value> tokens_;
  uint32_t end_offset_;
  std::size_t pos_ = 0;
};

}  // namespace vantle::css
