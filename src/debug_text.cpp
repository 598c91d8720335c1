/*
 * Formats text for log messages so that control characters and line breaks show up as escapes. The
 * text is decoded one code point at a time, and some_text_block wraps the quoted result in its
 * multi-line form.
 */
#include "src/debug_text.h"

#include <cstdio>

#include "lib/util/utf8.h"

namespace vantle {
namespace {

// Control characters and the line and paragraph separators have no printable form.
bool is_unprintable(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string quote_debug_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t begin = pos;
    const char32_t c = util::decode_utf8(text, pos);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (is_unprintable(c)) {
          char buffer[16];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
          out += buffer;
        } else if (c == util::kReplacementCharacter) {
          out += "\xEF\xBF\xBD";  // also stands for a malformed byte
        } else {
          // Copies the source bytes of the character, which needs no re-encoding.
          out.append(text.substr(begin, pos - begin));
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string some_text_block(std::string_view text) {
  return "Some(\n    " + quote_debug_text(text) + ",\n)";
}

}  // namespace vantle
