#include "lib/css/supports_condition.h"

#include <string>

#include "lib/css/ascii.h"
#include "lib/css/parse_error.h"
#include "lib/css/token_cursor.h"

namespace vantle::css {
namespace {

// Fails at the next token where the white space before it began, or at the end.
[[noreturn]] void fail_at(TokenCursor& c, uint32_t start) {
  if (c.at_end()) c.fail_unexpected();
  fail("Unexpected token " + describe_token(c.peek()), start);
}

void read_part(TokenCursor& c) {
  uint32_t start = c.offset();
  c.skip_whitespace();
  if (c.is(ValueKind::ParenBlock) || c.is(ValueKind::Function)) {
    c.next();
    return;
  }
  fail_at(c, start);
}

bool is_word(const TokenCursor& c, std::string_view word) {
  return c.is(ValueKind::Ident) && ascii_iequals(c.peek().text, word);
}

}  // namespace

void check_supports_condition(std::span<const Value> condition, uint32_t end) {
  TokenCursor c(condition, end);
  std::size_t start = c.position();
  c.skip_whitespace();
  bool negated = is_word(c, "not");
  if (negated)
    c.next();
  else
    c.set_position(start);
  read_part(c);
  std::string joiner;  // "and" or "or", once the first is read
  while (true) {
    uint32_t before = c.offset();
    c.skip_whitespace();
    if (c.at_end()) return;
    bool join = !negated && (is_word(c, "and") || is_word(c, "or"));
    if (!join || (!joiner.empty() && !ascii_iequals(c.peek().text, joiner))) fail_at(c, before);
    joiner = ascii_lower(c.peek().text);
    std::size_t word = c.position();
    c.next();
    // A joiner with no part after it is itself what was unexpected.
    std::size_t after = c.position();
    c.skip_whitespace();
    if (!c.is(ValueKind::ParenBlock) && !c.is(ValueKind::Function)) {
      c.set_position(word);
      fail_at(c, before);
    }
    c.set_position(after);
    read_part(c);
  }
}

void check_import_supports(const Value& function) {
  TokenCursor c(function);
  c.skip_whitespace();
  if (c.is(ValueKind::Ident) && !is_word(c, "not")) {
    c.next();  // a declaration: its name, then its ":"
    uint32_t before = c.offset();
    c.skip_whitespace();
    if (!c.is(ValueKind::Colon)) fail_at(c, before);
    return;
  }
  if (c.at_end()) c.fail_unexpected();
  check_supports_condition(function.children, function.end_offset);
}

}  // namespace vantle::css
