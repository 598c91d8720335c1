#pragma once

#include <node_api.h>  // before any other Node-API header, so that all see one NAPI_VERSION

#include <optional>
#include <string>

#include "src/options.h"

namespace vantle {

// One transform of a component file. Never throws: problems become log entries, and a file that
// cannot be handled gives no result (the host receives null).
std::optional<TransformResult> run_transform(std::string code, std::string file_path,
                                             TransformOptions options,
                                             const std::optional<CssCallback>& css_callback, napi_env env);

}  // namespace vantle
