#pragma once
// Word-at-a-time skipping over runs of plain ASCII (eight bytes per step, sixteen with SSE2).

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantle::js {

// The word scans find the first stop byte by counting trailing zero bits.
static_assert(std::endian::native == std::endian::little);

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
inline bool is_ascii_identifier_part(unsigned char c) {
  return static_cast<unsigned char>((c | 0x20) - 'a') < 26 || static_cast<unsigned char>(c - '0') < 10 ||
         c == '_' || c == '$';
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

// The index of the first byte at or after `i` that is not a space; `size` when there is none.
inline size_t skip_spaces(const char* text, size_t i, size_t size) {
  using namespace byte_scan_detail;
  while (i + 8 <= size) {
    uint64_t others = load(text + i) ^ (ones * ' ');
    if (others) return i + static_cast<size_t>(std::countr_zero(others)) / 8;
    i += 8;
  }
  while (i < size && text[i] == ' ') ++i;
  return i;
}

// The index of the first byte at or after `i` that is not an ASCII identifier character (A-Z, a-z, 0-9,
// `_`, `$`); `size` when there is none.
inline size_t skip_ascii_identifier_part(const char* text, size_t i, size_t size) {
  using namespace byte_scan_detail;
#if defined(__SSE2__)
  while (i + 16 <= size) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    // Setting bit 5 maps A-Z onto a-z and no other byte into a-z; bytes from 0x80 compare as negative.
    __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
    __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                   _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
    __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
    __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(v, _mm_set1_epi8('$')));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), sign)));
    if (mask != 0xFFFF) return i + static_cast<size_t>(std::countr_zero(~mask));
    i += 16;
  }
#endif
  while (i < size && is_ascii_identifier_part(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace vantle::js
