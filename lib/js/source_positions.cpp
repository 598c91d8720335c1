/*
 * Turns byte offsets of a UTF-8 text into lines and UTF-16 columns in three ways. LineIndex builds
 * its column tables up front and answers in any order, while TextWalk carries a running position
 * forward. SourcePositions scans the text once for line starts and non-ASCII lines, then keeps the
 * line of the latest lookup as a cursor that find_line moves. Its non_ascii_column counts on from
 * the previous count and falls back to a LineIndex when a lookup goes backwards on such a line.
 */
#include "lib/js/source_positions.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "lib/js/byte_scan.h"

namespace vantle::js {

LineIndex::LineIndex(std::string_view text) : text_(text) {
  auto end_line = [&](size_t start, size_t end, bool ascii) {
    uint32_t table = 0;
    if (!ascii) {
      // One entry per byte plus one for the line's end. For "éx" the table is {0, 1, 1, 2}: the
      // lead byte of "é" adds one unit and its continuation byte none.
      std::vector<uint32_t> columns;
      columns.reserve(end - start + 1);
      uint32_t column = 0;
      for (size_t i = start; i < end; ++i) {
        columns.push_back(column);
        column += utf16_units_of_lead_byte(static_cast<unsigned char>(text[i]));
      }
      columns.push_back(column);
      tables_.push_back(std::move(columns));
      table = static_cast<uint32_t>(tables_.size());
    }
    lines_.push_back({static_cast<uint32_t>(start), table});
  };
  size_t start = 0;
  bool ascii = true;
  for (size_t i = 0; i < text.size();) {
    i = find_line_break_or_non_ascii(text.data(), i, text.size());
    if (i == text.size()) break;
    size_t terminator = line_terminator_length(text, i);
    if (terminator == 0) {
      ascii = false;
      ++i;
      continue;
    }
    end_line(start, i, ascii);
    i += terminator;
    start = i;
    ascii = true;
  }
  // The last line has no terminator, so it is closed here; even an empty text gets one line, which
  // line_of relies on.
  end_line(start, text.size(), ascii);
}

uint32_t LineIndex::line_of(uint32_t offset) const {
  auto starts_after = [&](uint32_t line) { return line < lines_.size() && lines_[line].start <= offset; };
  if (starts_after(last_line_) && !starts_after(last_line_ + 1)) return last_line_;
  if (starts_after(last_line_ + 1) && !starts_after(last_line_ + 2)) return ++last_line_;
  // The first line starts at 0, so the search lands past at least one entry and the subtraction
  // cannot wrap.
  auto next = std::upper_bound(lines_.begin(), lines_.end(), offset,
                               [](uint32_t value, const Line& line) { return value < line.start; });
  last_line_ = static_cast<uint32_t>(next - lines_.begin()) - 1;
  return last_line_;
}

TextPosition LineIndex::position(uint32_t offset) const {
  offset = std::min<uint32_t>(offset, static_cast<uint32_t>(text_.size()));
  uint32_t line = line_of(offset);
  const Line& entry = lines_[line];
  uint32_t column = offset - entry.start;
  if (entry.table != 0) {
    const std::vector<uint32_t>& columns = tables_[entry.table - 1];
    // An offset past the first byte of a longer terminator, such as the LF of a CRLF, lies beyond
    // the table and takes the column of the line's end.
    column = columns[std::min<size_t>(column, columns.size() - 1)];
  }
  return {line, column};
}

// Needs `offset` below `end`. Plain bytes already taken by walk_to are counted, so what is left is
// a short tail or the byte that stopped it.
bool TextWalk::walk_slowly(std::string_view text, size_t end) {
  if (text.size() - offset < 16) {
    // Through a copy padded with plain bytes.
    char tail[16] = {};
    std::memcpy(tail, text.data() + offset, text.size() - offset);
    size_t step = end - offset;
    if (walk_plain(line_stops16(tail), step) == step) return true;
  }
  size_t terminator = line_terminator_length(text, offset);
  if (terminator == 0) {
    at.column += utf16_units_of_lead_byte(static_cast<unsigned char>(text[offset]));
    ++offset;
    return true;
  }
  // With `end` between CR and LF the walk stays before the CR, so a CRLF is never counted as two
  // lines.
  if (offset + terminator > end) return false;
  offset += terminator;
  at = {at.line + 1, 0};
  return true;
}

SourcePositions::SourcePositions(std::string_view text) : text_(text) {
  // Written through a pointer, with room for a step's line starts kept ahead.
  auto& starts = line_starts_;
  // A step adds at most 32 starts, so growing once fewer than 34 entries are left lets the loops
  // below write without checking. A text of 320 bytes begins with 44 entries.
  starts.resize(text.size() / 32 + 34);
  starts[0] = 0;  // the first line's start
  uint32_t* out = starts.data() + 1;
  uint32_t* out_end = starts.data() + starts.size() - 33;
  auto line_now = [&] { return static_cast<uint32_t>(out - starts.data() - 1); };
  auto mark_non_ascii = [&] {
    if (non_ascii_lines_.empty() || non_ascii_lines_.back() != line_now())
      non_ascii_lines_.push_back(line_now());
  };
  const char* data = text.data();
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    if (out >= out_end) {
      size_t used = out - starts.data();
      starts.resize(starts.size() * 2);
      out = starts.data() + used;
      out_end = starts.data() + starts.size() - 33;
    }
    // Thirty-two bytes a step up to a CR or a non-ASCII byte, then up to sixteen before it, then that byte
    // alone: every line feed starts a line. The last bytes are looked at through a copy padded with plain
    // bytes.
    if (size - i >= 32) {
      LineStops first = line_stops16(data + i), second = line_stops16(data + i + 16);
      if ((first.others | second.others) == 0) {
        for (uint32_t feeds = first.line_feeds | second.line_feeds << 16; feeds != 0; feeds &= feeds - 1) {
          *out++ = static_cast<uint32_t>(i + std::countr_zero(feeds) + 1);
        }
        i += 32;
        continue;
      }
    }
    size_t step = 16;
    LineStops stops;
    if (size - i >= 16) {
      stops = line_stops16(data + i);
    } else {
      step = size - i;
      char tail[16] = {};
      stops = line_stops16(static_cast<const char*>(std::memcpy(tail, data + i, step)));
    }
    // The extra bit 16 caps the count at sixteen when nothing stops the step; `step` keeps the
    // padding out of it.
    size_t plain = std::min<size_t>(step, std::countr_zero(stops.others | 0x10000u));
    for (unsigned feeds = stops.line_feeds & ((1u << plain) - 1); feeds != 0; feeds &= feeds - 1) {
      *out++ = static_cast<uint32_t>(i + std::countr_zero(feeds) + 1);
    }
    i += plain;
    if (plain == step) continue;
    // A CRLF is consumed whole here, so its LF does not start a second line.
    size_t terminator = line_terminator_length(text, i);
    if (terminator == 0) {
      mark_non_ascii();
      ++i;
      continue;
    }
    if (terminator == 3) mark_non_ascii();  // U+2028 and U+2029 are non-ASCII bytes of the line they end
    i += terminator;
    *out++ = static_cast<uint32_t>(i);
  }
  starts.resize(out - starts.data());
  starts.push_back(static_cast<uint32_t>(size) + 1);  // past every offset: each line has a next start
  line_length_ = starts[1];
  line_ascii_ = non_ascii_lines_.empty() || non_ascii_lines_[0] != 0;
}

// Expects an offset outside the current line, clamped to the text's size: the final entry of
// line_starts_ then stops the forward steps.
void SourcePositions::find_line(uint32_t offset) {
  const uint32_t* starts = line_starts_.data();
  const uint32_t* end = starts + line_starts_.size();
  uint32_t line = line_;
  if (offset >= line_start_) {
    // Mostly the next line or one shortly after: a few steps, else a search.
    ++line;
    for (int steps = 0; steps < 3 && starts[line + 1] <= offset; ++steps) ++line;
    if (starts[line + 1] <= offset)
      line = static_cast<uint32_t>(std::upper_bound(starts + line, end, offset) - starts) - 1;
  } else {
    line = static_cast<uint32_t>(std::upper_bound(starts, starts + line, offset) - starts) - 1;
    // The loop below only moves forward, so going back to an earlier line has to place this index
    // anew.
    next_non_ascii_ = static_cast<uint32_t>(
        std::lower_bound(non_ascii_lines_.begin(), non_ascii_lines_.end(), line) - non_ascii_lines_.begin());
  }
  while (next_non_ascii_ < non_ascii_lines_.size() && non_ascii_lines_[next_non_ascii_] < line)
    ++next_non_ascii_;
  line_ = line;
  line_start_ = starts[line];
  line_length_ = starts[line + 1] - line_start_;
  line_ascii_ = next_non_ascii_ == non_ascii_lines_.size() || non_ascii_lines_[next_non_ascii_] != line;
  counted_offset_ = line_start_;
  counted_column_ = 0;
}

// A lookup behind the count leaves the count untouched, so later forward lookups continue from
// where it stood.
uint32_t SourcePositions::non_ascii_column(uint32_t offset) {
  if (offset < counted_offset_) {
    if (!index_) index_.emplace(text_);
    return index_->position(offset).column;
  }
  for (; counted_offset_ < offset; ++counted_offset_) {
    counted_column_ += utf16_units_of_lead_byte(static_cast<unsigned char>(text_[counted_offset_]));
  }
  return counted_column_;
}

}  // namespace vantle::js
