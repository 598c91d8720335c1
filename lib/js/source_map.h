#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/js/output_room.h"
#include "lib/js/source_positions.h"

namespace vantle::js {

// A finished version 3 source map.
struct SourceMap {
  std::vector<std::string_view> names;  // views of texts that outlive the map (the source's identifiers)
  std::vector<std::string> sources;
  std::vector<std::optional<std::string_view>> sources_content;  // views of texts that outlive the map
  OutputBytes mappings;                                          // base64 digits, commas and semicolons
  std::string_view mappings_text() const { return {mappings.data(), mappings.size()}; }
};

// Collects the mappings of a printed text to byte offsets of its one source, in generated order, and encodes
// them as base64 VLQ segments into one growing buffer. They are taken a batch at a time: the line and column
// each maps to are found and encoded in one tight loop, which keeps the encoder's state in registers.
class SourceMapBuilder {
 public:
  explicit SourceMapBuilder(std::string_view source);

  // Maps `generated` to the source byte at `source_offset`; with a `name_length`, the name that the source
  // spells there is recorded too. Generated positions must not go backwards. Of mappings at one generated
  // position the first is kept, except that a named one replaces an unnamed one.
  void add(TextPosition generated, uint32_t source_offset, size_t name_length = 0) {
    uint32_t name = name_length == 0 ? no_name : name_index(positions_.text(source_offset, name_length));
    Mapping mapping{generated.line, generated.column, source_offset, name};
    if (batched_ != 0) {
      Mapping& last = batch_[batched_ - 1];
      if (last.generated_line == generated.line && last.generated_column == generated.column) {
        if (last.name == no_name && name != no_name) last = mapping;
        return;
      }
      if (batched_ == batch_.size()) encode_batch();
    }
    batch_[batched_++] = mapping;
  }

  SourceMap finish(std::string source_name, std::optional<std::string_view> source_content) &&;

 private:
  static constexpr uint32_t no_name = UINT32_MAX;
  // Plain numbers, so that the batch is not filled with zeros up front.
  struct Mapping {
    uint32_t generated_line;
    uint32_t generated_column;
    uint32_t source_offset;
    uint32_t name;
  };
  // What the next segment's numbers are relative to.
  struct EncoderState {
    uint32_t generated_line = 0;
    int64_t generated_column = 0;
    int64_t original_line = 0;
    int64_t original_column = 0;
    int64_t name = 0;
    bool line_has_segment = false;
  };
  // Encodes the batch but its last mapping, which a named one at its position may still replace.
  void encode_batch();
  void encode(const Mapping* mappings, size_t count);
  // The index of `name`, a view of the source, added when it is new.
  uint32_t name_index(std::string_view name);
  void grow_slots();

  SourcePositions positions_;
  std::array<Mapping, 64> batch_;
  size_t batched_ = 0;
  EncoderState state_;
  OutputBytes mappings_;  // the encoded text is its first `mappings_size_` bytes; the rest is room
  size_t mappings_size_ = 0;
  std::vector<std::string_view> names_;
  // Open addressing over the names. A slot holds a name's length and two words that hold its first and
  // last bytes, all of them up to sixteen, so that most names are told apart without reading their text;
  // `index` is the name's index plus one, 0 in an empty slot.
  struct NameSlot {
    uint64_t head = 0;
    uint64_t tail = 0;
    uint32_t length = 0;
    uint32_t index = 0;
    bool same_key(const NameSlot& other) const {
      return head == other.head && tail == other.tail && length == other.length;
    }
  };
  static NameSlot name_key(std::string_view name);  // with no index
  static size_t name_hash(const NameSlot& key);
  std::vector<NameSlot> slots_;
  size_t first_slots_ = 0;
};

// Appends base64 VLQ of `value` (used by the builder; exposed for tests).
void append_vlq(std::string& out, int64_t value);

// The source map as one JSON object: version, names, sources, sourcesContent, mappings; no white space.
std::string source_map_json(const SourceMap& map);

// Appends `text` as a JSON string (with its quotes).
void append_json_string(std::string& out, std::string_view text);

}  // namespace vantle::js
