/*
 * Turns JavaScript source bytes into tokens, one at a time and on demand. A scan clears the flags,
 * skips trivia while recording comments and line breaks, and then branches on the first byte;
 * names are looked up in a keyword table built at compile time. Where the grammar decides what a
 * byte means, as with `/`, `}`, `>` or JSX text, the caller asks for a rescan, which drops any
 * lookahead first. Token texts are slices of the source unless escapes or carriage returns force a
 * copy into the arena.
 */
#include "lib/js/lexer.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "lib/js/byte_scan.h"
#include "lib/util/thread_spare.h"
#include "lib/util/unicode_props.h"
#include "lib/util/utf8.h"

namespace vantle::js {
namespace {

// kTrivia: the bytes that may start whitespace, a line break or a comment (`<!--`, `-->` included), and
// every non-ASCII byte (Unicode spaces and line separators); any other byte starts a token.
enum CharClass : std::uint8_t { kOther = 0, kIdStart = 1, kIdPart = 2, kDigit = 4, kTrivia = 8 };

// Classifying a byte at run time is one load and a mask. A byte may carry several bits: `a` has
// kIdStart and kIdPart, `7` has kIdPart and kDigit, so `7` can continue a name but not start one.
constexpr std::array<std::uint8_t, 256> make_char_classes() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kIdStart | kIdPart;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kIdStart | kIdPart;
  for (int c = '0'; c <= '9'; ++c) t[c] = kIdPart | kDigit;
  t['$'] = t['_'] = kIdStart | kIdPart;
  // `/`, `<` and `-` are mere candidates: skip_other_trivia looks at the bytes after them and
  // returns false when they are operators.
  for (unsigned char c : {' ', '\t', '\v', '\f', '\n', '\r', '/', '<', '-'}) t[c] = kTrivia;
  for (int c = 0x80; c < 256; ++c) t[c] = kTrivia;
  return t;
}
constexpr std::array<std::uint8_t, 256> kCharClasses = make_char_classes();

struct KeywordEntry {
  std::string_view text;
  TokenKind kind;
};

// The word lists are the ones token_text expands, so a keyword's spelling and its kind are tied
// together in one place.
constexpr KeywordEntry kKeywords[] = {
#define VANTLE_JS_KEYWORD_ENTRY(kind, text) {text, TokenKind::kind},
    VANTLE_JS_RESERVED_WORDS(VANTLE_JS_KEYWORD_ENTRY) VANTLE_JS_STRICT_RESERVED_WORDS(VANTLE_JS_KEYWORD_ENTRY)
        VANTLE_JS_CONTEXTUAL_WORDS(VANTLE_JS_KEYWORD_ENTRY)
#undef VANTLE_JS_KEYWORD_ENTRY
};

// Every keyword is 2 to 11 lower-case letters, and no two share their first eight bytes. A name is looked
// up by those bytes as one little-endian word (zero-padded): a multiplicative hash of the word picks the
// one keyword it can be, which is then compared as that word, its length and, past eight bytes, its last
// eight bytes. No string is built or compared byte by byte.
constexpr std::size_t kShortestKeyword = 2;
constexpr std::size_t kLongestKeyword = 11;
constexpr int kKeywordHashBits = 8;
// Found by a search: it sends the keywords' first words to distinct slots.
constexpr std::uint64_t kKeywordHashMultiplier = 0xee74601718794379ull;

// Up to eight letters fit in head. A longer word also stores its last eight bytes in tail,
// overlapping head: for `instanceof`, head is `instance` and tail is `stanceof`.
struct PackedKeyword {
  std::uint64_t head = 0;  // 0 in an empty slot, which no name's first word is
  std::uint64_t tail = 0;
  std::uint8_t length = 0;
  TokenKind kind = TokenKind::Identifier;
};

// Byte 0 lands in the lowest bits, as in a little-endian load: `if` packs to 0x6669. Both ways of
// building a word must agree, or lookups miss.
constexpr std::uint64_t pack_bytes(const char* p, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return word;
}

constexpr std::size_t keyword_slot(std::uint64_t head) {
  // The top 8 bits of the 64-bit product give a slot from 0 to 255; the unsigned multiplication
  // may wrap.
  return static_cast<std::size_t>((head * kKeywordHashMultiplier) >> (64 - kKeywordHashBits));
}

using KeywordTable = std::array<PackedKeyword, std::size_t{1} << kKeywordHashBits>;

constexpr KeywordTable make_keyword_table() {
  KeywordTable table{};
  for (const KeywordEntry& e : kKeywords) {
    std::size_t size = e.text.size();
    // A throw reached during constant evaluation stops the build, so a word list that breaks the
    // length rule or the distinct-slot rule below cannot compile.
    if (size < kShortestKeyword || size > kLongestKeyword) throw "keyword length out of range";
    std::uint64_t head = pack_bytes(e.text.data(), size < 8 ? size : 8);
    PackedKeyword& slot = table[keyword_slot(head)];
    if (slot.head != 0) throw "two keywords share a hash slot: search for another multiplier";
    slot = {head, size > 8 ? pack_bytes(e.text.data() + size - 8, 8) : 0, static_cast<std::uint8_t>(size),
            e.kind};
  }
  return table;
}
constexpr KeywordTable kKeywordTable = make_keyword_table();

std::uint64_t load_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;  // little-endian hosts only, like pack_bytes
}

// The keyword spelled by the `length` bytes at `p`, or Identifier. `readable` bytes may be read from `p`
// (at least `length`), which lets short names be loaded as one word. Inline: it runs for every name.
[[gnu::always_inline]] inline TokenKind keyword_kind(const char* p, std::size_t length,
                                                     std::size_t readable) {
  if (length < kShortestKeyword || length > kLongestKeyword) return TokenKind::Identifier;
  std::uint64_t head;
  if (length >= 8) {
    head = load_word(p);
  } else if (readable >= 8) {
    // Eight bytes are loaded and those past the name masked off: for length 2 the mask is 0xFFFF,
    // so `if (x)` keeps just `if`. At most seven letters get here, which keeps the shift below 64.
    head = load_word(p) & ((std::uint64_t{1} << (8 * length)) - 1);
  } else {
    // Near the end of the source, or in an arena copy, eight bytes may not be there to read.
    head = pack_bytes(p, length);
  }
  const PackedKeyword& candidate = kKeywordTable[keyword_slot(head)];
  // The hash picks a candidate for any input, so the word itself must match. The length counts
  // too: the name `instance` has the same head as `instanceof`.
  if (candidate.head != head || candidate.length != length) return TokenKind::Identifier;
  // Head and tail together cover every byte of a word this long, so equal halves mean equal words.
  if (length > 8 && candidate.tail != load_word(p + length - 8)) return TokenKind::Identifier;
  return candidate.kind;
}

// Returns -1 for a byte that is no hex digit, which callers use as their end test.
int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Non-ASCII blanks that do not end a line, the byte order mark U+FEFF included. U+2028 and U+2029
// are absent because skip_other_trivia handles them as line breaks.
bool is_unicode_space(char32_t c) {
  return c == 0xA0 || c == 0xFEFF || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

bool is_identifier_start_char(char32_t c) {
  if (c < 128) return kCharClasses[c] & kIdStart;
  return util::is_id_start(c);
}

bool is_identifier_part_char(char32_t c) {
  if (c < 128) return kCharClasses[c] & kIdPart;
  // The zero-width non-joiner and joiner may continue a name but not start one.
  return c == 0x200C || c == 0x200D || util::is_id_continue(c);
}

// Gives the fixed spelling of a keyword or punctuator. Kinds whose text varies, such as names and
// numbers, yield an empty view through the default case.
std::string_view token_text(TokenKind kind) {
  switch (kind) {
#define VANTLE_JS_KEYWORD_TEXT(k, text) \
  case TokenKind::k:                    \
    return text;
    VANTLE_JS_RESERVED_WORDS(VANTLE_JS_KEYWORD_TEXT)
    VANTLE_JS_STRICT_RESERVED_WORDS(VANTLE_JS_KEYWORD_TEXT)
    VANTLE_JS_CONTEXTUAL_WORDS(VANTLE_JS_KEYWORD_TEXT)
#undef VANTLE_JS_KEYWORD_TEXT
    case TokenKind::LBrace:
      return "{";
    case TokenKind::RBrace:
      return "}";
    case TokenKind::LParen:
      return "(";
    case TokenKind::RParen:
      return ")";
    case TokenKind::LBracket:
      return "[";
    case TokenKind::RBracket:
      return "]";
    case TokenKind::Dot:
      return ".";
    case TokenKind::Ellipsis:
      return "...";
    case TokenKind::Semicolon:
      return ";";
    case TokenKind::Comma:
      return ",";
    case TokenKind::Less:
      return "<";
    case TokenKind::Greater:
      return ">";
    case TokenKind::LessEqual:
      return "<=";
    case TokenKind::GreaterEqual:
      return ">=";
    case TokenKind::Equal2:
      return "==";
    case TokenKind::NotEqual:
      return "!=";
    case TokenKind::Equal3:
      return "===";
    case TokenKind::NotEqual2:
      return "!==";
    case TokenKind::Plus:
      return "+";
    case TokenKind::Minus:
      return "-";
    case TokenKind::Star:
      return "*";
    case TokenKind::Slash:
      return "/";
    case TokenKind::Percent:
      return "%";
    case TokenKind::Star2:
      return "**";
    case TokenKind::Plus2:
      return "++";
    case TokenKind::Minus2:
      return "--";
    case TokenKind::ShiftLeft:
      return "<<";
    case TokenKind::ShiftRight:
      return ">>";
    case TokenKind::ShiftRight3:
      return ">>>";
    case TokenKind::Amp:
      return "&";
    case TokenKind::Pipe:
      return "|";
    case TokenKind::Caret:
      return "^";
    case TokenKind::Bang:
      return "!";
    case TokenKind::Tilde:
      return "~";
    case TokenKind::Amp2:
      return "&&";
    case TokenKind::Pipe2:
      return "||";
    case TokenKind::Question:
      return "?";
    case TokenKind::Question2:
      return "??";
    case TokenKind::QuestionDot:
      return "?.";
    case TokenKind::Colon:
      return ":";
    case TokenKind::Eq:
      return "=";
    case TokenKind::PlusEq:
      return "+=";
    case TokenKind::MinusEq:
      return "-=";
    case TokenKind::StarEq:
      return "*=";
    case TokenKind::SlashEq:
      return "/=";
    case TokenKind::PercentEq:
      return "%=";
    case TokenKind::Star2Eq:
      return "**=";
    case TokenKind::ShiftLeftEq:
      return "<<=";
    case TokenKind::ShiftRightEq:
      return ">>=";
    case TokenKind::ShiftRight3Eq:
      return ">>>=";
    case TokenKind::AmpEq:
      return "&=";
    case TokenKind::PipeEq:
      return "|=";
    case TokenKind::CaretEq:
      return "^=";
    case TokenKind::Amp2Eq:
      return "&&=";
    case TokenKind::Pipe2Eq:
      return "||=";
    case TokenKind::Question2Eq:
      return "?\?=";
    case TokenKind::Arrow:
      return "=>";
    case TokenKind::At:
      return "@";
    default:
      return "";
  }
}

// Offsets are held in 32 bits, so the source must be smaller than 4 GiB. Its bytes must outlive
// the tokens, whose texts may point into them.
Lexer::Lexer(std::string_view source, util::Arena& arena, Diagnostics& diagnostics, bool html_comments)
    : source_(source),
      size_(static_cast<std::uint32_t>(source.size())),
      arena_(arena),
      diagnostics_(diagnostics),
      html_comments_(html_comments),
      comments_(util::take_thread_spare<Lexer, std::vector<Comment>>()) {
  // A `#!` line is recognised at offset 0 alone; later on `#` starts a private name. The line
  // break stays unread, so the token after it still gets kNewlineBefore.
  if (size_ >= 2 && source_[0] == '#' && source_[1] == '!') {
    std::uint32_t end = 2;
    // Besides LF and CR, the bytes E2 80 A8 and E2 80 A9 end the line: they are U+2028 and U+2029
    // in UTF-8.
    while (end < size_ && source_[end] != '\n' && source_[end] != '\r' &&
           !(static_cast<unsigned char>(source_[end]) == 0xE2 && at(end + 1) == 0x80 &&
             (at(end + 2) == 0xA8 || at(end + 2) == 0xA9)))
      ++end;
    hashbang_ = source_.substr(0, end);
    pos_ = end;
  }
}

Lexer::~Lexer() {
  util::give_back_thread_spare<Lexer>(std::move(comments_));
}

void Lexer::restore(const State& state) {
  // After a syntax error the lexer stays at the end (see scan_next).
  if (diagnostics_.fatal) return;
  has_peeked_ = false;
  pos_ = state.pos;
  // Comments past the saved point will be met again when the text is rescanned, so keeping them
  // would record them twice.
  comments_.resize(state.comment_count);
  token_ = state.token;
}

// Reports the error and turns the current token into end-of-file at the offending offset. Callers
// return right after it, since later writes to the token or pos_ would undo that state.
void Lexer::fail(std::uint32_t offset, std::string_view message) {
  diagnostics_.report(offset, message);
  token_.kind = TokenKind::EndOfFile;
  token_.start = token_.end = offset;
  pos_ = size_;
}

char32_t Lexer::decode_at(std::uint32_t pos, std::uint32_t& length) const {
  std::size_t p = pos;
  char32_t c = util::decode_utf8(source_, p);
  length = static_cast<std::uint32_t>(p - pos);
  return c;
}

// A syntax error leaves pos_ at the end of the source, and restore() keeps it there, so that from then on
// every token is end-of-file without a check here.
void Lexer::scan_next() {
  token_.flags = 0;  // trivia skipping sets kNewlineBefore
  scan_token(skip_trivia(pos_));
}

const Token& Lexer::scan_peeked() {
  // scan_next writes into token_ and pos_, so both are saved first. The new token is then set
  // aside as the peeked one and the current ones are put back.
  Token current = token_;
  std::uint32_t pos = pos_;
  // Comments from this index on were read by the lookahead.
  peeked_comment_base_ = static_cast<std::uint32_t>(comments_.size());
  scan_next();
  peeked_ = token_;
  peeked_pos_ = pos_;
  token_ = current;
  has_peeked_ = !diagnostics_.fatal;
  if (!has_peeked_) return token_;  // pos_ stays at the end
  pos_ = pos;
  return peeked_;
}

bool Lexer::skip_line_comment(std::uint32_t from) {
  std::uint32_t p = from;
  for (;; ++p) {
    // The search jumps over plain ASCII. A non-ASCII byte that does not begin U+2028 or U+2029 is
    // stepped over and the search resumes.
    p = static_cast<std::uint32_t>(find_line_break_or_non_ascii(source_.data(), p, size_));
    if (p >= size_) break;
    unsigned char c = static_cast<unsigned char>(source_[p]);
    if (c == '\n' || c == '\r') break;
    if (c == 0xE2 && at(p + 1) == 0x80 && (at(p + 2) == 0xA8 || at(p + 2) == 0xA9)) break;
  }
  // pos_ is still at the opening marker, so the comment is recorded before it moves. The line
  // break is left out, and the trivia loop then sees it and sets kNewlineBefore.
  comments_.push_back(Comment{CommentKind::Line, pos_, p});
  pos_ = p;
  return true;
}

bool Lexer::has_line_terminator(std::uint32_t from, std::uint32_t to) const {
  for (std::uint32_t i = from;; ++i) {
    i = static_cast<std::uint32_t>(find_line_break_or_non_ascii(source_.data(), i, to));
    if (i >= to) return false;
    unsigned char c = static_cast<unsigned char>(source_[i]);
    if (c == '\n' || c == '\r') return true;
    if (c == 0xE2 && at(i + 1) == 0x80 && (at(i + 2) == 0xA8 || at(i + 2) == 0xA9)) return true;
  }
}

void Lexer::skip_block_comment() {
  std::uint32_t start = pos_;
  // The comment ends at the first "/" after a "*" that is not the opening one ("/*/" is still open).
  // Documentation comments hold far fewer slashes than stars.
  std::uint32_t p = start + 3;
  for (;;) {
    const void* slash = p < size_ ? std::memchr(source_.data() + p, '/', size_ - p) : nullptr;
    if (!slash) return fail(start, "Unterminated comment");
    p = static_cast<std::uint32_t>(static_cast<const char*>(slash) - source_.data());
    if (source_[p - 1] == '*') break;
    ++p;
  }
  pos_ = p + 1;
  if (!(token_.flags & kNewlineBefore) && has_line_terminator(start + 2, p - 1))
    token_.flags = kNewlineBefore;
  comments_.push_back(Comment{CommentKind::Block, start, pos_});
}

[[gnu::always_inline]] inline std::uint32_t Lexer::skip_trivia(std::uint32_t p) {
  // Blanks and line breaks, the most common trivia, are skipped in a local loop; the rest goes one item
  // at a time through skip_other_trivia().
  const char* text = source_.data();
  while (p < size_) {
    unsigned char c = static_cast<unsigned char>(text[p]);
    if (c == ' ') {
      // Mostly a single space between tokens; runs are indentation.
      ++p;
      if (p < size_ && text[p] == ' ') p = static_cast<std::uint32_t>(skip_spaces(text, p + 1, size_));
      continue;
    }
    if (!(kCharClasses[c] & kTrivia)) break;
    if (c == '\n' || c == '\r') {
      // Plain assignment loses nothing: the flags were cleared before the scan, and trivia sets no
      // other flag.
      token_.flags = kNewlineBefore;
      ++p;
      continue;
    }
    if (c == '\t') {
      // Indentation.
      do ++p;
      while (p < size_ && text[p] == '\t');
      continue;
    }
    if (c == '\v' || c == '\f') {
      ++p;
      continue;
    }
    // skip_other_trivia works on pos_, so the local offset is stored before the call and read back
    // after it. After a failure pos_ is the end of the source, and scan_token then yields
    // end-of-file.
    pos_ = p;
    if (!skip_other_trivia() || diagnostics_.fatal) return pos_;
    p = pos_;
  }
  return p;
}

// Consumes one comment or one non-ASCII blank at pos_. False means that the byte starts a token
// and pos_ has not moved.
bool Lexer::skip_other_trivia() {
  unsigned char c = static_cast<unsigned char>(source_[pos_]);
  switch (c) {
    case '/':
      if (at(pos_ + 1) == '/') return skip_line_comment(pos_ + 2);
      if (at(pos_ + 1) == '*') {
        skip_block_comment();
        return true;
      }
      return false;
    case '<':
      // `<!--` runs to the end of its line like `//`; no closing `-->` is looked for.
      if (html_comments_ && at(pos_ + 1) == '!' && at(pos_ + 2) == '-' && at(pos_ + 3) == '-')
        return skip_line_comment(pos_ + 4);
      return false;
    // `-->` is a comment when just trivia precedes it on its line. Elsewhere, as in `n-->0`, it is
    // `--` followed by `>`.
    case '-':
      // Also before the first token, which is when the current one still ends at 0.
      if (html_comments_ && ((token_.flags & kNewlineBefore) || token_.end == 0) && at(pos_ + 1) == '-' &&
          at(pos_ + 2) == '>')
        return skip_line_comment(pos_ + 3);
      return false;
    default: {
      if (c < 0x80) return false;
      std::uint32_t length;
      char32_t cp = decode_at(pos_, length);
      if (cp == 0x2028 || cp == 0x2029) {
        token_.flags = kNewlineBefore;
      } else if (!is_unicode_space(cp)) {
        return false;
      }
      pos_ += length;
      return true;
    }
  }
}

// Finishes a token of fixed length. The caller has already set token_.start and pos_ to the same
// offset.
[[gnu::always_inline]] inline void Lexer::punctuator(TokenKind kind, std::uint32_t length) {
  token_.kind = kind;
  pos_ += length;
  token_.end = pos_;
}

[[gnu::always_inline]] inline void Lexer::scan_token(std::uint32_t p) {
  // The byte is read before the stores below, which it could alias, so that it stays in a register.
  unsigned char c = p < size_ ? static_cast<unsigned char>(source_[p]) : 0;
  pos_ = p;
  token_.start = p;
  // The offset is tested and not c, because a NUL byte in the source is also 0 and has to reach
  // the invalid-character error.
  if (p >= size_) {
    token_.kind = TokenKind::EndOfFile;
    token_.end = p;
    return;
  }
  if (kCharClasses[c] & kIdStart) return scan_identifier(p);  // the most common token
  // One-byte punctuators first: they need no look at the bytes after them.
  switch (c) {
    case '{':
      return punctuator(TokenKind::LBrace, 1);
    case '}':
      return punctuator(TokenKind::RBrace, 1);
    case '(':
      return punctuator(TokenKind::LParen, 1);
    case ')':
      return punctuator(TokenKind::RParen, 1);
    case '[':
      return punctuator(TokenKind::LBracket, 1);
    case ']':
      return punctuator(TokenKind::RBracket, 1);
    case ';':
      return punctuator(TokenKind::Semicolon, 1);
    case ',':
      return punctuator(TokenKind::Comma, 1);
    case ':':
      return punctuator(TokenKind::Colon, 1);
    case '~':
      return punctuator(TokenKind::Tilde, 1);
    case '@':
      return punctuator(TokenKind::At, 1);
    default:
      break;
  }
  unsigned char c1 = at(pos_ + 1);
  unsigned char c2 = at(pos_ + 2);
  switch (c) {
    case '.':
      // `.5` is a number, while `..` without a third dot gives a single Dot first.
      if (kCharClasses[c1] & kDigit) return scan_number();
      if (c1 == '.' && c2 == '.') return punctuator(TokenKind::Ellipsis, 3);
      return punctuator(TokenKind::Dot, 1);
    case '<':
      if (c1 == '<')
        return c2 == '=' ? punctuator(TokenKind::ShiftLeftEq, 3) : punctuator(TokenKind::ShiftLeft, 2);
      if (c1 == '=') return punctuator(TokenKind::LessEqual, 2);
      return punctuator(TokenKind::Less, 1);
    case '>':
      // `>` comes out one byte at a time so that `>>` can close two type argument lists;
      // rescan_greater joins the bytes where an operator is meant.
      return punctuator(TokenKind::Greater, 1);
    case '=':
      if (c1 == '=') return c2 == '=' ? punctuator(TokenKind::Equal3, 3) : punctuator(TokenKind::Equal2, 2);
      if (c1 == '>') return punctuator(TokenKind::Arrow, 2);
      return punctuator(TokenKind::Eq, 1);
    case '!':
      if (c1 == '=')
        return c2 == '=' ? punctuator(TokenKind::NotEqual2, 3) : punctuator(TokenKind::NotEqual, 2);
      return punctuator(TokenKind::Bang, 1);
    case '+':
      if (c1 == '+') return punctuator(TokenKind::Plus2, 2);
      if (c1 == '=') return punctuator(TokenKind::PlusEq, 2);
      return punctuator(TokenKind::Plus, 1);
    case '-':
      if (c1 == '-') return punctuator(TokenKind::Minus2, 2);
      if (c1 == '=') return punctuator(TokenKind::MinusEq, 2);
      return punctuator(TokenKind::Minus, 1);
    case '*':
      if (c1 == '*') return c2 == '=' ? punctuator(TokenKind::Star2Eq, 3) : punctuator(TokenKind::Star2, 2);
      if (c1 == '=') return punctuator(TokenKind::StarEq, 2);
      return punctuator(TokenKind::Star, 1);
    // Division is assumed here. Where an expression may start, rescan_as_regexp reads the same
    // bytes again.
    case '/':
      if (c1 == '=') return punctuator(TokenKind::SlashEq, 2);
      return punctuator(TokenKind::Slash, 1);
    case '%':
      if (c1 == '=') return punctuator(TokenKind::PercentEq, 2);
      return punctuator(TokenKind::Percent, 1);
    case '&':
      if (c1 == '&') return c2 == '=' ? punctuator(TokenKind::Amp2Eq, 3) : punctuator(TokenKind::Amp2, 2);
      if (c1 == '=') return punctuator(TokenKind::AmpEq, 2);
      return punctuator(TokenKind::Amp, 1);
    case '|':
      if (c1 == '|') return c2 == '=' ? punctuator(TokenKind::Pipe2Eq, 3) : punctuator(TokenKind::Pipe2, 2);
      if (c1 == '=') return punctuator(TokenKind::PipeEq, 2);
      return punctuator(TokenKind::Pipe, 1);
    case '^':
      if (c1 == '=') return punctuator(TokenKind::CaretEq, 2);
      return punctuator(TokenKind::Caret, 1);
    case '?':
      if (c1 == '?')
        return c2 == '=' ? punctuator(TokenKind::Question2Eq, 3) : punctuator(TokenKind::Question2, 2);
      // `a?.5:b` is a conditional with the number .5, so `?.` is not formed before a digit.
      if (c1 == '.' && !(kCharClasses[c2] & kDigit)) return punctuator(TokenKind::QuestionDot, 2);
      return punctuator(TokenKind::Question, 1);
    case '"':
    case '\'':
      return scan_string(c);
    case '`':
      // scan_template tells a new template from a continuation by the byte at token_.start, which
      // has to be the backquote.
      token_.start = pos_;
      return scan_template(pos_ + 1);
    case '#':
      return scan_private_identifier();
    case '\\':
      // Equal start and resume mean an empty prefix, so the escape is checked as the first
      // character of a name.
      return scan_identifier_slow(pos_, pos_);
    default:
      break;
  }
  if (kCharClasses[c] & kDigit) return scan_number();
  if (c >= 0x80) {
    std::uint32_t length;
    char32_t cp = decode_at(pos_, length);
    // A malformed byte decodes to U+FFFD with length 1. A U+FFFD written in the source takes three
    // bytes and gets the other message.
    if (cp == util::kReplacementCharacter && length == 1) return fail(pos_, "Invalid UTF-8");
    if (is_identifier_start_char(cp)) return scan_identifier_slow(pos_, pos_);
  }
  fail(pos_, "Invalid character");
}

[[gnu::always_inline]] inline void Lexer::scan_identifier(std::uint32_t start) {
  const auto* text = reinterpret_cast<const unsigned char*>(source_.data());
  auto p = static_cast<std::uint32_t>(skip_ascii_identifier_part(source_.data(), start + 1, size_));
  // An escape or a non-ASCII byte may continue the name, so the slow path takes over with the
  // bytes from start to p already accepted.
  if (p < size_ && (text[p] == '\\' || text[p] >= 0x80)) return scan_identifier_slow(start, p);
  pos_ = p;
  token_.end = p;
  token_.value = std::string_view(source_.data() + start, p - start);
  // The name is a slice of the source, which may be read on to its end.
  token_.kind = keyword_kind(source_.data() + start, p - start, size_ - start);
}

void Lexer::finish_identifier_token(std::string_view name, bool escaped) {
  token_.end = pos_;
  token_.value = name;
  // An unescaped name is a slice of the source, which may be read on to its end.
  std::size_t readable =
      escaped ? name.size() : static_cast<std::size_t>(source_.data() + size_ - name.data());
  TokenKind kind = keyword_kind(name.data(), name.size(), readable);
  if (escaped) {
    if (kind != TokenKind::Identifier) {
      token_.flags |= kEscaped;
      if (is_reserved_word(kind) || is_strict_reserved_word(kind) || kind == TokenKind::Await)
        token_.flags |= kEscapedKeyword;
    }
    token_.kind = TokenKind::Identifier;
  } else {
    token_.kind = kind;
  }
}

// Identifiers with escapes or non-ASCII characters; `resume` is where the ASCII fast path stopped.
void Lexer::scan_identifier_slow(std::uint32_t start, std::uint32_t resume) {
  // The accepted prefix seeds the buffer. Later on, an empty buffer is how the loop knows that a
  // character is the name's first.
  buffer_.assign(source_.data() + start, resume - start);
  bool escaped = false;
  std::uint32_t p = resume;
  while (p < size_) {
    unsigned char c = static_cast<unsigned char>(source_[p]);
    char32_t cp;
    if (c == '\\') {
      if (at(p + 1) != 'u') return fail(p, "Invalid escape in identifier");
      pos_ = p + 2;
      if (!read_unicode_escape(cp)) return fail(p, "Invalid Unicode escape");
      p = pos_;
      escaped = true;
      bool first = buffer_.empty();
      if (first ? !is_identifier_start_char(cp) : !is_identifier_part_char(cp))
        return fail(start, "Invalid identifier escape");
    } else if (c < 0x80) {
      if (!(kCharClasses[c] & kIdPart)) break;
      cp = c;
      ++p;
    } else {
      std::uint32_t length;
      cp = decode_at(p, length);
      bool first = buffer_.empty();
      if (first ? !is_identifier_start_char(cp) : !is_identifier_part_char(cp)) {
        // Malformed UTF-8 is an error, while a valid character that cannot be in a name, such as
        // U+00A0, ends it and is left for the next scan.
        if (cp == util::kReplacementCharacter && length == 1) return fail(p, "Invalid UTF-8");
        break;
      }
      p += length;
    }
    util::append_utf8(buffer_, cp);
  }
  pos_ = p;
  // Without escapes the source already spells the name and a slice will do. Decoded text sits in
  // buffer_, which later tokens overwrite, hence the arena copy.
  std::string_view name = escaped ? arena_.copy(buffer_) : source_.substr(start, p - start);
  finish_identifier_token(name, escaped);
}

void Lexer::scan_private_identifier() {
  std::uint32_t start = pos_;
  pos_ += 1;
  unsigned char c = at(pos_);
  if (c == '\\' || c >= 0x80 || (kCharClasses[c] & kIdStart)) {
    if (c == '\\' || c >= 0x80) {
      scan_identifier_slow(pos_, pos_);
    } else {
      scan_identifier(pos_);
    }
    // A failed scan has left an end-of-file token, which must not be overwritten.
    if (diagnostics_.fatal) return;
    // This overrides a keyword result, so `#if` is a private name. The token starts at the `#`,
    // but its value leaves it out.
    token_.kind = TokenKind::PrivateIdentifier;
    token_.start = start;
    return;
  }
  fail(start, "Invalid character '#'");
}

void Lexer::check_after_number() {
  unsigned char c = at(pos_);
  // The language forbids a name or a digit right after a number, as in `3in x`. The digit case
  // covers `0b12`, where scanning stops before the `2`.
  if ((kCharClasses[c] & kIdPart) || c == '\\') return fail(pos_, "Identifier directly after number");
  if (c >= 0x80) {
    std::uint32_t length;
    if (is_identifier_start_char(decode_at(pos_, length))) fail(pos_, "Identifier directly after number");
  }
}

// Digits with separators from pos_; returns false on a misplaced separator. Appends digits to buffer_.
static bool scan_digits(std::string_view src, std::uint32_t& pos, int radix, std::string& digits, bool& any) {
  any = false;
  bool last_separator = false;
  for (;;) {
    unsigned char c = pos < src.size() ? static_cast<unsigned char>(src[pos]) : 0;
    if (c == '_') {
      // A separator needs a digit on both sides: `_1`, `1__0` and `1_` give false, the last
      // through the test after the loop. `1_000` appends `1000`.
      if (!any || last_separator) return false;
      last_separator = true;
      ++pos;
      continue;
    }
    int v = hex_value(c);
    // hex_value takes `e` as 14, so with radix 10 it is the comparison with the radix that stops
    // before an exponent.
    if (v < 0 || v >= radix) break;
    digits += static_cast<char>(c);
    any = true;
    last_separator = false;
    ++pos;
  }
  return !last_separator;
}

void Lexer::scan_radix_number(int radix) {
  std::uint32_t start = pos_;
  pos_ += 2;
  buffer_.clear();
  bool any;
  if (!scan_digits(source_, pos_, radix, buffer_, any)) return fail(pos_, "Invalid numeric separator");
  if (!any) return fail(start, "Expected digits after number prefix");
  double value = 0;
  // For `0x1F` the value is 1, then 1 * 16 + 15 = 31.
  for (char d : buffer_) value = value * radix + hex_value(static_cast<unsigned char>(d));
  token_.number = value;
  token_.kind = TokenKind::Number;
  if (at(pos_) == 'n') {
    ++pos_;
    token_.kind = TokenKind::BigInt;
  }
  token_.end = pos_;
  check_after_number();
}

void Lexer::scan_number() {
  std::uint32_t start = pos_;
  unsigned char c = at(pos_);
  // Fast path: a plain decimal integer of up to 15 digits (exact in a double).
  if (c != '.' && (c != '0' || !(kCharClasses[at(pos_ + 1)] & kIdPart))) {
    // A lone `0` comes this way, but `0x1`, `017` and `0n` do not. Fifteen digits stay below 10^15
    // and so below 2^53.
    std::uint32_t p = pos_;
    std::uint64_t value = 0;
    while (p - pos_ < 15 && (kCharClasses[at(p)] & kDigit)) value = value * 10 + (source_[p++] - '0');
    unsigned char next = at(p);
    // The byte after the digits decides. A sixteenth digit, a dot, `n`, `_`, `e` or a possible
    // name character sends the number to the general path, which starts over because pos_ has not
    // moved.
    if (!(kCharClasses[next] & kIdPart) && next != '.' && next != '\\' && next < 0x80) {
      pos_ = p;
      token_.kind = TokenKind::Number;
      token_.number = static_cast<double>(value);
      token_.end = pos_;
      return;
    }
  }
  if (c == '0') {
    unsigned char c1 = at(pos_ + 1) | 0x20;
    if (c1 == 'x') return scan_radix_number(16);
    if (c1 == 'o') return scan_radix_number(8);
    if (c1 == 'b') return scan_radix_number(2);
    if (kCharClasses[at(pos_ + 1)] & kDigit) {
      // Legacy octal (017) or a decimal with a leading zero (08, 09.5).
      std::uint32_t p = pos_ + 1;
      bool octal = true;
      while (kCharClasses[at(p)] & kDigit) {
        // One 8 or 9 makes the whole literal decimal: `019` is 19, while `017` is 1 * 8 + 7 = 15.
        if (at(p) >= '8') octal = false;
        ++p;
      }
      // Set for both forms; further down it also bars the BigInt suffix and separators.
      token_.flags |= kLegacyOctal;
      if (octal) {
        double value = 0;
        for (std::uint32_t i = pos_ + 1; i < p; ++i) value = value * 8 + (source_[i] - '0');
        // The octal form ends with its digits, so in `017.x` the dot becomes a token of its own.
        pos_ = p;
        token_.number = value;
        token_.kind = TokenKind::Number;
        token_.end = pos_;
        return check_after_number();
      }
      // A non-octal decimal: continue as a decimal without separators.
    }
  }
  // From here the literal is gathered in buffer_ without separators and converted once at the end:
  // `1_0.5e3` becomes `10.5e3`.
  buffer_.clear();
  bool any = false;
  bool integer = true;
  if (c != '.') {
    if (!scan_digits(source_, pos_, 10, buffer_, any)) return fail(pos_, "Invalid numeric separator");
  }
  if (at(pos_) == '.') {
    integer = false;
    buffer_ += '.';
    ++pos_;
    if (at(pos_) == '_') return fail(pos_, "Invalid numeric separator");
    bool fraction;
    // `1.` is a valid number, so `fraction` is not tested afterwards.
    if (!scan_digits(source_, pos_, 10, buffer_, fraction)) return fail(pos_, "Invalid numeric separator");
  }
  if ((at(pos_) | 0x20) == 'e') {
    integer = false;
    buffer_ += 'e';
    ++pos_;
    if (at(pos_) == '+' || at(pos_) == '-') buffer_ += static_cast<char>(source_[pos_++]);
    bool exponent;
    if (at(pos_) == '_' || !scan_digits(source_, pos_, 10, buffer_, exponent))
      return fail(pos_, "Invalid numeric separator");
    // Unlike a fraction, an exponent cannot be empty: `1e` and `1e+` fail.
    if (!exponent) return fail(pos_, "Expected exponent digits");
  }
  token_.kind = TokenKind::Number;
  if (at(pos_) == 'n') {
    if (!integer || (token_.flags & kLegacyOctal)) return fail(pos_, "Invalid BigInt literal");
    ++pos_;
    token_.kind = TokenKind::BigInt;
  }
  // buffer_ no longer holds the separators, so the source text is searched: `09_1` fails here.
  if ((token_.flags & kLegacyOctal) && std::memchr(source_.data() + start, '_', pos_ - start))
    return fail(start, "Numeric separators are not allowed here");
  token_.end = pos_;
  const char* first = buffer_.data();
  if (buffer_.size() > 1 && buffer_[0] == '.') {
    // Turns `.5` into `0.5`. The insertion may move the buffer's storage, so `first` is fetched
    // again.
    buffer_.insert(buffer_.begin(), '0');
    first = buffer_.data();
  }
  double value = 0;
  const auto [end, error] = std::from_chars(first, buffer_.data() + buffer_.size(), value);
  // Out of range: from_chars leaves the value alone; strtod gives the rounded result, infinity on
  // overflow and zero on underflow, as the language requires.
  if (error == std::errc::result_out_of_range) value = std::strtod(std::string(first, end).c_str(), nullptr);
  token_.number = value;
  check_after_number();
}

void Lexer::append_code_point(char32_t c) {
  util::append_utf8(buffer_, c);
}

bool Lexer::read_code_point_escape(char32_t& value) {
  // After `\u{`.
  std::uint32_t p = pos_;
  char32_t v = 0;
  bool any = false;
  while (hex_value(at(p)) >= 0) {
    v = v * 16 + hex_value(at(p));
    if (v > 0x10FFFF) return false;
    any = true;
    ++p;
  }
  if (!any || at(p) != '}') return false;
  pos_ = p + 1;
  value = v;
  return true;
}

bool Lexer::read_unicode_escape(char32_t& value) {
  // After `\u`.
  if (at(pos_) == '{') {
    ++pos_;
    return read_code_point_escape(value);
  }
  char32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    int h = hex_value(at(pos_ + i));
    if (h < 0) return false;
    v = v * 16 + h;
  }
  pos_ += 4;
  value = v;
  return true;
}

// Reads the escape whose backslash is just before pos_ and appends its meaning to buffer_. An
// error is stored and not reported, because the caller decides: a string fails with it, a template
// goes on without a cooked value.
bool Lexer::read_escape(bool in_template) {
  std::uint32_t escape_start = pos_ - 1;
  unsigned char c = at(pos_);
  auto invalid = [&](const char* message) {
    escape_error_ = message;
    escape_error_offset_ = escape_start;
    return false;
  };
  switch (c) {
    case 'n':
      buffer_ += '\n';
      ++pos_;
      return true;
    case 't':
      buffer_ += '\t';
      ++pos_;
      return true;
    case 'r':
      buffer_ += '\r';
      ++pos_;
      return true;
    case 'b':
      buffer_ += '\b';
      ++pos_;
      return true;
    case 'f':
      buffer_ += '\f';
      ++pos_;
      return true;
    case 'v':
      buffer_ += '\v';
      ++pos_;
      return true;
    case '\r':
      // A backslash before a line break joins the lines and adds nothing; CR LF counts as one
      // break.
      ++pos_;
      if (at(pos_) == '\n') ++pos_;
      return true;
    case '\n':
      ++pos_;
      return true;
    case 'x': {
      int h1 = hex_value(at(pos_ + 1)), h2 = hex_value(at(pos_ + 2));
      if (h1 < 0 || h2 < 0) return invalid("Invalid hexadecimal escape");
      // `\x41` is 4 * 16 + 1 = 65, an `A`. The result is a code point and not a byte, so `\xE9`
      // takes two bytes in UTF-8.
      append_code_point(static_cast<char32_t>(h1 * 16 + h2));
      pos_ += 3;
      return true;
    }
    case 'u': {
      ++pos_;
      char32_t v;
      if (!read_unicode_escape(v)) return invalid("Invalid Unicode escape");
      if (v >= 0xD800 && v <= 0xDBFF && at(pos_) == '\\' && at(pos_ + 1) == 'u') {
        std::uint32_t save = pos_;
        pos_ += 2;
        char32_t low;
        if (read_unicode_escape(low) && low >= 0xDC00 && low <= 0xDFFF) {
          v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
        } else {
          // What follows is no low surrogate, so it is left to be read again as an escape of its
          // own, with its own error if it is malformed.
          pos_ = save;
        }
      }
      append_code_point(v);
      return true;
    }
    case '0':
      // `\0` is the NUL character unless a digit follows. `\08` falls through to the octal case,
      // which gives NUL and leaves the `8` as text.
      if (!(kCharClasses[at(pos_ + 1)] & kDigit)) {
        buffer_ += '\0';
        ++pos_;
        return true;
      }
      [[fallthrough]];
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7': {
      if (in_template) return invalid("Octal escapes are not allowed in templates");
      legacy_octal_escape_ = true;
      int v = c - '0';
      ++pos_;
      // Keeps the value within 255: `\377` is 255, while `\400` takes two digits, giving 32, and
      // leaves the last `0` as text.
      int max_digits = c <= '3' ? 2 : 1;
      for (int i = 0; i < max_digits && at(pos_) >= '0' && at(pos_) <= '7'; ++i)
        v = v * 8 + (source_[pos_++] - '0');
      append_code_point(static_cast<char32_t>(v));
      return true;
    }
    case '8':
    case '9':
      if (in_template) return invalid("\\8 and \\9 are not allowed in templates");
      // The digit stands for itself, yet it is flagged like an octal escape, and scan_string
      // passes the flag on to the token.
      legacy_octal_escape_ = true;
      buffer_ += static_cast<char>(c);
      ++pos_;
      return true;
    default:
      break;
  }
  if (pos_ >= size_) return invalid("Unterminated escape");
  // Any other ASCII character stands for itself: `\q` is `q`, and an escaped quote is a quote.
  if (c < 0x80) {
    buffer_ += static_cast<char>(c);
    ++pos_;
    return true;
  }
  std::uint32_t length;
  char32_t cp = decode_at(pos_, length);
  if (cp == util::kReplacementCharacter && length == 1) return invalid("Invalid UTF-8");
  pos_ += length;
  if (cp != 0x2028 && cp != 0x2029) append_code_point(cp);  // LS and PS after "\" continue the line
  return true;
}

void Lexer::scan_string(unsigned char quote) {
  std::uint32_t start = pos_;
  std::uint32_t p = pos_ + 1;
  // Fast path: no escapes.
  p = static_cast<std::uint32_t>(find_string_stop(source_.data(), p, size_, static_cast<char>(quote)));
  if (p >= size_) return fail(start, "Unterminated string");
  if (static_cast<unsigned char>(source_[p]) == quote) {
    pos_ = p + 1;
    token_.kind = TokenKind::String;
    token_.end = pos_;
    token_.value = std::string_view(source_.data() + start + 1, p - start - 1);
    return;
  }
  if (source_[p] != '\\') return fail(start, "Unterminated string");  // a line break
  // Text before the first backslash is kept as it is. From there the value is built in buffer_ and
  // copied to the arena at the end.
  buffer_.assign(source_.data() + start + 1, p - start - 1);
  pos_ = p;
  // May still be set from an earlier string.
  legacy_octal_escape_ = false;
  for (;;) {
    if (pos_ >= size_) return fail(start, "Unterminated string");
    unsigned char c = static_cast<unsigned char>(source_[pos_]);
    if (c == quote) break;
    // read_escape consumes escaped line breaks, so one met here is bare. U+2028 and U+2029 are not
    // tested, since strings may contain them.
    if (c == '\n' || c == '\r') return fail(start, "Unterminated string");
    if (c == '\\') {
      ++pos_;
      if (!read_escape(false)) return fail(escape_error_offset_, escape_error_);
      continue;
    }
    // Bytes of a UTF-8 sequence can be copied singly, because none of them equals a quote, a
    // backslash or a line break.
    buffer_ += static_cast<char>(c);
    ++pos_;
  }
  ++pos_;
  token_.kind = TokenKind::String;
  token_.end = pos_;
  token_.value = arena_.copy(buffer_);
  if (legacy_octal_escape_) token_.flags |= kLegacyOctal;
}

// Scans template characters from `content_start` up to "`" or "${".
void Lexer::scan_template(std::uint32_t content_start) {
  // The token starts at a backquote for a new template and at `}` for the text after a
  // substitution. This chooses between head and middle, and between a whole template and a tail.
  bool head = source_[token_.start] == '`';
  // Fast path: text without escapes or CR is its own raw and cooked value.
  std::uint32_t p = content_start;
  for (;;) {
    p = static_cast<std::uint32_t>(find_template_stop(source_.data(), p, size_));
    if (p >= size_) return fail(token_.start, "Unterminated template");
    char c = source_[p];
    if (c == '`' || (c == '$' && at(p + 1) == '{')) {
      bool tail = c == '`';
      pos_ = p + (tail ? 1 : 2);
      token_.kind = tail ? (head ? TokenKind::NoSubstitutionTemplate : TokenKind::TemplateTail)
                         : (head ? TokenKind::TemplateHead : TokenKind::TemplateMiddle);
      token_.end = pos_;
      token_.raw = token_.value = source_.substr(content_start, p - content_start);
      return;
    }
    // A `$` without `{` is ordinary text. Anything else that stopped the search needs the slow
    // path.
    if (c != '$') break;
    ++p;
  }
  // buffer_ gathers the cooked value, while the raw text is cut from the source once its end is
  // known.
  buffer_.assign(source_.data() + content_start, p - content_start);
  bool cooked_valid = true;
  bool has_escape = false;
  pos_ = p;
  std::uint32_t content_end;
  for (;;) {
    if (pos_ >= size_) return fail(token_.start, "Unterminated template");
    unsigned char c = static_cast<unsigned char>(source_[pos_]);
    if (c == '`') {
      content_end = pos_;
      ++pos_;
      token_.kind = head ? TokenKind::NoSubstitutionTemplate : TokenKind::TemplateTail;
      break;
    }
    if (c == '$' && at(pos_ + 1) == '{') {
      content_end = pos_;
      pos_ += 2;
      token_.kind = head ? TokenKind::TemplateHead : TokenKind::TemplateMiddle;
      break;
    }
    if (c == '\\') {
      has_escape = true;
      // Stepping over the backslash before the call guarantees progress even when the escape is
      // refused.
      ++pos_;
      if (!read_escape(true)) cooked_valid = false;  // the rest is read as raw text
      continue;
    }
    if (c == '\r') {
      buffer_ += '\n';
      ++pos_;
      if (at(pos_) == '\n') ++pos_;
      continue;
    }
    // The search starts one byte on, so a `$` at pos_ that opens nothing is taken as text and the
    // loop moves forward.
    std::uint32_t run_end = static_cast<std::uint32_t>(find_template_stop(source_.data(), pos_ + 1, size_));
    buffer_.append(source_.data() + pos_, run_end - pos_);
    pos_ = run_end;
  }
  token_.end = pos_;
  std::string_view raw = source_.substr(content_start, content_end - content_start);
  // The raw text has CR and CR LF turned into LF, like the cooked one, but keeps its escapes as
  // written. Without a CR it stays a slice of the source.
  bool has_cr = std::memchr(raw.data(), '\r', raw.size()) != nullptr;
  if (has_cr) {
    std::string normalised;
    normalised.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\r') {
        normalised += '\n';
        if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      } else {
        normalised += raw[i];
      }
    }
    raw = arena_.copy(normalised);
  }
  token_.raw = raw;
  if (!cooked_valid) {
    // Tagged templates may contain such an escape, so it is flagged and not reported here; raw is
    // still complete.
    token_.flags |= kInvalidEscape;
    token_.value = {};
  } else if (has_escape || has_cr) {
    token_.value = arena_.copy(buffer_);
  } else {
    token_.value = raw;
  }
}

void Lexer::rescan_template_continuation() {
  // A lookahead was read as code, but the bytes after `}` are template text.
  drop_peeked();
  // The current token is `}` at token_.start.
  scan_template(token_.start + 1);
}

void Lexer::rescan_as_regexp() {
  drop_peeked();
  // Reading from the token's start lets a `/=` operator become the beginning of a pattern: `/=a/`
  // has the pattern `=a`.
  std::uint32_t start = token_.start;
  std::uint32_t p = start + 1;
  // Within brackets a slash does not end the literal: `/[/]/` has the pattern `[/]`.
  bool in_class = false;
  for (;;) {
    if (p >= size_) return fail(start, "Unterminated regular expression");
    unsigned char c = static_cast<unsigned char>(source_[p]);
    if (c == '\n' || c == '\r' ||
        (c == 0xE2 && at(p + 1) == 0x80 && (at(p + 2) == 0xA8 || at(p + 2) == 0xA9)))
      return fail(start, "Unterminated regular expression");
    if (c == '\\') {
      // The byte after a backslash is stepped over, so `\/` does not end the literal and `\[`
      // opens no class. A line break is refused even when escaped.
      unsigned char n = at(p + 1);
      if (n == '\n' || n == '\r' || p + 1 >= size_) return fail(start, "Unterminated regular expression");
      if (n == 0xE2 && at(p + 2) == 0x80 && (at(p + 3) == 0xA8 || at(p + 3) == 0xA9))
        return fail(start, "Unterminated regular expression");
      p += 2;
      continue;
    }
    if (c == '[')
      in_class = true;
    else if (c == ']')
      in_class = false;
    else if (c == '/' && !in_class)
      break;
    ++p;
  }
  std::uint32_t pattern_end = p;
  ++p;
  std::uint32_t flags_start = p;
  while (p < size_) {
    unsigned char c = static_cast<unsigned char>(source_[p]);
    if (kCharClasses[c] & kIdPart) {
      ++p;
      continue;
    }
    // Escapes and non-ASCII name characters are refused right after the flags, where they would
    // otherwise begin a new token.
    if (c == '\\') return fail(p, "Invalid regular expression flags");
    if (c >= 0x80) {
      std::uint32_t length;
      if (is_identifier_part_char(decode_at(p, length))) return fail(p, "Invalid regular expression flags");
    }
    break;
  }
  pos_ = p;
  token_.kind = TokenKind::RegExp;
  token_.end = p;
  // value holds the pattern and raw the flags: `/ab/gi` gives `ab` and `gi`.
  token_.value = source_.substr(start + 1, pattern_end - start - 1);
  token_.raw = source_.substr(flags_start, p - flags_start);
}

// Extends a lone `>` to the longest operator the bytes allow: `>>>=` moves pos_ to start + 4. A
// `>` followed by neither `>` nor `=` stays as it was.
void Lexer::rescan_greater() {
  drop_peeked();
  std::uint32_t p = token_.start + 1;
  if (at(p) == '>') {
    if (at(p + 1) == '>') {
      if (at(p + 2) == '=') {
        pos_ = p + 3;
        token_.kind = TokenKind::ShiftRight3Eq;
      } else {
        pos_ = p + 2;
        token_.kind = TokenKind::ShiftRight3;
      }
    } else if (at(p + 1) == '=') {
      pos_ = p + 2;
      token_.kind = TokenKind::ShiftRightEq;
    } else {
      pos_ = p + 1;
      token_.kind = TokenKind::ShiftRight;
    }
  } else if (at(p) == '=') {
    pos_ = p + 1;
    token_.kind = TokenKind::GreaterEqual;
  } else {
    return;
  }
  token_.end = pos_;
}

void Lexer::split_less() {
  drop_peeked();
  if (token_.kind != TokenKind::ShiftLeft && token_.kind != TokenKind::LessEqual &&
      token_.kind != TokenKind::ShiftLeftEq)
    return;
  // Cutting the token to its first byte makes the rest scan anew: in `f<<T>() => void>()` the
  // first `<` opens the type arguments and the second a type parameter list.
  token_.kind = TokenKind::Less;
  pos_ = token_.start + 1;
  token_.end = pos_;
}

void Lexer::extend_dashed_name() {
  drop_peeked();
  // Starts at the end of the current name, which ordinary scanning cut at the dash: `data` grows
  // to `data-id`.
  std::uint32_t p = token_.end;
  while (p < size_) {
    unsigned char c = static_cast<unsigned char>(source_[p]);
    if (c == '-' || (kCharClasses[c] & kIdPart)) {
      ++p;
      continue;
    }
    if (c >= 0x80) {
      std::uint32_t length;
      if (is_identifier_part_char(decode_at(p, length))) {
        p += length;
        continue;
      }
    }
    break;
  }
  pos_ = p;
  token_.end = p;
  // Keywords lose their kind too, so `for` becomes a plain name here.
  token_.kind = TokenKind::Identifier;
  token_.flags &= ~(kEscaped | kEscapedKeyword);
  token_.value = source_.substr(token_.start, p - token_.start);
}

void Lexer::rescan_jsx_string() {
  drop_peeked();
  unsigned char quote = static_cast<unsigned char>(source_[token_.start]);
  // JSX strings have no escapes and may span lines, so the next quote of the same kind ends the
  // value even after a backslash.
  const void* close = std::memchr(source_.data() + token_.start + 1, quote, size_ - token_.start - 1);
  if (!close) return fail(token_.start, "Unterminated string");
  std::uint32_t p = static_cast<std::uint32_t>(static_cast<const char*>(close) - source_.data());
  pos_ = p + 1;
  token_.kind = TokenKind::String;
  // An ordinary scan may have set this for text such as `\1`, which is no escape here.
  token_.flags &= ~kLegacyOctal;
  token_.end = pos_;
  token_.value = source_.substr(token_.start + 1, p - token_.start - 1);
}

void Lexer::next_jsx_attribute_value() {
  drop_peeked();
  if (diagnostics_.fatal) {
    token_.kind = TokenKind::EndOfFile;
    return;
  }
  // This path bypasses scan_next, so the flags are cleared here, before trivia can set one.
  token_.flags = 0;
  pos_ = skip_trivia(pos_);
  unsigned char c = at(pos_);
  // A quote goes straight to the JSX rule, because scan_string would decode escapes and fail on a
  // line break. Anything else, such as `{`, is an ordinary token.
  if (c != '"' && c != '\'') return scan_token(pos_);
  token_.start = pos_;
  rescan_jsx_string();
}

void Lexer::next_jsx_child() {
  drop_peeked();
  // Must come before pos_ is taken from token_.end: after an error that is the error's offset, and
  // the lexer would leave the end of the source and read on.
  if (diagnostics_.fatal) {
    token_.kind = TokenKind::EndOfFile;
    return;
  }
  // Starts right behind the current token without skipping trivia, as blanks and comment-like text
  // between tags belong to the JSX text.
  pos_ = token_.end;
  token_.start = pos_;
  token_.flags = 0;
  if (pos_ >= size_) {
    token_.kind = TokenKind::EndOfFile;
    token_.end = pos_;
    return;
  }
  unsigned char c = static_cast<unsigned char>(source_[pos_]);
  if (c == '<') return punctuator(TokenKind::Less, 1);
  if (c == '{') return punctuator(TokenKind::LBrace, 1);
  // Text runs up to a tag or a `{`. The search also stops at `>` and `}`, which JSX text may not
  // hold bare.
  auto p = static_cast<std::uint32_t>(find_any_of_four(source_.data(), pos_, size_, '<', '{', '>', '}'));
  if (p < size_ && source_[p] == '>')
    return fail(p, "Unexpected token '>' in JSX text; did you mean `{'>'}` or `&gt;`?");
  if (p < size_ && source_[p] == '}')
    return fail(p, "Unexpected token '}' in JSX text; did you mean `{'}'}` or `&rbrace;`?");
  pos_ = p;
  token_.kind = TokenKind::JSXText;
  token_.end = p;
  // The value is the source text as written, with entities such as `&amp;` not decoded.
  token_.value = source_.substr(token_.start, p - token_.start);
}

}  // namespace vantle::js
