/*
 * Reads An+B from tokens that were cut without regard to this notation: "2n-1" is one dimension
 * with the unit "n-1", while "n + 3" is an identifier, a delimiter and a number. parse_nth settles
 * A from the first token or two and hands what follows the "n" to parse_b_after, which turns to
 * parse_b when B stands in tokens of its own.
 */
#include "lib/css/nth.h"

#include <charconv>
#include <string>
#include <string_view>

#include "lib/css/ascii.h"

namespace vantle::css {
namespace {

bool is_integer_token(const TokenCursor& c, bool signed_allowed) {
  return c.is(ValueKind::Number) && c.peek().is_integer && (signed_allowed || !c.peek().has_sign);
}

// Clamps before the cast, since converting a double outside the range of int32_t is undefined
// behaviour.
int32_t to_int(double value) {
  if (value > 2147483647.0) return 2147483647;
  if (value < -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

// The "B" after "An": "+ 3", "- 3", "+3", "-3" or nothing.
int32_t parse_b(TokenCursor& c) {
  std::size_t start = c.position();
  c.skip_whitespace();
  if (is_integer_token(c, true) && c.peek().has_sign) return to_int(c.next().number);
  if (c.is_delim('+') || c.is_delim('-')) {
    int32_t sign = c.next().text[0] == '-' ? -1 : 1;
    c.skip_whitespace();
    if (!is_integer_token(c, false)) c.fail_unexpected();
    return sign * to_int(c.next().number);
  }
  // With no B the white space is given back too: in "2n 3" the unsigned 3 is no B, so the cursor
  // returns to right behind "2n".
  c.set_position(start);
  return 0;
}

// `rest` is what follows "n" in a unit or identifier: "", "-", or "-<digits>".
int32_t parse_b_after(std::string_view rest, TokenCursor& c, uint32_t offset, const Value& token) {
  if (rest.empty()) return parse_b(c);
  if (rest == "-") {
    c.skip_whitespace();
    if (!is_integer_token(c, false)) c.fail_unexpected();
    return -to_int(c.next().number);
  }
  int32_t digits = 0;
  // The minus is stepped over and applied at the end: "-12" is read as 12 and returned as -12. The
  // number must reach the end of the text, so "n-1x" is refused.
  auto [end, error] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), digits);
  if (rest[0] != '-' || error != std::errc() || end != rest.data() + rest.size())
    fail("Unexpected token " + describe_token(token), offset);
  return -digits;
}

}  // namespace

Nth parse_nth(TokenCursor& c) {
  if (c.at_end()) c.fail_unexpected();
  const Value& token = c.peek();
  if (token.kind == ValueKind::Number && token.is_integer) {
    c.next();
    return {0, to_int(token.number)};
  }
  if (token.kind == ValueKind::Dimension && token.is_integer) {
    std::string unit = ascii_lower(token.text);
    if (unit.empty() || unit[0] != 'n') c.fail_unexpected();
    c.next();
    int32_t a = to_int(token.number);
    return {a, parse_b_after(std::string_view(unit).substr(1), c, token.offset, token)};
  }
  bool plus = c.is_delim('+');
  // No white space is skipped after the "+", so "+ n" is refused.
  const Value* ident = plus ? c.peek_at(1) : &token;
  if (!ident || ident->kind != ValueKind::Ident) c.fail_unexpected();
  std::string name = ascii_lower(ident->text);
  if (!plus) {
    if (name == "odd" || name == "even") {
      c.next();
      return {2, name == "odd" ? 1 : 0};
    }
  }
  int32_t a = 1;
  std::string_view rest = name;
  if (!plus && rest.starts_with('-')) {
    a = -1;
    rest.remove_prefix(1);
  }
  if (!rest.starts_with('n')) {
    if (plus) c.next();
    c.fail_unexpected();
  }
  if (plus) c.next();
  c.next();
  return {a, parse_b_after(rest.substr(1), c, ident->offset, *ident)};
}

}  // namespace vantle::css
