#pragma once
// Syntax errors. The first error is fatal: the lexer then yields only end-of-file so the parse unwinds.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantle::js {

struct ParseError {
  std::string message;
  std::uint32_t offset;  // UTF-8 byte offset in the source
};

struct Diagnostics {
  std::vector<ParseError> errors;
  bool fatal = false;

  void report(std::uint32_t offset, std::string_view message) {
    if (fatal) return;
    fatal = true;
    errors.push_back(ParseError{std::string(message), offset});
  }
};

}  // namespace vantle::js
