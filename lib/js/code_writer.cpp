#include "lib/js/code_writer.h"

namespace vantle::js {

CodeWriter::CodeWriter(std::optional<std::string_view> source, size_t expected_size) {
  if (source) source_lines_.emplace(*source);
  out_.reserve(expected_size);
}

void CodeWriter::write(std::string_view text) {
  indent_if_pending();
  out_.append(text);
  size_t plain = plain_ascii_prefix(text);
  column_ += static_cast<uint32_t>(plain);
  for (size_t i = plain; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++line_;
      column_ = 0;
    } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      ++line_;
      column_ = 0;
      i += 2;
    } else if (c != '\r') {
      column_ += utf16_units_of_lead_byte(c);
    }
  }
}

void CodeWriter::newline() {
  if (soft_space_end_ == out_.size() && soft_space_end_ != 0) out_.pop_back();
  out_ += '\n';
  ++line_;
  column_ = 0;
  indent_pending_ = true;
}

void CodeWriter::map(uint32_t source_offset, std::string_view name) {
  if (!source_lines_) return;
  uint32_t name_index = name.empty() ? SourceMapBuilder::no_name : mappings_.name_index(name);
  TextPosition generated = position();
  if (indent_pending_) generated.column = level_;
  mappings_.add(generated, source_lines_->position(source_offset), name_index);
}

SourceMap CodeWriter::take_map(std::string source_name, std::optional<std::string> source_content) && {
  return std::move(mappings_).finish(std::move(source_name), std::move(source_content));
}

}  // namespace vantle::js
