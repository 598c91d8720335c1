/*
 * Two syntax checks on component values: one throws at the first token that cannot stand in a
 * value, at any depth, and the other returns a failure for a "!" that does not form a closing
 * "!important".
 */
#include "lib/css/declaration_checks.h"

#include "lib/css/ascii.h"

namespace vantle::css {
namespace {

bool is_bang(const Value& token) {
  return token.kind == ValueKind::Delim && token.text == "!";
}

std::size_t skip_whitespace(std::span<const Value> tokens, std::size_t i) {
  while (i < tokens.size() && tokens[i].kind == ValueKind::Whitespace) ++i;
  return i;
}

}  // namespace

void check_value_tokens(std::span<const Value> tokens) {
  for (const Value& token : tokens) {
    switch (token.kind) {
      case ValueKind::BadString:
      case ValueKind::BadUrl:
      case ValueKind::CloseParen:
      case ValueKind::CloseSquare:
      case ValueKind::CloseCurly:
        fail("Unexpected token " + describe_token(token), token.offset);
      default:
        if (!token.children.empty()) check_value_tokens(token.children);
    }
  }
}

std::optional<ParseFailure> misplaced_bang(std::span<const Value> value) {
  // Searches the given level only, not the contents of blocks and functions.
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!is_bang(value[i])) continue;
    std::size_t word = skip_whitespace(value, i + 1);
    // White space after the "!" is allowed, so "red ! important" passes. For "red !" the skip
    // stops at the size, which must be tested before value[word] is read.
    if (word == value.size() || value[word].kind != ValueKind::Ident ||
        !ascii_iequals(value[word].text, "important"))
      return ParseFailure{"Unexpected token " + describe_token(value[i]), value[i].offset};
    std::size_t after = skip_whitespace(value, word + 1);
    // Something after "!important": reported where "important" ends.
    if (after < value.size())
      return ParseFailure{"Unexpected token " + describe_token(value[after]), value[word].end_offset};
  }
  return std::nullopt;
}

}  // namespace vantle::css
