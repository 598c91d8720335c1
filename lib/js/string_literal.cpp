#include "lib/js/string_literal.h"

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
  // A sequence cut off by the end of the value does not match, so its bytes are copied as they
  // are.
  if (i + 2 >= value.size()) return false;
  unsigned char c = static_cast<unsigned char>(value[i]);
  unsigned char c1 = static_cast<unsigned char>(value[i + 1]);
  unsigned char c2 = static_cast<unsigned char>(value[i + 2]);
  if (c == 0xE2) return c1 == 0x80 && (c2 == 0xA8 || c2 == 0xA9);
  // ED 80..9F leads ordinary characters; only a second byte from A0 up encodes D800 to DFFF.
  return c == 0xED && c1 >= 0xA0 && c1 <= 0xBF;
}

}  // namespace

void append_string_literal(std::string& out, std::string_view value) {
  out.reserve(out.size() + value.size() + 2);
  out += '"';
  // Bytes from here up to the current one need no escape and are not yet written; flush copies
  // them in one append.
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
      // \0 before a digit would read as a legacy octal escape, so NUL followed by "1" is written
      // \x001.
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
      // Joins the payload bits of the three bytes: E2 80 A8 gives 0x2000 | 0 | 0x28 = 0x2028.
      append_hex_escape(out, 'u', ((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F), 4);
      i += 2;
      plain_start = i + 1;
    }
  }
  flush(value.size());
  out += '"';
}

StringLiteralForm string_literal_form(std::string_view value) {
  auto not_plain = [](uint64_t word) {
    return json_escape_marks(word) | (word & byte_scan_detail::highs);  // what a literal escapes, non-ASCII
  };
  if (no_byte_marked(value.data(), value.size(), not_plain)) return StringLiteralForm::PlainAscii;
  bool ascii = true;
  for (size_t i = 0; i < value.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    // One such byte settles the answer, while a non-ASCII byte only clears the flag because a
    // later byte may still need an escape.
    if (c < 0x20 || c == '"' || c == '\\') return StringLiteralForm::Escaped;
    if (c < 0x80) continue;
    if ((c == 0xE2 || c == 0xED) && is_escaped_sequence(value, i)) return StringLiteralForm::Escaped;
    ascii = false;
  }
  return ascii ? StringLiteralForm::PlainAscii : StringLiteralForm::Plain;
}

}  // namespace vantle::js
