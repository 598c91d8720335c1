/*
 * Checks the quoted text append_string_literal writes and the form string_literal_form assigns to
 * a value. The second test runs both functions on each value, so the two cannot disagree about
 * what needs an escape.
 */
#include "lib/js/string_literal.h"

#include <gtest/gtest.h>

namespace vantle::js {
namespace {

TEST(StringLiteral, EscapesWhatADoubleQuotedLiteralNeeds) {
  struct Case {
    std::string value;
    const char* printed;
  };
  // NUL prints as \0 unless a digit follows, where \01 would read as an octal escape, hence \x001.
  // The input is split into two C++ literals for the same reason. Lone surrogates come as three
  // bytes: ED A0 80 is U+D800.
  const Case cases[] = {
      {"plain 'single' quotes", "\"plain 'single' quotes\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"lf\ncr\rtab\tbs\bff\fvt\v", "\"lf\\ncr\\rtab\\tbs\\bff\\fvt\\v\""},
      {std::string("nul\0x", 5), "\"nul\\0x\""},
      {std::string("nul\0"
                   "1",
                   5),
       "\"nul\\x001\""},
      {"\x01\x1f", "\"\\x01\\x1F\""},
      {"ls\xE2\x80\xA8ps\xE2\x80\xA9", "\"ls\\u2028ps\\u2029\""},
      {"lone \xED\xA0\x80 high, \xED\xBF\xBF low", "\"lone \\uD800 high, \\uDFFF low\""},
      {"é😀\xE2\x80\xA6 kept", "\"é😀\xE2\x80\xA6 kept\""},
      {"${not a template}", "\"${not a template}\""},
  };
  for (const Case& c : cases) {
    std::string out;
    append_string_literal(out, c.value);
    EXPECT_EQ(out, c.printed);
  }
}

// The printer writes a value without escapes straight between quotes, so the form must say "escaped"
// exactly when the escaping append would change a byte, wherever the byte falls in the eight-byte steps.
TEST(StringLiteral, FormTellsWhetherTheValueNeedsAnEscape) {
  struct Case {
    std::string value;
    StringLiteralForm form;
  };
  // Escapes sit at the edges of the eight-byte steps: the tab in "0123456\t" is at index 7, the
  // backslash in "01234567\\" at index 8. ED 9F BF is U+D7FF, just below the surrogates, so a lead
  // byte ED alone does not mean Escaped.
  const Case cases[] = {
      {"", StringLiteralForm::PlainAscii},
      {"short", StringLiteralForm::PlainAscii},
      {"a", StringLiteralForm::PlainAscii},
      {"\"", StringLiteralForm::Escaped},
      {"a\"c", StringLiteralForm::Escaped},
      {"ab\t", StringLiteralForm::Escaped},
      {"\\bcde", StringLiteralForm::Escaped},
      {"abcd\n", StringLiteralForm::Escaped},
      {"é", StringLiteralForm::Plain},
      {"12345678", StringLiteralForm::PlainAscii},
      {"123456789\"", StringLiteralForm::Escaped},
      {"a longer value past one word", StringLiteralForm::PlainAscii},
      {"0123456789abcde\"", StringLiteralForm::Escaped},
      {"01234567\\", StringLiteralForm::Escaped},
      {"0123456\t", StringLiteralForm::Escaped},
      {"é then a quote \"", StringLiteralForm::Escaped},
      {"é, … and 😀 need none", StringLiteralForm::Plain},
      {"01234567ls\xE2\x80\xA8", StringLiteralForm::Escaped},
      {"ps\xE2\x80\xA9", StringLiteralForm::Escaped},
      {"lone \xED\xA0\x80", StringLiteralForm::Escaped},
      {"\xED\x9F\xBF below the surrogates", StringLiteralForm::Plain},
      {"cut \xE2\x80", StringLiteralForm::Plain},
      {std::string("nul\0", 4), StringLiteralForm::Escaped},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(string_literal_form(c.value), c.form) << c.value;
    std::string out;
    append_string_literal(out, c.value);
    // Only Escaped may change bytes: é comes out as it went in, while a"c gains a backslash. Plain
    // and PlainAscii look alike here, so the form check above tells them apart.
    EXPECT_EQ(out == "\"" + c.value + "\"", c.form != StringLiteralForm::Escaped) << c.value;
  }
}

}  // namespace
}  // namespace vantle::js
