/*
 * Builds errors for failed file operations and renders them for the log. Both constructors fill
 * the same IoError, and whether os_code is set decides which form describe_io_error prints. The
 * system's message is looked up only at that point, while a failure without a number brings its
 * message along.
 */
#include "src/io_error.h"

#include <cerrno>
#include <cstring>

#include "src/debug_text.h"

namespace vantle {
namespace {

// Gives views of string literals, which live as long as the program, so an IoError can hold the
// result without owning it.
std::string_view kind_of_errno(int code) {
  switch (code) {
    case E2BIG:
      return "ArgumentListTooLong";
    case EADDRINUSE:
      return "AddrInUse";
    case EADDRNOTAVAIL:
      return "AddrNotAvailable";
    case EBUSY:
      return "ResourceBusy";
    case ECONNABORTED:
      return "ConnectionAborted";
    case ECONNREFUSED:
      return "ConnectionRefused";
    case ECONNRESET:
      return "ConnectionReset";
    case EDEADLK:
      return "Deadlock";
    case EDQUOT:
      return "QuotaExceeded";
    case EEXIST:
      return "AlreadyExists";
    case EFBIG:
      return "FileTooLarge";
    case EHOSTUNREACH:
      return "HostUnreachable";
    case EINTR:
      return "Interrupted";
    case EINVAL:
      return "InvalidInput";
    case EISDIR:
      return "IsADirectory";
    case ELOOP:
      return "FilesystemLoop";
    case ENOENT:
      return "NotFound";
    case ENOMEM:
      return "OutOfMemory";
    case ENOSPC:
      return "StorageFull";
    case ENOSYS:
      return "Unsupported";
    case EMLINK:
      return "TooManyLinks";
    case ENAMETOOLONG:
      return "InvalidFilename";
    case ENETDOWN:
      return "NetworkDown";
    case ENETUNREACH:
      return "NetworkUnreachable";
    case ENOTCONN:
      return "NotConnected";
    case ENOTDIR:
      return "NotADirectory";
    case ENOTEMPTY:
      return "DirectoryNotEmpty";
    case EPIPE:
      return "BrokenPipe";
    case EROFS:
      return "ReadOnlyFilesystem";
    case ESPIPE:
      return "NotSeekable";
    case ESTALE:
      return "StaleNetworkFileHandle";
    case ETIMEDOUT:
      return "TimedOut";
    case ETXTBSY:
      return "ExecutableFileBusy";
    case EXDEV:
      return "CrossesDevices";
    case EINPROGRESS:
      return "InProgress";
    case EACCES:
    case EPERM:
      return "PermissionDenied";
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so a case label of its own would not
    // compile there.
    case EAGAIN:
      return "WouldBlock";
    default:
      return "Uncategorized";
  }
}

// glibc offers the GNU form of strerror_r, other C libraries the XSI form; both are handled.
[[maybe_unused]] const char* strerror_result(const char* gnu_result, const char*) {
  // The GNU form may return a fixed string and leave the buffer untouched, so its return value is
  // the one to use.
  return gnu_result;
}
[[maybe_unused]] const char* strerror_result(int xsi_result, const char* buffer) {
  // The XSI form returns 0 on success and has then written the message into the buffer.
  return xsi_result == 0 ? buffer : "Unknown error";
}

std::string system_message(int code) {
  char buffer[256] = {};
  // The return type of strerror_r selects the matching overload at compile time; the other one
  // stays unused.
  std::string message = strerror_result(strerror_r(code, buffer, sizeof buffer), buffer);
  while (!message.empty() && std::strchr(" \t\n\r\v\f", message.back()) != nullptr) message.pop_back();
  return message;
}

}  // namespace

IoError os_error(int code) {
  // The message stays empty because describe_io_error derives it from the number.
  return IoError{code, kind_of_errno(code), {}};
}

IoError io_error_with_message(std::string_view kind, std::string_view message) {
  // Both arguments are kept as views, so their text must outlive the error.
  return IoError{std::nullopt, kind, message};
}

std::string describe_io_error(const IoError& error) {
  std::string kind_line = "    kind: " + std::string(error.kind) + ",\n";
  if (error.os_code) {
    // On Linux, ENOENT gives code 2, kind NotFound and the quoted message "No such file or
    // directory"; the kind is written without quotes.
    return "Os {\n    code: " + std::to_string(*error.os_code) + ",\n" + kind_line +
           "    message: " + quote_debug_text(system_message(*error.os_code)) + ",\n}";
  }
  return "Error {\n" + kind_line + "    message: " + quote_debug_text(error.message) + ",\n}";
}

}  // namespace vantle
