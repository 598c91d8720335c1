/*
 * Builds a quoted JSON string in one pass, escaping quotes, backslashes and control characters.
 */
#pragma once
// JSON string literals for the tools' line-per-record output.

#include <cstdio>
#include <string>
#include <string_view>

namespace vantle::tools {

inline std::string json_string(std::string_view text) {
  std::string out = "\"";
  // Unsigned, since UTF-8 bytes negative as signed char would pass the control-character test.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace vantle::tools
