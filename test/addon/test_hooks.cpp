// Exports beside transformCode and LogLevel for the JavaScript tests:
//   resultToJs(description | null)    transform_result_to_js of a TransformResult built from `description`
//   logMessage(message, level)        log_message
//   drainLogs()                       the logs that take_log_entries gives, as a result's `logs`
//   throwHostError(status, reason, before?)  calls `before` first when given (its exception stays
//                                     pending), then throw_host_error with that status number
//   callWithText(function, text)      call_with_text; null for no text
//   hostString(buffer)                make_host_string of the buffer's bytes
#include <node_api.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "lib/napi/call.h"
#include "lib/napi/convert.h"
#include "lib/napi/exports.h"
#include "src/binding.h"
#include "src/logger.h"

namespace vantle {
namespace {

using napi::HostResult;

// Node fills the places of arguments the caller left out with undefined and drops those beyond N,
// so a hook may read all N entries without looking at `argc`.
template <std::size_t N>
HostResult<std::array<napi_value, N>> arguments(napi_env env, napi_callback_info info) {
  std::array<napi_value, N> argv{};
  std::size_t argc = N;
  const napi_status status = napi_get_cb_info(env, info, &argc, argv.data(), nullptr, nullptr);
  if (status != napi_ok) return napi::host_error(status, "Failed to read the arguments");
  return argv;
}

HostResult<std::int32_t> js_to_int32(napi_env env, napi_value value) {
  std::int32_t number = 0;
  const napi_status status = napi_get_value_int32(env, value, &number);
  if (status != napi_ok) return napi::host_error(status, "Expected a number");
  return number;
}

// Has three outcomes: an error when the read or the conversion fails, an empty optional when the
// field is absent, and otherwise the text.
HostResult<std::optional<std::string>> optional_text(napi_env env, napi_value object, const char* name) {
  auto field = napi::get_js_field(env, object, name);
  if (!field.ok()) return field.error();
  // The result wraps an optional, so `ok()` and then the optional itself must be tested before the
  // double access below.
  if (!field.value()) return std::optional<std::string>();
  auto text = napi::js_to_string(env, *field.value());
  if (!text.ok()) return text.error();
  return std::optional<std::string>(std::move(text.value()));
}

// Turns an absent field into an InvalidArg error that names it, such as "Missing code". An empty
// string counts as present.
HostResult<std::string> required_text(napi_env env, napi_value object, const char* name) {
  auto text = optional_text(env, object, name);
  if (!text.ok()) return text.error();
  if (!text.value()) return napi::HostError{napi::HostStatus::InvalidArg, std::string("Missing ") + name};
  return std::move(*text.value());
}

HostResult<LogEntry> log_entry_from_js(napi_env env, napi_value object) {
  auto message = required_text(env, object, "message");
  if (!message.ok()) return message.error();
  auto level = required_text(env, object, "level");
  if (!level.ok()) return level.error();
  return LogEntry{std::move(message.value()), std::move(level.value())};
}

// Reads the fields in a fixed order and stops at the first failure, so a description with several
// bad fields reports the earliest one. `code` and `css` are required; `sourcemap`,
// `generatedCssName` and `logs` may be absent.
HostResult<TransformResult> result_from_js(napi_env env, napi_value description) {
  TransformResult result;
  auto code = required_text(env, description, "code");
  if (!code.ok()) return code.error();
  result.code = std::move(code.value());
  auto sourcemap = optional_text(env, description, "sourcemap");
  if (!sourcemap.ok()) return sourcemap.error();
  result.sourcemap = std::move(sourcemap.value());
  auto css = required_text(env, description, "css");
  if (!css.ok()) return css.error();
  result.css = std::move(css.value());
  auto generated_css_name = optional_text(env, description, "generatedCssName");
  if (!generated_css_name.ok()) return generated_css_name.error();
  result.generated_css_name = std::move(generated_css_name.value());

  auto logs = napi::get_js_field(env, description, "logs");
  if (!logs.ok()) return logs.error();
  // Without `logs` the result keeps its empty list.
  if (!logs.value()) return result;
  auto length = napi::js_array_length(env, *logs.value());
  if (!length.ok()) return length.error();
  for (std::uint32_t index = 0; index < length.value(); ++index) {
    napi_value element = nullptr;
    const napi_status status = napi_get_element(env, *logs.value(), index, &element);
    if (status != napi_ok) return napi::host_error(status, "Failed to read a log entry");
    auto entry = log_entry_from_js(env, element);
    // One bad entry fails the whole description; no partly filled result is returned.
    if (!entry.ok()) return entry.error();
    result.logs.push_back(std::move(entry.value()));
  }
  return result;
}

HostResult<napi_value> result_to_js(napi_env env, napi_callback_info info) {
  auto argv = arguments<1>(env, info);
  if (!argv.ok()) return argv.error();
  auto type = napi::value_type(env, argv.value()[0]);
  if (!type.ok()) return type.error();
  // Null stands for a transform without a result. It is sorted out first because `result_from_js`
  // would try to read fields from it.
  if (type.value() == napi_null) return transform_result_to_js(env, std::nullopt);
  auto result = result_from_js(env, argv.value()[0]);
  if (!result.ok()) return result.error();
  return transform_result_to_js(env, std::move(result.value()));
}

HostResult<napi_value> undefined_value(napi_env env) {
  napi_value undefined = nullptr;
  const napi_status status = napi_get_undefined(env, &undefined);
  if (status != napi_ok) return napi::host_error(status, "Failed to get undefined");
  return undefined;
}

HostResult<napi_value> log_message_from_js(napi_env env, napi_callback_info info) {
  auto argv = arguments<2>(env, info);
  if (!argv.ok()) return argv.error();
  auto message = napi::js_to_string(env, argv.value()[0]);
  if (!message.ok()) return message.error();
  auto level = js_to_int32(env, argv.value()[1]);
  if (!level.ok()) return level.error();
  // The number is cast without a range check, so a test decides exactly which level value
  // `log_message` receives.
  log_message(std::move(message.value()), static_cast<LogLevel>(level.value()));
  return undefined_value(env);
}

// The entries travel in an otherwise default result, so they pass through the same conversion as
// the logs of a real transform. Taking no arguments, the hook ignores its callback info.
HostResult<napi_value> drain_logs(napi_env env, napi_callback_info) {
  TransformResult result;
  result.logs = take_log_entries();
  return transform_result_to_js(env, std::move(result));
}

// Returns no value after throwing, like transformCode.
HostResult<napi_value> throw_host_error_from_js(napi_env env, napi_callback_info info) {
  auto argv = arguments<3>(env, info);
  if (!argv.ok()) return argv.error();
  auto status = js_to_int32(env, argv.value()[0]);
  if (!status.ok()) return status.error();
  auto reason = napi::js_to_string(env, argv.value()[1]);
  if (!reason.ok()) return reason.error();
  auto before = napi::value_type(env, argv.value()[2]);
  if (!before.ok()) return before.error();
  // When the caller gives no third argument its type is undefined, and the call is skipped.
  if (before.value() == napi_function) {
    napi_value ignored = nullptr;
    // The returned status is ignored on purpose: if `before` throws, ending the hook here would
    // keep `throw_host_error` from running while that exception is pending.
    napi_call_function(env, argv.value()[2], argv.value()[2], 0, nullptr, &ignored);
  }
  // The test's number is taken as a raw `napi_status` and goes through `host_status_from`, so that
  // mapping is exercised as well.
  napi::throw_host_error(
      env, napi::HostError{napi::host_status_from(static_cast<napi_status>(status.value())), reason.value()});
  // The null is returned as a success: an error would make `hook_callback` throw a second time.
  return static_cast<napi_value>(nullptr);
}

HostResult<napi_value> call_with_text_from_js(napi_env env, napi_callback_info info) {
  auto argv = arguments<2>(env, info);
  if (!argv.ok()) return argv.error();
  auto text = napi::js_to_string(env, argv.value()[1]);
  if (!text.ok()) return text.error();
  const auto returned = napi::call_with_text(env, argv.value()[0], text.value());
  // Null marks the absence of a text and keeps it apart from an empty string, which is returned as
  // a string.
  if (!returned) {
    napi_value null = nullptr;
    napi_get_null(env, &null);
    return null;
  }
  return napi::make_host_string(env, *returned);
}

HostResult<napi_value> host_string_from_js(napi_env env, napi_callback_info info) {
  auto argv = arguments<1>(env, info);
  if (!argv.ok()) return argv.error();
  // `data` points into the buffer's own memory. The view is built with the explicit size, so zero
  // bytes inside the buffer do not cut the text short, and an empty buffer gives an empty view.
  void* data = nullptr;
  std::size_t size = 0;
  const napi_status status = napi_get_buffer_info(env, argv.value()[0], &data, &size);
  if (status != napi_ok) return napi::host_error(status, "Expected a buffer");
  return napi::make_host_string(env, std::string_view(static_cast<const char*>(data), size));
}

// Adapts a hook to the plain function pointer that Node-API expects. The hook is a template
// parameter, so each one gets its own callback and no data pointer is needed. An error becomes a
// JavaScript exception here, in one place for all hooks. `noexcept` means that a C++ exception
// ends the process instead of unwinding into the engine.
template <HostResult<napi_value> (*Hook)(napi_env, napi_callback_info)>
napi_value hook_callback(napi_env env, napi_callback_info info) noexcept {
  auto value = Hook(env, info);
  if (!value.ok()) {
    napi::throw_host_error(env, std::move(value.error()));
    return nullptr;
  }
  return value.value();
}

// The function is created without a name of its own; the name the tests use is the one given to
// `register_export`.
template <HostResult<napi_value> (*Hook)(napi_env, napi_callback_info)>
HostResult<napi_value> create_hook(napi_env env) {
  napi_value function = nullptr;
  const napi_status status = napi_create_function(env, nullptr, 0, hook_callback<Hook>, nullptr, &function);
  if (status != napi_ok) return napi::host_error(status, "Failed to create a test hook");
  return function;
}

// The lambda runs during static initialisation, when no `napi_env` is at hand, so it passes the
// `create_hook` functions themselves instead of calling them. The constant exists to make the
// lambda run and is not read, hence `maybe_unused`. A new hook needs a line here to be exported.
[[maybe_unused]] const bool kHooksRegistered = [] {
  napi::register_export("resultToJs", create_hook<result_to_js>);
  napi::register_export("logMessage", create_hook<log_message_from_js>);
  napi::register_export("drainLogs", create_hook<drain_logs>);
  napi::register_export("throwHostError", create_hook<throw_host_error_from_js>);
  napi::register_export("callWithText", create_hook<call_with_text_from_js>);
  napi::register_export("hostString", create_hook<host_string_from_js>);
  return true;
}();

}  // namespace
}  // namespace vantle
