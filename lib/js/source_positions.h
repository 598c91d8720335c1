#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/js/byte_scan.h"

namespace vantle::js {

// A line and a column in UTF-16 code units, both counted from zero.
struct TextPosition {
  uint32_t line = 0;
  uint32_t column = 0;
};

// Number of UTF-16 code units that a UTF-8 lead byte starts (0 for continuation bytes).
inline uint32_t utf16_units_of_lead_byte(unsigned char byte) {
  if (byte < 0x80) return 1;
  if (byte < 0xC0) return 0;
  return byte >= 0xF0 ? 2 : 1;
}

// Length of the line terminator (LF, CR, CRLF, U+2028, U+2029) starting at `i`, or 0.
inline size_t line_terminator_length(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (c == '\n') return 1;
  if (c == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
  if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
      (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
    return 3;
  }
  return 0;
}

// Turns byte offsets of a UTF-8 text into line and UTF-16 column, in any order. Lines end at LF, CR, CRLF,
// U+2028 and U+2029. Only lines holding non-ASCII bytes get a byte-to-column table; the others are plain
// arithmetic.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  // `offset` is clamped to the text's length.
  TextPosition position(uint32_t offset) const;

 private:
  struct Line {
    uint32_t start;
    uint32_t table;  // index into tables_ plus one, or 0 for an ASCII-only line
  };
  uint32_t line_of(uint32_t offset) const;

  std::string_view text_;
  std::vector<Line> lines_;
  std::vector<std::vector<uint32_t>> tables_;  // per non-ASCII line: UTF-16 column of every byte offset
  mutable uint32_t last_line_ = 0;             // lookups mostly move forward: start the search here
};

// The same answers as LineIndex for lookups that mostly move forward, as the printer's do: a cursor walks
// the text once, counting lines and columns on the way, so that a lookup costs the bytes it passes. A
// lookup behind the cursor's line goes to a LineIndex, built on the first such lookup.
class SourcePositions {
 public:
  explicit SourcePositions(std::string_view text) : text_(text) {}

  // `offset` is clamped to the text's length. An offset inside a line terminator answers the position of
  // the terminator.
  TextPosition position(uint32_t offset) {
    if (offset >= cursor_) {
      // Most steps are a few plain bytes along the line: one word tells.
      uint32_t distance = offset - cursor_;
      if (distance < 8 && size_t{cursor_} + 8 <= text_.size() &&
          std::countr_zero(line_break_or_non_ascii_marks(byte_scan_detail::load(text_.data() + cursor_))) >=
              static_cast<int>(distance * 8)) {
        cursor_ = offset;
        at_.column += distance;
        return at_;
      }
      advance(offset);
      return at_;
    }
    if (offset >= line_start_ && line_ascii_) return {at_.line, offset - line_start_};
    return behind(offset);
  }

 private:
  void advance(uint32_t offset);
  TextPosition behind(uint32_t offset);

  std::string_view text_;
  uint32_t cursor_ = 0;
  TextPosition at_;  // the position of the cursor
  uint32_t line_start_ = 0;
  bool line_ascii_ = true;  // no non-ASCII byte between line_start_ and the cursor
  std::optional<LineIndex> index_;
};

}  // namespace vantle::js
