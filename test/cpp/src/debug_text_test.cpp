/*
 * Checks the quoted form in which text appears in log messages, and the block that wraps it.
 */
#include "src/debug_text.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Single quotes stay as they are. The NUL case passes its length explicitly, since a plain literal
// would end at the first byte. A malformed byte becomes U+FFFD.
TEST(QuoteDebugText, EscapesAsLogMessagesShowThem) {
  const struct {
    std::string_view input;
    std::string_view quoted;
  } cases[] = {
      {"", R"("")"},
      {".a { color: red }", R"(".a { color: red }")"},
      {"a\nb\r\tc", R"("a\nb\r\tc")"},
      {"say \"hi\" \\ 'there'", R"("say \"hi\" \\ 'there'")"},
      {std::string_view("\0x", 2), R"("\0x")"},
      {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
      {"\xC2\x85", R"("\u{85}")"},                                           // a C1 control
      {"\xE2\x80\xA8", R"("\u{2028}")"},                                     // line separator
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},  // non-ASCII stays
      {"a\xFFz", "\"a\xEF\xBF\xBDz\""},                                      // a malformed byte
  };
  for (const auto& c : cases) EXPECT_EQ(quote_debug_text(c.input), c.quoted) << c.input;
}

// The line breaks of the wrapper are real; those of the text are escaped.
TEST(SomeTextBlock, WrapsTheQuotedTextOverThreeLines) {
  EXPECT_EQ(some_text_block("a\n\"b\""), "Some(\n    \"a\\n\\\"b\\\"\",\n)");
}

}  // namespace
}  // namespace vantle
