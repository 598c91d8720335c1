#include "lib/js/source_map.h"

#include <array>
#include <bit>
#include <cstring>

#include "lib/js/byte_scan.h"

namespace vantle::js {
namespace {

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Writes the VLQ digits of `value` at `out` (at most 13) and returns the end.
char* write_vlq(char* out, int64_t value) {
  uint64_t rest = value < 0 ? (static_cast<uint64_t>(-value) << 1) | 1 : static_cast<uint64_t>(value) << 1;
  while (rest >= 32) {
    *out++ = base64_digits[(rest & 31) | 32];
    rest >>= 5;
  }
  *out++ = base64_digits[rest];
  return out;
}

}  // namespace

void append_vlq(std::string& out, int64_t value) {
  char digits[16];
  out.append(digits, write_vlq(digits, value) - digits);
}

SourceMapBuilder::SourceMapBuilder(std::string_view source) : positions_(source) {
  mappings_.reserve(source.size() / 8 * 5);  // about what real code needs
  // Real code names an identifier every fifty bytes or so (fewer in large files): most files never grow the
  // first table, and a large one's starts from a size it would reach anyway.
  first_slots_ = std::bit_ceil(std::clamp<size_t>(source.size() / 32, 64, 64 * 1024));
}

inline SourceMapBuilder::NameSlot SourceMapBuilder::name_key(std::string_view name) {
  const char* p = name.data();
  size_t n = name.size();
  NameSlot key;
  key.length = static_cast<uint32_t>(n);
  if (n >= 8) {
    std::memcpy(&key.head, p, 8);
    std::memcpy(&key.tail, p + n - 8, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    key.head = head;
    key.tail = tail;
  } else if (n > 0) {
    key.head = (uint64_t{static_cast<unsigned char>(p[0])} << 16) |
               (uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) | static_cast<unsigned char>(p[n - 1]);
  }
  return key;
}

inline size_t SourceMapBuilder::name_hash(const NameSlot& key) {
  constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
  uint64_t h = (key.head ^ (key.length * k)) * k;
  h = (h ^ key.tail ^ (h >> 29)) * k;
  return static_cast<size_t>(h >> 32);
}

uint32_t SourceMapBuilder::name_index(std::string_view name) {
  NameSlot key = name_key(name);
  if (names_.size() * 2 >= slots_.size()) grow_slots();
  size_t mask = slots_.size() - 1;
  for (size_t slot = name_hash(key) & mask;; slot = (slot + 1) & mask) {
    NameSlot& entry = slots_[slot];
    if (entry.index == 0) {
      names_.push_back(name);
      entry = key;
      entry.index = static_cast<uint32_t>(names_.size());
      return entry.index - 1;
    }
    if (entry.same_key(key) && (name.size() <= 16 || names_[entry.index - 1] == name)) return entry.index - 1;
  }
}

void SourceMapBuilder::grow_slots() {
  std::vector<NameSlot> slots(slots_.empty() ? first_slots_ : slots_.size() * 2);
  size_t mask = slots.size() - 1;
  for (const NameSlot& entry : slots_) {
    if (entry.index == 0) continue;
    size_t slot = name_hash(entry) & mask;
    while (slots[slot].index != 0) slot = (slot + 1) & mask;
    slots[slot] = entry;
  }
  slots_ = std::move(slots);
}

void SourceMapBuilder::encode_batch() {
  encode(batch_.data(), batched_ - 1);
  batch_[0] = batch_[batched_ - 1];
  batched_ = 1;
}

void SourceMapBuilder::encode(const Mapping* mappings, size_t count) {
  if (count == 0) return;
  // Room for the line separators and, for each segment, a comma, the source index and four numbers of at
  // most seven digits (deltas of 32-bit values).
  size_t room = (mappings[count - 1].generated_line - state_.generated_line) + count * (1 + 1 + 4 * 7);
  if (mappings_size_ + room > mappings_.size()) grow_output_room(mappings_, mappings_size_ + room);
  char* out = mappings_.data() + mappings_size_;
  // A copy in locals: stores through `out` would make the compiler reload a member after each byte.
  EncoderState at = state_;
  for (size_t i = 0; i < count; ++i) {
    const Mapping& mapping = mappings[i];
    TextPosition original = positions_.position(mapping.source_offset);
    if (uint32_t line_gap = mapping.generated_line - at.generated_line; line_gap != 0) {
      if (line_gap == 1) {
        *out = ';';  // the common case, without a call
      } else {
        std::memset(out, ';', line_gap);
      }
      out += line_gap;
      at.generated_line = mapping.generated_line;
      at.generated_column = 0;
    } else if (at.line_has_segment) {
      *out++ = ',';
    }
    at.line_has_segment = true;
    out = write_vlq(out, int64_t{mapping.generated_column} - at.generated_column);
    *out++ = 'A';  // the only source: delta 0
    out = write_vlq(out, int64_t{original.line} - at.original_line);
    out = write_vlq(out, int64_t{original.column} - at.original_column);
    if (mapping.name != no_name) {
      out = write_vlq(out, int64_t{mapping.name} - at.name);
      at.name = mapping.name;
    }
    at.generated_column = mapping.generated_column;
    at.original_line = original.line;
    at.original_column = original.column;
  }
  state_ = at;
  mappings_size_ = out - mappings_.data();
}

SourceMap SourceMapBuilder::finish(std::string source_name,
                                   std::optional<std::string_view> source_content) && {
  encode(batch_.data(), batched_);
  batched_ = 0;
  mappings_.resize(mappings_size_);
  SourceMap map;
  map.names = std::move(names_);
  map.sources.push_back(std::move(source_name));
  map.sources_content.push_back(std::move(source_content));
  map.mappings = std::move(mappings_);
  return map;
}

namespace {

// The two bytes of each escaped byte's JSON escape ("\n"), or 0 for a byte written as it is; the other
// control characters are written "\u00XX" (marked here by the 'u').
constexpr std::array<uint16_t, 256> json_escapes = [] {
  std::array<uint16_t, 256> table{};
  auto set = [&](unsigned char c, char letter) { table[c] = '\\' | static_cast<uint16_t>(letter) << 8; };
  for (int c = 0; c < 0x20; ++c) set(c, 'u');
  set('\b', 'b');
  set('\t', 't');
  set('\n', 'n');
  set('\f', 'f');
  set('\r', 'r');
  set('"', '"');
  set('\\', '\\');
  return table;
}();

// Appends `text` escaped as in a JSON string, sixteen bytes a step: a step's bytes are copied whole, then
// each byte to escape among them is written over with its escape, the step's bytes after it copied behind.
// The last bytes go through a copy padded with plain bytes, whose output is then taken back.
void append_json_escaped(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  constexpr size_t step = 16;
  // Written through a pointer into a small buffer that is appended whenever less than a step's worst case
  // is left (six bytes out for each byte in, and a copy of sixteen past the end), which spares growing the
  // output by a guess that it would first fill with zeros.
  constexpr size_t step_room = 6 * step + step;
  char buffer[4096];
  char* to = buffer;
  auto escape_steps = [&](const char* in, const char* in_end) {
    for (; in < in_end; in += step) {
      if (buffer + sizeof buffer - to < static_cast<ptrdiff_t>(step_room)) {
        out.append(buffer, to - buffer);
        to = buffer;
      }
      std::memcpy(to, in, step);
      unsigned escapes = json_escapes16(in);
      size_t done = 0;  // bytes of the step written
      for (; escapes != 0; escapes &= escapes - 1) {
        size_t at = static_cast<size_t>(std::countr_zero(escapes));
        to += at - done;
        unsigned char c = static_cast<unsigned char>(in[at]);
        uint16_t escape = json_escapes[c];
        std::memcpy(to, &escape, 2);
        if ((escape >> 8) != 'u') {
          to += 2;
        } else {
          const char digits[4] = {'0', '0', hex[c >> 4], hex[c & 15]};
          std::memcpy(to + 2, digits, 4);
          to += 6;
        }
        done = at + 1;
        std::memcpy(to, in + done, step);  // reads at most a step past this one
      }
      to += step - done;
    }
  };
  // Whole steps while a step past them can be read, then the rest from the padded copy.
  size_t whole = text.size() < 2 * step ? 0 : (text.size() - step) / step * step;
  escape_steps(text.data(), text.data() + whole);
  char tail[3 * step];
  size_t rest = text.size() - whole;
  std::memset(tail + rest, ' ', sizeof tail - rest);
  std::memcpy(tail, text.data() + whole, rest);
  size_t rest_steps = (rest + step - 1) / step * step;
  escape_steps(tail, tail + rest_steps);
  to -= rest_steps - rest;  // the padding's spaces
  out.append(buffer, to - buffer);
}

// Names are short and need no escape: one step over a padded copy tells, and the text is appended whole.
bool is_short_and_plain(std::string_view text) {
  if (text.size() > 16) return false;
  char padded[16];
  std::memset(padded, ' ', sizeof padded);
  std::memcpy(padded, text.data(), text.size());
  return json_escapes16(padded) == 0;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  if (is_short_and_plain(text)) {
    out.append(text);
  } else {
    append_json_escaped(out, text);
  }
  out += '"';
}

std::string source_map_json(const SourceMap& map) {
  std::string out;
  size_t content_size = 0;
  for (const auto& content : map.sources_content) content_size += content ? content->size() : 4;
  // Escaping takes room for a quarter more of the content (indented code grows by about an eighth); a name
  // takes about twelve bytes.
  out.reserve(64 + map.mappings.size() + content_size + content_size / 4 + map.names.size() * 12);
  auto append_list = [&](const auto& items, auto append_item) {
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
      if (i != 0) out += ',';
      append_item(items[i]);
    }
    out += ']';
  };
  auto append_text = [&](std::string_view text) { append_json_string(out, text); };
  out += "{\"version\":3,\"names\":";
  append_list(map.names, append_text);
  out += ",\"sources\":";
  append_list(map.sources, append_text);
  out += ",\"sourcesContent\":";
  append_list(map.sources_content, [&](const std::optional<std::string_view>& content) {
    if (content) {
      append_json_string(out, *content);
    } else {
      out += "null";
    }
  });
  out += ",\"mappings\":\"";
  out += map.mappings_text();  // nothing to escape
  out += "\"}";
  return out;
}

}  // namespace vantle::js
