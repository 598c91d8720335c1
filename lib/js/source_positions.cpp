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
  end_line(start, text.size(), ascii);
}

uint32_t LineIndex::line_of(uint32_t offset) const {
  auto starts_after = [&](uint32_t line) { return line < lines_.size() && lines_[line].start <= offset; };
  if (starts_after(last_line_) && !starts_after(last_line_ + 1)) return last_line_;
  if (starts_after(last_line_ + 1) && !starts_after(last_line_ + 2)) return ++last_line_;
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
    column = columns[std::min<size_t>(column, columns.size() - 1)];
  }
  return {line, column};
}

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
    line_ascii = false;
    ++offset;
    return true;
  }
  if (offset + terminator > end) return false;
  offset += terminator;
  at = {at.line + 1, 0};
  line_start = offset;
  line_ascii = true;
  return true;
}

TextPosition SourcePositions::behind(uint32_t offset) {
  if (!index_) index_.emplace(text_);
  return index_->position(offset);
}

}  // namespace vantle::js
