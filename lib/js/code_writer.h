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
    out_.append(text);
    count_written(text);
  }
  // What `append` appends to the output string, as if written with `write`.
  template <class Append>
  void write_with(Append&& append) {
    indent_if_pending();
    size_t start = out_.size();
    append(out_);
    count_written(std::string_view(out_).substr(start));
  }
  // ASCII text without line terminators: keywords, punctuation, numbers, most identifiers.
  void write_ascii(std::string_view text) {
    indent_if_pending();
    out_.append(text);
    column_ += static_cast<uint32_t>(text.size());
  }
  void write_char(char c) {
    indent_if_pending();
    if (soft_space_end_ == out_.size() && (c == ')' || c == ']' || c == '}' || c == ',' || c == ';')) {
      out_.pop_back();
      --column_;
      soft_space_end_ = SIZE_MAX;
    }
    out_ += c;
    ++column_;
  }
  // A space that a line feed or a closing bracket, comma or semicolon right after it takes back.
  void soft_space() {
    write_char(' ');
    soft_space_end_ = out_.size();
  }
  // A line feed; the indentation level in force at the next write indents the new line.
  void newline();
  void indent() { ++level_; }
  void dedent() { --level_; }

  char last_char() const { return out_.empty() ? '\0' : out_.back(); }
  // The output size once the pending indentation is written.
  size_t size() const { return out_.size() + (indent_pending_ ? level_ : 0); }
  bool at_line_start() const { return indent_pending_ || out_.empty(); }
  TextPosition position() const { return {line_, column_}; }

  // Maps the position of the next write to `source_offset`; a non-empty `name` is recorded too.
  void map(uint32_t source_offset, std::string_view name = {}) {
    if (!source_positions_) return;
    // A second unnamed mapping at one output position changes nothing: skip the lookups.
    if (name.empty() && size() == last_map_size_) return;
    add_mapping(source_offset, name);
  }

  std::string take_code() && { return std::move(out_); }
  SourceMap take_map(std::string source_name, std::optional<std::string_view> source_content) &&;

 private:
  void add_mapping(uint32_t source_offset, std::string_view name);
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
    out_.append(level_, '\t');
    column_ = level_;
  }

  std::string out_;
  bool indent_pending_ = false;
  size_t soft_space_end_ = SIZE_MAX;  // end of the soft space just written, if it is still last
  size_t last_map_size_ = SIZE_MAX;
  uint32_t line_ = 0;
  uint32_t column_ = 0;
  uint32_t level_ = 0;
  std::optional<SourcePositions> source_positions_;
  SourceMapBuilder mappings_;
};

}  // namespace vantle::js
