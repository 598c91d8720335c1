#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace vantle {

// The levels of the exported LogLevel enumeration; their numbers are part of the host API.
enum class LogLevel : std::int32_t { Error = 0, Warn = 1, Info = 2 };

struct LogEntry {
  std::string message;
  std::string level;  // "error" or "warn"
};

// The process-wide list of messages waiting for the next result, shared by every host environment.
struct LogStore {
  std::mutex lock;
  // Set when a holder of the lock failed while holding it; a broken store keeps nothing more.
  bool broken = false;
  std::vector<LogEntry> entries;
};

// A new, empty, healthy store.
LogStore* create_log_store();

// The one store of the process, created on first use.
LogStore& log_store();

// Runs `access` on the entries with the store's lock held; a failure that unwinds out of `access`
// marks the store broken. Returns false without running `access` when the store is broken.
template <class Access>
bool with_log_entries(LogStore& store, Access&& access) {
  std::lock_guard guard(store.lock);
  if (store.broken) return false;
  struct BreakOnUnwind {
    LogStore& store;
    int exceptions = std::uncaught_exceptions();
    ~BreakOnUnwind() {
      if (std::uncaught_exceptions() > exceptions) store.broken = true;
    }
  } break_on_unwind{store};
  access(store.entries);
  return true;
}

// Appends a message; `Warn` writes the level "warn", every other level "error".
void log_message(std::string message, LogLevel level);

// Takes every entry out of the store, oldest first.
std::vector<LogEntry> take_log_entries();

}  // namespace vantle
