#include "lib/util/siphash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vantle::util {
namespace {

// Published SipHash-1-3 vectors: key 00 01 .. 0f, message 00 01 .. (length - 1). The lengths cover an
// empty message, partial last blocks and whole blocks.
TEST(Siphash13, MatchesPublishedVectors) {
  const SipKey key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
  const struct {
    std::size_t length;
    std::uint64_t hash;
  } cases[] = {
      {0, 0xabac0158050fc4dcULL},  {1, 0xc9f49bf37d57ca93ULL},  {7, 0xd3927d989bb11140ULL},
      {8, 0x369095118d299a8eULL},  {9, 0x25a48eb36c063de4ULL},  {15, 0xd320d86d2a519956ULL},
      {16, 0xcc4fdd1a7d908b66ULL}, {63, 0x9d199062b7bbb3a8ULL},
  };
  for (const auto& c : cases) {
    std::string message;
    for (std::size_t i = 0; i < c.length; ++i) message.push_back(static_cast<char>(i));
    EXPECT_EQ(siphash13(message, key), c.hash) << "length " << c.length;
  }
}

// The zero-key hash with the 0xFF terminator, checked against an independent SipHash-1-3.
TEST(TerminatedTextHash, MatchesZeroKeyHashOfTextAndTerminator) {
  const struct {
    std::string text;
    std::uint64_t hash;
  } cases[] = {
      {"", 0x30406ea523c53defULL},
      {"abc", 0xef09e0f4895a251dULL},
      {"abcdefg", 0x2295ef44bd078ae9ULL},  // the terminator completes an 8-byte block
      {"src/components/Button.tsx", 0xa7dca8e1a4b69faeULL},
      {"\xc3\xa9/\xc3\xbc.ts", 0x2310a04600ecf3f2ULL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminated_text_hash(c.text), c.hash) << c.text;
  }
}

}  // namespace
}  // namespace vantle::util
