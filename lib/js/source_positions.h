#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/js/byte_scan.h"
#include "lib/js/output_room.h"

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

// A walk along a UTF-8 text that counts lines (ended by LF, CR, CRLF, U+2028, U+2029) and UTF-16 columns.
struct TextWalk {
  size_t offset = 0;
  TextPosition at;  // the position of `offset`

  // Walks to `end` (at most the text's size), sixteen bytes a step while they hold no CR and no non-ASCII
  // byte. Stops early at a line terminator that ends after `end`.
  void walk_to(std::string_view text, size_t end) {
    end = std::min(end, text.size());
    while (offset < end) {
      size_t step = std::min<size_t>(16, end - offset);
      if (text.size() - offset >= 16 && walk_plain(line_stops16(text.data() + offset), step) == step)
        continue;
      if (!walk_slowly(text, end)) return;
    }
  }

 private:
  // Takes the plain bytes of the next `step` (at most sixteen) before the first CR or non-ASCII byte,
  // counting line feeds; returns how many it took.
  size_t walk_plain(LineStops stops, size_t step) {
    size_t plain = std::min<size_t>(step, std::countr_zero(stops.others | 0x10000u));
    unsigned feeds = stops.line_feeds & ((1u << plain) - 1);
    if (feeds == 0) {
      at.column += static_cast<uint32_t>(plain);
    } else {
      // The column after the last line feed is its distance from it.
      size_t after_last = 32 - std::countl_zero(feeds);
      uint32_t lines = 0;
      for (; feeds != 0; feeds &= feeds - 1) ++lines;  // mostly one; std::popcount is a call without POPCNT
      at = {at.line + lines, static_cast<uint32_t>(plain - after_last)};
    }
    offset += plain;
    return plain;
  }
  // The last bytes of the text, a CR or a non-ASCII byte; false when `end` is inside a line terminator.
  bool walk_slowly(std::string_view text, size_t end);
};

// The same answers as LineIndex for lookups that mostly move forward, as the printer's do, at less cost
// per lookup: one pass over the text records where its lines start and which hold non-ASCII bytes; a lookup
// on the line of the one before (or one of the next few lines) is then plain arithmetic. Columns on non-ASCII
// lines are counted forward from the previous lookup on the line; one behind it goes to a LineIndex, built
// on the first such lookup.
class SourcePositions {
 public:
  explicit SourcePositions(std::string_view text);

  // The `length` bytes of the text at `offset` (fewer at its end).
  std::string_view text(uint32_t offset, size_t length) const {
    return text_.substr(std::min<size_t>(offset, text_.size()), length);
  }
  // `offset` is clamped to the text's length.
  TextPosition position(uint32_t offset) {
    offset = std::min(offset, static_cast<uint32_t>(text_.size()));
    if (offset - line_start_ >= line_length_) find_line(offset);  // also when `offset` is before the line
    if (line_ascii_) return {line_, offset - line_start_};
    return {line_, non_ascii_column(offset)};
  }

 private:
  void find_line(uint32_t offset);
  uint32_t non_ascii_column(uint32_t offset);

  std::string_view text_;
  std::vector<uint32_t, UnsetAllocator<uint32_t>> line_starts_;  // and one past the text's end
  std::vector<uint32_t> non_ascii_lines_;                        // ascending
  uint32_t next_non_ascii_ = 0;  // the first of them not before the previous lookup's line
  // The line of the previous lookup.
  uint32_t line_ = 0;
  uint32_t line_start_ = 0;
  uint32_t line_length_ = 0;  // to the next line's start (terminator included), or past the text's end
  bool line_ascii_ = true;
  // On a non-ASCII line: the previous lookup's offset and column.
  uint32_t counted_offset_ = 0;
  uint32_t counted_column_ = 0;
  std::optional<LineIndex> index_;
};

}  // namespace vantle::js
