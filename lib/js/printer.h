#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/js/ast.h"
#include "lib/js/source_map.h"

namespace vantle::js {

struct PrintOptions {
  bool source_map = false;
  std::string source_name;             // the map's one source
  bool include_source_content = true;  // the map's sourcesContent holds the source text
};

struct PrintResult {
  std::string code;
  std::optional<std::string> source_map;  // the JSON text, when asked for
  // Set when the tree nests too deeply to print; `code` and `source_map` are then empty.
  bool too_deep = false;
};

// Prints the program with the normal layout: one tab per indentation level, strings in double quotes
// from their values, template and JSX text from their raw texts, every comment kept. `source` is the text
// the program's positions and comments refer to.
PrintResult print_program(const Program& program, std::string_view source, const PrintOptions& options);

// The same print with the source map left as a structure, so that a caller can release the tree before
// the map's JSON text is made (the two together are the largest part of a big file's peak memory).
struct PrintedProgram {
  std::string code;
  std::optional<SourceMap> source_map;  // when asked for; its names and sourcesContent refer to `source`
  bool too_deep = false;                // as in PrintResult
};
PrintedProgram print_program_with_map(const Program& program, std::string_view source,
                                      const PrintOptions& options);

}  // namespace vantle::js
