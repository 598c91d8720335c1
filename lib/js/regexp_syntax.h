#pragma once
// Syntax check of a regular expression pattern (the text between the slashes).

#include <cstdint>
#include <string_view>

namespace vantle::js {

// Returns an empty message when `pattern` is valid for the flags (`unicode`: u, `sets`: v); otherwise the
// error message, with `offset` set to the byte offset of the fault in `pattern`.
std::string_view check_regexp_pattern(std::string_view pattern, bool unicode, bool sets,
                                      std::uint32_t& offset);

}  // namespace vantle::js
