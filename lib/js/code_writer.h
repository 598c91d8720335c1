#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "lib/js/byte_scan.h"
#include "lib/js/source_map.h"

namespace vantle::js {

// The printer's output buffer: tab indentation, generated line and UTF-16 column tracking, and the
// source map mappings, which refer to byte offsets of the original source.
class CodeWriter {
 public:
  // With `source` set, `map` records mappings against it; without, `map` does nothing.
  explicit CodeWriter(std::optional<std::string_view> source, size_t expected_size = 0);

  // Any text; line terminators in it (LF, CR, CRLF, U+2028, U+2029) start new generated lines.
  void write(std::string_view text) {
    indent_if_pending();
    append(text);
    count_written(text);
  }
  // What `append` appends to a string, as if written with `write`.
  template <class Append>
  void write_with(Append&& append) {
    scratch_.clear();
    append(scratch_);
    write(scratch_);
  }
  // ASCII text without line terminators: keywords, punctuation, numbers, most identifiers.
  void write_ascii(std::string_view text) {
    indent_if_pending();
    append(text);
    column_ += static_cast<uint32_t>(text.size());
  }
  void write_char(char c) {
    indent_if_pending();
    if (soft_space_end_ == size_ && (c == ')' || c == ']' || c == '}' || c == ',' || c == ';')) {
      --size_;
      --column_;
      soft_space_end_ = SIZE_MAX;
    }
    *room(1) = c;
    ++size_;
    ++column_;
  }
  // A space that a line feed or a closing bracket, comma or semicolon right after it takes back.
  void soft_space() {
    write_char(' ');
    soft_space_end_ = size_;
  }
  // A line feed; the indentation level in force at the next write indents the new line.
  void newline();
  void indent() { ++level_; }
  void dedent() { --level_; }

  char last_char() const { return size_ == 0 ? '\0' : out_[size_ - 1]; }
  // The output size once the pending indentation is written.
  size_t size() const { return size_ + (indent_pending_ ? level_ : 0); }
  bool at_line_start() const { return indent_pending_ || size_ == 0; }
  TextPosition position() const { return {line_, column_}; }

  // Maps the position of the next write to `source_offset`; a non-empty `name`, which the source spells at
  // `source_offset`, is recorded too (as the source's text, so that the map outlives `name`).
  void map(uint32_t source_offset, std::string_view name = {}) {
    if (!mappings_) return;
    // A second unnamed mapping at one output position changes nothing: skip the lookups.
    if (name.empty() && size() == last_map_size_) return;
    add_mapping(source_offset, name);
  }

  std::string take_code() && {
    out_.resize(size_);
    return std::move(out_);
  }
  SourceMap take_map(std::string source_name, std::optional<std::string_view> source_content) &&;

 private:
  void add_mapping(uint32_t source_offset, std::string_view name);
  // Where the next `n` bytes go: the output is written through a pointer into room kept ahead, which
  // spares each small write the string's own bookkeeping.
  char* room(size_t n) {
    if (out_.size() - size_ < n) grow(n);
    return out_.data() + size_;
  }
  void grow(size_t n);
  void append(std::string_view text) {
    size_t n = text.size();
    if (n == 0) return;  // an empty view may hold no pointer at all
    // Most texts are short names: copied as two overlapping pieces, without a call.
    if (n <= 16) {
      copy_short(room(n), text.data(), n);
    } else {
      std::memcpy(room(n), text.data(), n);
    }
    size_ += n;
  }
  static void copy_short(char* to, const char* from, size_t n) {
    if (n >= 8) {
      uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
      uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  // Moves the line and column past `text`.
  void count_written(std::string_view text) {
    // Most texts are short identifiers and strings.
    if (text.size() <= 16 && is_short_plain(text)) {
      column_ += static_cast<uint32_t>(text.size());
      return;
    }
    walk_written(text);
  }
  void walk_written(std::string_view text);
  // Whether every byte of a text of at most sixteen bytes is plain ASCII (0x0E to 0x7F: no line
  // terminator, no UTF-8 sequence), from two words that hold all of them (padded with spaces).
  static bool is_short_plain(std::string_view text) {
    using namespace byte_scan_detail;
    const char* p = text.data();
    size_t n = text.size();
    uint64_t first = ones * ' ', last = ones * ' ';
    if (n >= 8) {
      first = load(p);
      last = load(p + n - 8);
    } else if (n >= 4) {
      uint32_t head, tail;
      std::memcpy(&head, p, 4);
      std::memcpy(&tail, p + n - 4, 4);
      first = (first << 32) | head;
      last = (last << 32) | tail;
    } else if (n > 0) {
      first = (first << 24) | static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
              static_cast<unsigned char>(p[n - 1]) << 16;
    }
    uint64_t either = first | last;
    return ((either & highs) | bytes_below(first, 0x0E) | bytes_below(last, 0x0E)) == 0;
  }
  void indent_if_pending() {
    if (!indent_pending_) return;
    indent_pending_ = false;
    std::memset(room(level_), '\t', level_);
    size_ += level_;
    column_ = level_;
  }

  std::string out_;  // the code written is its first `size_` bytes; the rest is room
  size_t size_ = 0;
  std::string scratch_;  // what `write_with` appends
  bool indent_pending_ = false;
  size_t soft_space_end_ = SIZE_MAX;  // end of the soft space just written, if it is still last
  size_t last_map_size_ = SIZE_MAX;
  uint32_t line_ = 0;
  uint32_t column_ = 0;
  uint32_t level_ = 0;
  std::optional<SourceMapBuilder> mappings_;
};

}  // namespace vantle::js
