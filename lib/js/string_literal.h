#pragma once

#include <string>
#include <string_view>

namespace vantle::js {

// Appends a double-quoted JavaScript string literal whose value is `value`. The value is UTF-8 in which
// a lone surrogate is a three-byte sequence (ED A0..BF xx); it is written as a \uXXXX escape, as are
// U+2028 and U+2029. Quotes, backslashes, line breaks and control characters are escaped too.
void append_string_literal(std::string& out, std::string_view value);

// How `append_string_literal` writes a value: most values need no escape at all, and are then the
// literal's text between its quotes.
enum class StringLiteralForm {
  PlainAscii,  // no escape, every byte ASCII
  Plain,       // no escape, some bytes non-ASCII
  Escaped,     // some byte needs an escape
};
StringLiteralForm string_literal_form(std::string_view value);

}  // namespace vantle::js
