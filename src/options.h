#pragma once

#include <js_native_api_types.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "src/logger.h"

namespace vantle {

struct Theme {
  // Breakpoint name to a CSS length, used as written.
  std::optional<std::unordered_map<std::string, std::string>> breakpoints = std::nullopt;
  // Prefix of the custom properties that theme tokens refer to.
  std::optional<std::string> prefix = std::nullopt;
};

// The options of one transformCode call. Absent flags count as false.
struct TransformOptions {
  std::string css_out_dir;
  // Absent: the default attribute names; present and empty: no class-name attributes at all.
  std::optional<std::vector<std::string>> class_name_list = std::nullopt;
  std::optional<bool> use_theme = std::nullopt;
  std::optional<Theme> theme = std::nullopt;
  std::optional<bool> append_timestamp_to_css_file = std::nullopt;
};

// The host function every CSS text passes through before it is compiled; valid only during the call
// that received it.
struct CssCallback {
  napi_env env;
  napi_value function;
};

// What a transform call hands back to the host.
struct TransformResult {
  std::string code;
  std::optional<std::string> sourcemap = std::nullopt;
  std::string css;
  std::vector<LogEntry> logs;
  std::optional<std::string> generated_css_name = std::nullopt;
};

}  // namespace vantle
