#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/js/source_map.h"

namespace vantle::js {

// The printer's output buffer: tab indentation, generated line and UTF-16 column tracking, and the
// source map mappings, which refer to byte offsets of the original source.
class CodeWriter {
 public:
  // With `source` set, `map` records mappings against it; without, `map` does nothing.
  explicit CodeWriter(std::optional<std::string_view> source, size_t expected_size = 0);

  // Any text; line terminators in it (LF, CR, CRLF, U+2028, U+2029) start new generated lines.
  void write(std::string_view text);
  // ASCII text without line terminators: keywords, punctuation, numbers, most identifiers.
  void write_ascii(std::string_view text) {
    out_.append(text);
    column_ += static_cast<uint32_t>(text.size());
  }
  void write_char(char c) {
    out_ += c;
    ++column_;
  }
  // A line feed followed by the current indentation.
  void newline();
  void indent() { ++level_; }
  void dedent() { --level_; }

  char last_char() const { return out_.empty() ? '\0' : out_.back(); }
  size_t size() const { return out_.size(); }
  bool at_line_start() const { return column_ == level_; }
  TextPosition position() const { return {line_, column_}; }

  // Maps the current generated position to `source_offset`; a non-empty `name` is recorded too.
  void map(uint32_t source_offset, std::string_view name = {});
  bool maps() const { return source_lines_.has_value(); }

  std::string take_code() && { return std::move(out_); }
  SourceMap take_map(std::string source_name, std::optional<std::string> source_content) &&;

 private:
  std::string out_;
  uint32_t line_ = 0;
  uint32_t column_ = 0;
  uint32_t level_ = 0;
  std::optional<LineIndex> source_lines_;
  SourceMapBuilder mappings_;
};

}  // namespace vantle::js
