#include "lib/napi/convert.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "lib/util/utf8.h"

namespace vantle::napi {
namespace {

std::string quoted_name(std::string_view what, std::string_view name) {
  return std::string(what) + " `" + std::string(name) + "`";
}

std::string render_number(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  return std::string(buffer, end);
}

// The type name of a value and, where it is short and needs no host code to run, its rendering.
std::string describe_value(napi_env env, napi_value value, napi_valuetype type) {
  switch (type) {
    case napi_undefined:
      return "undefined";
    case napi_null:
      return "null";
    case napi_boolean: {
      bool flag = false;
      if (napi_get_value_bool(env, value, &flag) != napi_ok) return "boolean";
      return flag ? "boolean true" : "boolean false";
    }
    case napi_number: {
      double number = 0;
      if (napi_get_value_double(env, value, &number) != napi_ok) return "number";
      return "number " + render_number(number);
    }
    case napi_string:
      return "string";
    case napi_symbol:
      return "symbol";
    case napi_object: {
      bool is_array = false;
      napi_is_array(env, value, &is_array);
      return is_array ? "object [...]" : "object {...}";
    }
    case napi_function:
      return "function [Function]";
    case napi_external:
      return "external";
    case napi_bigint:
      return "bigint";
  }
  return "unknown value";
}

// A short property name as a NUL-terminated text, for the host calls that take the key as such: the host
// then makes the key as an interned string at once instead of interning a new string on every access.
// Names that are long or hold a NUL byte have no such form (c_str() is null).
class PropertyName {
 public:
  explicit PropertyName(std::string_view name) {
    if (name.size() >= sizeof text_ || name.find('\0') != std::string_view::npos) return;
    std::memcpy(text_, name.data(), name.size());
    text_[name.size()] = '\0';
    terminated_ = true;
  }
  const char* c_str() const { return terminated_ ? text_ : nullptr; }

 private:
  char text_[64];
  bool terminated_ = false;
};

// Room for UTF-16 code units on their way between the host and a text. Most texts are small source files,
// so the room of this thread's last small text is kept for the next instead of allocated afresh; a huge
// text's room is freed when it is done with. The host runs no script while the room is in use, so no
// nested call can take it.
class UnitRoom {
 public:
  explicit UnitRoom(std::size_t units) {
    constexpr std::size_t kKeptUnits = std::size_t{1} << 15;
    if (units > kKeptUnits) {
      owned_.reset(new char16_t[units]);
      data_ = owned_.get();
      return;
    }
    thread_local std::unique_ptr<char16_t[]> kept;
    if (!kept) kept.reset(new char16_t[kKeptUnits]);
    data_ = kept.get();
  }
  char16_t* data() const { return data_; }

 private:
  std::unique_ptr<char16_t[]> owned_;
  char16_t* data_;
};

}  // namespace

HostResult<napi_valuetype> value_type(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  const napi_status status = napi_typeof(env, value, &type);
  if (status != napi_ok) return host_error(status, "");
  return type;
}

HostResult<std::optional<napi_value>> get_js_field(napi_env env, napi_value object, std::string_view name) {
  napi_value value = nullptr;
  napi_status status = napi_ok;
  if (const PropertyName short_name(name); short_name.c_str() != nullptr) {
    status = napi_get_named_property(env, object, short_name.c_str(), &value);
  } else {
    napi_value key = nullptr;
    status = napi_create_string_utf8(env, name.data(), name.size(), &key);
    if (status != napi_ok) return host_error(status, quoted_name("Failed to create property key with", name));
    status = napi_get_property(env, object, key, &value);
  }
  if (status != napi_ok) return host_error(status, quoted_name("Failed to get property with field", name));
  auto type = value_type(env, value);
  if (!type.ok()) return type.error();
  if (type.value() == napi_undefined) return std::optional<napi_value>();
  return std::optional<napi_value>(value);
}

MaybeHostError set_js_field(napi_env env, napi_value object, std::string_view name, napi_value value) {
  napi_status status = napi_ok;
  if (const PropertyName short_name(name); short_name.c_str() != nullptr) {
    status = napi_set_named_property(env, object, short_name.c_str(), value);
  } else {
    napi_value key = nullptr;
    status = napi_create_string_utf8(env, name.data(), name.size(), &key);
    if (status != napi_ok) return host_error(status, quoted_name("Failed to create property key with", name));
    status = napi_set_property(env, object, key, value);
  }
  if (status != napi_ok) return host_error(status, quoted_name("Failed to set property with field", name));
  return std::nullopt;
}

HostResult<std::string> js_to_string(napi_env env, napi_value value) {
  std::size_t units = 0;
  napi_status status = napi_get_value_string_utf16(env, value, nullptr, 0, &units);
  if (status != napi_ok) {
    auto type = value_type(env, value);
    if (!type.ok()) return type.error();
    return host_error(status, "Expected a string, got " + describe_value(env, value, type.value()));
  }
  // The host hands out a string's code units as they stand, where its UTF-8 writer goes one byte at a
  // time and needs a first pass to measure the text.
  const UnitRoom buffer(units + 1);
  std::size_t copied = 0;
  status = napi_get_value_string_utf16(env, value, buffer.data(), units + 1, &copied);
  if (status != napi_ok) return host_error(status, "Expected a string, got a value that could not be read");
  return util::utf8_from_utf16(std::u16string_view(buffer.data(), copied));
}

HostResult<napi_value> make_host_string(napi_env env, std::string_view text) {
  // The host copies Latin-1 and UTF-16 texts as they stand, where it decodes UTF-8 one byte at a time: an
  // ASCII text is its own Latin-1 form, and other texts are decoded here. Only long texts go to the host's
  // decoder, which needs no second copy of them.
  constexpr std::size_t kLongText = std::size_t{1} << 20;
  napi_value value = nullptr;
  napi_status status = napi_ok;
  if (util::is_ascii(text)) {
    status = napi_create_string_latin1(env, text.data(), text.size(), &value);
  } else if (text.size() > kLongText) {
    status = napi_create_string_utf8(env, text.data(), text.size(), &value);
  } else {
    const UnitRoom units(text.size());
    status = napi_create_string_utf16(env, units.data(), util::utf16_from_utf8(text, units.data()), &value);
  }
  if (status != napi_ok) return host_error(status, "Failed to turn a text into a host string");
  return value;
}

HostResult<bool> js_to_bool(napi_env env, napi_value value) {
  bool flag = false;
  const napi_status status = napi_get_value_bool(env, value, &flag);
  if (status != napi_ok) return host_error(status, "Expected a boolean");
  return flag;
}

HostResult<std::uint32_t> js_array_length(napi_env env, napi_value value) {
  bool is_array = false;
  napi_status status = napi_is_array(env, value, &is_array);
  if (status != napi_ok) return host_error(status, "Failed to check given napi value is array");
  if (!is_array) return HostError{HostStatus::InvalidArg, "Given napi value is not an array"};
  std::uint32_t length = 0;
  status = napi_get_array_length(env, value, &length);
  if (status != napi_ok) return host_error(status, "Failed to get Array length");
  return length;
}

namespace {

// The elements of an array from index 0 to `length` - 1, each converted to a text; `element_failure`
// gives the reason when an element cannot be read.
template <class ElementFailure>
HostResult<std::vector<std::string>> array_elements_to_strings(napi_env env, napi_value array,
                                                               std::uint32_t length,
                                                               ElementFailure element_failure) {
  // No room is reserved up front: a sparse array may report a length of billions, and its first
  // hole ends the conversion long before such a list could be filled.
  std::vector<std::string> texts;
  for (std::uint32_t index = 0; index < length; ++index) {
    napi_value element = nullptr;
    const napi_status status = napi_get_element(env, array, index, &element);
    if (status != napi_ok) return host_error(status, element_failure(index));
    auto text = js_to_string(env, element);
    if (!text.ok()) return text.error();
    texts.push_back(std::move(text.value()));
  }
  return texts;
}

}  // namespace

HostResult<std::vector<std::string>> js_to_string_list(napi_env env, napi_value value) {
  auto length = js_array_length(env, value);
  if (!length.ok()) return length.error();
  return array_elements_to_strings(env, value, length.value(), [](std::uint32_t index) {
    return "Failed to get element with index `" + std::to_string(index) + "`";
  });
}

HostResult<std::unordered_map<std::string, std::string>> js_to_string_map(napi_env env, napi_value value) {
  napi_value names = nullptr;
  const napi_status status = napi_get_property_names(env, value, &names);
  if (status != napi_ok) return host_error(status, "Failed to get property names of given object");
  auto length = js_array_length(env, names);
  if (!length.ok()) return length.error();

  auto keys =
      array_elements_to_strings(env, names, length.value(), [](std::uint32_t) { return std::string(); });
  if (!keys.ok()) return keys.error();

  std::unordered_map<std::string, std::string> map;
  for (auto& key : keys.value()) {
    auto field = get_js_field(env, value, key);
    if (!field.ok()) return field.error();
    if (!field.value()) continue;
    auto text = js_to_string(env, *field.value());
    if (!text.ok()) return text.error();
    map.emplace(std::move(key), std::move(text.value()));
  }
  return map;
}

}  // namespace vantle::napi
