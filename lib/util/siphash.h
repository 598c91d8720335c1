#pragma once

#include <cstdint>
#include <string_view>

namespace vantle::util {

// The 128-bit key of SipHash, as its two little-endian halves.
struct SipKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
};

// SipHash-1-3: one compression round per 8-byte block, three finalisation rounds, 64-bit output.
std::uint64_t siphash13(std::string_view bytes, SipKey key = {});

// The hash that names generated files and class names: SipHash-1-3 under the zero key of the text's
// bytes followed by one 0xFF byte, so that a text and its extensions never share a message.
std::uint64_t terminated_text_hash(std::string_view text);

}  // namespace vantle::util
