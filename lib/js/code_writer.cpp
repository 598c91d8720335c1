/*
 * Covers the writer's less frequent paths, namely growth, line feeds, position counting and source
 * map entries, which share the written size and the line and column with the inline writers.
 */
#include "lib/js/code_writer.h"

#include "lib/js/output_room.h"

namespace vantle::js {

CodeWriter::CodeWriter(std::optional<std::string_view> source, size_t expected_size) {
  if (source) mappings_.emplace(*source);
  out_.reserve(expected_size);
}

void CodeWriter::grow(size_t n) {
  grow_output_room(out_, size_ + n);
}

void CodeWriter::walk_written(std::string_view text) {
  TextWalk walk{.offset = 0, .at = {line_, column_}};
  walk.walk_to(text, text.size());
  line_ = walk.at.line;
  column_ = walk.at.column;
}

void CodeWriter::newline() {
  // Drops a trailing soft space; the column needs no step back because it is zeroed below.
  if (soft_space_end_ == size_) {
    --size_;
    soft_space_end_ = SIZE_MAX;
  }
  *room(1) = '\n';
  ++size_;
  ++line_;
  column_ = 0;
  indent_pending_ = true;
}

void CodeWriter::add_mapping(uint32_t source_offset, std::string_view name) {
  last_map_size_ = size();
  TextPosition generated = position();
  // The tabs are not written yet, so the column they will lead to is level_.
  if (indent_pending_) generated.column = level_;
  mappings_->add(generated, source_offset, name.size());
}

SourceMap CodeWriter::take_map(std::string source_name, std::optional<std::string_view> source_content) && {
  return std::move(*mappings_).finish(std::move(source_name), std::move(source_content));
}

}  // namespace vantle::js
