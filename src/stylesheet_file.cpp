#include "src/stylesheet_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <variant>

#include "lib/util/siphash.h"
#include "src/logger.h"

namespace vantle {
namespace {

void append_hex(std::string& text, uint64_t value) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
  text.append(buffer, end);
}

void append_timestamp_suffix(std::string& text, const WallClock& clock) {
  const long long milliseconds = clock().count();
  if (milliseconds < 0) {
    log_message("Failed to get duration since UNIX_EPOCH, using fallback timestamp", LogLevel::Warn);
    text.append("-0");
    return;
  }
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, milliseconds).ptr;
  text.append("-").append(buffer, end);
}

// Opens for writing, creating the file when missing. An existing file is not truncated here: a rebuild
// rewrites its pages in place, where truncating would free them all and the write allocate them again.
std::variant<int, IoError> open_for_rewrite(const std::string& path) {
  // The system call would silently cut the path at a NUL byte and write another file.
  if (path.find('\0') != std::string::npos) {
    return io_error_with_message("InvalidInput", "file name contained an unexpected NUL byte");
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return os_error(errno);
  return fd;
}

// The size of a regular file; none for anything else (a device or a pipe has no length to cut).
std::optional<off_t> regular_file_size(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return status.st_size;
}

// Cuts the file after the `end` bytes just written, so that it holds them alone, as a truncating open
// followed by the same writes would have left it. A rewrite that wrote nothing still marks the file
// changed, as the truncating open did.
std::optional<IoError> cut_after(int fd, std::optional<off_t> old_size, off_t end) {
  if (!old_size || (*old_size <= end && end > 0)) return std::nullopt;
  if (::ftruncate(fd, end) != 0) return os_error(errno);
  return std::nullopt;
}

// Writes the whole text from the file's start and cuts what is left of the old content after it; after
// a failed write the file's offset tells where the writing stopped, and the file ends there.
std::optional<IoError> rewrite_file(int fd, std::string_view css, WriteCall write_call) {
  const std::optional<off_t> old_size = regular_file_size(fd);
  const std::optional<IoError> write_error = write_all(fd, css, write_call);
  const off_t end = write_error ? ::lseek(fd, 0, SEEK_CUR) : static_cast<off_t>(css.size());
  const std::optional<IoError> cut_error = end < 0 ? std::nullopt : cut_after(fd, old_size, end);
  return write_error ? write_error : cut_error;
}

}  // namespace

std::chrono::milliseconds system_wall_clock() {
  // Rounded down, so that a clock a fraction of a millisecond before the epoch still reads as before it.
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
}

std::string css_file_name(std::string_view file_path, bool append_timestamp, const WallClock& clock) {
  std::string name;
  name.reserve(48);  // room for the longest name: 16 hex digits, "-", 20 digits, ".css"
  append_hex(name, util::terminated_text_hash(file_path));
  if (append_timestamp) append_timestamp_suffix(name, clock);
  name.append(".css");
  return name;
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

void write_css_file(std::string_view css_out_dir, std::string_view file_name, std::string_view css,
                    WriteCall write_call) {
  std::string full_path;
  full_path.reserve(css_out_dir.size() + 1 + file_name.size());
  full_path.append(css_out_dir).append("/").append(file_name);
  const auto created = open_for_rewrite(full_path);
  if (const auto* error = std::get_if<IoError>(&created)) {
    log_message("Failed to create file in css_out_dir: " + std::string(css_out_dir) +
                    ", reason: " + describe_io_error(*error),
                LogLevel::Error);
    return;
  }
  const int fd = std::get<int>(created);
  if (const auto error = rewrite_file(fd, css, write_call)) {
    log_message("Failed to write CSS to file: " + full_path + ", reason: " + describe_io_error(*error),
                LogLevel::Error);
  }
  ::close(fd);
}

}  // namespace vantle
