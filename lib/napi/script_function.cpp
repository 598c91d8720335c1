/*
 * Calls host functions that are kept as source text, reusing the compiled value on later calls in
 * the same environment. A call first looks for the function in a list held in the environment's
 * instance data; on a miss it runs the source and adds a reference to the result to that list. A
 * failure at any step comes back as a HostError that names the step.
 */
#include "lib/napi/script_function.h"

#include <cstring>
#include <vector>

namespace vantle::napi {
namespace {

struct CompiledFunction {
  const ScriptFunction* function;
  napi_ref reference;
};

// The environment's compiled functions; the references go with the environment.
struct CompiledFunctions {
  std::vector<CompiledFunction> entries;
};

// Node-API calls this finalizer when the environment is torn down.
void delete_compiled_functions(napi_env, void* data, void*) {
  delete static_cast<CompiledFunctions*>(data);
}

HostResult<CompiledFunctions*> compiled_functions(napi_env env) {
  void* data = nullptr;
  napi_status status = napi_get_instance_data(env, &data);
  if (status != napi_ok) return host_error(status, "Failed to read the module's environment data");
  // The module has one instance data slot per environment, and the cast relies on nothing but a
  // CompiledFunctions being stored there.
  if (data != nullptr) return static_cast<CompiledFunctions*>(data);
  auto* functions = new CompiledFunctions();
  status = napi_set_instance_data(env, functions, delete_compiled_functions, nullptr);
  if (status != napi_ok) {
    delete functions;
    return host_error(status, "Failed to set the module's environment data");
  }
  return functions;
}

HostResult<napi_value> compile(napi_env env, const ScriptFunction& function) {
  napi_value source = nullptr;
  napi_status status = napi_create_string_utf8(env, function.source, std::strlen(function.source), &source);
  if (status != napi_ok) return host_error(status, "Failed to create the source of a module function");
  napi_value compiled = nullptr;
  // The script's result is the value of its expression, here the function itself, not yet called.
  // An arrow function works as it stands; text starting with `function` would parse as a
  // declaration and needs parentheses.
  status = napi_run_script(env, source, &compiled);
  if (status != napi_ok) return host_error(status, "Failed to compile a module function");
  return compiled;
}

HostResult<napi_value> script_function_value(napi_env env, const ScriptFunction& function) {
  auto functions = compiled_functions(env);
  if (!functions.ok()) return functions.error();
  for (const CompiledFunction& entry : functions.value()->entries) {
    // Matched by address, so two constants with equal text are compiled separately.
    if (entry.function != &function) continue;
    napi_value value = nullptr;
    const napi_status status = napi_get_reference_value(env, entry.reference, &value);
    if (status != napi_ok) return host_error(status, "Failed to read a module function");
    return value;
  }
  auto compiled = compile(env, function);
  if (!compiled.ok()) return compiled;
  napi_ref reference = nullptr;
  // The count of 1 makes the reference strong, so the function is not collected between calls; the
  // plain handle lasts only as long as its handle scope.
  const napi_status status = napi_create_reference(env, compiled.value(), 1, &reference);
  if (status != napi_ok) return host_error(status, "Failed to keep a module function");
  functions.value()->entries.push_back({&function, reference});
  return compiled;
}

}  // namespace

HostResult<napi_value> call_script_function(napi_env env, const ScriptFunction& function,
                                            std::initializer_list<napi_value> arguments) {
  auto value = script_function_value(env, function);
  if (!value.ok()) return value;
  napi_value receiver = nullptr;
  napi_status status = napi_get_undefined(env, &receiver);
  if (status != napi_ok) return host_error(status, "Failed to get undefined");
  napi_value returned = nullptr;
  // If the function throws, the status is PendingException and the exception stays pending, so
  // throw_host_error later leaves it to propagate.
  status = napi_call_function(env, receiver, value.value(), arguments.size(), arguments.begin(), &returned);
  if (status != napi_ok) return host_error(status, "Failed to call a module function");
  return returned;
}

}  // namespace vantle::napi
