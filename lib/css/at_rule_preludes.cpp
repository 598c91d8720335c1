/*
 * Checks the preludes of at-rules that allow only a fixed form, by walking their tokens with a
 * cursor and throwing at the first thing that does not fit. Each check over a whole prelude makes
 * its own cursor, so nothing is shared between calls. The helpers step over white space to see the
 * next token, then go back or use an offset saved earlier, so that the error points at where the
 * white space began.
 */
#include "lib/css/at_rule_preludes.h"

#include <array>
#include <string_view>

#include "lib/css/ascii.h"
#include "lib/css/parse_error.h"
#include "lib/css/token_cursor.h"

namespace vantle::css {
namespace {

constexpr std::array<std::string_view, 6> kCssWideKeywords = {"initial", "inherit",      "unset",
                                                              "revert",  "revert-layer", "default"};

bool is_one_of(std::string_view name, std::span<const std::string_view> words) {
  for (std::string_view word : words)
    if (ascii_iequals(name, word)) return true;
  return false;
}

bool is_css_wide(std::string_view name) {
  return is_one_of(name, kCssWideKeywords);
}

// The next token, or the end: "Unexpected token ..." where the white space before it began.
[[noreturn]] void fail_next(TokenCursor& c) {
  uint32_t start = c.offset();
  c.skip_whitespace();
  if (c.at_end()) c.fail_unexpected();
  fail("Unexpected token " + describe_token(c.peek()), start);
}

// Goes back before failing, since fail_next takes its location from the cursor. For " foo bar"
// starting at offset 0, with foo already read, the error names bar but points at offset 4, the
// space.
void expect_end(TokenCursor& c) {
  std::size_t position = c.position();
  c.skip_whitespace();
  if (c.at_end()) return;
  c.set_position(position);
  fail_next(c);
}

bool is_page_pseudo(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kPagePseudoClasses = {"left", "right", "first", "blank"};
  return is_one_of(name, kPagePseudoClasses);
}

// One page selector from the cursor, up to a comma or the end; false when it does not fit.
bool read_page_selector(TokenCursor& c) {
  c.skip_whitespace();
  bool any = false;
  if (c.is(ValueKind::Ident)) {
    c.next();
    any = true;
  }
  while (c.is(ValueKind::Colon)) {
    c.next();
    if (!c.is(ValueKind::Ident) || !is_page_pseudo(c.peek().text)) return false;
    c.next();
    any = true;
  }
  c.skip_whitespace();
  return any && (c.at_end() || c.is(ValueKind::Comma));
}

}  // namespace

void check_empty_prelude(std::span<const Value> prelude, uint32_t end) {
  TokenCursor c(prelude, end);
  expect_end(c);
}

const Value& read_prelude_name(std::span<const Value> prelude, uint32_t end, PreludeName kind) {
  TokenCursor c(prelude, end);
  std::size_t start = c.position();
  c.skip_whitespace();
  // The kind test comes first, so the text is judged only for identifiers. A dashed name needs
  // just the "--" prefix; the CSS-wide words are tested only for the other kind.
  bool fits = c.is(ValueKind::Ident) &&
              (kind == PreludeName::Dashed ? c.peek().text.starts_with("--") : !is_css_wide(c.peek().text));
  if (!fits) {
    c.set_position(start);
    fail_next(c);
  }
  const Value& name = c.next();
  expect_end(c);
  return name;
}

void check_keyframes_name(const Value& name) {
  // Points just past the name, unlike the other checks here.
  if (ascii_iequals(name.text, "none") || is_css_wide(name.text))
    fail("Unexpected token " + describe_token(name), name.end_offset);
}

void check_container_name(const Value& name, uint32_t start) {
  static constexpr std::array<std::string_view, 4> kConditionWords = {"none", "and", "or", "not"};
  if (is_one_of(name.text, kConditionWords) || is_css_wide(name.text))
    fail("Unexpected token " + describe_token(name), start);
}

void check_page_selectors(std::span<const Value> prelude, uint32_t end) {
  TokenCursor c(prelude, end);
  c.skip_whitespace();
  if (c.at_end()) return;
  // Whatever does not fit, the whole list is unexplained from its first token on.
  const Value& first = c.peek();
  // The prelude has a token here, since the cursor was not at its end. This is the offset of any
  // leading white space, while the message names the first real token.
  uint32_t start = prelude.front().offset;
  while (true) {
    if (!read_page_selector(c)) fail("Unexpected token " + describe_token(first), start);
    if (c.at_end()) return;
    c.next();  // ","
  }
}

void check_family_names(std::span<const Value> prelude, uint32_t end) {
  TokenCursor c(prelude, end);
  while (true) {
    c.skip_whitespace();
    // Reached for an empty prelude, after a last comma and between two commas.
    if (c.at_end() || c.is(ValueKind::Comma)) fail("Unexpected end of input", c.offset());
    if (c.is(ValueKind::String)) {
      c.next();
    } else if (c.is(ValueKind::Ident)) {
      c.next();
      while (true) {
        // A family name may be several identifiers, as in Foo Bar. The white space after the last
        // one is given back, so that `before` below marks its start when something other than a
        // comma follows.
        std::size_t after_name = c.position();
        c.skip_whitespace();
        if (!c.is(ValueKind::Ident)) {
          c.set_position(after_name);
          break;
        }
        c.next();
      }
    } else {
      fail("Unexpected token " + describe_token(c.peek()), c.peek().offset);
    }
    uint32_t before = c.offset();
    c.skip_whitespace();
    if (c.at_end()) return;
    if (!c.is(ValueKind::Comma)) fail("Unexpected token " + describe_token(c.peek()), before);
    c.next();
  }
}

}  // namespace vantle::css
