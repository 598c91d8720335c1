/*
 * Checks the tokenizer's kinds, values, positions and block handling. Most cases compare a whole
 * source with its `describe_all` text, where a block's contents are followed by `end`. The others
 * drive the tokenizer by hand to test the order of calls: an opener is returned first,
 * `enter_block` must follow at once to read inside, and `leave_block` goes on after the closer.
 * Peeking, checkpoints and raw reading are tested against that same state. The last tests cover
 * line counting and arbitrary bytes.
 */
#include "lib/css/tokenizer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>
#include <vector>

#include "test/cpp/css/token_dump.h"

namespace vantle::css {
namespace {

using testing::describe;
using testing::describe_all;

// `source` is a `std::string` so that a NUL byte can be part of a case.
struct TokenCase {
  std::string source;
  std::string tokens;
};

void expect_tokens(const std::vector<TokenCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(describe_all(c.source), c.tokens) << "source: " << c.source;
}

// An unclosed comment runs to the end of the text and is still a comment. Match operators need
// both characters side by side, so `$ =` gives two delimiters, and an incomplete `<!-` falls apart
// into single ones. A run of mixed whitespace is one token.
TEST(Tokenizer, PunctuationCommentsAndMatchOperators) {
  expect_tokens({
      {"", ""},
      {"/* a */b", "comment< a > ident<b>"},
      {"/* open", "comment< open>"},
      {"/**/", "comment<>"},
      {"a/", "ident<a> delim</>"},
      {"[a~=b|=c^=d$=e*=f]", "[ ident<a> ~= ident<b> |= ident<c> ^= ident<d> $= ident<e> *= ident<f> end"},
      {"$ = * |", "delim<$> ws< > delim<=> ws< > delim<*> ws< > delim<|>"},
      {":;,", ": ; ,"},
      {"<!-- -->", "<!-- ws< > -->"},
      {"<!- ->", "delim<<> delim<!> delim<-> ws< > delim<-> delim<>>"},
      {" \t\r\n\f x", "ws< \t\r\n\f > ident<x>"},
  });
}

// One whitespace after a hex escape belongs to it, and CR LF counts as one, so `\61\r\nb` is `ab`.
// Zero, surrogates and values above 10FFFF become U+FFFD, as does a backslash at the end of the
// text. A backslash before a newline is no escape and stays a delimiter. `@` and `#` need a name
// behind them, but a hash name may start with a digit.
TEST(Tokenizer, IdentsAtKeywordsHashesAndEscapes) {
  expect_tokens({
      {"a-b_c", "ident<a-b_c>"},
      {"-a --b -", "ident<-a> ws< > ident<--b> ws< > delim<->"},
      {"\\61 bc", "ident<abc>"},
      {"\\61\r\nb", "ident<ab>"},
      {"a\\:hover", "ident<a:hover>"},
      {"\\0 x \\110000 \\D800", "ident<\xEF\xBF\xBDx> ws< > ident<\xEF\xBF\xBD\xEF\xBF\xBD>"},
      {"a\\", "ident<a\xEF\xBF\xBD>"},
      {std::string("a\0b", 3),
       "ident<a\xEF\xBF\xBD"
       "b>"},
      {"\\\nx", "delim<\\> ws<\n> ident<x>"},
      {"caf\xC3\xA9 \xF0\x9D\x90\x80", "ident<caf\xC3\xA9> ws< > ident<\xF0\x9D\x90\x80>"},
      {"@media @-x @1 @", "at<media> ws< > at<-x> ws< > delim<@> num<1 i> ws< > delim<@>"},
      {"@\\73 creen", "at<screen>"},
      {"#fff #1a #- #-a # x",
       "hash<id:fff> ws< > hash<un:1a> ws< > hash<un:-> ws< > hash<id:-a> ws< > delim<#> ws< > ident<x>"},
      {"rgb(1)", "func<rgb> num<1 i> end"},
  });
}

// An `e` is an exponent only with digits behind it: `1e+` is the unit `e` and then a plus. An
// escaped `e` never is one, so `1\65 -3` has the unit `e-3`. A dot without a digit after it is not
// part of the number.
TEST(Tokenizer, Numbers) {
  expect_tokens({
      {"+5 -5 .5 1.50", "num<5 i +> ws< > num<-5 i +> ws< > num<0.5 n> ws< > num<1.5 n>"},
      {"1e3 1E-2 1e+2", "num<1000 n> ws< > num<0.00999999978 n> ws< > num<100 n>"},
      {"1e 1e+ 1ex", "dim<1 i e> ws< > dim<1 i e> delim<+> ws< > dim<1 i ex>"},
      {"50% -.5em 10px", "pct<50 i> ws< > dim<-0.5 n + em> ws< > dim<10 i px>"},
      {"1.", "num<1 i> delim<.>"},
      {"+.a -", "delim<+> delim<.> ident<a> ws< > delim<->"},
      {"1\\65 -3", "dim<1 i e-3>"},
      {"-0", "num<-0 i +>"},
  });
}

TEST(Tokenizer, NumbersAreClampedToSinglePrecision) {
  const auto number = [](const char* source) { return Tokenizer(source).next(); };
  EXPECT_EQ(number("1e400").number, FLT_MAX);
  EXPECT_EQ(number("-1e40").number, -FLT_MAX);
  // The value is 1e390, too large even for a double, so it is clamped despite the negative
  // exponent.
  EXPECT_EQ(number(("1" + std::string(400, '0') + "e-10").c_str()).number, FLT_MAX);
  // The digit 1 stands at decimal place 401, so the value is 1e-51. That is below the smallest
  // float, and the result is 0 although the exponent is large and positive.
  EXPECT_EQ(number(("0." + std::string(400, '0') + "1e350").c_str()).number, 0.0f);
  EXPECT_EQ(number("1e-400").number, 0.0f);
  EXPECT_EQ(number("99999999999").int_value, INT32_MAX);
  EXPECT_EQ(number("-99999999999").int_value, INT32_MIN);
  EXPECT_EQ(number("42").int_value, 42);
  // 16777217 is 2^24 + 1, which a float cannot hold; the tie goes to the even neighbour.
  EXPECT_EQ(number("16777217").number, 16777216.0f);
}

// Numbers hold the correctly rounded value of their text, read in double precision, whatever their digit
// count, around the limits of what a double holds exactly.
TEST(Tokenizer, NumbersAreCorrectlyRounded) {
  // The list straddles the point where a double stops being exact: 9007199254740993 is 2^53 + 1
  // and lies halfway between two doubles. Digit counts on both sides of 15 and 16 are included.
  for (const char* text : {"0.1",
                           "0.3",
                           "1.005",
                           "2.675",
                           "123.456",
                           "0.000001",
                           "99.99999",
                           "33.333333333333",
                           "123456789012345",
                           "1234567890123456",
                           "12345678901234567",
                           "9007199254740993",
                           "0.123456789012345",
                           "0.1234567890123456",
                           "1.00000000000000011102230246251565",
                           ".000000000000001",
                           "4.35",
                           "-7.0000001",
                           "16777216.5",
                           "0.30000000000000004"}) {
    const Token token = Tokenizer(text).next();
    // The text is rounded to double first and then to float. `strtof` rounds once and could differ
    // in the last bit, so it would be the wrong reference.
    EXPECT_EQ(token.number, static_cast<float>(std::strtod(text, nullptr))) << text;
    const Token percentage = Tokenizer(std::string(text) + "%").next();
    // The division by 100 happens in double, before narrowing. Dividing a float instead could give
    // a neighbouring value.
    EXPECT_EQ(percentage.number, static_cast<float>(std::strtod(text, nullptr) / 100)) << text << "%";
  }
}

// An escaped newline disappears from a string, while a raw one ends it as a bad string and stays
// behind as whitespace. Reaching the end of the text is no error for a string. The name `url` is
// matched after escapes and in either case, and a quoted argument makes it a plain function. A bad
// URL keeps its raw text up to the closing parenthesis, and an escaped one does not close it:
// `url(a\)b c)` keeps `a\)b c`.
TEST(Tokenizer, StringsAndUrls) {
  expect_tokens({
      {"'a\"b' \"c'd\"", "str<a\"b> ws< > str<c'd>"},
      {"\"a\\\"b\\\\\"", "str<a\"b\\>"},
      {"\"a\\\nb\" \"a\\\r\nb\"", "str<ab> ws< > str<ab>"},
      {"\"abc\nx", "badstr<abc> ws<\n> ident<x>"},
      {"\"abc", "str<abc>"},
      {"\"a\\", "str<a>"},
      {"'\\41'", "str<A>"},
      {"url(a.png) url( a ) URL(x) u\\72l(y)", "url<a.png> ws< > url<a> ws< > url<x> ws< > url<y>"},
      {"url('a') url(  \"b\")", "func<url> str<a> end ws< > func<url> ws<  > str<b> end"},
      {"url(a\\)b) url(\\", "url<a)b> ws< > url<\xEF\xBF\xBD>"},
      {"url(", "url<>"},
      {"url(a b) x", "badurl<a b> ws< > ident<x>"},
      {"url(a\"b) url(a(b) url(a\\)b c)", "badurl<a\"b> ws< > badurl<a(b> ws< > badurl<a\\)b c>"},
      {"url(a\\\n)", "badurl<a\\\n>"},
      {"url( a b", "badurl< a b>"},
  });
}

// In `a(b[c)d]e)f` the first `)` stands inside `[`, so it is an ordinary token and the function
// goes on to the second. Blocks left open close together at the end of the text, hence `end end`.
TEST(Tokenizer, BlocksNestAndCloseOnlyOnTheirOwnCloser) {
  expect_tokens({
      {"a(b[c)d]e)f", "func<a> ident<b> [ ident<c> ) ident<d> end ident<e> end ident<f>"},
      {"{a:b}}", "{ ident<a> : ident<b> end }"},
      {"a{b(c", "ident<a> { func<b> ident<c> end end"},
      {") ] }", ") ws< > ] ws< > }"},
      {"( ] )", "( ws< > ] ws< > end"},
  });
}

TEST(Tokenizer, UnenteredBlocksAreSkippedAndLeftBlocksFinished) {
  Tokenizer tokenizer("a{b{c}d} e[f (g]h) i] j");
  EXPECT_EQ(describe(tokenizer.next()), "ident<a>");
  EXPECT_EQ(describe(tokenizer.next()), "{");
  EXPECT_EQ(describe(tokenizer.next()), "ws< >");  // the whole block was skipped
  EXPECT_EQ(describe(tokenizer.next()), "ident<e>");
  EXPECT_EQ(describe(tokenizer.next()), "[");
  // Has to come right after the opener was returned, before any further `next()`, which would step
  // over the block.
  tokenizer.enter_block();
  EXPECT_EQ(describe(tokenizer.next()), "ident<f>");
  EXPECT_EQ(tokenizer.depth(), 1u);
  tokenizer.leave_block();  // skips "(g]h) i]", where the "]" inside "(...)" closes nothing
  EXPECT_EQ(tokenizer.depth(), 0u);
  EXPECT_EQ(describe(tokenizer.next()), "ws< >");
  EXPECT_EQ(describe(tokenizer.next()), "ident<j>");
  EXPECT_EQ(describe(tokenizer.next()), "eof");
  EXPECT_EQ(describe(tokenizer.next()), "eof");
}

TEST(Tokenizer, EndOfBlockRepeatsUntilLeft) {
  Tokenizer tokenizer("(a) b");
  // Reads the `(`, which must be returned before its block can be entered.
  tokenizer.next();
  tokenizer.enter_block();
  EXPECT_EQ(describe(tokenizer.next()), "ident<a>");
  const Token end = tokenizer.next();
  EXPECT_EQ(end.kind, TokenKind::EndOfInput);
  EXPECT_EQ(end.start, 2u);  // at the closer
  // A repeated `next()` cannot slip past the closer; just `leave_block` moves on to the text after
  // it.
  EXPECT_EQ(tokenizer.next().kind, TokenKind::EndOfInput);
  tokenizer.leave_block();
  EXPECT_EQ(describe(tokenizer.next()), "ws< >");
}

TEST(Tokenizer, PeekCheckpointAndReset) {
  Tokenizer tokenizer("a (b c) d");
  EXPECT_EQ(describe(tokenizer.peek()), "ident<a>");
  EXPECT_EQ(describe(tokenizer.peek()), "ident<a>");
  EXPECT_EQ(describe(tokenizer.next()), "ident<a>");
  // Taken between `a` and the space, outside any block.
  const auto before = tokenizer.checkpoint();
  tokenizer.next();
  EXPECT_EQ(describe(tokenizer.next()), "(");
  tokenizer.enter_block();
  EXPECT_EQ(describe(tokenizer.next()), "ident<b>");
  EXPECT_EQ(describe(tokenizer.peek()), "ws< >");
  // Going back from inside the block restores the depth as well as the position, and the
  // whitespace peeked there must not turn up later.
  tokenizer.reset(before);
  EXPECT_EQ(tokenizer.depth(), 0u);
  EXPECT_EQ(describe(tokenizer.next()), "ws< >");
  EXPECT_EQ(describe(tokenizer.next()), "(");
  // Taken after `(` was returned but before it was entered, so a reset has to bring back the
  // chance to enter it, not just the offset.
  const auto at_block = tokenizer.checkpoint();
  EXPECT_EQ(describe(tokenizer.peek()), "ws< >");  // peeking skips the unentered block
  tokenizer.reset(at_block);
  tokenizer.enter_block();
  EXPECT_EQ(describe(tokenizer.next()), "ident<b>");
  // `c` is still unread here; leaving skips it together with the closer.
  tokenizer.leave_block();
  EXPECT_EQ(describe(tokenizer.next()), "ws< >");
  EXPECT_EQ(describe(tokenizer.next()), "ident<d>");
}

// read() follows no blocks: close tokens come back as they are, and a peeked token comes first.
TEST(Tokenizer, ReadReturnsCloseTokensAndThePeekedToken) {
  Tokenizer tokenizer("f(x)} ]");
  EXPECT_EQ(describe(tokenizer.peek()), "func<f>");
  std::string read;
  for (Token token = tokenizer.read(); token.kind != TokenKind::EndOfInput; token = tokenizer.read())
    read += describe(token) + " ";
  // The stray `}` and `]` appear beside the function's own `)`, and no block end interrupts the
  // loop.
  EXPECT_EQ(read, "func<f> ident<x> ) } ws< > ] ");
  EXPECT_EQ(tokenizer.read().kind, TokenKind::EndOfInput);
  EXPECT_EQ(tokenizer.next().kind, TokenKind::EndOfInput);  // the peek was used up
}

TEST(Tokenizer, OffsetsLinesAndColumns) {
  // Lines end at LF, CR, CR LF and FF; a comment and a string may span lines.
  const std::string source = "a\r\nb\rc\fd\n/*x\ny*/ \xF0\x9D\x90\x80\xC3\xA9z";
  Tokenizer tokenizer(source);
  struct Expected {
    std::string token;
    std::uint32_t start, end, line, end_line, end_line_start, column;
  };
  const std::vector<Expected> expected = {
      {"ident<a>", 0, 1, 0, 0, 0, 1},
      {"ws<\r\n>", 1, 3, 0, 1, 3, 2},
      {"ident<b>", 3, 4, 1, 1, 3, 1},
      {"ws<\r>", 4, 5, 1, 2, 5, 2},
      {"ident<c>", 5, 6, 2, 2, 5, 1},
      {"ws<\f>", 6, 7, 2, 3, 7, 2},
      {"ident<d>", 7, 8, 3, 3, 7, 1},
      {"ws<\n>", 8, 9, 3, 4, 9, 2},
      {"comment<x\ny>", 9, 16, 4, 5, 13, 1},
      {"ws< >", 16, 17, 5, 5, 13, 4},
      {"ident<\xF0\x9D\x90\x80\xC3\xA9z>", 17, 24, 5, 5, 13, 5},
  };
  for (const auto& e : expected) {
    const Token token = tokenizer.next();
    EXPECT_EQ(describe(token), e.token);
    EXPECT_EQ(token.start, e.start) << e.token;
    EXPECT_EQ(token.end, e.end) << e.token;
    EXPECT_EQ(token.line, e.line) << e.token;
    EXPECT_EQ(token.end_line, e.end_line) << e.token;
    EXPECT_EQ(token.end_line_start, e.end_line_start) << e.token;
    // The column comes from the token's own line data here and from just the source and an offset
    // in `locate`; both must agree. For the space at offset 16 on the line starting at 13, that is
    // 16 - 13 + 1 = 4.
    EXPECT_EQ(tokenizer.location(token).column, e.column) << e.token;
    EXPECT_EQ(locate(source, token.start).line, e.line) << e.token;
    EXPECT_EQ(locate(source, token.start).column, e.column) << e.token;
  }
  // The astral character counts two UTF-16 units, the "é" one.
  EXPECT_EQ(locate(source, 24).column, 9u);
  EXPECT_EQ(tokenizer.next().kind, TokenKind::EndOfInput);
}

TEST(Tokenizer, LineBreaksInsideTokens) {
  // Each source's first token holds the only line break; the "z" after it starts line 1.
  const std::string sources[] = {
      "\"a\\\nb\" z", "\\41\n z",    "#\\41\n z",    "@\\41\n z", "1\\41\n z",
      "f\\41\n() z",  "url( a\n) z", "url(a\n b) z", "/*\n*/z",   "\n z",
  };
  for (const std::string& source : sources) {
    Tokenizer tokenizer(source);
    const Token first = tokenizer.next();
    EXPECT_EQ(first.end_line, 1u) << source;
    // A line starts right after its break. The sources use LF alone, so the first `\n` gives the
    // expected offset.
    EXPECT_EQ(first.end_line_start, source.find('\n') + 1) << source;
    Token last = first;
    // Starts from the token already read and keeps the last one before the end. No block is
    // entered, so in the function case `next()` steps over the empty argument list and still
    // reaches `z`.
    for (Token token = first; token.kind != TokenKind::EndOfInput; token = tokenizer.next()) last = token;
    EXPECT_EQ(describe(last), "ident<z>") << source;
    EXPECT_EQ(last.line, 1u) << source;
    EXPECT_EQ(last.line_start, source.find('\n') + 1) << source;
  }
}

TEST(Tokenizer, GarbageIsReadToTheEndInOrder) {
  // Every byte value, invalid UTF-8 included: tokens come in source order, none empty, up to the end.
  std::string source;
  for (int i = 0; i < 256; ++i) source += static_cast<char>(i);
  source += "\\";
  Tokenizer tokenizer(source);
  std::uint32_t previous_end = 0;
  while (true) {
    const Token token = tokenizer.next();
    if (token.kind == TokenKind::EndOfInput) {
      // At depth zero this is the end of the text. Deeper it is the end of a block, which has to
      // be left or the loop would see EndOfInput for ever.
      if (tokenizer.depth() == 0) break;
      tokenizer.leave_block();
      continue;
    }
    // Not an equality, because the closer of an entered block is not returned as a token and
    // leaves a gap. The strict check after it rules out empty tokens, which could stall a reader.
    ASSERT_GE(token.start, previous_end);
    ASSERT_GT(token.end, token.start);
    previous_end = token.end;
    if (token.opens_block()) tokenizer.enter_block();
  }
  // The double quote at byte 34 has no second quote or newline behind it, so its string runs on to
  // the end and must take in the added backslash as well.
  EXPECT_EQ(previous_end, source.size());
}

}  // namespace
}  // namespace vantle::css
