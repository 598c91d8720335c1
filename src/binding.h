#pragma once

#include <node_api.h>

#include <optional>

#include "lib/napi/host_error.h"
#include "src/options.h"

namespace vantle {

// Static initialisers: queue the exports `transformCode` and `LogLevel`, in this order.
void register_transform_code();
void register_log_level();

// Export creators, called once per host environment that loads the module.
napi::HostResult<napi_value> create_transform_code_function(napi_env env);
napi::HostResult<napi_value> create_log_level_object(napi_env env);

// The callback behind transformCode(code, path, options, cssCallback?).
napi_value transform_code(napi_env env, napi_callback_info info) noexcept;

// The options object of a call, read field by field; a failure names the field it met.
napi::HostResult<TransformOptions> transform_options_from_js(napi_env env, napi_value value);
napi::HostResult<Theme> theme_from_js(napi_env env, napi_value value);

// null for no result, otherwise the result object with its properties in their documented order.
napi::HostResult<napi_value> transform_result_to_js(napi_env env, std::optional<TransformResult> result);

}  // namespace vantle
