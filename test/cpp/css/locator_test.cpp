#include <gtest/gtest.h>

#include "lib/css/tokenizer.h"

namespace vantle::css {
namespace {

// The incremental locator answers exactly as the scan from the start, in either order of offsets
// (offsets are token boundaries, so never inside a character).
TEST(Locator, AgreesWithTheFullScan) {
  const std::string_view source = "a{}\r\n.b\xF0\x9F\x98\x80{c:d}\rx\fy\n\xC3\xA4z\xFF;end";
  Locator forward(source);
  for (std::uint32_t offset = 0; offset <= source.size() + 2; ++offset) {
    if (offset < source.size() && (static_cast<unsigned char>(source[offset]) & 0xC0) == 0x80) continue;
    const auto expected = locate(source, offset);
    const auto got = forward.locate(offset);
    EXPECT_EQ(got.line, expected.line) << offset;
    EXPECT_EQ(got.column, expected.column) << offset;
  }
  Locator backward(source);
  for (std::uint32_t offset : {30u, 12u, 3u, 0u, 25u}) {
    const auto expected = locate(source, offset);
    const auto got = backward.locate(offset);
    EXPECT_EQ(got.line, expected.line) << offset;
    EXPECT_EQ(got.column, expected.column) << offset;
  }
}

}  // namespace
}  // namespace vantle::css
