#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantle {

// A failed file operation: either an operating-system error number or a failure the module detects
// itself, which carries a fixed message.
struct IoError {
  std::optional<int> os_code;
  std::string_view kind;     // for an operating-system error, derived from the number
  std::string_view message;  // fixed message; empty for an operating-system error
};

IoError os_error(int code);
IoError io_error_with_message(std::string_view kind, std::string_view message);

// The error's structured description over several lines, as log messages embed it.
std::string describe_io_error(const IoError& error);

}  // namespace vantle
