#pragma once

#include <node_api.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vantle::napi {

// The status of a failed host call, numbered as Node-API numbers its statuses; every status that
// Node-API may add later is Unknown.
enum class HostStatus : int {
  InvalidArg = 1,
  ObjectExpected,
  StringExpected,
  NameExpected,
  FunctionExpected,
  NumberExpected,
  BooleanExpected,
  ArrayExpected,
  GenericFailure,
  PendingException,
  Cancelled,
  EscapeCalledTwice,
  HandleScopeMismatch,
  CallbackScopeMismatch,
  QueueFull,
  Closing,
  BigintExpected,
  DateExpected,
  ArrayBufferExpected,
  DetachableArraybufferExpected,
  WouldDeadlock,
  NoExternalBuffersAllowed,
  Unknown,
};

HostStatus host_status_from(napi_status status);

// The name the host sees as the thrown error's `code`.
std::string_view host_status_name(HostStatus status);

struct HostError {
  HostStatus status;
  std::string reason;
};

// A failed host call with its status.
inline HostError host_error(napi_status status, std::string reason) {
  return HostError{host_status_from(status), std::move(reason)};
}

// The same failure with more context at the end of its reason.
inline HostError with_suffix(HostError error, std::string_view suffix) {
  error.reason += suffix;
  return error;
}

// A value or the failure that prevented it.
template <class T>
class [[nodiscard]] HostResult {
 public:
  HostResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  HostResult(HostError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  T& value() { return std::get<0>(state_); }
  HostError& error() { return std::get<1>(state_); }

 private:
  std::variant<T, HostError> state_;
};

// The outcome of a step that produces nothing.
using MaybeHostError = std::optional<HostError>;

// Throws `error` to the host as an Error whose `code` is the status name and whose `message` is the
// reason. An exception the host already has pending wins and is thrown in its place; a
// PendingException error throws nothing, leaving the host's own exception to propagate.
void throw_host_error(napi_env env, HostError error);

}  // namespace vantle::napi
