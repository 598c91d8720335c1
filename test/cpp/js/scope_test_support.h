#pragma once
// Helpers for the scope and traversal tests: parsing a snippet and naming places in it by the n-th
// occurrence of a word ("x#2" is the second `x` that stands as a whole word).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/js/ast.h"
#include "lib/js/parser.h"
#include "lib/js/scope.h"
#include "lib/js/source_type.h"
#include "lib/util/arena.h"

namespace vantle::js::testing {

// A parsed snippet that keeps its arena and source alive.
struct Parsed {
  std::string source;
  std::unique_ptr<util::Arena> arena = std::make_unique<util::Arena>();
  Program* program = nullptr;
};

// Parses `source` as the file `file_name` (the extension decides TypeScript and JSX); fails the test on a
// syntax error.
inline Parsed parse_snippet(std::string_view source, std::string_view file_name = "snippet.tsx") {
  Parsed parsed;
  parsed.source = std::string(source);
  ParseResult result = parse(parsed.source, source_type_from_path(file_name).value(), *parsed.arena);
  EXPECT_TRUE(result.errors.empty()) << "syntax error in: " << source << "\n  "
                                     << result.errors.front().message;
  parsed.program = result.program;
  return parsed;
}

inline bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Offset of the n-th (1-based) whole-word occurrence of `word`, or nullopt.
inline std::optional<SourceOffset> occurrence(std::string_view source, std::string_view word, int n) {
  for (std::size_t at = source.find(word); at != std::string_view::npos; at = source.find(word, at + 1)) {
    bool starts = at == 0 || !is_word_char(source[at - 1]);
    bool ends = at + word.size() == source.size() || !is_word_char(source[at + word.size()]);
    if (starts && ends && --n == 0) return static_cast<SourceOffset>(at);
  }
  return std::nullopt;
}

// "x#2" -> the offset it names; fails the test when there is no such occurrence.
inline SourceOffset place(std::string_view source, std::string_view spec) {
  std::size_t hash = spec.find('#');
  std::string_view word = spec.substr(0, hash);
  int n = hash == std::string_view::npos ? 1 : std::stoi(std::string(spec.substr(hash + 1)));
  std::optional<SourceOffset> at = occurrence(source, word, n);
  EXPECT_TRUE(at.has_value()) << "no occurrence " << spec << " in: " << source;
  return at.value_or(0);
}

}  // namespace vantle::js::testing
