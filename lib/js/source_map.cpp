#include "lib/js/source_map.h"

#include <algorithm>
#include <cstring>

namespace vantle::js {

namespace {

bool is_unicode_line_separator(std::string_view text, size_t i) {
  return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
         static_cast<unsigned char>(text[i + 1]) == 0x80 &&
         (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9);
}

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Tests on eight bytes at once, for the scans over whole sources.
constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;

uint64_t load_word(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Some byte of `word` is below `limit` (at most 0x80).
bool has_byte_below(uint64_t word, unsigned char limit) {
  return ((word - kOnes * limit) & ~word & kHighs) != 0;
}

bool has_byte(uint64_t word, unsigned char byte) {
  return has_byte_below(word ^ (kOnes * byte), 1);
}

// Writes the VLQ digits of `value` at `out` and returns the end; at most 13 digits.
char* put_vlq(char* out, int64_t value) {
  uint64_t rest = value < 0 ? (static_cast<uint64_t>(-value) << 1) | 1 : static_cast<uint64_t>(value) << 1;
  do {
    unsigned digit = rest & 31;
    rest >>= 5;
    if (rest != 0) digit |= 32;
    *out++ = base64_digits[digit];
  } while (rest != 0);
  return out;
}

}  // namespace

size_t plain_ascii_prefix(std::string_view text) {
  size_t i = 0;
  while (i + 8 <= text.size()) {
    uint64_t word = load_word(text.data() + i);
    if ((word & kHighs) != 0 || has_byte(word, '\n') || has_byte(word, '\r')) break;
    i += 8;
  }
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || c == '\n' || c == '\r') break;
    ++i;
  }
  return i;
}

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
    i += plain_ascii_prefix(text.substr(i));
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

void append_vlq(std::string& out, int64_t value) {
  char digits[13];
  out.append(digits, put_vlq(digits, value) - digits);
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
  // One segment: a comma and up to five fields, written to a buffer and appended at once.
  char buffer[1 + 5 * 13];
  char* end = buffer;
  if (line_has_segment_) *end++ = ',';
  line_has_segment_ = true;
  end = put_vlq(end, int64_t{generated.column} - last_generated_.column);
  end = put_vlq(end, 0);  // the only source
  end = put_vlq(end, int64_t{original.line} - last_original_line_);
  end = put_vlq(end, int64_t{original.column} - last_original_column_);
  if (name != no_name) {
    end = put_vlq(end, int64_t{name} - last_name_);
    last_name_ = name;
  }
  mappings_.append(buffer, end - buffer);
  last_generated_ = generated;
  last_original_line_ = original.line;
  last_original_column_ = original.column;
}

uint32_t SourceMapBuilder::name_index(std::string_view name) {
  auto found = name_indexes_.find(name);
  if (found != name_indexes_.end()) return found->second;
  uint32_t index = static_cast<uint32_t>(names_.size());
  names_.emplace_back(name);
  name_indexes_.emplace(std::string(name), index);
  return index;
}

SourceMap SourceMapBuilder::finish(std::string source_name, std::optional<std::string> source_content) && {
  if (pending_) encode(*pending_);
  pending_.reset();
  SourceMap map;
  map.names = std::move(names_);
  map.sources.push_back(std::move(source_name));
  map.sources_content.push_back(std::move(source_content));
  map.mappings = std::move(mappings_);
  return map;
}

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  // Runs of bytes that need no escape are appended at once; sources are mostly such runs.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    while (i + 8 <= text.size()) {
      uint64_t word = load_word(text.data() + i);
      if (has_byte_below(word, 0x20) || has_byte(word, '"') || has_byte(word, '\\')) break;
      i += 8;
    }
    if (i == text.size()) break;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out.append(escape, sizeof escape);
      }
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

std::string source_map_json(const SourceMap& map) {
  std::string out;
  size_t content_size = 0;
  for (const auto& content : map.sources_content) content_size += content ? content->size() : 4;
  out.reserve(64 + map.mappings.size() + content_size + content_size / 8);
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
  append_list(map.sources_content, [&](const std::optional<std::string>& content) {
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
