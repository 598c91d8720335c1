#include "src/logger.h"

#include <utility>

namespace vantle {

LogStore* create_log_store() {
  return new LogStore();
}

LogStore& log_store() {
  // Never released: worker environments may still log while the process shuts down.
  static LogStore* const store = create_log_store();
  return *store;
}

void log_message(std::string message, LogLevel level) {
  LogEntry entry{std::move(message), level == LogLevel::Warn ? "warn" : "error"};
  with_log_entries(log_store(), [&](std::vector<LogEntry>& entries) { entries.push_back(std::move(entry)); });
}

std::vector<LogEntry> take_log_entries() {
  std::vector<LogEntry> taken;
  with_log_entries(log_store(), [&](std::vector<LogEntry>& entries) { taken.swap(entries); });
  return taken;
}

}  // namespace vantle
