#include "lib/js/string_literal.h"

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
    } else if ((c == 0xE2 || c == 0xED) && i + 2 < value.size()) {
      unsigned c1 = static_cast<unsigned char>(value[i + 1]);
      unsigned c2 = static_cast<unsigned char>(value[i + 2]);
      bool separator = c == 0xE2 && c1 == 0x80 && (c2 == 0xA8 || c2 == 0xA9);
      bool surrogate = c == 0xED && c1 >= 0xA0 && c1 <= 0xBF;
      if (separator || surrogate) {
        flush(i);
        append_hex_escape(out, 'u', ((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F), 4);
        i += 2;
        plain_start = i + 1;
      }
    }
  }
  flush(value.size());
  out += '"';
}

}  // namespace vantle::js
