#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/js/ast.h"
#include "lib/js/source_map.h"
#include "lib/util/arena.h"

namespace vantle {

// Removes the top-level statements that consist of the marker literal alone.
void remove_marker_statements(js::Program& program);

// Inserts `import "@vantlejs/client/generated-css/<name>";` as the first statement of the body.
void insert_stylesheet_import(js::Program& program, util::Arena& arena, std::string_view css_file_name);

struct PrintedCode {
  std::string code;
  js::SourceMap sourcemap;  // encoded by js::source_map_json once the tree is released
};

// Prints the program with a source map whose one source is `file_path` with the original text (the map
// refers to `source`); none when the tree nests too deeply to print.
std::optional<PrintedCode> print_code(const js::Program& program, std::string_view source,
                                      const std::string& file_path);

}  // namespace vantle
