#pragma once
// Reads a style sheet's text into component values: tokens, with every block and function holding its
// contents. Comments are dropped, except the licence comments ("/*!") of the leading run of white
// space and comments, which are collected.

#include <string>
#include <string_view>
#include <vector>

#include "lib/css/ast.h"
#include "lib/css/tokenizer.h"
#include "lib/util/arena.h"

namespace vantle::css {

// Deeper blocks than this make the parse fail ("Overflowed the maximum nesting depth").
inline constexpr std::size_t kMaxNestingDepth = 256;

// What the buffer for a rule's {} block holds before it first grows: a typical style rule's tokens.
inline constexpr std::size_t kFirstRuleBlockCapacity = 64;

// Reads a style sheet one top-level rule at a time, so that only one rule's values are held at once.
// The contents of blocks and functions, and texts with resolved escapes, go into `arena`; the other
// texts view `css`.
class ComponentValueReader {
 public:
  ComponentValueReader(std::string_view css, util::Arena& arena) : tokenizer_(css, arena), arena_(arena) {}

  // The licence comments of the leading run; call first.
  void read_license_comments(std::vector<std::string>& comments);

  // Appends all values of the text (for texts that hold a value, not rules).
  void read_all(ValueList& out) { read_block(out, 0, TokenKind::EndOfInput); }

  // Appends the values of the next top-level rule: up to its {} block, or up to its ";" when it starts
  // with an at-keyword, or to the end of the input. False when the input held nothing more.
  // The contents of the rule's own {} block (not those of the blocks in it) stay in the reader and are
  // valid until the next call: the parser takes them apart before that. Throws ParseFailure when blocks
  // nest too deeply.
  bool read_rule(ValueList& out);

 private:
  // The values up to the `closer` of the current block, or the end of the input; returns where that
  // end is.
  uint32_t read_block(ValueList& out, std::size_t depth, TokenKind closer);
  // Appends one value (a block with its contents); false for a comment or white space it folded.
  bool read_value(const Token& token, ValueList& out, std::size_t depth);
  // Reads the contents of the block `opener` starts into `block`.
  void read_contents(const Token& opener, Value& block, std::size_t depth);

  Tokenizer tokenizer_;
  util::Arena& arena_;
  // Per block depth: the contents being read. Made as deep blocks are met (most texts are shallow); the
  // capacity is reserved at the first block, so that the buffers never move while a shallower one is
  // being filled (and values without blocks, which the lowering reads often, cost no allocation).
  std::vector<ValueList> scratch_;
  ValueList rule_block_;  // the contents of the last rule's {} block
};

// All component values of `text` (which must live as long as `arena`), the licence comments of its
// leading run collected; throws ParseFailure when blocks nest too deeply.
ValueList read_component_values(std::string_view text, util::Arena& arena,
                                std::vector<std::string>& license_comments);

}  // namespace vantle::css
