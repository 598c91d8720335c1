/*
 * Checks the exact text written for tokens and for their parts. Number, unit and token cases go
 * through `rewrite`, which tokenizes a source and writes each token back, so they cover the
 * tokenizer and serializer together. Identifier, name, string and URL cases call one serializer
 * function directly through `expect_written`, so they can pass in text that no tokenizer has
 * cleaned up. Both paths compare whole output strings.
 */
#include "lib/css/serialize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantle::css {
namespace {

// The fields are `std::string` so that a case can hold a NUL byte when it is built with an
// explicit length.
struct TextCase {
  std::string input;
  std::string expected;
};

// Every token of `source` written back by the token text rules, each block's closer after its contents.
std::string rewrite(std::string_view source) {
  Tokenizer tokenizer(source);
  std::string out;
  // Kinds of the blocks entered so far, innermost last. The tokenizer reports a block's end as
  // EndOfInput and not as a close token, so the closer has to be rebuilt from the opener kept
  // here.
  std::vector<TokenKind> open;
  while (true) {
    const Token token = tokenizer.next();
    if (token.kind == TokenKind::EndOfInput) {
      // With nothing open, EndOfInput is the real end of the text. Otherwise it ends the innermost
      // block, and one still unclosed at the end of the text gets its closer too: `a{b` is written
      // as `a{b}`.
      if (open.empty()) break;
      tokenizer.leave_block();
      Token closer;
      closer.kind = closer_of(open.back());
      open.pop_back();
      serialize_token(closer, out);
      continue;
    }
    serialize_token(token, out);
    if (token.opens_block()) {
      // Without this call the next `next()` would skip the block and its contents would be missing
      // from the output.
      tokenizer.enter_block();
      open.push_back(token.kind);
    }
  }
  return out;
}

// `Write` is any callable that takes the input text and the string to write to. Each case starts
// with an empty string, so no output carries over.
template <typename Write>
void expect_written(Write write, const std::vector<TextCase>& cases) {
  for (const auto& c : cases) {
    std::string out;
    write(c.input, out);
    EXPECT_EQ(out, c.expected) << "input: " << c.input;
  }
}

// Values are written with at most six significant digits, so `16777217` becomes `16777200`. A
// whole value spelled with a fraction or exponent keeps `.0`, as `1e3` gives `1000.0`, but one
// that only becomes whole by rounding does not: `9.999999` gives `10`. Exponents appear for very
// small values and from 1e21 up; `1e20` is still written out. A written plus sign is kept, and
// `1e400` is first clamped to the largest float.
TEST(Serialize, NumberForm) {
  const std::vector<TextCase> cases = {
      {"1.50", "1.5"},
      {"1.0", "1.0"},
      {"1e3", "1000.0"},
      {"+5", "+5"},
      {"+0", "+0"},
      {"-0", "-0"},
      {"-0.0", "-0.0"},
      {"+0.0", "+0.0"},
      {"010", "10"},
      {"-40", "-40"},
      {"999999", "999999"},
      {"-999999.0", "-999999.0"},
      {"1000000", "1000000"},
      {"16777217", "16777200"},
      {".5", "0.5"},
      {"-.5", "-0.5"},
      {"1234567", "1234570"},
      {"1234567.0", "1234570.0"},
      {"0.1234567", "0.123457"},
      {"0.12345649", "0.123456"},
      {"999999.5", "1000000"},
      {"9.999999", "10"},
      {"123456789012", "123457000000"},
      {"0.000001", "0.000001"},
      {"0.0000001", "1e-7"},
      {"1.5e-7", "1.5e-7"},
      {"-1.23456789e-9", "-1.23457e-9"},
      {"1e21", "1e21"},
      {"1.5e25", "1.5e25"},
      {"1e20", "100000000000000000000.0"},
      {"0.1", "0.1"},
      {"3.14159265", "3.14159"},
      {"1e400", "3.40282e38"},
      {"50%", "50%"},
      {"33.33%", "33.33%"},
      {"12.5%", "12.5%"},
      {"+1.0%", "+1.0%"},
      {"1.50px", "1.5px"},
      {"-2.0em", "-2.0em"},
      // short decimals, and the first ones too long for six digits or six decimals
      {"0.3", "0.3"},
      {"0.875", "0.875"},
      {"-123.456", "-123.456"},
      {"12345.67", "12345.7"},
      {"0.000123", "0.000123"},
      {"0.0001234", "0.0001234"},
      {"0.00012345678", "0.000123457"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewrite(c.input), c.expected) << "input: " << c.input;
}

// The unit `e5x` after `1` would read back as the number 1e5 with unit `x`, so its `e` is written
// as `\65 `. The bare unit `e` is escaped as well. `ex` needs nothing, and in `e\+5` the escaped
// plus already stops an exponent from forming.
TEST(Serialize, UnitsThatWouldReadAsExponents) {
  const std::vector<TextCase> cases = {
      {"1\\65 ", "1\\65 "},     {"1\\45 ", "1\\65 "}, {"1\\65 -3", "1\\65 -3"},
      {"1\\65 5x", "1\\65 5x"}, {"2ex", "2ex"},       {"1\\31 px", "1\\31 px"},
      {"1\\-", "1\\-"},         {"1e\\+5", "1e\\+5"}, {"3--x", "3--x"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewrite(c.input), c.expected) << "input: " << c.input;
}

// A digit that comes first or right after a single leading hyphen becomes a hex escape whose space
// ends it, and a lone hyphen gets a backslash. After `--` digits are free. Control characters are
// hex escapes, NUL becomes U+FFFD, and UTF-8 bytes beyond ASCII pass unchanged.
TEST(Serialize, IdentifierForm) {
  expect_written(serialize_identifier, {
                                           {"", ""},
                                           {"abc", "abc"},
                                           {"--x:y", "--x\\:y"},
                                           {"--", "--"},
                                           {"-", "\\-"},
                                           {"-a", "-a"},
                                           {"-1a", "-\\31 a"},
                                           {"1a", "\\31 a"},
                                           {"a1", "a1"},
                                           {"a:hover", "a\\:hover"},
                                           {"a b.c", "a\\ b\\.c"},
                                           {"\x01\x1f\x7f", "\\1 \\1f \\7f "},
                                           {std::string("a\0b", 3),
                                            "a\xEF\xBF\xBD"
                                            "b"},
                                           {"caf\xC3\xA9_-", "caf\xC3\xA9_-"},
                                           // escapes inside, between and after runs of eight plain characters
                                           {"abcdefgh:ijklmnopq.r", "abcdefgh\\:ijklmnopq\\.r"},
                                           {"--0123456789abcdef!", "--0123456789abcdef\\!"},
                                           {"-9abcdefghi\x01", "-\\39 abcdefghi\\1 "},
                                       });
}

// Unlike an identifier, a name has no rule for its first character, so `1a` and `-` stay bare,
// while later characters are escaped as before.
TEST(Serialize, NameForm) {
  expect_written(serialize_name, {
                                     {"1a", "1a"},
                                     {"-", "-"},
                                     {"a:b!", "a\\:b\\!"},
                                     {"\t", "\\9 "},
                                 });
}

TEST(Serialize, StringAndUrlForms) {
  // Strings are written in double quotes, so a single quote inside needs no escape. A newline has
  // to become `\a `, since a raw one would end the string as a bad string.
  expect_written(serialize_string, {
                                       {"", "\"\""},
                                       {"a\"b\\c'd", "\"a\\\"b\\\\c'd\""},
                                       {"a\nb\x7f", "\"a\\a b\\7f \""},
                                       {std::string("\0", 1), "\"\xEF\xBF\xBD\""},
                                       {"\xC3\xA9 (x)", "\"\xC3\xA9 (x)\""},
                                   });
  // There are no quotes to protect the text here, so spaces, quotes, parentheses and backslashes
  // are all escaped. NUL is written as `\0 `, not as the U+FFFD used in strings.
  expect_written(serialize_unquoted_url, {
                                             {"a.png?x=1#y", "a.png?x=1#y"},
                                             {"a b", "a\\20 b"},
                                             {"\"'()\\", "\\\"\\'\\(\\)\\\\"},
                                             {std::string("\0\x7f", 2), "\\0 \\7f "},
                                             {"\xC3\xA9", "\xC3\xA9"},
                                         });
}

// Tokens come out in one normal form: escapes are resolved, strings get double quotes and comments
// vanish. `#1a` stays bare because it is not an id, whereas `#\31 a` is an id and keeps the escape
// that makes it one. A bad string gets its opening quote alone, so that it reads back as a bad
// string.
TEST(Serialize, TokenTextRules) {
  const std::vector<TextCase> cases = {
      {"\\61 bc", "abc"},
      {"'a'", "\"a\""},
      {"'a\"b", "\"a\\\"b\""},
      {"'bad\nx", "\"bad\nx"},
      {"#fff #1a #-", "#fff #1a #-"},
      {"#\\31 a", "#\\31 a"},
      {"@\\31 x", "@\\31 x"},
      {"url( a\\(b.png )", "url(a\\(b.png)"},
      {"url(a b)", "url(a b)"},
      {"fn(a)", "fn(a)"},
      {"a/**/ b", "a b"},
      {"  \t\n", "  \t\n"},
      {"[a~=b] [c|=d] [e^=f] [g$=h] [i*=j]", "[a~=b] [c|=d] [e^=f] [g$=h] [i*=j]"},
      {"<!-- -->", "<!-- -->"},
      {"a:b;c,d", "a:b;c,d"},
      {"{}[])", "{}[])"},
      {"\\\n", "\\\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewrite(c.input), c.expected) << "input: " << c.input;
}

}  // namespace
}  // namespace vantle::css
