#pragma once

#include <string>
#include <string_view>

namespace vantle {

// The double-quoted form of a text inside a log message: backslash, double quote, tab, carriage return,
// line feed and NUL as two-character escapes, other characters without a printable form as \u{hex};
// everything else (single quotes and non-ASCII letters included) unchanged.
std::string quote_debug_text(std::string_view text);

// An optional text that is present, in the multi-line structured form of log messages:
// "Some(", a line feed, four blanks, the quoted text, ",", a line feed and ")".
std::string some_text_block(std::string_view text);

}  // namespace vantle
