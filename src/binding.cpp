/*
 * Exposes the transform and the log level numbers to JavaScript through Node-API. Static
 * initialisers hand two creators to the export registry, and the function that one of them makes
 * leads to transform_code. A call's arguments are converted to C++ values first, then moved into
 * run_transform, whose optional result becomes a JavaScript object or null. Failures travel back
 * as HostResult errors, option failures gaining a suffix on the way, until transform_code raises
 * them in the host.
 */
#include "src/binding.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "lib/napi/convert.h"
#include "lib/napi/exports.h"
#include "lib/napi/script_function.h"
#include "src/transform.h"

namespace vantle {
namespace {

using napi::HostError;
using napi::HostResult;
using napi::HostStatus;
using napi::MaybeHostError;

// One optional option: absent when missing or undefined, otherwise converted; every failure names the
// field with `suffix`.
template <class T, class Convert>
HostResult<std::optional<T>> optional_field(napi_env env, napi_value object, std::string_view name,
                                            std::string_view suffix, Convert convert) {
  // Reading the field and converting it can each fail, and both failures get the same suffix. A
  // bad `prefix` inside a theme passes through with_suffix twice: first with " on Theme.prefix",
  // then with " on TransformOptions.theme" when the theme itself is the field being read.
  auto field = napi::get_js_field(env, object, name);
  if (!field.ok()) return napi::with_suffix(std::move(field.error()), suffix);
  // Absence is a success that holds an empty optional, and `convert` is not called. Callers can
  // therefore tell a missing boolean from one set to false.
  if (!field.value()) return std::optional<T>();
  HostResult<T> converted = convert(env, *field.value());
  if (!converted.ok()) return napi::with_suffix(std::move(converted.error()), suffix);
  return std::optional<T>(std::move(converted.value()));
}

// Unlike the fields read through optional_field, this one is required, so absence is an InvalidArg
// error. That error carries no suffix because its message already names the field.
HostResult<std::string> css_out_dir_from_js(napi_env env, napi_value options) {
  constexpr std::string_view kSuffix = " on TransformOptions.cssOutDir";
  auto field = napi::get_js_field(env, options, "cssOutDir");
  if (!field.ok()) return napi::with_suffix(std::move(field.error()), kSuffix);
  if (!field.value()) return HostError{HostStatus::InvalidArg, "Missing field `cssOutDir`"};
  auto text = napi::js_to_string(env, *field.value());
  if (!text.ok()) return napi::with_suffix(std::move(text.error()), kSuffix);
  return std::move(text.value());
}

// A new host string made from `text`, which is released right after, so that a large result's texts are
// not all held twice at once.
HostResult<napi_value> released_host_string(napi_env env, std::string& text) {
  auto value = napi::make_host_string(env, text);
  text = std::string();
  return value;
}

// Sets a property to a new host string made from `text`, which is released right after.
MaybeHostError set_text_field(napi_env env, napi_value object, std::string_view name, std::string text) {
  auto value = released_host_string(env, text);
  if (!value.ok()) return std::move(value.error());
  return napi::set_js_field(env, object, name, value.value());
}

// `failure` is the message reported if the host cannot make the object; callers pass their own
// wording.
HostResult<napi_value> create_object(napi_env env, const char* failure) {
  napi_value object = nullptr;
  const napi_status status = napi_create_object(env, &object);
  if (status != napi_ok) return napi::host_error(status, failure);
  return object;
}

// Builds the array in the order of `entries` and stops at the first failure, in which case the
// partly filled array is not returned.
HostResult<napi_value> log_entries_to_js(napi_env env, std::vector<LogEntry> entries) {
  napi_value array = nullptr;
  const napi_status status = napi_create_array_with_length(env, entries.size(), &array);
  if (status != napi_ok) return napi::host_error(status, "Failed to create napi Array");
  for (std::size_t index = 0; index < entries.size(); ++index) {
    auto object = create_object(env, "Failed to create napi Object");
    if (!object.ok()) return std::move(object.error());
    // Taken by reference so that the moves below empty the entry itself instead of copying its
    // texts.
    LogEntry& entry = entries[index];
    // A MaybeHostError holds something only on failure, so the branch is entered when the property
    // could not be set.
    if (auto failure = set_text_field(env, object.value(), "message", std::move(entry.message)))
      return *failure;
    // The level is written as text here, not as one of the numbers that the exported `LogLevel`
    // object holds.
    if (auto failure = set_text_field(env, object.value(), "level", std::move(entry.level))) return *failure;
    const napi_status set = napi_set_element(env, array, static_cast<std::uint32_t>(index), object.value());
    if (set != napi_ok) {
      return napi::host_error(set, "Failed to set element with index `" + std::to_string(index) + "`");
    }
  }
  return array;
}

// The usual result, with every property, made as one object literal.
constexpr napi::ScriptFunction kCompleteResult{
    "(function (code, sourcemap, css, logs, generatedCssName) {\n"
    "  return { code, sourcemap, css, logs, generatedCssName };\n"
    "})"};

// Requires both `sourcemap` and `generated_css_name` to be present, since it dereferences them
// without a test. result_object_to_js checks this before it calls.
HostResult<napi_value> complete_result_to_js(napi_env env, TransformResult result) {
  auto code = released_host_string(env, result.code);
  if (!code.ok()) return code;
  auto sourcemap = released_host_string(env, *result.sourcemap);
  if (!sourcemap.ok()) return sourcemap;
  auto css = released_host_string(env, result.css);
  if (!css.ok()) return css;
  auto logs = log_entries_to_js(env, std::move(result.logs));
  if (!logs.ok()) return logs;
  auto name = released_host_string(env, *result.generated_css_name);
  if (!name.ok()) return name;
  // The values are matched to the script function's parameters by position, so this list and the
  // parameter list must change together.
  return napi::call_script_function(
      env, kCompleteResult, {code.value(), sourcemap.value(), css.value(), logs.value(), name.value()});
}

// A result with both optional texts takes the object literal path; any other is built property by
// property. The steps below follow the order of that literal, so code that enumerates the
// properties sees the same order either way. An absent text leaves its property out instead of
// setting it to undefined: without `generated_css_name` the object ends at `logs`.
HostResult<napi_value> result_object_to_js(napi_env env, TransformResult result) {
  if (result.sourcemap && result.generated_css_name) return complete_result_to_js(env, std::move(result));
  auto object = create_object(env, "Failed to create napi Object");
  if (!object.ok()) return std::move(object.error());
  const napi_value target = object.value();
  if (auto failure = set_text_field(env, target, "code", std::move(result.code))) return *failure;
  if (result.sourcemap) {
    if (auto failure = set_text_field(env, target, "sourcemap", std::move(*result.sourcemap)))
      return *failure;
  }
  if (auto failure = set_text_field(env, target, "css", std::move(result.css))) return *failure;
  auto logs = log_entries_to_js(env, std::move(result.logs));
  if (!logs.ok()) return std::move(logs.error());
  if (auto failure = napi::set_js_field(env, target, "logs", logs.value())) return *failure;
  if (result.generated_css_name) {
    if (auto failure =
            set_text_field(env, target, "generatedCssName", std::move(*result.generated_css_name))) {
      return *failure;
    }
  }
  return target;
}

// The call's converted arguments, in the order they are read.
struct TransformArguments {
  std::string code;
  std::string file_path;
  TransformOptions options;
  std::optional<CssCallback> css_callback;
};

HostResult<TransformArguments> transform_arguments_from_js(napi_env env, napi_callback_info info) {
  // Room for five: the host fills missing arguments with undefined and copies no more than that.
  std::array<napi_value, 5> argv{};
  // In: the capacity of `argv`. Out: the number of arguments the caller really passed, which is
  // not needed afterwards because missing ones read as undefined.
  std::size_t argc = argv.size();
  napi_status status = napi_get_cb_info(env, info, &argc, argv.data(), nullptr, nullptr);
  if (status != napi_ok) return napi::host_error(status, "Failed to initialize napi function call.");

  // Arguments are converted from left to right and the first failure ends the call, so with both a
  // bad code and a bad path the error is about the code.
  auto code = napi::js_to_string(env, argv[0]);
  if (!code.ok()) return std::move(code.error());
  auto file_path = napi::js_to_string(env, argv[1]);
  if (!file_path.ok()) return std::move(file_path.error());
  auto options = transform_options_from_js(env, argv[2]);
  if (!options.ok()) return std::move(options.error());

  // The callback may be left out, or given as undefined or null; in these three cases
  // `css_callback` stays empty.
  auto callback_type = napi::value_type(env, argv[3]);
  if (!callback_type.ok()) return napi::HostError{callback_type.error().status, "Expected an optional value"};
  std::optional<CssCallback> css_callback;
  if (callback_type.value() != napi_undefined && callback_type.value() != napi_null) {
    // Built from the raw argument handle, which the host keeps valid only while this native call
    // runs. The callback must not be stored for later use.
    css_callback = CssCallback{env, argv[3]};
  }
  return TransformArguments{std::move(code.value()), std::move(file_path.value()), std::move(options.value()),
                            css_callback};
}

// The whole call in sequence, with errors still as values. The environment goes to run_transform
// along with the callback, as calling into JavaScript needs it.
HostResult<napi_value> transform_code_to_js(napi_env env, napi_callback_info info) {
  auto arguments = transform_arguments_from_js(env, info);
  if (!arguments.ok()) return std::move(arguments.error());
  TransformArguments& call = arguments.value();
  auto result = run_transform(std::move(call.code), std::move(call.file_path), std::move(call.options),
                              call.css_callback, env);
  return transform_result_to_js(env, std::move(result));
}

constexpr std::string_view kTransformCodeName = "transformCode";

// The comma expression turns a void call into an initialiser for a constant. Dynamic
// initialisation within one source file runs from top to bottom, so swapping these two lines would
// swap the order in which the exports are queued.
[[maybe_unused]] const bool kTransformCodeRegistered = (register_transform_code(), true);
[[maybe_unused]] const bool kLogLevelRegistered = (register_log_level(), true);

}  // namespace

void register_transform_code() {
  napi::register_export(std::string_view("transformCode", sizeof "transformCode"),
                        create_transform_code_function);
}

void register_log_level() {
  napi::register_export(std::string_view("LogLevel", sizeof "LogLevel"), create_log_level_object);
}

HostResult<napi_value> create_transform_code_function(napi_env env) {
  napi_value function = nullptr;
  // The name is passed with its explicit length. The null before the last argument is the
  // callback's data pointer, which transform_code does not ask for.
  const napi_status status = napi_create_function(env, kTransformCodeName.data(), kTransformCodeName.size(),
                                                  transform_code, nullptr, &function);
  if (status != napi_ok) return napi::host_error(status, "Failed to register function `transform_code`");
  return function;
}

// Makes a plain object that maps each name to its number, with no reverse mapping from number to
// name. The numbers come from the C++ enum, so changing its values changes what scripts see.
HostResult<napi_value> create_log_level_object(napi_env env) {
  auto object = create_object(env, "Failed to create napi object");
  if (!object.ok()) return object;
  const std::pair<const char*, LogLevel> levels[] = {
      {"Error", LogLevel::Error}, {"Warn", LogLevel::Warn}, {"Info", LogLevel::Info}};
  for (const auto& [name, level] : levels) {
    const auto number = static_cast<std::int32_t>(level);
    napi_value value = nullptr;
    napi_status status = napi_create_int32(env, number, &value);
    if (status != napi_ok) {
      return napi::host_error(status,
                              "Failed to turn the integer " + std::to_string(number) + " into a host number");
    }
    status = napi_set_named_property(env, object.value(), name, value);
    if (status != napi_ok) return napi::host_error(status, "Failed to defined enum `LogLevel`");
  }
  return object;
}

// The boundary with the host: being noexcept, it ends the process if a C++ exception gets this
// far, instead of letting it unwind into the host's frames.
napi_value transform_code(napi_env env, napi_callback_info info) noexcept {
  auto value = transform_code_to_js(env, info);
  if (!value.ok()) {
    // The error has to be raised before returning, because a null handle alone would reach
    // JavaScript as undefined.
    napi::throw_host_error(env, std::move(value.error()));
    return nullptr;
  }
  return value.value();
}

// Reads `cssOutDir` first, then the optional fields in a fixed order, and gives up at the first
// failure. If several fields are bad, that order decides which one is reported. Absent optional
// fields stay empty; no defaults are filled in here.
HostResult<TransformOptions> transform_options_from_js(napi_env env, napi_value value) {
  TransformOptions options;
  auto css_out_dir = css_out_dir_from_js(env, value);
  if (!css_out_dir.ok()) return std::move(css_out_dir.error());
  options.css_out_dir = std::move(css_out_dir.value());

  auto class_name_list = optional_field<std::vector<std::string>>(
      env, value, "classNameList", " on TransformOptions.classNameList", napi::js_to_string_list);
  if (!class_name_list.ok()) return std::move(class_name_list.error());
  options.class_name_list = std::move(class_name_list.value());

  auto use_theme =
      optional_field<bool>(env, value, "useTheme", " on TransformOptions.useTheme", napi::js_to_bool);
  if (!use_theme.ok()) return std::move(use_theme.error());
  options.use_theme = use_theme.value();

  // The nested object goes through the same helper, with theme_from_js as its converter.
  auto theme = optional_field<Theme>(env, value, "theme", " on TransformOptions.theme", theme_from_js);
  if (!theme.ok()) return std::move(theme.error());
  options.theme = std::move(theme.value());

  auto append_timestamp =
      optional_field<bool>(env, value, "appendTimestampToCssFile",
                           " on TransformOptions.appendTimestampToCssFile", napi::js_to_bool);
  if (!append_timestamp.ok()) return std::move(append_timestamp.error());
  options.append_timestamp_to_css_file = append_timestamp.value();
  return options;
}

// Both fields are optional, so an empty object gives a theme with nothing set, which differs from
// having no theme at all.
HostResult<Theme> theme_from_js(napi_env env, napi_value value) {
  Theme theme;
  auto breakpoints = optional_field<std::unordered_map<std::string, std::string>>(
      env, value, "breakpoints", " on Theme.breakpoints", napi::js_to_string_map);
  if (!breakpoints.ok()) return std::move(breakpoints.error());
  theme.breakpoints = std::move(breakpoints.value());

  auto prefix = optional_field<std::string>(env, value, "prefix", " on Theme.prefix", napi::js_to_string);
  if (!prefix.ok()) return std::move(prefix.error());
  theme.prefix = std::move(prefix.value());
  return theme;
}

HostResult<napi_value> transform_result_to_js(napi_env env, std::optional<TransformResult> result) {
  // JavaScript's null is a value that must be fetched from the host; a null napi_value handle
  // would not stand for it.
  if (!result) {
    napi_value null = nullptr;
    const napi_status status = napi_get_null(env, &null);
    if (status != napi_ok)
      return napi::host_error(status, "Failed to turn an absent result into a host value");
    return null;
  }
  return result_object_to_js(env, std::move(*result));
}

}  // namespace vantle
