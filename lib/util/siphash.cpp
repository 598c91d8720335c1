#include "lib/util/siphash.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace vantle::util {
namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  explicit SipState(SipKey key)
      : v0(key.k0 ^ 0x736f6d6570736575ULL),
        v1(key.k1 ^ 0x646f72616e646f6dULL),
        v2(key.k0 ^ 0x6c7967656e657261ULL),
        v3(key.k1 ^ 0x7465646279746573ULL) {}

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void compress(std::uint64_t block) {
    v3 ^= block;
    round();
    v0 ^= block;
  }

  std::uint64_t finish() {
    v2 ^= 0xff;
    for (int i = 0; i < 3; ++i) round();
    return v0 ^ v1 ^ v2 ^ v3;
  }
};

// Reads up to 8 bytes as a little-endian word, whatever the host's byte order.
std::uint64_t load_le(const char* bytes, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return word;
}

// The hash of `body` followed by `tail` (shorter than a block), without joining them into one text.
std::uint64_t hash_joined(std::string_view body, std::string_view tail, SipKey key) {
  SipState state(key);
  const std::size_t full = body.size() - body.size() % 8;
  for (std::size_t offset = 0; offset < full; offset += 8) {
    state.compress(load_le(body.data() + offset, 8));
  }
  char rest[16];
  std::size_t rest_size = body.size() - full;
  // Copied by std::copy_n, which takes the null data of an empty view, where memcpy may not.
  std::copy_n(body.data() + full, rest_size, rest);
  std::copy_n(tail.data(), tail.size(), rest + rest_size);
  rest_size += tail.size();
  std::size_t offset = 0;
  if (rest_size >= 8) {
    state.compress(load_le(rest, 8));
    offset = 8;
  }
  // The last block holds the remaining bytes and the message length modulo 256 in its top byte.
  const std::uint64_t length = body.size() + tail.size();
  state.compress(load_le(rest + offset, rest_size - offset) | ((length & 0xff) << 56));
  return state.finish();
}

}  // namespace

std::uint64_t siphash13(std::string_view bytes, SipKey key) {
  return hash_joined(bytes, {}, key);
}

std::uint64_t terminated_text_hash(std::string_view text) {
  return hash_joined(text, "\xff", {});
}

}  // namespace vantle::util
