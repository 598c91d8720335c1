#pragma once
// The lexer: turns source bytes into tokens on demand. The parser decides context: it asks for a regular
// expression where a `/` starts an operand, for a template continuation after a `}`, for `>>`/`>=` where
// an operator can stand, and for JSX text and names inside JSX.

#include <string>
#include <string_view>
#include <vector>

#include "lib/js/parse_error.h"
#include "lib/js/token.h"
#include "lib/util/arena.h"

namespace vantle::js {

class Lexer {
 public:
  // `html_comments` enables `<!--` and `-->` comments (script goal only).
  Lexer(std::string_view source, util::Arena& arena, Diagnostics& diagnostics, bool html_comments);
  ~Lexer();
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  const Token& token() const { return token_; }
  TokenKind kind() const { return token_.kind; }
  std::string_view source() const { return source_; }
  std::string_view hashbang() const { return hashbang_; }

  void next() {
    if (!has_peeked_) return scan_next();
    has_peeked_ = false;
    token_ = peeked_;
    pos_ = peeked_pos_;
  }
  // The token after the current one, scanned once and kept until next() takes it.
  const Token& peek() { return has_peeked_ ? peeked_ : scan_peeked(); }
  // Whether the next token may be `=>` on the current token's line: false when the byte after the blanks
  // that follow the current token starts neither it nor a block comment or another blank. Spares the
  // look-ahead after most names.
  bool arrow_may_follow() const {
    if (has_peeked_) return peeked_.kind == TokenKind::Arrow;
    std::uint32_t p = pos_;
    while (p < size_ && (source_[p] == ' ' || source_[p] == '\t')) ++p;
    unsigned char c = at(p);
    return c == '=' || c == '/' || c >= 0x80 || c == '\v' || c == '\f';
  }

  // The current `/` or `/=` token starts a regular expression: scan it whole.
  void rescan_as_regexp();
  // The current `}` ends a template substitution: scan the template's continuation.
  void rescan_template_continuation();
  // The current `>` may start `>>`, `>>>`, `>=`, `>>=` or `>>>=`: merge what follows it directly.
  void rescan_greater();
  // The current `<<` or `<=` is split: its first `<` becomes the token.
  void split_less();
  // JSX: the current identifier name may go on with "-" parts (`data-id`).
  void extend_jsx_identifier() {
    if (is_identifier_name(token_.kind) && at(token_.end) == '-') extend_dashed_name();
  }
  // JSX: the current string token is an attribute value, which has no escapes.
  void rescan_jsx_string();
  // JSX: after `=` in a tag, scan the attribute value (a string there has no escapes).
  void next_jsx_attribute_value();
  // JSX: scan a child (text, `{`, `<`) starting right after the current token.
  void next_jsx_child();

  // A cheap snapshot for lookahead and speculation.
  struct State {
    std::uint32_t pos;
    std::uint32_t comment_count;
    Token token;
  };
  State save() {
    drop_peeked();
    return State{pos_, static_cast<std::uint32_t>(comments_.size()), token_};
  }
  void restore(const State& state);

  const std::vector<Comment>& comments() const { return comments_; }
  // After a syntax error: the current and every later token is end-of-file.
  void stop() {
    has_peeked_ = false;
    token_.kind = TokenKind::EndOfFile;
    token_.start = token_.end = pos_ = size_;
  }

 private:
  // Forgets the peeked token (and the comments scanned with it) before the current token is re-scanned.
  void drop_peeked() {
    if (!has_peeked_) return;
    comments_.resize(peeked_comment_base_);
    has_peeked_ = false;
  }
  void scan_next();
  const Token& scan_peeked();  // peek() when no token is peeked yet
  void extend_dashed_name();   // extend_jsx_identifier() past the first "-"
  unsigned char at(std::uint32_t i) const { return i < size_ ? static_cast<unsigned char>(source_[i]) : 0; }
  void fail(std::uint32_t offset, std::string_view message);
  std::uint32_t skip_trivia(std::uint32_t from);  // the start of the token after the trivia at `from`
  // Skips the comment or Unicode space or line separator at pos_; false when a token starts there.
  bool skip_other_trivia();
  bool skip_line_comment(std::uint32_t from);
  void skip_block_comment();
  // Whether source[from, to) holds a line terminator (LF, CR, LS or PS).
  bool has_line_terminator(std::uint32_t from, std::uint32_t to) const;
  void scan_token(std::uint32_t start);
  void scan_identifier(std::uint32_t start);
  void scan_identifier_slow(std::uint32_t start, std::uint32_t resume);
  void scan_private_identifier();
  void scan_number();
  void scan_radix_number(int radix);
  void scan_string(unsigned char quote);
  void scan_template(std::uint32_t content_start);
  // Reads one escape after a backslash at `pos_ - 1` into `buffer_`. Returns false for an invalid escape
  // (the message is stored in `escape_error_` at `escape_error_offset_`).
  bool read_escape(bool in_template);
  bool read_unicode_escape(char32_t& value);
  bool read_code_point_escape(char32_t& value);
  void append_code_point(char32_t c);
  void finish_identifier_token(std::string_view name, bool escaped);
  void check_after_number();
  void punctuator(TokenKind kind, std::uint32_t length);
  // Decodes the non-ASCII character at `pos`; returns its length in `length`.
  char32_t decode_at(std::uint32_t pos, std::uint32_t& length) const;

  std::string_view source_;
  std::uint32_t size_;
  util::Arena& arena_;
  Diagnostics& diagnostics_;
  bool html_comments_;
  std::uint32_t pos_ = 0;
  Token token_;
  std::string_view hashbang_;
  std::vector<Comment> comments_;
  std::string buffer_;
  bool has_peeked_ = false;
  Token peeked_;
  std::uint32_t peeked_pos_ = 0;
  std::uint32_t peeked_comment_base_ = 0;
  const char* escape_error_ = nullptr;
  std::uint32_t escape_error_offset_ = 0;
  bool legacy_octal_escape_ = false;
};

// Character classes shared with the parser.
bool is_identifier_start_char(char32_t c);
bool is_identifier_part_char(char32_t c);

}  // namespace vantle::js
