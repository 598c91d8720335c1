#include "src/transform.h"

#include <string_view>

#include "lib/js/source_type.h"
#include "src/logger.h"

namespace vantle {
namespace {

// Only paths whose text after the last "." is one of the four extensions are transformed; the rest of
// the path may hold anything, so "dir.ts/file" is not one of them.
bool passes_extension_gate(std::string_view path) {
  const auto dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  return extension == "js" || extension == "jsx" || extension == "ts" || extension == "tsx";
}

}  // namespace

std::optional<TransformResult> run_transform([[maybe_unused]] std::string code, std::string file_path,
                                             [[maybe_unused]] TransformOptions options,
                                             [[maybe_unused]] const std::optional<CssCallback>& css_callback,
                                             [[maybe_unused]] napi_env env) {
  if (!passes_extension_gate(file_path)) return std::nullopt;
  const auto source_type = js::source_type_from_path(file_path);
  if (!source_type) {
    log_message("Failed to determine source type from file path: " + file_path, LogLevel::Error);
    return std::nullopt;
  }
  // Next: parse `code` with `*source_type`, analyse scopes, collect and compile the styles, rewrite the
  // class names, write the stylesheet and print the code. Until then no file yields a result.
  return std::nullopt;
}

}  // namespace vantle
