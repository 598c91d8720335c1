#pragma once

#include <node_api.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/napi/host_error.h"

namespace vantle::napi {

// The type of a host value; a failure has an empty reason.
HostResult<napi_valuetype> value_type(napi_env env, napi_value value);

// The property `name` of `object`; absent when it is missing or undefined (null is a value).
HostResult<std::optional<napi_value>> get_js_field(napi_env env, napi_value object, std::string_view name);

// Sets the property `name` of `object` to `value`.
MaybeHostError set_js_field(napi_env env, napi_value object, std::string_view name, napi_value value);

// The UTF-8 text of a host string. Any other value fails with StringExpected and a reason that names
// the value's type and, for scalars, objects and functions, a short rendering of it.
HostResult<std::string> js_to_string(napi_env env, napi_value value);

// A host string holding `text`.
HostResult<napi_value> make_host_string(napi_env env, std::string_view text);

// A host boolean as a flag; any other value fails with BooleanExpected.
HostResult<bool> js_to_bool(napi_env env, napi_value value);

// The length of a host array; a value that is not an array fails with InvalidArg.
HostResult<std::uint32_t> js_array_length(napi_env env, napi_value value);

// The texts of a host array of strings, in index order.
HostResult<std::vector<std::string>> js_to_string_list(napi_env env, napi_value value);

// The enumerable string-keyed properties of a host object whose values are strings; properties
// holding undefined are left out.
HostResult<std::unordered_map<std::string, std::string>> js_to_string_map(napi_env env, napi_value value);

}  // namespace vantle::napi
