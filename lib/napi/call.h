#pragma once

#include <node_api.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantle::napi {

// Calls `function` with `this` undefined and `text` as its one argument. Gives the text it returns,
// or none when the value is not callable, the call throws or returns something other than a string.
// An exception thrown by the call is cleared, so none stays pending in the host.
std::optional<std::string> call_with_text(napi_env env, napi_value function, std::string_view text);

}  // namespace vantle::napi
