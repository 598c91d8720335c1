#include "src/stylesheet_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <variant>

#include "lib/util/siphash.h"
#include "src/logger.h"

namespace vantle {
namespace {

std::string hex_text(uint64_t value) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
  return std::string(buffer, end);
}

std::string timestamp_suffix(const WallClock& clock) {
  const long long milliseconds = clock().count();
  if (milliseconds < 0) {
    log_message("Failed to get duration since UNIX_EPOCH, using fallback timestamp", LogLevel::Warn);
    return "-0";
  }
  return std::string("-").append(std::to_string(milliseconds));
}

// Opens for writing, creating or truncating the file.
std::variant<int, IoError> create_file(const std::string& path) {
  // The system call would silently cut the path at a NUL byte and write another file.
  if (path.find('\0') != std::string::npos) {
    return io_error_with_message("InvalidInput", "file name contained an unexpected NUL byte");
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return os_error(errno);
  return fd;
}

}  // namespace

std::chrono::milliseconds system_wall_clock() {
  // Rounded down, so that a clock a fraction of a millisecond before the epoch still reads as before it.
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
}

std::string css_file_name(std::string_view file_path, bool append_timestamp, const WallClock& clock) {
  std::string name = hex_text(util::terminated_text_hash(file_path));
  if (append_timestamp) name += timestamp_suffix(clock);
  return name + ".css";
}

std::string join_compiled_css(const std::vector<std::string>& compiled_css) {
  std::string joined;
  for (size_t i = 0; i < compiled_css.size(); ++i) {
    if (i > 0) joined.push_back('\n');
    joined += compiled_css[i];
  }
  return joined;
}

std::optional<IoError> write_all(int fd, std::string_view data, WriteCall write_call) {
  while (!data.empty()) {
    const ssize_t written = write_call(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (written == 0) return io_error_with_message("WriteZero", "failed to write whole buffer");
    data.remove_prefix(static_cast<size_t>(written));
  }
  return std::nullopt;
}

void write_css_file(std::string_view css_out_dir, std::string_view file_name,
                    const std::vector<std::string>& compiled_css) {
  std::string full_path(css_out_dir);
  full_path.append("/").append(file_name);
  const auto created = create_file(full_path);
  if (const auto* error = std::get_if<IoError>(&created)) {
    log_message("Failed to create file in css_out_dir: " + std::string(css_out_dir) +
                    ", reason: " + describe_io_error(*error),
                LogLevel::Error);
    return;
  }
  const int fd = std::get<int>(created);
  if (const auto error = write_all(fd, join_compiled_css(compiled_css), ::write)) {
    log_message("Failed to write CSS to file: " + full_path + ", reason: " + describe_io_error(*error),
                LogLevel::Error);
  }
  ::close(fd);
}

}  // namespace vantle
