#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/js/output_room.h"
#include "lib/js/source_positions.h"

namespace vantle::js {

// Names one after another in one text: a large file names tens of thousands of identifiers, which are
// kept without a string (and an allocation) each.
class NameList {
 public:
  NameList() = default;
  NameList(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) push_back(name);
  }
  void push_back(std::string_view name) {
    text_.append(name);
    ends_.push_back(static_cast<uint32_t>(text_.size()));
  }
  size_t size() const { return ends_.size(); }
  std::string_view operator[](size_t index) const {
    uint32_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_.data() + start, ends_[index] - start);
  }
  bool operator==(const NameList&) const = default;

 private:
  std::string text_;
  std::vector<uint32_t> ends_;  // where each name ends in `text_`
};

// A finished version 3 source map.
struct SourceMap {
  NameList names;
  std::vector<std::string> sources;
  std::vector<std::optional<std::string_view>> sources_content;  // views of texts that outlive the map
  std::string mappings;
};

// Collects mappings in generated order and encodes them as base64 VLQ segments on the fly, into one
// growing buffer. All mappings refer to source 0.
class SourceMapBuilder {
 public:
  static constexpr uint32_t no_name = UINT32_MAX;

  // Adds a mapping; generated positions must not go backwards. Of mappings at one generated position the
  // first is kept, except that a named one replaces an unnamed one.
  void add(TextPosition generated, TextPosition original, uint32_t name = no_name) {
    if (has_pending_ && pending_.generated.line == generated.line &&
        pending_.generated.column == generated.column) {
      if (pending_.name == no_name && name != no_name) pending_ = {generated, original, name};
      return;
    }
    if (has_pending_) encode(pending_);
    pending_ = {generated, original, name};
    has_pending_ = true;
  }
  uint32_t name_index(std::string_view name);
  void reserve(size_t mappings_bytes) { mappings_.reserve(mappings_bytes); }

  SourceMap finish(std::string source_name, std::optional<std::string_view> source_content) &&;

 private:
  struct Segment {
    TextPosition generated;
    TextPosition original;
    uint32_t name;
  };
  void encode(const Segment& segment);
  void grow_slots();

  Segment pending_{};
  bool has_pending_ = false;
  std::string mappings_;  // the encoded text is its first `mappings_size_` bytes; the rest is room
  size_t mappings_size_ = 0;
  NameList names_;
  // A name's length and two words that hold its first and last bytes: all of them up to sixteen, so that
  // most names are told apart without reading their text.
  struct NameKey {
    uint64_t head = 0;
    uint64_t tail = 0;
    uint32_t length = 0;
    bool operator==(const NameKey&) const = default;
  };
  static NameKey name_key(std::string_view name);
  static size_t name_hash(const NameKey& key);
  // Open addressing over the names; `index` is the name's index plus one, 0 in an empty slot.
  struct NameSlot {
    NameKey key;
    uint32_t index = 0;
  };
  std::vector<NameSlot> slots_;
  TextPosition last_generated_;
  int64_t last_original_line_ = 0;
  int64_t last_original_column_ = 0;
  int64_t last_name_ = 0;
  bool line_has_segment_ = false;
};

// Appends base64 VLQ of `value` (used by the builder; exposed for tests).
void append_vlq(std::string& out, int64_t value);

// The source map as one JSON object: version, names, sources, sourcesContent, mappings; no white space.
std::string source_map_json(const SourceMap& map);

// Appends `text` as a JSON string (with its quotes).
void append_json_string(std::string& out, std::string_view text);

namespace source_map_detail {

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Writes the VLQ digits of `value` at `out` (at most 13) and returns the end.
inline char* write_vlq(char* out, int64_t value) {
  uint64_t rest = value < 0 ? (static_cast<uint64_t>(-value) << 1) | 1 : static_cast<uint64_t>(value) << 1;
  while (rest >= 32) {
    *out++ = base64_digits[(rest & 31) | 32];
    rest >>= 5;
  }
  *out++ = base64_digits[rest];
  return out;
}

}  // namespace source_map_detail

// Defined here for the writer's mapping path, which runs it for every segment, to inline it.
inline void SourceMapBuilder::encode(const Segment& segment) {
  const TextPosition& generated = segment.generated;
  const TextPosition& original = segment.original;
  uint32_t line_gap = generated.line - last_generated_.line;
  // The line separators or a comma, the source index and four numbers of at most seven digits (deltas of
  // 32-bit values).
  size_t room = line_gap + 1 + 1 + 4 * 7;
  if (mappings_size_ + room > mappings_.size()) grow_output_room(mappings_, mappings_size_ + room);
  char* out = mappings_.data() + mappings_size_;
  if (line_gap != 0) {
    if (line_gap == 1) {
      *out = ';';  // the common case, without a call
    } else {
      std::memset(out, ';', line_gap);
    }
    out += line_gap;
    last_generated_ = {generated.line, 0};
  } else if (line_has_segment_) {
    *out++ = ',';
  }
  line_has_segment_ = true;
  out = source_map_detail::write_vlq(out, int64_t{generated.column} - last_generated_.column);
  *out++ = 'A';  // the only source: delta 0
  out = source_map_detail::write_vlq(out, int64_t{original.line} - last_original_line_);
  out = source_map_detail::write_vlq(out, int64_t{original.column} - last_original_column_);
  if (segment.name != no_name) {
    out = source_map_detail::write_vlq(out, int64_t{segment.name} - last_name_);
    last_name_ = segment.name;
  }
  mappings_size_ = out - mappings_.data();
  last_generated_ = generated;
  last_original_line_ = original.line;
  last_original_column_ = original.column;
}

}  // namespace vantle::js
