/*
 * Maps Node-API status numbers to HostStatus values and names, and raises a HostError in the host
 * as an Error object. The number is converted when the HostError is built from a failed call; the
 * name is looked up when the error is thrown, to become its `code`.
 */
#include "lib/napi/host_error.h"

#include <array>

namespace vantle::napi {
namespace {

// Indexed by the status minus InvalidArg, so the order must match HostStatus entry for entry:
// StringExpected is 3 and sits at index 2.
constexpr std::array<std::string_view, 23> kStatusNames = {
    "InvalidArg",
    "ObjectExpected",
    "StringExpected",
    "NameExpected",
    "FunctionExpected",
    "NumberExpected",
    "BooleanExpected",
    "ArrayExpected",
    "GenericFailure",
    "PendingException",
    "Cancelled",
    "EscapeCalledTwice",
    "HandleScopeMismatch",
    "CallbackScopeMismatch",
    "QueueFull",
    "Closing",
    "BigintExpected",
    "DateExpected",
    "ArrayBufferExpected",
    "DetachableArraybufferExpected",
    "WouldDeadlock",
    "NoExternalBuffersAllowed",
    "Unknown",
};

}  // namespace

HostStatus host_status_from(napi_status status) {
  const int number = static_cast<int>(status);
  // Zero (napi_ok) and numbers from 23 up fall outside the range and become Unknown, which keeps
  // the name lookup within its table.
  if (number >= static_cast<int>(HostStatus::InvalidArg) && number < static_cast<int>(HostStatus::Unknown)) {
    return static_cast<HostStatus>(number);
  }
  return HostStatus::Unknown;
}

std::string_view host_status_name(HostStatus status) {
  return kStatusNames[static_cast<int>(status) - static_cast<int>(HostStatus::InvalidArg)];
}

void throw_host_error(napi_env env, HostError error) {
  if (error.status == HostStatus::PendingException) return;

  bool pending = false;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value exception = nullptr;
    // Fetching the exception also clears it, so it is thrown again to stay pending.
    if (napi_get_and_clear_last_exception(env, &exception) == napi_ok) napi_throw(env, exception);
    return;
  }

  // Nothing is left to report a failure to here; a handle that failed stays null, which the host
  // rejects without throwing anything.
  const std::string_view name = host_status_name(error.status);
  napi_value code = nullptr;
  napi_value message = nullptr;
  napi_value object = nullptr;
  napi_create_string_utf8(env, name.data(), name.size(), &code);
  napi_create_string_utf8(env, error.reason.data(), error.reason.size(), &message);
  napi_create_error(env, code, message, &object);
  napi_throw(env, object);
}

}  // namespace vantle::napi
