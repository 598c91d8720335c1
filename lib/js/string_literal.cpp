#include "lib/js/string_literal.h"

#include <cstring>

#include "lib/js/byte_scan.h"

namespace vantle::js {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

void append_hex_escape(std::string& out, char kind, unsigned value, int digits) {
  out += '\\';
  out += kind;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex_digits[(value >> shift) & 15];
}

bool is_digit(std::string_view text, size_t i) {
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// Whether the three bytes at `i` (a lead byte E2 or ED) are U+2028, U+2029 or a lone surrogate.
bool is_escaped_sequence(std::string_view value, size_t i) {
  if (i + 2 >= value.size()) return false;
  unsigned char c = static_cast<unsigned char>(value[i]);
  unsigned char c1 = static_cast<unsigned char>(value[i + 1]);
  unsigned char c2 = static_cast<unsigned char>(value[i + 2]);
  if (c == 0xE2) return c1 == 0x80 && (c2 == 0xA8 || c2 == 0xA9);
  return c == 0xED && c1 >= 0xA0 && c1 <= 0xBF;
}

}  // namespace

void append_string_literal(std::string& out, std::string_view value) {
  out.reserve(out.size() + value.size() + 2);
  out += '"';
  size_t plain_start = 0;
  auto flush = [&](size_t end) { out.append(value.data() + plain_start, end - plain_start); };
  for (size_t i = 0; i < value.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    const char* escape = nullptr;
    switch (c) {
      case '"':
        escape = "\\\"";
        break;
      case '\\':
        escape = "\\\\";
        break;
      case '\n':
        escape = "\\n";
        break;
      case '\r':
        escape = "\\r";
        break;
      case '\t':
        escape = "\\t";
        break;
      case '\b':
        escape = "\\b";
        break;
      case '\f':
        escape = "\\f";
        break;
      case '\v':
        escape = "\\v";
        break;
      default:
        break;
    }
    if (escape) {
      flush(i);
      out += escape;
      plain_start = i + 1;
    } else if (c < 0x20) {
      flush(i);
      if (c == 0 && !is_digit(value, i + 1)) {
        out += "\\0";
      } else {
        append_hex_escape(out, 'x', c, 2);
      }
      plain_start = i + 1;
    } else if ((c == 0xE2 || c == 0xED) && is_escaped_sequence(value, i)) {
      unsigned c1 = static_cast<unsigned char>(value[i + 1]);
      unsigned c2 = static_cast<unsigned char>(value[i + 2]);
      flush(i);
      append_hex_escape(out, 'u', ((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F), 4);
      i += 2;
      plain_start = i + 1;
    }
  }
  flush(value.size());
  out += '"';
}

namespace {

// Marks (as byte_scan.h's) of the bytes of a word that are not plain ASCII for a double-quoted literal.
uint64_t not_plain_marks(uint64_t word) {
  using namespace byte_scan_detail;
  return json_escape_marks(word) | (word & highs);
}

// Whether every byte of `value` is plain ASCII, from words that cover it: eight bytes a step, then one
// last word (or two half words, or three bytes padded with spaces) overlapping what came before.
bool is_plain_ascii(std::string_view value) {
  using namespace byte_scan_detail;
  const char* p = value.data();
  size_t n = value.size();
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      if (not_plain_marks(load(p + i))) return false;
    }
    return !not_plain_marks(load(p + n - 8));
  }
  uint64_t word = ones * ' ';
  if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    word = uint64_t{tail} << 32 | head;
  } else if (n > 0) {
    word = word << 24 | static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
           static_cast<unsigned char>(p[n - 1]) << 16;
  }
  return !not_plain_marks(word);
}

}  // namespace

StringLiteralForm string_literal_form(std::string_view value) {
  if (is_plain_ascii(value)) return StringLiteralForm::PlainAscii;
  bool ascii = true;
  for (size_t i = 0; i < value.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == '"' || c == '\\') return StringLiteralForm::Escaped;
    if (c < 0x80) continue;
    if ((c == 0xE2 || c == 0xED) && is_escaped_sequence(value, i)) return StringLiteralForm::Escaped;
    ascii = false;
  }
  return ascii ? StringLiteralForm::PlainAscii : StringLiteralForm::Plain;
}

}  // namespace vantle::js
