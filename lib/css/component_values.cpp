/*
 * Turns the tokenizer's flat tokens into nested component values by recursive descent. The loops
 * for a whole text and for a single top-level rule pull tokens one by one and have them converted;
 * a token that opens a block sends the reader one level down until the matching closer. Licence
 * comments have to be collected before either loop runs, since the loops drop comments. Nested
 * contents are gathered in buffers that the reader reuses, while the top-level list belongs to the
 * caller.
 */
#include "lib/css/component_values.h"

#include <algorithm>
#include <array>

#include "lib/css/parse_error.h"
#include "lib/css/tokenizer.h"

namespace vantle::css {
namespace {

// What a block buffer holds before it first grows: enough for most blocks of a small sheet.
constexpr std::size_t kFirstBlockCapacity = 16;

// The one-character text of a delimiter (always ASCII), in static storage.
std::string_view delim_text(char c) {
  static constexpr auto kTexts = [] {
    std::array<char, 128> texts{};
    for (int i = 0; i < 128; ++i) texts[i] = static_cast<char>(i);
    return texts;
  }();
  // The view points into the static table, so it stays valid after the token is gone. The mask
  // keeps the index within the 128 entries whatever the char holds.
  return {&kTexts[static_cast<unsigned char>(c) & 127], 1};
}

// Fills `value` (freshly made, in place in its list) from `token`. Made for every token: inline.
[[gnu::always_inline]] inline void convert(const Token& token, Value& value) {
  value.offset = token.start;
  value.end_offset = token.end;
  value.is_integer = token.is_integer;
  value.has_sign = token.has_sign;
  value.is_id = token.is_id;
  value.number = token.number;
  value.int_value = token.int_value;
  // Cases that break take their text from token.value at the end; cases that return have set
  // another text or need none.
  switch (token.kind) {
    case TokenKind::Ident:
      value.kind = ValueKind::Ident;
      break;
    case TokenKind::Function:
      value.kind = ValueKind::Function;
      break;
    case TokenKind::AtKeyword:
      value.kind = ValueKind::AtKeyword;
      break;
    case TokenKind::Hash:
      value.kind = ValueKind::Hash;
      break;
    case TokenKind::String:
      value.kind = ValueKind::String;
      break;
    case TokenKind::BadString:
      value.kind = ValueKind::BadString;
      break;
    case TokenKind::Url:
      value.kind = ValueKind::Url;
      break;
    case TokenKind::BadUrl:
      value.kind = ValueKind::BadUrl;
      break;
    case TokenKind::Number:
      value.kind = ValueKind::Number;
      break;
    case TokenKind::Percentage:
      value.kind = ValueKind::Percentage;
      // The token carries a fraction, the value the written figure: 50% arrives as 0.5 and is
      // stored as 50.
      value.number = token.number * 100;
      break;
    case TokenKind::Dimension:
      value.kind = ValueKind::Dimension;
      value.text = token.unit;
      return;
    case TokenKind::Delim:
      value.kind = ValueKind::Delim;
      value.text = delim_text(token.delim);
      return;
    case TokenKind::Whitespace:
      value.kind = ValueKind::Whitespace;
      return;
    case TokenKind::Colon:
      value.kind = ValueKind::Colon;
      return;
    case TokenKind::Semicolon:
      value.kind = ValueKind::Semicolon;
      return;
    case TokenKind::Comma:
      value.kind = ValueKind::Comma;
      return;
    case TokenKind::IncludeMatch:
    case TokenKind::DashMatch:
    case TokenKind::PrefixMatch:
    case TokenKind::SuffixMatch:
    case TokenKind::SubstringMatch: {
      static constexpr const char* kTexts[] = {"~=", "|=", "^=", "$=", "*="};
      value.kind = ValueKind::Match;
      // Subtracting the first kind gives the table index, so these five kinds must stay
      // consecutive in TokenKind and in this order: PrefixMatch gives 2, hence "^=".
      value.text = kTexts[static_cast<int>(token.kind) - static_cast<int>(TokenKind::IncludeMatch)];
      return;
    }
    case TokenKind::Cdo:
      value.kind = ValueKind::Cdo;
      return;
    case TokenKind::Cdc:
      value.kind = ValueKind::Cdc;
      return;
    case TokenKind::OpenParen:
      value.kind = ValueKind::ParenBlock;
      return;
    case TokenKind::OpenSquare:
      value.kind = ValueKind::SquareBlock;
      return;
    case TokenKind::OpenCurly:
      value.kind = ValueKind::CurlyBlock;
      return;
    case TokenKind::CloseParen:
      value.kind = ValueKind::CloseParen;
      return;
    case TokenKind::CloseSquare:
      value.kind = ValueKind::CloseSquare;
      return;
    case TokenKind::CloseCurly:
      value.kind = ValueKind::CloseCurly;
      return;
    case TokenKind::Comment:
    case TokenKind::EndOfInput:
      break;
  }
  value.text = token.value;
}

}  // namespace

void ComponentValueReader::read_license_comments(std::vector<std::string>& comments) {
  while (true) {
    // Peeking leaves the first token after the run for the value loops. A plain comment without
    // the marker below ends the run too, so a licence comment behind it is not collected.
    Token token = tokenizer_.peek();
    if (token.kind == TokenKind::Whitespace) {
      tokenizer_.next();
    } else if (token.kind == TokenKind::Comment && token.value.starts_with('!')) {
      comments.emplace_back(token.value);
      tokenizer_.next();
    } else if (token.kind == TokenKind::Comment &&
               token.value.find("cssmodules-pure-no-check") != std::string_view::npos) {
      tokenizer_.next();
    } else {
      return;
    }
  }
}

inline bool ComponentValueReader::read_value(const Token& token, ValueList& out, std::size_t depth) {
  if (token.kind == TokenKind::Comment) return false;
  // A dropped comment can leave white space on both sides; the second piece is folded into the
  // first.
  if (token.kind == TokenKind::Whitespace && !out.empty() && out.back().kind == ValueKind::Whitespace)
    return false;
  Value& value = out.emplace_back();
  convert(token, value);
  if (token.opens_block()) read_contents(token, value, depth);
  return true;
}

void ComponentValueReader::read_contents(const Token& opener, Value& block, std::size_t depth) {
  // Top-level blocks come in with depth 0, so 256 nested blocks pass and the 257th fails. Checking
  // before the descent bounds both the recursion and the index into scratch_.
  if (depth + 1 > kMaxNestingDepth) fail("Overflowed the maximum nesting depth", opener.start);
  // The contents are gathered in a buffer kept for this depth, then copied into the arena at their
  // exact size.
  if (scratch_.size() <= depth) {
    scratch_.reserve(kMaxNestingDepth + 1);
    scratch_.resize(depth + 1);
    scratch_[depth].reserve(kFirstBlockCapacity);
  }
  ValueList& buffer = scratch_[depth];
  // The closer's start replaces the opener's end that convert() stored: for "(a)" at offset 0, 1
  // becomes 2.
  block.end_offset = read_block(buffer, depth + 1, closer_of(opener.kind));
  block.children = copy_values(arena_, buffer);
  // Values left here would turn up in the next block read at this depth, because read_block() only
  // appends.
  buffer.clear();
}

uint32_t ComponentValueReader::read_block(ValueList& out, std::size_t depth, TokenKind closer) {
  while (true) {
    Token token = tokenizer_.read();
    // An unclosed block ends with the input, without an error. A closer of another kind is kept as
    // a value, like the "]" in "(]".
    if (token.kind == TokenKind::EndOfInput || token.kind == closer) return token.start;
    read_value(token, out, depth);
  }
}

bool ComponentValueReader::read_rule(ValueList& out) {
  bool at_rule = false;
  bool significant = false;
  while (true) {
    Token token = tokenizer_.read();
    // Remaining white space alone still gives true, comments alone give false. The test covers the
    // whole list, so it must come in empty for false to mark the end.
    if (token.kind == TokenKind::EndOfInput) return !out.empty();
    // Handled here and not in read_value(), so that the contents stay in rule_block_ instead of
    // being copied into the arena. A brace inside parentheses does not get here: read_contents()
    // consumes it.
    if (token.kind == TokenKind::OpenCurly) {
      Value& block = out.emplace_back();
      convert(token, block);
      rule_block_.clear();
      rule_block_.reserve(kFirstRuleBlockCapacity);
      block.end_offset = read_block(rule_block_, 1, TokenKind::CloseCurly);
      block.children = rule_block_;
      return true;
    }
    if (!read_value(token, out, 0)) continue;
    // The first value other than white space decides: in "@import x;" the semicolon ends the rule,
    // in "a;b{}" it is one more value before the block.
    if (!significant && token.kind != TokenKind::Whitespace) {
      significant = true;
      at_rule = token.kind == TokenKind::AtKeyword;
    }
    if (at_rule && token.kind == TokenKind::Semicolon) return true;
  }
}

ValueList read_component_values(std::string_view text, util::Arena& arena,
                                std::vector<std::string>& license_comments) {
  ComponentValueReader reader(text, arena);
  reader.read_license_comments(license_comments);
  ValueList values;
  // Every token takes a byte at least: one allocation for the values of most texts.
  values.reserve(std::min<std::size_t>(text.size(), 32));
  reader.read_all(values);
  // The list can outlive the reader: read_all() puts the contents of {} blocks in the arena too,
  // not in rule_block_.
  return values;
}

}  // namespace vantle::css
