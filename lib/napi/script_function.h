#pragma once
// Small functions written in the host's language, compiled once per environment on first use and kept
// for the environment's lifetime. An object built there takes the host's fast path for object literals,
// where setting its properties one call at a time walks the host's shape transitions on every call.
//
//   constexpr ScriptFunction kMakePair{"(a, b) => ({ a, b })"};
//   auto pair = call_script_function(env, kMakePair, {first, second});

#include <node_api.h>

#include <initializer_list>

#include "lib/napi/host_error.h"

namespace vantle::napi {

// The source text of a function expression. Each ScriptFunction object is compiled once per
// environment (its address is the key), so define it as a constant.
struct ScriptFunction {
  const char* source;
};

// Calls the function with `undefined` as the receiver and returns what it returns.
HostResult<napi_value> call_script_function(napi_env env, const ScriptFunction& function,
                                            std::initializer_list<napi_value> arguments);

}  // namespace vantle::napi
