#pragma once
// Word-at-a-time skipping over runs of plain bytes (eight bytes per step, sixteen with SSE2).

#include <array>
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
constexpr bool is_ascii_identifier_part(unsigned char c) {
  return static_cast<unsigned char>((c | 0x20) - 'a') < 26 || static_cast<unsigned char>(c - '0') < 10 ||
         c == '_' || c == '$';
}
}  // namespace byte_scan_detail

// Marks (see above) of the bytes of a word that a JSON string must escape: control characters, '"', '\\'.
inline uint64_t json_escape_marks(uint64_t word) {
  using namespace byte_scan_detail;
  return bytes_below(word, 0x20) | bytes_equal(word, '"') | bytes_equal(word, '\\');
}

// Marks (see above) of the bytes of a word that are non-ASCII, LF or CR.
inline uint64_t line_break_or_non_ascii_marks(uint64_t word) {
  using namespace byte_scan_detail;
  return (word & highs) | bytes_equal(word, '\n') | bytes_equal(word, '\r');
}

// The index of the first byte at or after `i` that is non-ASCII, LF or CR; `size` when there is none.
// Sixteen bytes a step with SSE2 (comments run for dozens of bytes), a word a step in the rest.
inline size_t find_line_break_or_non_ascii(const char* text, size_t i, size_t size) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= size; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    // A byte's high bit: its own when non-ASCII, set by the comparisons for LF and CR.
    __m128i marks = _mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(marks)))
      return i + static_cast<size_t>(std::countr_zero(stops));
  }
#endif
  return byte_scan_detail::find_first(text, i, size, line_break_or_non_ascii_marks,
                                      [](unsigned char c) { return c >= 0x80 || c == '\n' || c == '\r'; });
}

// Bit n set for byte n of the sixteen at `p` when a JSON string must escape it: control characters, '"',
// '\\'.
inline unsigned json_escapes16(const char* p) {
#if defined(__SSE2__)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
  __m128i escaped = _mm_or_si128(
      controls, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
  return static_cast<unsigned>(_mm_movemask_epi8(escaped));
#else
  unsigned escapes = 0;
  for (unsigned n = 0; n < 16; ++n) {
    unsigned char c = static_cast<unsigned char>(p[n]);
    escapes |= unsigned{c < 0x20 || c == '"' || c == '\\'} << n;
  }
  return escapes;
#endif
}

// Bit n set for byte n of the sixteen at `p`: `line_feeds` for LF, `others` for CR and non-ASCII bytes (the
// bytes after which a line and UTF-16 column count needs more than one step per byte).
struct LineStops {
  unsigned line_feeds;
  unsigned others;
};
inline LineStops line_stops16(const char* p) {
#if defined(__SSE2__)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  unsigned feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
  unsigned returns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
  return {feeds, returns | static_cast<unsigned>(_mm_movemask_epi8(v))};
#else
  LineStops stops{0, 0};
  for (unsigned n = 0; n < 16; ++n) {
    unsigned char c = static_cast<unsigned char>(p[n]);
    stops.line_feeds |= unsigned{c == '\n'} << n;
    stops.others |= unsigned{c == '\r' || c >= 0x80} << n;
  }
  return stops;
#endif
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

// The index of the first byte at or after `i` that is one of `a`, `b`, `c`, `d`; `size` when there is none.
inline size_t find_any_of_four(const char* text, size_t i, size_t size, char a, char b, char c, char d) {
#if defined(__SSE2__)
  const __m128i as = _mm_set1_epi8(a), bs = _mm_set1_epi8(b), cs = _mm_set1_epi8(c), ds = _mm_set1_epi8(d);
  while (i + 16 <= size) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, as), _mm_cmpeq_epi8(v, bs)),
                                 _mm_or_si128(_mm_cmpeq_epi8(v, cs), _mm_cmpeq_epi8(v, ds)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (mask) return i + static_cast<size_t>(std::countr_zero(mask));
    i += 16;
  }
#endif
  while (i < size && text[i] != a && text[i] != b && text[i] != c && text[i] != d) ++i;
  return i;
}

// The index of the first byte at or after `i` that is `quote`, a backslash, LF or CR; `size` when there is
// none.
inline size_t find_string_stop(const char* text, size_t i, size_t size, char quote) {
  return find_any_of_four(text, i, size, quote, '\\', '\n', '\r');
}

// The index of the first byte at or after `i` that may end a template's plain text: a backtick, `$`, a
// backslash or CR; `size` when there is none.
inline size_t find_template_stop(const char* text, size_t i, size_t size) {
  return find_any_of_four(text, i, size, '`', '$', '\\', '\r');
}

// The index of the first byte at or after `i` that is not an ASCII identifier character (A-Z, a-z, 0-9,
// `_`, `$`); `size` when there is none. Names are short (about ten bytes in real code): a table look-up
// per byte, four bytes a step, ends sooner than a vector scan would be set up.
inline size_t skip_ascii_identifier_part(const char* text, size_t i, size_t size) {
  using namespace byte_scan_detail;
  static constexpr auto is_part = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = is_ascii_identifier_part(static_cast<unsigned char>(c));
    return table;
  }();
  auto part = [&](size_t at) { return is_part[static_cast<unsigned char>(text[at])]; };
  for (; i + 4 <= size; i += 4) {
    if (!part(i)) return i;
    if (!part(i + 1)) return i + 1;
    if (!part(i + 2)) return i + 2;
    if (!part(i + 3)) return i + 3;
  }
  while (i < size && part(i)) ++i;
  return i;
}

// Whether `marks` (as above) picks no byte of the `size` bytes at `text`, from words that cover them:
// eight bytes a step, then one last word overlapping the step before (or two half words, or up to three
// bytes padded with spaces), so that short texts take one or two loads.
template <class Marks>
bool no_byte_marked(const char* text, size_t size, Marks marks) {
  using namespace byte_scan_detail;
  if (size >= 8) {
    for (size_t i = 0; i + 8 < size; i += 8) {
      if (marks(load(text + i))) return false;
    }
    return !marks(load(text + size - 8));
  }
  uint64_t word = ones * ' ';
  if (size >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, text, 4);
    std::memcpy(&tail, text + size - 4, 4);
    word = uint64_t{tail} << 32 | head;
  } else if (size > 0) {
    word = word << 24 | static_cast<unsigned char>(text[0]) |
           static_cast<unsigned char>(text[size / 2]) << 8 | static_cast<unsigned char>(text[size - 1]) << 16;
  }
  return !marks(word);
}

// Whether the `size` bytes at `text` are all ASCII.
inline bool is_ascii(const char* text, size_t size) {
  return no_byte_marked(text, size, [](uint64_t word) { return word & byte_scan_detail::highs; });
}

}  // namespace vantle::js
