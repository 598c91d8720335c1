#include "lib/js/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace vantle::js {
namespace {

// Every stop byte at every position of a 20-byte text, so that both the word-wise and the byte-wise part
// of a scan meet it; the filler holds the bytes next to the stops in value, which must not stop the scan.
template <class Scan>
void expect_stops(Scan scan, const std::string& filler, std::initializer_list<char> stops) {
  for (char stop : stops) {
    for (size_t at = 0; at < 20; ++at) {
      std::string text;
      for (size_t i = 0; i < 20; ++i) text += filler[i % filler.size()];
      text[at] = stop;
      EXPECT_EQ(scan(text.data(), 0, text.size()), at)
          << int(static_cast<unsigned char>(stop)) << " at " << at;
      // A scan from inside the text, past the stop, runs to the end.
      EXPECT_EQ(scan(text.data(), at + 1, text.size()), text.size()) << at;
    }
  }
  std::string plain(19, filler[0]);
  EXPECT_EQ(scan(plain.data(), 0, plain.size()), plain.size());
  EXPECT_EQ(scan(plain.data(), 0, 0), 0u);
}

TEST(ByteScan, LineBreakOrNonAsciiStopsAtEveryPosition) {
  expect_stops(find_line_break_or_non_ascii, "a\t\x0b\x0c\x0e\x7f z09", {'\n', '\r', '\x80', '\xE2', '\xFF'});
}

TEST(ByteScan, SkipSpacesStopsAtEveryPosition) {
  // Bytes one away from a space in value, or from a space's bits, must not pass for one.
  expect_stops(skip_spaces, " ", {'\x1f', '!', '\t', '\0', '\xA0', '0'});
}

TEST(ByteScan, StringStopStopsAtEveryPosition) {
  auto double_quoted = [](const char* text, size_t i, size_t size) {
    return find_string_stop(text, i, size, '"');
  };
  auto single_quoted = [](const char* text, size_t i, size_t size) {
    return find_string_stop(text, i, size, '\'');
  };
  // The other quote, a backtick and bytes next to the stops in value pass; each quote stops only its own
  // scan.
  expect_stops(double_quoted, "a'`!#[]\x0b\x0c\x0e\xE2", {'"', '\\', '\n', '\r'});
  expect_stops(single_quoted, "a\"`&(\x0b\x0c\x80 ", {'\'', '\\', '\n', '\r'});
}

TEST(ByteScan, TemplateStopStopsAtEveryPosition) {
  // Quotes, braces, LF and bytes next to the stops in value pass.
  expect_stops(find_template_stop, "a\"'{}\n#%[]_a\x0c\x0e\xE2", {'`', '$', '\\', '\r'});
}

TEST(ByteScan, IdentifierPartStopsAtEveryPosition) {
  // The neighbours of each range, and bytes that fold onto a letter only with the high bit set.
  expect_stops(skip_ascii_identifier_part, "azAZ09_$Mm",
               {'@', '[', '`', '{', '/', ':', '#', '%', '-', ' ', '\0', '\x80', '\xC1', '\xE1', '\xFF'});
}

// The covering words overlap and pad in ways that differ with the length: a non-ASCII byte at any
// position of a text of any length up to past two words must be seen, and the bytes around the text not.
TEST(ByteScan, IsAsciiSeesEveryByteOfEveryLength) {
  std::string buffer(24, '\xFF');
  for (size_t size = 0; size <= 20; ++size) {
    for (size_t i = 0; i < size; ++i) buffer[2 + i] = static_cast<char>('a' + i);
    EXPECT_TRUE(is_ascii(buffer.data() + 2, size)) << size;
    for (size_t at = 0; at < size; ++at) {
      buffer[2 + at] = '\x80';
      EXPECT_FALSE(is_ascii(buffer.data() + 2, size)) << size << " at " << at;
      buffer[2 + at] = 'a';
    }
    for (size_t i = 0; i < size; ++i) buffer[2 + i] = '\xFF';
  }
}

}  // namespace
}  // namespace vantle::js
