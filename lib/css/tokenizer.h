#pragma once
// The CSS tokenizer (CSS Syntax Level 3), with comments delivered as tokens and the two-character match
// operators as single tokens, and block-structured reading: after a function, "(", "[" or "{" token the
// consumer may read the block's contents as a nested sequence that ends before the matching close token.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/util/arena.h"

namespace vantle::css {

enum class TokenKind : std::uint8_t {
  Ident,
  Function,   // value: the name, without "("
  AtKeyword,  // value: the name, without "@"
  Hash,       // value: the name, without "#"; is_id: the type flag "id"
  String,     // value: the contents, without quotes
  BadString,  // value: the contents read before the line break
  Url,        // value: the URL
  BadUrl,     // value: the raw source text between "url(" and ")" (escapes not resolved)
  Delim,      // delim: the character (always ASCII)
  Number,
  Percentage,  // number: the percentage divided by 100, as held by the printer (50% holds 0.5)
  Dimension,   // unit: the unit
  Whitespace,  // value: the source text
  Comment,     // value: the source text between "/*" and "*/"
  Colon,
  Semicolon,
  Comma,
  IncludeMatch,    // ~=
  DashMatch,       // |=
  PrefixMatch,     // ^=
  SuffixMatch,     // $=
  SubstringMatch,  // *=
  Cdo,             // <!--
  Cdc,             // -->
  OpenParen,
  CloseParen,
  OpenSquare,
  CloseSquare,
  OpenCurly,
  CloseCurly,
  EndOfInput,  // the end of the input, or of the block being read
};

// A position as error messages show it: line from 0, column from 1 in UTF-16 code units.
struct SourceLocation {
  std::uint32_t line = 0;
  std::uint32_t column = 1;
};

struct Token {
  TokenKind kind = TokenKind::EndOfInput;
  bool is_integer = false;  // numeric tokens: the type flag "integer" (no fraction, no exponent)
  bool has_sign = false;    // numeric tokens: the source text began with "+" or "-"
  bool is_id = false;       // hash tokens: the name would start an identifier
  char delim = 0;
  float number = 0;            // numeric tokens, in single precision
  std::int32_t int_value = 0;  // numeric tokens with is_integer: the value clamped to 32 bits
  // Names and values with escapes resolved; views into the source, or into the tokenizer's arena when an
  // escape had to be resolved. Valid as long as that arena and the source live.
  std::string_view value;
  std::string_view unit;
  std::uint32_t start = 0;  // byte offsets of the token's source text [start, end)
  std::uint32_t end = 0;
  std::uint32_t line = 0;            // line of `start`, from 0 (LF, CR, CR LF and FF end a line)
  std::uint32_t line_start = 0;      // byte offset at which that line begins
  std::uint32_t end_line = 0;        // line of `end`
  std::uint32_t end_line_start = 0;  // byte offset at which that line begins

  bool is(TokenKind k) const { return kind == k; }
  bool is_delim(char c) const { return kind == TokenKind::Delim && delim == c; }
  // Function, "(", "[" and "{" tokens start a block.
  bool opens_block() const {
    return kind == TokenKind::Function || kind == TokenKind::OpenParen || kind == TokenKind::OpenSquare ||
           kind == TokenKind::OpenCurly;
  }
};

// The token that closes the block `opener` starts (CloseParen for functions), or EndOfInput.
inline TokenKind closer_of(TokenKind opener) {
  switch (opener) {
    case TokenKind::Function:
    case TokenKind::OpenParen:
      return TokenKind::CloseParen;
    case TokenKind::OpenSquare:
      return TokenKind::CloseSquare;
    case TokenKind::OpenCurly:
      return TokenKind::CloseCurly;
    default:
      return TokenKind::EndOfInput;
  }
}

// Line and column of the byte `offset` of `source` (scans from the start; meant for error reports).
SourceLocation locate(std::string_view source, std::uint32_t offset);

// Locates many offsets of one source in time linear in the source when they come in increasing order:
// each call goes on from where the previous one stopped (an earlier offset starts over).
class Locator {
 public:
  explicit Locator(std::string_view source) : source_(source) {}
  SourceLocation locate(std::uint32_t offset);

 private:
  std::string_view source_;
  std::uint32_t pos_ = 0;
  std::uint32_t line_ = 0;
  std::uint32_t column_units_ = 0;  // UTF-16 units from the start of the line to pos_
};

class Tokenizer {
 public:
  // The source must outlive the tokenizer; inputs of 4 GiB and more are cut at 4 GiB - 1. Texts with
  // resolved escapes are kept in `keep_in` (for tokens that outlive the tokenizer), else in its own arena.
  explicit Tokenizer(std::string_view source);
  Tokenizer(std::string_view source, util::Arena& keep_in);
  Tokenizer(const Tokenizer&) = delete;
  Tokenizer& operator=(const Tokenizer&) = delete;

  // The next token of the current block, comments and white space included. At the end of the block
  // (its close token is consumed then, and not returned) or of the input: EndOfInput, again on every
  // further call. A block opened by the previous token and not entered is skipped first.
  Token next();
  // The token next() would return, without consuming it.
  Token peek();
  // The next token of the input, comments and white space included, for readers that follow the blocks
  // themselves: close tokens come back as they are, and the block structure of next() is not kept (a
  // peeked token still comes first). EndOfInput at the end. Inline: readers call it for every token.
  Token read() {
    Token token;
    if (has_peeked_) {
      take_peeked(token);
    } else {
      scan(token);
    }
    opened_ = TokenKind::EndOfInput;
    return token;
  }

  // Right after next() returned a token that opens a block: read that block's contents from now on.
  void enter_block();
  // Ends reading the current block: skips whatever of it is unread, including its close token, and goes
  // on with the enclosing block behind it.
  void leave_block();
  // Blocks entered and not left.
  std::size_t depth() const { return blocks_.size(); }

  // A cheap snapshot for lookahead. A checkpoint stays valid as long as the block that was current when
  // it was taken has not been left.
  struct Checkpoint {
    std::uint32_t pos, line, line_start;
    std::uint32_t depth;
    bool block_ended;
    TokenKind opened;
  };
  Checkpoint checkpoint() const;
  void reset(const Checkpoint& checkpoint);

  std::string_view source() const { return source_; }
  // Location of the token's start.
  SourceLocation location(const Token& token) const;

 private:
  struct Block {
    TokenKind closer;
    bool ended;
  };

  // The byte at `i` (0 to 255), or -1 behind the end.
  int byte(std::uint32_t i) const { return i < source_.size() ? static_cast<unsigned char>(source_[i]) : -1; }
  bool valid_escape_at(std::uint32_t i) const;
  bool starts_ident_at(std::uint32_t i) const;
  bool starts_number_at(std::uint32_t i) const;
  void scan(Token& token);  // fills a freshly made token
  void take_peeked(Token& token);
  void skip_block(TokenKind closer);
  void scan_whitespace();  // counts the lines it passes
  void scan_string(Token& token, char quote);
  void scan_numeric(Token& token);
  void scan_ident_like(Token& token);
  void scan_url(Token& token, std::uint32_t raw_begin);
  std::string_view scan_name();
  void append_escape();
  void count_lines(std::uint32_t from, std::uint32_t to);
  std::string_view keep(std::string_view text);

  std::string_view source_;
  std::uint32_t pos_ = 0;
  std::uint32_t line_ = 0;
  std::uint32_t line_start_ = 0;
  std::vector<Block> blocks_;
  TokenKind opened_ = TokenKind::EndOfInput;  // closer of the block the last token opened, if not entered
  bool has_peeked_ = false;
  Token peeked_;
  Checkpoint after_peek_{};
  std::vector<TokenKind> skip_stack_;
  // Values with resolved escapes are built in `scratch_` and kept in `arena_`.
  std::string scratch_;
  util::Arena own_arena_{4096};  // takes memory only when used
  util::Arena* arena_ = &own_arena_;
  bool kept_text_ = false;  // the token being scanned had escapes resolved (its text went to `keep`)
};

}  // namespace vantle::css
