#pragma once
// Reads a style sheet's text into component values: tokens, with every block and function holding its
// contents. Comments are dropped, except the licence comments ("/*!") of the leading run of white
// space and comments, which are collected.

#include <string>
#include <string_view>
#include <vector>

#include "lib/css/ast.h"
#include "lib/css/tokenizer.h"

namespace vantle::css {

// Deeper blocks than this make the parse fail ("Overflowed the maximum nesting depth").
inline constexpr std::size_t kMaxNestingDepth = 256;

// Reads a style sheet one top-level rule at a time, so that only one rule's values are held at once.
class ComponentValueReader {
 public:
  explicit ComponentValueReader(std::string_view css) : tokenizer_(css) {
    scratch_.reserve(kMaxNestingDepth + 1);
  }

  // The licence comments of the leading run; call first.
  void read_license_comments(std::vector<std::string>& comments);

  // Appends all values of the text (for texts that hold a value, not rules).
  void read_all(ValueList& out) { read_block(out, 0, TokenKind::EndOfInput); }

  // Appends the values of the next top-level rule: up to its {} block, or up to its ";" when it starts
  // with an at-keyword, or to the end of the input. False when the input held nothing more.
  // Throws ParseFailure when blocks nest too deeply.
  bool read_rule(ValueList& out);

  // Takes back the storage of the {} blocks in `values` (a rule read by read_rule, which the parser is
  // done with), to hold the blocks read next: a style block's values are too many for the allocator's
  // fast path, and every rule has one.
  void recycle_blocks(ValueList& values);

 private:
  // The values up to the `closer` of the current block, or the end of the input; returns where that
  // end is.
  uint32_t read_block(ValueList& out, std::size_t depth, TokenKind closer);
  // Appends one value (a block with its contents); false for a comment or white space it folded.
  bool read_value(const Token& token, ValueList& out, std::size_t depth);

  Tokenizer tokenizer_;
  // Per block depth: the contents being read. Made as deep blocks are met (most texts are shallow); the
  // capacity is reserved once, so that the buffers never move while a shallower one is being filled.
  std::vector<ValueList> scratch_;
  std::vector<ValueList> spare_blocks_;  // emptied {} block storage, capacity kept
};

// All component values of `text`, the licence comments of its leading run collected; throws
// ParseFailure when blocks nest too deeply.
ValueList read_component_values(std::string_view text, std::vector<std::string>& license_comments);

}  // namespace vantle::css
