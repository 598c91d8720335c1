#include "lib/js/source_map.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "lib/js/byte_scan.h"

namespace vantle::js {

namespace {

bool is_unicode_line_separator(std::string_view text, size_t i) {
  return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
         static_cast<unsigned char>(text[i + 1]) == 0x80 &&
         (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9);
}

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

LineIndex::LineIndex(std::string_view text) : text_(text) {
  auto end_line = [&](size_t start, size_t end, bool ascii) {
    uint32_t table = 0;
    if (!ascii) {
      std::vector<uint32_t> columns;
      columns.reserve(end - start + 1);
      uint32_t column = 0;
      for (size_t i = start; i < end; ++i) {
        columns.push_back(column);
        column += utf16_units_of_lead_byte(static_cast<unsigned char>(text[i]));
      }
      columns.push_back(column);
      tables_.push_back(std::move(columns));
      table = static_cast<uint32_t>(tables_.size());
    }
    lines_.push_back({static_cast<uint32_t>(start), table});
  };
  size_t start = 0;
  bool ascii = true;
  for (size_t i = 0; i < text.size();) {
    i = find_line_break_or_non_ascii(text.data(), i, text.size());
    if (i == text.size()) break;
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t terminator = 0;
    if (c == '\n') {
      terminator = 1;
    } else if (c == '\r') {
      terminator = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    } else if (c >= 0x80) {
      if (is_unicode_line_separator(text, i)) {
        terminator = 3;
      } else {
        ascii = false;
      }
    }
    if (terminator == 0) {
      ++i;
      continue;
    }
    end_line(start, i, ascii);
    i += terminator;
    start = i;
    ascii = true;
  }
  end_line(start, text.size(), ascii);
}

uint32_t LineIndex::line_of(uint32_t offset) const {
  auto starts_after = [&](uint32_t line) { return line < lines_.size() && lines_[line].start <= offset; };
  if (starts_after(last_line_) && !starts_after(last_line_ + 1)) return last_line_;
  if (starts_after(last_line_ + 1) && !starts_after(last_line_ + 2)) return ++last_line_;
  auto next = std::upper_bound(lines_.begin(), lines_.end(), offset,
                               [](uint32_t value, const Line& line) { return value < line.start; });
  last_line_ = static_cast<uint32_t>(next - lines_.begin()) - 1;
  return last_line_;
}

TextPosition LineIndex::position(uint32_t offset) const {
  offset = std::min<uint32_t>(offset, static_cast<uint32_t>(text_.size()));
  uint32_t line = line_of(offset);
  const Line& entry = lines_[line];
  uint32_t column = offset - entry.start;
  if (entry.table != 0) {
    const std::vector<uint32_t>& columns = tables_[entry.table - 1];
    column = columns[std::min<size_t>(column, columns.size() - 1)];
  }
  return {line, column};
}

// Writes the VLQ digits of `value` at `out` (at most 13) and returns the end.
static char* write_vlq(char* out, int64_t value) {
  uint64_t rest = value < 0 ? (static_cast<uint64_t>(-value) << 1) | 1 : static_cast<uint64_t>(value) << 1;
  while (rest >= 32) {
    *out++ = base64_digits[(rest & 31) | 32];
    rest >>= 5;
  }
  *out++ = base64_digits[rest];
  return out;
}

void append_vlq(std::string& out, int64_t value) {
  char digits[16];
  out.append(digits, write_vlq(digits, value) - digits);
}

void SourceMapBuilder::add(TextPosition generated, TextPosition original, uint32_t name) {
  if (pending_ && pending_->generated.line == generated.line &&
      pending_->generated.column == generated.column) {
    if (pending_->name == no_name && name != no_name) *pending_ = {generated, original, name};
    return;
  }
  if (pending_) encode(*pending_);
  pending_ = Segment{generated, original, name};
}

void SourceMapBuilder::encode(const Segment& segment) {
  const TextPosition& generated = segment.generated;
  const TextPosition& original = segment.original;
  const uint32_t name = segment.name;
  if (generated.line > last_generated_.line) {
    mappings_.append(generated.line - last_generated_.line, ';');
    last_generated_ = {generated.line, 0};
    line_has_segment_ = false;
  }
  char digits[72];
  char* end = digits;
  if (line_has_segment_) *end++ = ',';
  line_has_segment_ = true;
  end = write_vlq(end, int64_t{generated.column} - last_generated_.column);
  *end++ = 'A';  // the only source: delta 0
  end = write_vlq(end, int64_t{original.line} - last_original_line_);
  end = write_vlq(end, int64_t{original.column} - last_original_column_);
  if (name != no_name) {
    end = write_vlq(end, int64_t{name} - last_name_);
    last_name_ = name;
  }
  mappings_.append(digits, end - digits);
  last_generated_ = generated;
  last_original_line_ = original.line;
  last_original_column_ = original.column;
}

uint32_t SourceMapBuilder::name_index(std::string_view name) {
  // FNV-1a: identifiers are short, so a simple byte hash is the fastest.
  uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  if (names_.size() * 2 >= slots_.size()) grow_slots();
  size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    uint64_t entry = slots_[slot];
    if (entry == 0) {
      names_.emplace_back(name);
      slots_[slot] = (uint64_t{hash} << 32) | names_.size();
      return static_cast<uint32_t>(names_.size() - 1);
    }
    uint32_t index = static_cast<uint32_t>(entry) - 1;
    if (static_cast<uint32_t>(entry >> 32) == hash && names_[index] == name) return index;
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
  if (pending_) encode(*pending_);
  pending_.reset();
  SourceMap map;
  map.names = std::move(names_);
  map.sources.push_back(std::move(source_name));
  map.sources_content.push_back(std::move(source_content));
  map.mappings = std::move(mappings_);
  return map;
}

namespace {

// Per byte: 0 when JSON takes it as it is, else the letter after the backslash ('u' for "\u00XX").
constexpr std::array<char, 256> json_escapes = [] {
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

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  constexpr size_t chunk = 4096;
  char buffer[chunk * 6];  // an input byte becomes at most six output bytes
  out += '"';
  for (size_t start = 0; start < text.size(); start += chunk) {
    size_t end = std::min(text.size(), start + chunk);
    char* p = buffer;
    for (size_t i = start; i < end; ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      char escape = json_escapes[c];
      if (escape == 0) {
        *p++ = static_cast<char>(c);
      } else if (escape != 'u') {
        *p++ = '\\';
        *p++ = escape;
      } else {
        std::memcpy(p, "\\u00", 4);
        p[4] = hex[c >> 4];
        p[5] = hex[c & 15];
        p += 6;
      }
    }
    out.append(buffer, p - buffer);
  }
  out += '"';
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
  out += ",\"mappings\":";
  append_json_string(out, map.mappings);
  out += '}';
  return out;
}

}  // namespace vantle::js
