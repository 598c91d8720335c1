#include "lib/js/code_writer.h"

#include "lib/js/byte_scan.h"

namespace vantle::js {

CodeWriter::CodeWriter(std::optional<std::string_view> source, size_t expected_size) {
  if (source) {
    source_positions_.emplace(*source);
    mappings_.reserve(source->size() / 8 * 5);  // about what real code needs
  }
  out_.reserve(expected_size);
}

void CodeWriter::count_written(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    size_t plain_end = find_line_break_or_non_ascii(text.data(), i, text.size());
    column_ += static_cast<uint32_t>(plain_end - i);
    i = plain_end;
    if (i == text.size()) break;
    size_t terminator = line_terminator_length(text, i);
    if (terminator != 0) {
      ++line_;
      column_ = 0;
      i += terminator - 1;
    } else {
      column_ += utf16_units_of_lead_byte(static_cast<unsigned char>(text[i]));
    }
  }
}

void CodeWriter::newline() {
  if (soft_space_end_ == out_.size()) {
    out_.pop_back();
    soft_space_end_ = SIZE_MAX;
  }
  out_ += '\n';
  ++line_;
  column_ = 0;
  indent_pending_ = true;
}

void CodeWriter::add_mapping(uint32_t source_offset, std::string_view name) {
  last_map_size_ = size();
  uint32_t name_index = name.empty() ? SourceMapBuilder::no_name : mappings_.name_index(name);
  TextPosition generated = position();
  if (indent_pending_) generated.column = level_;
  mappings_.add(generated, source_positions_->position(source_offset), name_index);
}

SourceMap CodeWriter::take_map(std::string source_name, std::optional<std::string_view> source_content) && {
  return std::move(mappings_).finish(std::move(source_name), std::move(source_content));
}

}  // namespace vantle::js
