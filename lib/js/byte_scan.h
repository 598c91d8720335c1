#pragma once
// Word-at-a-time skipping over runs of plain bytes (eight bytes per step).

#include <bit>
#include <cstdint>
#include <cstring>

namespace vantle::js {

namespace byte_scan_detail {
static_assert(std::endian::native == std::endian::little, "words are read with the first byte lowest");
constexpr uint64_t ones = 0x0101010101010101ull;
constexpr uint64_t highs = 0x8080808080808080ull;
inline uint64_t load(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}
// The marks below set the high bit of each matching byte. A byte after a match may be marked too (the
// subtraction borrows across it), so only the lowest mark is sure: it is the first match.
inline uint64_t zero_bytes(uint64_t word) {
  return (word - ones) & ~word & highs;
}
inline uint64_t bytes_equal(uint64_t word, unsigned char byte) {
  return zero_bytes(word ^ (ones * byte));
}
// Bytes below `bound` (at most 0x80).
inline uint64_t bytes_below(uint64_t word, unsigned char bound) {
  return (word - ones * bound) & ~word & highs;
}
// The index of the first byte at or after `i` that `marks` picks (`is_stop` in a tail shorter than a
// word); `size` when there is none.
template <class Marks, class IsStop>
size_t find_first(const char* text, size_t i, size_t size, Marks marks, IsStop is_stop) {
  for (; i + 8 <= size; i += 8) {
    uint64_t found = marks(load(text + i));
    if (found) return i + std::countr_zero(found) / 8;
  }
  while (i < size && !is_stop(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}
}  // namespace byte_scan_detail

// Marks (see above) of the bytes of a word that are non-ASCII, LF or CR.
inline uint64_t line_break_or_non_ascii_marks(uint64_t word) {
  using namespace byte_scan_detail;
  return (word & highs) | bytes_equal(word, '\n') | bytes_equal(word, '\r');
}

// The index of the first byte at or after `i` that is non-ASCII, LF or CR; `size` when there is none.
inline size_t find_line_break_or_non_ascii(const char* text, size_t i, size_t size) {
  return byte_scan_detail::find_first(text, i, size, line_break_or_non_ascii_marks,
                                      [](unsigned char c) { return c >= 0x80 || c == '\n' || c == '\r'; });
}

// Marks (see above) of the bytes of a word that a JSON string must escape: control characters, '"', '\\'.
inline uint64_t json_escape_marks(uint64_t word) {
  using namespace byte_scan_detail;
  return bytes_below(word, 0x20) | bytes_equal(word, '"') | bytes_equal(word, '\\');
}

}  // namespace vantle::js
