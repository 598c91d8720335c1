#pragma once

#include <string>
#include <string_view>

namespace vantle::js {

// Appends a double-quoted JavaScript string literal whose value is `value`. The value is UTF-8 in which
// a lone surrogate is a three-byte sequence (ED A0..BF xx); it is written as a \uXXXX escape, as are
// U+2028 and U+2029. Quotes, backslashes, line breaks and control characters are escaped too.
void append_string_literal(std::string& out, std::string_view value);

}  // namespace vantle::js
