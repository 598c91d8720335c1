/*
 * Covers the log store in two ways. The first tests write to the shared store through log_message
 * and empty it with take_log_entries, so each starts with a drain to discard what came before. The
 * last one works on a LogStore of its own through with_log_entries, because the store it breaks
 * stays broken.
 */
#include "src/logger.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vantle {
namespace {

std::vector<std::pair<std::string, std::string>> as_pairs(const std::vector<LogEntry>& entries) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& entry : entries) pairs.emplace_back(entry.message, entry.level);
  return pairs;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Equal messages are kept as separate entries. Info, and a value that names no level, both come
// out with the text "error".
TEST(LogStore, DrainReturnsEntriesInOrderWithTheirLevelTextsAndEmptiesTheStore) {
  take_log_entries();
  log_message("first", LogLevel::Error);
  log_message("second", LogLevel::Warn);
  log_message("second", LogLevel::Warn);
  log_message("info is written as an error", LogLevel::Info);
  log_message("an unknown level too", static_cast<LogLevel>(7));

  EXPECT_EQ(as_pairs(take_log_entries()), (Pairs{{"first", "error"},
                                                 {"second", "warn"},
                                                 {"second", "warn"},
                                                 {"info is written as an error", "error"},
                                                 {"an unknown level too", "error"}}));
  EXPECT_TRUE(take_log_entries().empty());
}

TEST(LogStore, ConcurrentLoggersLoseNothing) {
  take_log_entries();
  constexpr int kThreads = 8;
  constexpr int kMessages = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kMessages; ++i)
        log_message(std::to_string(t) + ":" + std::to_string(i), LogLevel::Warn);
    });
  }
  // All threads must finish before the drain, or messages still to be written would be missing
  // from the 8 * 200 = 1600 expected.
  for (auto& thread : threads) thread.join();

  const auto entries = take_log_entries();
  ASSERT_EQ(entries.size(), std::size_t{kThreads * kMessages});
  // Each thread's messages keep their order among themselves.
  std::vector<int> next(kThreads, 0);
  // Threads may interleave freely, so each has its own counter: "3:17" is accepted only when
  // next[3] is 17, which then moves on to 18.
  for (const auto& entry : entries) {
    const auto colon = entry.message.find(':');
    const int thread = std::stoi(entry.message.substr(0, colon));
    EXPECT_EQ(std::stoi(entry.message.substr(colon + 1)), next[thread]++);
  }
}

TEST(LogStore, AFailureWhileHoldingTheLockBreaksTheStoreForGood) {
  LogStore store;
  with_log_entries(store, [](std::vector<LogEntry>& entries) { entries.push_back({"kept", "error"}); });
  // The exception reaches the caller unchanged, and the store is marked broken on the way.
  EXPECT_THROW(
      with_log_entries(store, [](std::vector<LogEntry>&) { throw std::runtime_error("holder failed"); }),
      std::runtime_error);
  EXPECT_TRUE(store.broken);

  bool ran = false;
  // On a broken store the call returns false and never runs the callback.
  EXPECT_FALSE(with_log_entries(store, [&](std::vector<LogEntry>&) { ran = true; }));
  EXPECT_FALSE(ran);
  // The entries held when it broke stay where they are.
  ASSERT_EQ(store.entries.size(), 1u);
  EXPECT_EQ(store.entries[0].message, "kept");
}

}  // namespace
}  // namespace vantle
