#pragma once
// The one failure of parsing: its message and the byte offset where it was found. Thrown inside the
// parser and turned into a ParseResult at its entry, so nothing outside lib/css sees an exception.

#include <cstdint>
#include <string>

#include "lib/css/ast.h"

namespace vantle::css {

struct ParseFailure {
  std::string message;
  uint32_t offset = 0;
};

[[noreturn]] inline void fail(std::string message, uint32_t offset) {
  throw ParseFailure{std::move(message), offset};
}

// The token as error messages describe it ("Delim('.')", "Ident(\"a\")", "Comma", ...).
std::string describe_token(const Value& token);

}  // namespace vantle::css
