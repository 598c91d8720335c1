/*
 * Turns CSS text into tokens, one per call, and byte offsets into line and column positions.
 * Tokens come from scan(), which picks a case by the byte at pos_, leaves the longer forms to the
 * other scan_ methods and keeps the line counters in step. next() puts block structure on top:
 * blocks_ holds the blocks entered, opened_ the closer of one just opened. peek() runs next() and
 * then rewinds through a checkpoint, so state that decides the next token has to be part of
 * Checkpoint. Values are views into the source unless an escape or a NUL forces a copy through
 * scratch_ into the arena.
 */
#include "lib/css/tokenizer.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "lib/util/utf8.h"

namespace vantle::css {

namespace {

// Byte classes; the argument is a byte value 0 to 255, or -1 for the end of the input.
constexpr bool is_newline(int c) {
  // This test and the other class tests below are all false for -1, so a loop over byte() that
  // runs while a class matches also stops at the end of the input.
  return c == '\n' || c == '\r' || c == '\f';
}
constexpr bool is_whitespace(int c) {
  return c == ' ' || c == '\t' || is_newline(c);
}
constexpr bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
bool is_hex_digit(int c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int hex_value(int c) {
  // Valid only for bytes that pass is_hex_digit. Setting bit 0x20 folds upper case into lower: 'F'
  // (0x46) becomes 'f' (0x66), which gives 15.
  return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}
constexpr bool is_letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// A NUL byte reads as U+FFFD, which, like every non-ASCII code point, is a name character.
constexpr bool is_name_start(int c) {
  // Bytes from 0x80 up are parts of non-ASCII code points, so a name can be scanned byte by byte
  // without decoding UTF-8.
  return is_letter(c) || c == '_' || c >= 0x80 || c == 0;
}
constexpr bool is_name_char(int c) {
  return is_name_start(c) || is_digit(c) || c == '-';
}
// The bytes of a name other than NUL (which reads as U+FFFD), as a table for the scan of names.
constexpr std::array<bool, 256> kPlainNameBytes = [] {
  std::array<bool, 256> table{};
  for (int c = 1; c < 256; ++c) table[c] = is_name_char(c);
  return table;
}();
// Where the run of plain name bytes (or of digits) from `pos` ends. The scans of names and numbers use
// these instead of loops on the tokenizer's position, which would be written back on every byte.
std::uint32_t skip_plain_name_bytes(std::string_view source, std::uint32_t pos) {
  // `pos` must not lie beyond the end of the source; at the end the result is `pos` itself. The
  // cast to unsigned char in the loop keeps bytes from 0x80 up from becoming negative table
  // indexes where char is signed.
  const char* p = source.data() + pos;
  const char* const end = source.data() + source.size();
  while (p != end && kPlainNameBytes[static_cast<unsigned char>(*p)]) ++p;
  return static_cast<std::uint32_t>(p - source.data());
}
std::uint32_t skip_digits(std::string_view source, std::uint32_t pos) {
  const char* p = source.data() + pos;
  const char* const end = source.data() + source.size();
  while (p != end && is_digit(*p)) ++p;
  return static_cast<std::uint32_t>(p - source.data());
}
bool is_non_printable(int c) {
  // Tab, LF, FF and CR are left out because they are white space, and NUL because scan_url turns
  // it into U+FFFD instead of rejecting the URL.
  return (c >= 1 && c <= 8) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

bool equals_ascii_lowercase(std::string_view text, std::string_view lower) {
  // `lower` must consist of lower-case letters. For other characters, setting bit 0x20 could make
  // two different bytes compare equal: CR (0x0D) would match '-' (0x2D).
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) { return (a | 0x20) == b; });
}

// Reads the digits of a number with std::from_chars; out-of-range magnitudes become infinity or zero.
double parse_magnitude(std::string_view digits) {
  // `digits` carries no sign: std::from_chars rejects a leading "+", and scan_numeric applies the
  // minus afterwards. An out-of-range result leaves `value` untouched, so the direction has to be
  // worked out below.
  double value = 0;
  if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec !=
      std::errc::result_out_of_range) {
    return value;
  }
  // The mantissa is not zero here; its decimal magnitude says which way the range was left.
  const std::size_t exponent_at = digits.find_first_of("eE");
  const std::string_view mantissa = digits.substr(0, exponent_at);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first_nonzero = mantissa.find_first_of("123456789");
  // Counts the digits from the first nonzero one to the point, or as a negative number the zeros
  // between the point and that digit: "123.4" gives 3, "0.001" gives -2. With the exponent added,
  // "1e400" gives 401 and becomes infinity, "0.001e-400" gives -402 and becomes zero.
  long long magnitude = first_nonzero < point ? static_cast<long long>(point - first_nonzero)
                                              : -static_cast<long long>(first_nonzero - point - 1);
  if (exponent_at != std::string_view::npos) {
    long long exponent = 0;
    bool negative = false;
    for (char c : digits.substr(exponent_at + 1)) {
      if (c == '-') negative = true;
      // The cap keeps a long run of exponent digits from overflowing. At 2^40 it is still larger
      // than any digit count in a source below 2^32 bytes, so it cannot change the sign of the
      // sum.
      if (is_digit(c)) exponent = std::min(exponent * 10 + (c - '0'), 1LL << 40);
    }
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// The fast path of number reading: up to 15 significant digits, with no exponent, are exact in a double,
// and so is every power of ten up to 10^22; one division then rounds as the full conversion does.
std::optional<double> parse_short_decimal(std::string_view digits) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // 15 digits and a point make 16 characters. Stopping here also bounds the loop, so `mantissa`
  // stays below 10^16 and cannot overflow.
  if (digits.size() > 16) return std::nullopt;
  std::uint64_t mantissa = 0;
  std::size_t fraction_digits = 0;
  bool in_fraction = false;
  for (char c : digits) {
    if (c == '.') {
      in_fraction = true;
    } else if (is_digit(c)) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      // Adds 1 for each digit behind the point: "1.25" ends with mantissa 125 and 2 fraction
      // digits, and 125 / 100 gives 1.25.
      fraction_digits += in_fraction;
    } else {
      return std::nullopt;  // an exponent
    }
  }
  // Without a point, 16 characters are 16 digits, one too many. The limit of 15 also keeps
  // `fraction_digits` within the 16 entries of the table.
  if (digits.size() - in_fraction > 15) return std::nullopt;
  return static_cast<double>(mantissa) / kPowersOfTen[fraction_digits];
}

// Single precision has no room for the largest values CSS can write; they are clamped to its range.
float to_single(double value) {
  // Clamping comes before the cast because converting a double outside the range of float is
  // undefined in C++. An infinity from parse_magnitude becomes FLT_MAX here.
  return static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

}  // namespace

SourceLocation locate(std::string_view source, std::uint32_t offset) {
  // An offset behind the end is treated as the end of the source.
  offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(source.size()));
  std::uint32_t line = 0;
  std::uint32_t line_start = 0;
  for (std::uint32_t i = 0; i < offset; ++i) {
    const char c = source[i];
    if (c == '\n' || c == '\f' || (c == '\r' && (i + 1 >= source.size() || source[i + 1] != '\n'))) {
      ++line;
      line_start = i + 1;
    }
  }
  const auto column = util::utf16_length(source.substr(line_start, offset - line_start));
  return {line, static_cast<std::uint32_t>(column + 1)};
}

SourceLocation Locator::locate(std::uint32_t offset) {
  offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(source_.size()));
  // Line and column are only known going forward, so an earlier offset restarts the count from the
  // beginning of the source.
  if (offset < pos_) pos_ = line_ = column_units_ = 0;
  std::size_t i = pos_;
  while (i < offset) {
    const char c = source_[i];
    if (c == '\n' || c == '\f' || (c == '\r' && (i + 1 >= source_.size() || source_[i + 1] != '\n'))) {
      ++line_;
      column_units_ = 0;
      ++i;
    } else {
      // Decoding moves `i` past the whole code point. Those from U+10000 up take a surrogate pair
      // in UTF-16, so U+1F600 advances the column by 2.
      column_units_ += util::decode_utf8(source_, i) >= 0x10000 ? 2 : 1;
    }
  }
  pos_ = static_cast<std::uint32_t>(i);
  return {line_, column_units_ + 1};
}

// The cut keeps offsets within 32 bits, including the byte one behind the end that lookahead asks
// for: the largest size is 2^32 - 2, so pos_ + 1 cannot wrap to 0.
Tokenizer::Tokenizer(std::string_view source)
    : source_(source.substr(0, std::min<std::size_t>(source.size(), UINT32_MAX - 1))) {}

Tokenizer::Tokenizer(std::string_view source, util::Arena& keep_in) : Tokenizer(source) {
  arena_ = &keep_in;
}

SourceLocation Tokenizer::location(const Token& token) const {
  // Only the text from the start of the token's line is measured, so this is cheaper than
  // locate(). The token must come from this tokenizer's source, as its offsets are applied to
  // source_.
  const auto column = util::utf16_length(source_.substr(token.line_start, token.start - token.line_start));
  return {token.line, static_cast<std::uint32_t>(column + 1)};
}

Tokenizer::Checkpoint Tokenizer::checkpoint() const {
  // Only the innermost block's `ended` flag is saved. The enclosing ones cannot have ended,
  // because a block is entered from a token read inside its parent. A pending peek needs no saving
  // either: the position is still in front of the peeked token.
  return {pos_,
          line_,
          line_start_,
          static_cast<std::uint32_t>(blocks_.size()),
          !blocks_.empty() && blocks_.back().ended,
          opened_};
}

void Tokenizer::reset(const Checkpoint& checkpoint) {
  pos_ = checkpoint.pos;
  line_ = checkpoint.line;
  line_start_ = checkpoint.line_start;
  // Blocks entered since the checkpoint are dropped. The stack is never grown here, as closers of
  // blocks already left are not recorded in the checkpoint.
  blocks_.resize(std::min<std::size_t>(checkpoint.depth, blocks_.size()));
  if (!blocks_.empty()) blocks_.back().ended = checkpoint.block_ended;
  opened_ = checkpoint.opened;
  // A peeked token belongs to the position being given up. peek() therefore sets this flag after
  // its own call of reset().
  has_peeked_ = false;
}

Token Tokenizer::next() {
  // One named result on every path, so that it is built in place in the caller's token.
  Token token;
  if (has_peeked_) {
    token = peeked_;
    // Moves to the state recorded behind the peeked token, including opened_, so the caller can
    // still enter a block that this token opens.
    reset(after_peek_);
    return token;
  }
  // The caller did not enter the block opened by the last token, so its contents and close token
  // are passed over before the next token is read.
  if (opened_ != TokenKind::EndOfInput) {
    skip_block(opened_);
    opened_ = TokenKind::EndOfInput;
  }
  Block* block = blocks_.empty() ? nullptr : &blocks_.back();
  if (block != nullptr && block->ended) {
    // The position stays where it is, so further calls give the same empty token until the block
    // is left.
    token.start = token.end = pos_;
    token.line = token.end_line = line_;
    token.line_start = token.end_line_start = line_start_;
    return token;
  }
  scan(token);
  // Only the closer of the current block ends it. A "]" inside "(" comes back as an ordinary
  // token, and so does any close token outside all entered blocks.
  if (block != nullptr && (token.kind == TokenKind::EndOfInput || token.kind == block->closer)) {
    // The close token has been consumed by now. The flag keeps next() and leave_block() from
    // reading on into the enclosing block in search of another one.
    block->ended = true;
    token.kind = TokenKind::EndOfInput;
    // The token is reported as empty and placed in front of the close token, although pos_ is
    // already behind it.
    token.end = token.start;
    token.end_line = token.line;
    token.end_line_start = token.line_start;
    return token;
  }
  // For a token that opens nothing this is EndOfInput, which stands for "no block pending" in
  // opened_.
  opened_ = closer_of(token.kind);
  return token;
}

void Tokenizer::take_peeked(Token& token) {
  // Serves read(), which clears opened_ afterwards, so the contents of a block opened by the
  // peeked token are read next and not skipped.
  token = peeked_;
  reset(after_peek_);
}

Token Tokenizer::peek() {
  if (!has_peeked_) {
    // next() may skip a pending block or mark the current one as ended; the rewind undoes both.
    // The state behind the token is stored as well, so consuming it later needs no second scan.
    const Checkpoint before = checkpoint();
    peeked_ = next();
    after_peek_ = checkpoint();
    reset(before);
    has_peeked_ = true;
  }
  return peeked_;
}

void Tokenizer::enter_block() {
  // With a block pending, peek() has looked behind that block, so its token is wrong once the
  // block is entered. Resetting to the current state drops the token and changes nothing else.
  if (has_peeked_) reset(checkpoint());
  // Without a pending block nothing is entered and depth() stays the same.
  if (opened_ == TokenKind::EndOfInput) return;
  blocks_.push_back({opened_, false});
  opened_ = TokenKind::EndOfInput;
}

void Tokenizer::leave_block() {
  if (has_peeked_) reset(checkpoint());
  if (blocks_.empty()) return;
  opened_ = TokenKind::EndOfInput;
  if (!blocks_.back().ended) skip_block(blocks_.back().closer);
  blocks_.pop_back();
}

void Tokenizer::skip_block(TokenKind closer) {
  // Holds the closers still awaited, innermost last. An explicit stack lets nesting of any depth
  // be skipped without recursion, and as a member it keeps its memory between calls.
  skip_stack_.assign(1, closer);
  while (!skip_stack_.empty()) {
    Token token;
    scan(token);
    if (token.kind == TokenKind::EndOfInput) break;
    // Only the innermost closer counts. In "[ ( ] ) ]" the first "]" is passed over because ")" is
    // awaited, and the last one ends the skip.
    if (token.kind == skip_stack_.back()) {
      skip_stack_.pop_back();
    } else if (token.opens_block()) {
      skip_stack_.push_back(closer_of(token.kind));
    }
  }
}

std::string_view Tokenizer::keep(std::string_view text) {
  // Tells scan() that the source text of this token may hold a line break, swallowed behind a hex
  // escape. The copy is needed because scratch_ is overwritten by later values.
  kept_text_ = true;
  return arena_->copy(text);
}

void Tokenizer::count_lines(std::uint32_t from, std::uint32_t to) {
  // Adds to the counters for a token already passed, so each range must be given once and in
  // source order.
  for (std::uint32_t i = from; i < to; ++i) {
    const char c = source_[i];
    if (static_cast<unsigned char>(c) > '\r') continue;  // one test for most bytes: LF, FF and CR are below
    if (c == '\n' || c == '\f' || (c == '\r' && (i + 1 >= source_.size() || source_[i + 1] != '\n'))) {
      ++line_;
      line_start_ = i + 1;
    }
  }
}

bool Tokenizer::valid_escape_at(std::uint32_t i) const {
  // A backslash at the very end of the input counts as a valid escape, since -1 is not a newline;
  // append_escape() turns it into U+FFFD.
  return byte(i) == '\\' && !is_newline(byte(i + 1));
}

bool Tokenizer::starts_ident_at(std::uint32_t i) const {
  // A single "-" needs a name start or an escape behind it, while "--" is enough by itself, as in
  // custom property names.
  if (byte(i) == '-') return is_name_start(byte(i + 1)) || byte(i + 1) == '-' || valid_escape_at(i + 1);
  return is_name_start(byte(i)) || valid_escape_at(i);
}

bool Tokenizer::starts_number_at(std::uint32_t i) const {
  // `i` is a copy, so stepping over the sign does not move the tokenizer. "+.5" passes, "+." does
  // not.
  if (byte(i) == '+' || byte(i) == '-') ++i;
  return is_digit(byte(i)) || (byte(i) == '.' && is_digit(byte(i + 1)));
}

void Tokenizer::scan(Token& token) {
  // Has to be cleared for each token, or the flag of an earlier one would make count_lines() run
  // over text that needs no counting.
  kept_text_ = false;
  token.start = pos_;
  token.line = line_;
  token.line_start = line_start_;
  const auto single = [&](TokenKind kind, std::uint32_t length) {
    token.kind = kind;
    pos_ += length;
  };
  // The five match operators: the character followed by "=".
  const auto match = [&](TokenKind kind) {
    // Without the "=" pos_ does not move, and the delimiter code behind the switch takes the
    // character.
    if (byte(pos_ + 1) == '=') single(kind, 2);
  };
  const int c = byte(pos_);
  switch (c) {
    case -1:
      token.kind = TokenKind::EndOfInput;
      break;
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\f':
      scan_whitespace();
      token.kind = TokenKind::Whitespace;
      token.value = source_.substr(token.start, pos_ - token.start);
      break;
    case '"':
    case '\'':
      scan_string(token, static_cast<char>(c));
      break;
    case '#':
      if (is_name_char(byte(pos_ + 1)) || valid_escape_at(pos_ + 1)) {
        token.kind = TokenKind::Hash;
        // Decided before pos_ moves: "#a1" has the id flag, while "#1a" is a hash token without
        // it.
        token.is_id = starts_ident_at(pos_ + 1);
        ++pos_;
        token.value = scan_name();
      }
      break;
    case '(':
      single(TokenKind::OpenParen, 1);
      break;
    case ')':
      single(TokenKind::CloseParen, 1);
      break;
    case '[':
      single(TokenKind::OpenSquare, 1);
      break;
    case ']':
      single(TokenKind::CloseSquare, 1);
      break;
    case '{':
      single(TokenKind::OpenCurly, 1);
      break;
    case '}':
      single(TokenKind::CloseCurly, 1);
      break;
    case ',':
      single(TokenKind::Comma, 1);
      break;
    case ':':
      single(TokenKind::Colon, 1);
      break;
    case ';':
      single(TokenKind::Semicolon, 1);
      break;
    case '~':
      match(TokenKind::IncludeMatch);
      break;
    case '|':
      match(TokenKind::DashMatch);
      break;
    case '^':
      match(TokenKind::PrefixMatch);
      break;
    case '$':
      match(TokenKind::SuffixMatch);
      break;
    case '*':
      match(TokenKind::SubstringMatch);
      break;
    case '/':
      if (byte(pos_ + 1) == '*') {
        const std::size_t close = source_.find("*/", pos_ + 2);
        const std::uint32_t text_end = close == std::string_view::npos
                                           ? static_cast<std::uint32_t>(source_.size())
                                           : static_cast<std::uint32_t>(close);
        token.kind = TokenKind::Comment;
        token.value = source_.substr(pos_ + 2, text_end - (pos_ + 2));
        pos_ = close == std::string_view::npos ? text_end : text_end + 2;
      }
      break;
    case '<':
      if (source_.substr(pos_ + 1, 3) == "!--") single(TokenKind::Cdo, 4);
      break;
    case '@':
      if (starts_ident_at(pos_ + 1)) {
        token.kind = TokenKind::AtKeyword;
        ++pos_;
        token.value = scan_name();
      }
      break;
    case '\\':
      if (valid_escape_at(pos_)) scan_ident_like(token);
      break;
    case '+':
    case '.':
      if (starts_number_at(pos_)) scan_numeric(token);
      break;
    case '-':
      if (starts_number_at(pos_)) {
        scan_numeric(token);
      } else if (source_.substr(pos_ + 1, 2) == "->") {
        single(TokenKind::Cdc, 3);
      } else if (starts_ident_at(pos_)) {
        scan_ident_like(token);
      }
      break;
    default:
      if (is_digit(c)) {
        scan_numeric(token);
      } else if (is_name_start(c)) {
        scan_ident_like(token);
      }
      break;
  }
  // Works because the cases above move pos_ whenever they recognise a token. It also ensures that
  // each token except EndOfInput is at least one byte long, so reading always advances.
  if (pos_ == token.start && c != -1) {  // nothing above matched: a delimiter
    token.kind = TokenKind::Delim;
    token.delim = static_cast<char>(c);
    ++pos_;
  }
  token.end = pos_;
  // Only these tokens, and names whose escapes were resolved, can hold a line break (white space counts
  // its own as it is read).
  switch (token.kind) {
    case TokenKind::Comment:
    case TokenKind::String:
    case TokenKind::BadString:
    case TokenKind::Url:
    case TokenKind::BadUrl:
      count_lines(token.start, token.end);
      break;
    default:
      if (kept_text_) count_lines(token.start, token.end);
  }
  token.end_line = line_;
  token.end_line_start = line_start_;
}

void Tokenizer::scan_whitespace() {
  // The position is kept in a local for the loop, as in skip_plain_name_bytes.
  const std::uint32_t size = static_cast<std::uint32_t>(source_.size());
  // Must agree with count_lines() on what ends a line, as both feed the same counters.
  std::uint32_t pos = pos_;
  while (pos < size) {
    const char c = source_[pos];
    if (c == ' ' || c == '\t') {
      ++pos;
    } else if (c == '\n' || c == '\f' || c == '\r') {
      ++pos;
      if (c == '\r' && pos < size && source_[pos] == '\n') ++pos;  // CR LF ends one line
      ++line_;
      line_start_ = pos;
    } else {
      break;
    }
  }
  pos_ = pos;
}

void Tokenizer::append_escape() {
  // pos_ is just behind the backslash of a valid escape.
  const int c = byte(pos_);
  // At the end of the input there is no byte to step over; a NUL is consumed.
  if (c == -1 || c == 0) {
    util::append_utf8(scratch_, util::kReplacementCharacter);
    if (c == 0) ++pos_;
  } else if (is_hex_digit(c)) {
    char32_t value = 0;
    // At most six digits are read, so "\0000411" is "A" followed by a plain "1". The largest
    // value, 0xFFFFFF, fits before the range check.
    for (int digits = 0; digits < 6 && is_hex_digit(byte(pos_)); ++digits, ++pos_) {
      value = value * 16 + hex_value(byte(pos_));
    }
    // One white-space character ends the escape and belongs to it: "\41 B" gives "AB". CR LF
    // counts as one.
    if (is_whitespace(byte(pos_))) pos_ += source_.substr(pos_, 2) == "\r\n" ? 2 : 1;
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
      value = util::kReplacementCharacter;
    }
    util::append_utf8(scratch_, value);
  } else {
    // Any other character stands for itself. The whole code point is copied, so a multi-byte
    // character is not split.
    std::size_t after = pos_;
    util::decode_utf8(source_, after);
    scratch_.append(source_.substr(pos_, after - pos_));
    pos_ = static_cast<std::uint32_t>(after);
  }
}

std::string_view Tokenizer::scan_name() {
  const std::uint32_t begin = pos_;
  pos_ = skip_plain_name_bytes(source_, pos_);
  const int stop = byte(pos_);
  // The run stopped at a byte that is not a plain name byte, so only a NUL or a valid escape can
  // continue the name. Otherwise the value is a view and nothing is copied.
  if (stop != 0 && (stop != '\\' || !valid_escape_at(pos_))) return source_.substr(begin, pos_ - begin);
  // Slow path: escapes and NUL bytes make the value differ from the source text.
  scratch_.assign(source_.substr(begin, pos_ - begin));
  while (true) {
    const int c = byte(pos_);
    if (c == 0) {
      util::append_utf8(scratch_, util::kReplacementCharacter);
      ++pos_;
    } else if (is_name_char(c)) {
      scratch_ += static_cast<char>(c);
      ++pos_;
    } else if (valid_escape_at(pos_)) {
      ++pos_;
      append_escape();
    } else {
      break;
    }
  }
  return keep(scratch_);
}

void Tokenizer::scan_string(Token& token, char quote) {
  const std::uint32_t begin = ++pos_;
  token.kind = TokenKind::String;
  // Bytes are compared as unsigned values because byte() returns 0 to 255, with -1 for the end.
  const auto ends = [&](int c) { return c == static_cast<unsigned char>(quote) || c == -1 || is_newline(c); };
  while (!ends(byte(pos_)) && byte(pos_) != '\\' && byte(pos_) != 0) ++pos_;
  if (ends(byte(pos_))) {
    token.value = source_.substr(begin, pos_ - begin);
  } else {
    // Slow path: escapes and NUL bytes.
    scratch_.assign(source_.substr(begin, pos_ - begin));
    while (!ends(byte(pos_))) {
      const int c = byte(pos_);
      if (c == '\\') {
        ++pos_;
        if (is_newline(byte(pos_))) {
          // Nothing is added to the value. count_lines() still sees the break, as it goes over the
          // source text.
          pos_ += source_.substr(pos_, 2) == "\r\n" ? 2 : 1;  // an escaped line break continues the string
        } else if (byte(pos_) != -1) {
          append_escape();
        }
      } else if (c == 0) {
        util::append_utf8(scratch_, util::kReplacementCharacter);
        ++pos_;
      } else {
        scratch_ += static_cast<char>(c);
        ++pos_;
      }
    }
    token.value = keep(scratch_);
  }
  if (is_newline(byte(pos_))) {
    // pos_ stays in front of the break, so the next token is the white space. A string cut off by
    // the end of the input remains a String.
    token.kind = TokenKind::BadString;  // the line break is not part of it
  } else if (byte(pos_) != -1) {
    ++pos_;
  }
}

void Tokenizer::scan_numeric(Token& token) {
  token.is_integer = true;
  token.has_sign = byte(pos_) == '+' || byte(pos_) == '-';
  const bool negative = byte(pos_) == '-';
  if (token.has_sign) ++pos_;
  const std::uint32_t digits_begin = pos_;
  pos_ = skip_digits(source_, pos_);
  // The point belongs to the number only with a digit behind it: "1.x" is the number 1 followed by
  // a delimiter.
  if (byte(pos_) == '.' && is_digit(byte(pos_ + 1))) {
    token.is_integer = false;
    pos_ = skip_digits(source_, pos_ + 2);
  }
  if (byte(pos_) == 'e' || byte(pos_) == 'E') {
    const std::uint32_t digit_at = (byte(pos_ + 1) == '+' || byte(pos_ + 1) == '-') ? pos_ + 2 : pos_ + 1;
    // Without a digit the "e" is left for the unit, so "1em" is a dimension with unit "em", while
    // "1e3" is the number 1000.
    if (is_digit(byte(digit_at))) {
      token.is_integer = false;
      pos_ = skip_digits(source_, digit_at);
    }
  }
  const std::string_view digits = source_.substr(digits_begin, pos_ - digits_begin);
  const std::optional<double> short_value = parse_short_decimal(digits);
  double value = short_value ? *short_value : parse_magnitude(digits);
  // Negating the double keeps the sign of "-0" in `number`; `int_value` has no negative zero.
  if (negative) value = -value;
  if (token.is_integer) {
    // The clamp runs in double, which holds both limits exactly, so 2147483648 becomes 2147483647.
    // For a percentage this is the number as written: "50%" has int_value 50 and number 0.5.
    token.int_value = static_cast<std::int32_t>(
        std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
  }
  if (starts_ident_at(pos_)) {
    token.kind = TokenKind::Dimension;
    token.number = to_single(value);
    token.unit = scan_name();
  } else if (byte(pos_) == '%') {
    token.kind = TokenKind::Percentage;
    token.number = to_single(value / 100);
    ++pos_;
  } else {
    token.kind = TokenKind::Number;
    token.number = to_single(value);
  }
}

void Tokenizer::scan_ident_like(Token& token) {
  const std::string_view name = scan_name();
  token.value = name;
  token.kind = TokenKind::Ident;
  if (byte(pos_) != '(') return;
  ++pos_;
  token.kind = TokenKind::Function;
  // The comparison uses the resolved name, so "u\72l(" is a URL too.
  if (!equals_ascii_lowercase(name, "url")) return;
  // A quoted URL stays a function; the white space before the quote stays a token of its own.
  std::uint32_t after_blanks = pos_;
  while (is_whitespace(byte(after_blanks))) ++after_blanks;
  if (byte(after_blanks) == '"' || byte(after_blanks) == '\'') return;
  // Taken before the blanks are passed, since a bad URL reports its raw text from directly behind
  // the "(".
  const std::uint32_t raw_begin = pos_;
  pos_ = after_blanks;
  scan_url(token, raw_begin);
}

void Tokenizer::scan_url(Token& token, std::uint32_t raw_begin) {
  token.kind = TokenKind::Url;
  const std::uint32_t begin = pos_;
  bool owned = false;
  const auto own = [&] {
    // Copies the plain text read so far, so it has to run before pos_ passes the escape or NUL.
    // From then on each further byte must be appended to scratch_ as well.
    if (!owned) scratch_.assign(source_.substr(begin, pos_ - begin));
    owned = true;
  };
  const auto value = [&](std::uint32_t value_end) {
    return owned ? keep(scratch_) : source_.substr(begin, value_end - begin);
  };
  while (true) {
    const int c = byte(pos_);
    if (c == -1 || c == ')') {
      token.value = value(pos_);
      if (c == ')') ++pos_;
      return;
    }
    if (is_whitespace(c)) {
      std::uint32_t after = pos_;
      while (is_whitespace(byte(after))) ++after;
      // Blanks are allowed only at the end of the URL: "url(a )" has the value "a", and "url(a b)"
      // is bad.
      if (byte(after) != -1 && byte(after) != ')') break;
      token.value = value(pos_);
      pos_ = byte(after) == ')' ? after + 1 : after;
      return;
    }
    if (c == '"' || c == '\'' || c == '(' || is_non_printable(c)) break;
    if (c == '\\') {
      if (!valid_escape_at(pos_)) break;
      own();
      ++pos_;
      append_escape();
    } else if (c == 0) {
      own();
      util::append_utf8(scratch_, util::kReplacementCharacter);
      ++pos_;
    } else {
      if (owned) scratch_ += static_cast<char>(c);
      ++pos_;
    }
  }
  // A bad URL: the rest up to ")" (an escaped one does not count) or the end of the input.
  token.kind = TokenKind::BadUrl;
  while (byte(pos_) != -1 && byte(pos_) != ')') pos_ += valid_escape_at(pos_) && byte(pos_ + 1) != -1 ? 2 : 1;
  // Escapes resolved so far are dropped in favour of the source text. Parentheses are not paired:
  // "url(a(b)c)" ends at the first ")" with the value "a(b", and "c" is read as the next token.
  token.value = source_.substr(raw_begin, pos_ - raw_begin);
  if (byte(pos_) == ')') ++pos_;
}

}  // namespace vantle::css
