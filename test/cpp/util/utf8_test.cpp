/*
 * Checks UTF-8 decoding, encoding, UTF-16 conversion and ASCII detection against literal byte
 * sequences. Decoding goes through a helper that collects code points until the text is used up,
 * while the conversion tests compare whole strings. Invalid input is counted by two different
 * rules: code point decoding yields one replacement per bad byte, conversion to UTF-16 one per
 * maximal invalid part.
 */
#include "lib/util/utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantle::util {
namespace {

std::vector<char32_t> decode_all(std::string_view text, bool allow_surrogates = false) {
  std::vector<char32_t> out;
  // decode_utf8 moves pos past what it consumed, so the loop has no increment and ends only if
  // every call advances, even on invalid bytes.
  for (std::size_t pos = 0; pos < text.size();) out.push_back(decode_utf8(text, pos, allow_surrogates));
  return out;
}

TEST(Utf8, DecodesValidSequences) {
  EXPECT_EQ(decode_all("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"),
            (std::vector<char32_t>{U'a', U'\u00E4', U'\u20AC', U'\U0001F600'}));
}

TEST(Utf8, InvalidBytesBecomeOneReplacementEach) {
  const struct {
    std::string_view text;
    std::size_t replacements;
  } cases[] = {
      {"\xFF", 1},              // never a lead byte
      {"\x80", 1},              // stray continuation
      {"\xC0\xAF", 2},          // overlong slash
      {"\xE2\x82", 2},          // truncated
      {"\xED\xA0\x80", 3},      // surrogate, not allowed by default
      {"\xF4\x90\x80\x80", 4},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    const auto decoded = decode_all(c.text);
    EXPECT_EQ(decoded, std::vector<char32_t>(c.replacements, kReplacementCharacter)) << c.text.size();
  }
}

TEST(Utf8, LoneSurrogatesRoundTripInTheirThreeByteForm) {
  std::string text;
  // D800 is a surrogate, so its three bytes decode back only with allow_surrogates; by default
  // they give three replacements.
  append_utf8(text, 0xD800);
  EXPECT_EQ(text, "\xED\xA0\x80");
  EXPECT_EQ(decode_all(text, /*allow_surrogates=*/true), std::vector<char32_t>{0xD800});
}

TEST(Utf8, EncodesEveryLength) {
  std::string text;
  for (char32_t c : {U'a', U'\u00E4', U'\u20AC', U'\U0001F600'}) append_utf8(text, c);
  EXPECT_EQ(text, "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utf8, Utf16LengthCountsAstralCharactersTwice) {
  EXPECT_EQ(utf16_length(""), 0u);
  EXPECT_EQ(utf16_length("abc"), 3u);
  // The two-byte character counts 1 and the four-byte one 2, giving 3.
  EXPECT_EQ(utf16_length("\xC3\xA4\xF0\x9F\x98\x80"), 3u);
  EXPECT_EQ(utf16_length("\xFF"), 1u);
}

TEST(Utf8, FromUtf16PairsSurrogatesAndReplacesLoneOnes) {
  const struct {
    std::u16string_view units;
    std::string_view utf8;
  } cases[] = {
      {u"", ""},
      {std::u16string_view(u"a\0b", 3), std::string_view("a\0b", 3)},
      {u"\u00E4\u20AC", "\xC3\xA4\xE2\x82\xAC"},
      {u"x\U0001F600", "x\xF0\x9F\x98\x80"},
      {u"\xD800", "\xEF\xBF\xBD"},                    // high surrogate at the end
      {u"\xDC00z", "\xEF\xBF\xBDz"},                  // low surrogate first
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a pair in reverse order
      {u"\xD83Dx", "\xEF\xBF\xBDx"},                  // high surrogate before another unit
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_from_utf16(c.units), c.utf8) << c.units.size();
}

// E2 82 gives one replacement here but two from decode_all.
TEST(Utf8, ToUtf16ReplacesEachMaximalInvalidPartOnce) {
  const struct {
    std::string_view utf8;
    std::u16string_view units;
  } cases[] = {
      {"a\xC3\xA4\xF0\x9F\x98\x80", u"a\u00E4\U0001F600"},
      {"\xE2\x82", u"\xFFFD"},    // truncated: one replacement, not one per byte
      {"\xE2\x82z", u"\xFFFDz"},  // the byte that breaks a sequence starts the next one
      {"\xF0\x9F\xE2\x82\xAC", u"\xFFFD\u20AC"},
      {"\xC0\xAF", u"\xFFFD\xFFFD"},                      // never a lead byte, then a stray continuation
      {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    // One unit per byte is always enough room: four bytes make at most four units. The returned
    // count then trims the buffer, from 7 to 4 in the first case.
    std::u16string units(c.utf8.size(), u'\0');
    units.resize(utf16_from_utf8(c.utf8, units.data()));
    EXPECT_EQ(units, c.units) << c.utf8.size();
  }
}

TEST(Utf8, IsAsciiLooksAtEveryByte) {
  const std::string ascii(1000, 'a');
  EXPECT_TRUE(is_ascii(""));
  EXPECT_TRUE(is_ascii(ascii));
  // Covers the first and last byte and both sides of a 16-byte boundary, where a block-wise scan
  // could miss one.
  for (const std::size_t at : {0, 15, 16, 999}) {
    std::string text = ascii;
    text[at] = '\x80';
    EXPECT_FALSE(is_ascii(text)) << at;
  }
}

}  // namespace
}  // namespace vantle::util
