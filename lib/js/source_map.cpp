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

// A hash of a short text from at most sixteen of its bytes and its length: identifiers differ mostly at
// their ends, and equal hashes are told apart by comparing the texts.
uint32_t name_hash(std::string_view name) {
  constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
  const char* p = name.data();
  size_t n = name.size();
  uint64_t a = 0, b = 0;
  if (n >= 8) {
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
  } else if (n >= 4) {
    uint32_t x, y;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, p + n - 4, 4);
    a = x;
    b = y;
  } else if (n > 0) {
    a = (uint64_t{static_cast<unsigned char>(p[0])} << 16) |
        (uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) | static_cast<unsigned char>(p[n - 1]);
  }
  uint64_t h = (a ^ (n * k)) * k;
  h = (h ^ b ^ (h >> 29)) * k;
  return static_cast<uint32_t>(h >> 32);
}

}  // namespace

void append_vlq(std::string& out, int64_t value) {
  char digits[16];
  out.append(digits, write_vlq(digits, value) - digits);
}

void SourceMapBuilder::encode(const Segment& segment) {
  const TextPosition& generated = segment.generated;
  const TextPosition& original = segment.original;
  uint32_t line_gap = generated.line - last_generated_.line;
  // The line separators, a comma and four numbers of at most seven digits (deltas of 32-bit values).
  size_t room = line_gap + 1 + 4 * 7;
  if (mappings_size_ + room > mappings_.size()) mappings_.resize(std::max(mappings_.size() * 2, 4096 + room));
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
  out = write_vlq(out, int64_t{generated.column} - last_generated_.column);
  *out++ = 'A';  // the only source: delta 0
  out = write_vlq(out, int64_t{original.line} - last_original_line_);
  out = write_vlq(out, int64_t{original.column} - last_original_column_);
  if (segment.name != no_name) {
    out = write_vlq(out, int64_t{segment.name} - last_name_);
    last_name_ = segment.name;
  }
  mappings_size_ = out - mappings_.data();
  last_generated_ = generated;
  last_original_line_ = original.line;
  last_original_column_ = original.column;
}

uint32_t SourceMapBuilder::name_index(std::string_view name) {
  uint32_t hash = name_hash(name);
  if (name_ends_.size() * 2 >= slots_.size()) grow_slots();
  size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    uint64_t entry = slots_[slot];
    if (entry == 0) {
      name_text_.append(name);
      name_ends_.push_back(static_cast<uint32_t>(name_text_.size()));
      slots_[slot] = (uint64_t{hash} << 32) | name_ends_.size();
      return static_cast<uint32_t>(name_ends_.size() - 1);
    }
    uint32_t index = static_cast<uint32_t>(entry) - 1;
    if (static_cast<uint32_t>(entry >> 32) == hash && name_at(index) == name) return index;
  }
}

void SourceMapBuilder::grow_slots() {
  std::vector<uint64_t> slots(slots_.empty() ? 256 : slots_.size() * 2, 0);
  size_t mask = slots.size() - 1;
  for (uint64_t entry : slots_) {
    if (entry == 0) continue;
    size_t slot = (entry >> 32) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = entry;
  }
  slots_ = std::move(slots);
}

SourceMap SourceMapBuilder::finish(std::string source_name,
                                   std::optional<std::string_view> source_content) && {
  if (has_pending_) encode(pending_);
  has_pending_ = false;
  mappings_.resize(mappings_size_);
  SourceMap map;
  map.names.reserve(name_ends_.size());
  for (uint32_t i = 0; i < name_ends_.size(); ++i) map.names.emplace_back(name_at(i));
  map.sources.push_back(std::move(source_name));
  map.sources_content.push_back(std::move(source_content));
  map.mappings = std::move(mappings_);
  return map;
}

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  // The letter after the backslash of each escaped byte ('u' for "\u00XX").
  static constexpr std::array<char, 256> escapes = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = 'u';
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
  }();
  // Written through a pointer, with room for the rest of the input as it is and one more word kept ahead
  // at all times: a plain word is copied whole before its plain length is known, and only an escape
  // (one byte in, up to six out) can use up the room.
  const char* in = text.data();
  const char* in_end = in + text.size();
  size_t start = out.size();
  out.resize(start + text.size() + text.size() / 16 + 16);
  char* to = out.data() + start;
  *to++ = '"';
  for (;;) {
    while (in_end - in >= 8) {
      uint64_t word = byte_scan_detail::load(in);
      std::memcpy(to, &word, 8);
      uint64_t marks = json_escape_marks(word);
      if (marks) {
        size_t plain = std::countr_zero(marks) / 8;
        in += plain;
        to += plain;
        break;
      }
      in += 8;
      to += 8;
    }
    while (in < in_end && escapes[static_cast<unsigned char>(*in)] == 0) *to++ = *in++;
    if (in == in_end) break;
    // A run of escaped bytes: a line break and the tabs that indent the next line, most often.
    do {
      size_t used = to - out.data();
      if (out.size() - used < static_cast<size_t>(in_end - in) + 16) {
        out.resize(out.size() * 2);
        to = out.data() + used;
      }
      unsigned char c = static_cast<unsigned char>(*in++);
      char escape = escapes[c];
      to[0] = '\\';
      to[1] = escape;
      if (escape != 'u') {
        to += 2;
      } else {
        const char digits[4] = {'0', '0', hex[c >> 4], hex[c & 15]};
        std::memcpy(to + 2, digits, 4);
        to += 6;
      }
    } while (in < in_end && escapes[static_cast<unsigned char>(*in)] != 0);
  }
  *to++ = '"';
  out.resize(to - out.data());
}

std::string source_map_json(const SourceMap& map) {
  std::string out;
  size_t content_size = 0;
  for (const auto& content : map.sources_content) content_size += content ? content->size() : 4;
  out.reserve(64 + map.mappings.size() + content_size + content_size / 8 + map.names.size() * 12);
  auto append_list = [&](const auto& items, auto append_item) {
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
      if (i != 0) out += ',';
      append_item(items[i]);
    }
    out += ']';
  };
  auto append_text = [&](const std::string& text) { append_json_string(out, text); };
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
  out += map.mappings;  // base64 digits, commas and semicolons: nothing to escape
  out += "\"}";
  return out;
}

}  // namespace vantle::js
