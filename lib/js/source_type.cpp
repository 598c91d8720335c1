#include "lib/js/source_type.h"

namespace vantle::js {
namespace {

// A file name without its final ".ts" that has "d" as its last or second-to-last dot-separated part,
// as in "types.d", "d" or "styles.d.css".
bool is_declaration_stem(std::string_view stem) {
  const auto last_dot = stem.rfind('.');
  const std::string_view last = last_dot == std::string_view::npos ? stem : stem.substr(last_dot + 1);
  if (last == "d") return true;
  if (last_dot == std::string_view::npos) return false;
  const std::string_view rest = stem.substr(0, last_dot);
  const auto dot = rest.rfind('.');
  return (dot == std::string_view::npos ? rest : rest.substr(dot + 1)) == "d";
}

}  // namespace

std::optional<SourceType> source_type_from_path(std::string_view path) {
  const auto separator = path.find_last_of("/\\");
  const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);

  SourceType type;
  if (extension == "js") return type;
  if (extension == "jsx") {
    type.jsx = true;
    return type;
  }
  type.typescript = true;
  if (extension == "ts") {
    type.declaration_file = is_declaration_stem(name.substr(0, dot));
    return type;
  }
  if (extension == "tsx") {
    type.jsx = true;
    return type;
  }
  return std::nullopt;
}

}  // namespace vantle::js
