#include "lib/js/source_map.h"

#include <array>
#include <bit>
#include <cstring>

#include "lib/js/byte_scan.h"

namespace vantle::js {

void append_vlq(std::string& out, int64_t value) {
  char digits[16];
  out.append(digits, source_map_detail::write_vlq(digits, value) - digits);
}

inline SourceMapBuilder::NameKey SourceMapBuilder::name_key(std::string_view name) {
  const char* p = name.data();
  size_t n = name.size();
  NameKey key;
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

inline size_t SourceMapBuilder::name_hash(const NameKey& key) {
  constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
  uint64_t h = (key.head ^ (key.length * k)) * k;
  h = (h ^ key.tail ^ (h >> 29)) * k;
  return static_cast<size_t>(h >> 32);
}

uint32_t SourceMapBuilder::name_index(std::string_view name) {
  NameKey key = name_key(name);
  if (name_ends_.size() * 2 >= slots_.size()) grow_slots();
  size_t mask = slots_.size() - 1;
  for (size_t slot = name_hash(key) & mask;; slot = (slot + 1) & mask) {
    NameSlot& entry = slots_[slot];
    if (entry.index == 0) {
      name_text_.append(name);
      name_ends_.push_back(static_cast<uint32_t>(name_text_.size()));
      entry = {key, static_cast<uint32_t>(name_ends_.size())};
      return entry.index - 1;
    }
    if (entry.key == key && (name.size() <= 16 || name_at(entry.index - 1) == name)) return entry.index - 1;
  }
}

void SourceMapBuilder::grow_slots() {
  // Small files name a few dozen identifiers: the first table is small.
  std::vector<NameSlot> slots(slots_.empty() ? 64 : slots_.size() * 2);
  size_t mask = slots.size() - 1;
  for (const NameSlot& entry : slots_) {
    if (entry.index == 0) continue;
    size_t slot = name_hash(entry.key) & mask;
    while (slots[slot].index != 0) slot = (slot + 1) & mask;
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

bool needs_json_escape(char c) {
  return json_escapes[static_cast<unsigned char>(c)] != 0;
}

// The index of the first byte of `text` that a JSON string must escape, or its size.
size_t json_plain_prefix(std::string_view text) {
  size_t i = 0;
  for (; i + 16 <= text.size(); i += 16) {
    size_t plain = json_plain_bytes16(text.data() + i);
    if (plain != 16) return i + plain;
  }
  while (i < text.size() && !needs_json_escape(text[i])) ++i;
  return i;
}

// Appends `text`, which starts with a byte to escape, escaped as in a JSON string.
void append_json_escaped(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  // Written through a pointer, with room for the rest of the input as it is and sixteen bytes more kept
  // ahead at all times: plain bytes are copied sixteen at a time before their count is known, and only an
  // escape (one byte in, up to six out) uses up the room, by what it adds (`extra`). Indented code escapes
  // about one byte in eight.
  const char* in = text.data();
  const char* in_end = in + text.size();
  size_t start = out.size();
  out.resize(start + text.size() + text.size() / 4 + 16);
  size_t extra = 0, extra_room = out.size() - start - text.size() - 16;
  char* to = out.data() + start;
  for (;;) {
    // A run of escaped bytes: a line break and the tabs that indent the next line, most often.
    do {
      if (extra + 8 > extra_room) {
        size_t used = to - out.data();
        out.resize(std::max(out.size() * 2, used + static_cast<size_t>(in_end - in) + 16 + 8));
        extra_room = out.size() - start - text.size() - 16;
        to = out.data() + used;
      }
      if (*in == '\t' && in_end - in >= 8) {
        // Up to eight tabs of indentation at once.
        uint64_t others = byte_scan_detail::load(in) ^ (byte_scan_detail::ones * '\t');
        size_t tabs = others ? static_cast<size_t>(std::countr_zero(others)) / 8 : 8;
        std::memcpy(to, "\\t\\t\\t\\t\\t\\t\\t\\t", 16);
        in += tabs;
        to += 2 * tabs;
        extra += tabs;
        continue;
      }
      unsigned char c = static_cast<unsigned char>(*in++);
      uint16_t escape = json_escapes[c];
      std::memcpy(to, &escape, 2);
      if ((escape >> 8) != 'u') {
        to += 2;
        extra += 1;
      } else {
        const char digits[4] = {'0', '0', hex[c >> 4], hex[c & 15]};
        std::memcpy(to + 2, digits, 4);
        to += 6;
        extra += 5;
      }
    } while (in < in_end && needs_json_escape(*in));
    // Then the plain bytes up to the next escape.
    for (;;) {
      if (in_end - in < 16) {
        while (in < in_end && !needs_json_escape(*in)) *to++ = *in++;
        break;
      }
      std::memcpy(to, in, 16);
      size_t plain = json_plain_bytes16(in);
      in += plain;
      to += plain;
      if (plain != 16) break;
    }
    if (in == in_end) break;
  }
  out.resize(to - out.data());
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  // Names and most file paths need no escape: one scan tells, and the text is appended whole.
  size_t plain = json_plain_prefix(text);
  out.append(text.data(), plain);
  if (plain != text.size()) append_json_escaped(out, text.substr(plain));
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
