/*
 * Passes a text through a host function: the helper leaves at the first step that fails, and the
 * public function then clears whatever exception is pending.
 */
#include "lib/napi/call.h"

#include "lib/napi/convert.h"

namespace vantle::napi {
namespace {

void clear_pending_exception(napi_env env) {
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) != napi_ok || !pending) return;
  napi_value ignored = nullptr;
  napi_get_and_clear_last_exception(env, &ignored);
}

std::optional<std::string> call_and_read_text(napi_env env, napi_value function, std::string_view text) {
  napi_value receiver = nullptr;
  if (napi_get_undefined(env, &receiver) != napi_ok) return std::nullopt;
  auto argument = make_host_string(env, text);
  if (!argument.ok()) return std::nullopt;
  napi_value returned = nullptr;
  if (napi_call_function(env, receiver, function, 1, &argument.value(), &returned) != napi_ok) {
    return std::nullopt;
  }
  // A returned number such as 5 ends here, before js_to_string would build an error message only
  // to have it dropped.
  auto type = value_type(env, returned);
  if (!type.ok() || type.value() != napi_string) return std::nullopt;
  auto result = js_to_string(env, returned);
  if (!result.ok()) return std::nullopt;
  return std::move(result.value());
}

}  // namespace

std::optional<std::string> call_with_text(napi_env env, napi_value function, std::string_view text) {
  auto result = call_and_read_text(env, function, text);
  // Covers every early return of the helper; an exception already pending on entry is dropped too.
  clear_pending_exception(env);
  return result;
}

}  // namespace vantle::napi
