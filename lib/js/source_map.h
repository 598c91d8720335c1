#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Turns byte offsets of a UTF-8 text into line and UTF-16 column. Lines end at LF, CR, CRLF, U+2028 and
// U+2029. Only lines holding non-ASCII bytes get a byte-to-column table; the others are plain arithmetic.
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

// A finished version 3 source map.
struct SourceMap {
  std::vector<std::string> names;
  std::vector<std::string> sources;
  std::vector<std::optional<std::string_view>> sources_content;  // views of texts that outlive the map
  std::string mappings;
};

// Collects mappings in generated order and encodes them as base64 VLQ segments on the fly.
// All mappings refer to source 0.
class SourceMapBuilder {
 public:
  static constexpr uint32_t no_name = UINT32_MAX;

  // Adds a mapping; generated positions must not go backwards. Of mappings at one generated position the
  // first is kept, except that a named one replaces an unnamed one.
  void add(TextPosition generated, TextPosition original, uint32_t name = no_name);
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

  std::optional<Segment> pending_;
  std::string mappings_;
  std::vector<std::string> names_;
  // Open addressing over `names_`: a slot holds a name's hash (high half) and index plus one (low half);
  // 0 when empty.
  void grow_slots();
  std::vector<uint64_t> slots_;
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

}  // namespace vantle::js
