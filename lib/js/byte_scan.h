#pragma once
// Word-at-a-time skipping over runs of plain ASCII (eight bytes per step).

#include <cstdint>
#include <cstring>

namespace vantle::js {

namespace byte_scan_detail {
constexpr uint64_t ones = 0x0101010101010101ull;
constexpr uint64_t highs = 0x8080808080808080ull;
inline uint64_t load(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}
inline bool has_byte(uint64_t word, unsigned char byte) {
  uint64_t x = word ^ (ones * byte);
  return ((x - ones) & ~x & highs) != 0;
}
}  // namespace byte_scan_detail

// The index of the first byte at or after `i` that is non-ASCII, LF or CR; `size` when there is none.
inline size_t find_line_break_or_non_ascii(const char* text, size_t i, size_t size) {
  using namespace byte_scan_detail;
  while (i + 8 <= size) {
    uint64_t word = load(text + i);
    if ((word & highs) || has_byte(word, '\n') || has_byte(word, '\r')) break;
    i += 8;
  }
  while (i < size) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || c == '\n' || c == '\r') return i;
    ++i;
  }
  return size;
}

}  // namespace vantle::js
