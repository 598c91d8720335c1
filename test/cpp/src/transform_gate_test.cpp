/*
 * Checks which paths run_transform turns away: an extension it does not handle gives no result and
 * no log entry, while a file name that is nothing but a handled extension gives no result and one
 * error.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/logger.h"
#include "src/transform.h"

namespace vantle {
namespace {

std::optional<TransformResult> transform_path(const std::string& path) {
  return run_transform("export const a = 1;", path, TransformOptions{.css_out_dir = "out"}, std::nullopt,
                       nullptr);
}

TEST(TransformGate, OtherExtensionsYieldNothingSilently) {
  take_log_entries();
  for (const char* path :
       {"src/Button.TSX", "a.mjs", "a.cjs", "a.mts", "a.cts", "a.tsx?raw", "dir.ts/file", "a", "", "a.css"}) {
    EXPECT_FALSE(transform_path(path).has_value()) << path;
  }
  EXPECT_TRUE(take_log_entries().empty());
}

TEST(TransformGate, AFileNameWithoutExtensionIsLoggedAsAnError) {
  take_log_entries();
  // A backslash separates directories too, so `dir\.js` has the file name `.js`. Bare `tsx` is an
  // error, whereas `a` above is silent.
  for (const char* path : {"tsx", "src/.tsx", "dir\\.js", "jsx"}) {
    EXPECT_FALSE(transform_path(path).has_value()) << path;
    const auto entries = take_log_entries();
    ASSERT_EQ(entries.size(), 1u) << path;
    EXPECT_EQ(entries[0].message, std::string("Failed to determine source type from file path: ") + path);
    EXPECT_EQ(entries[0].level, "error");
  }
}

}  // namespace
}  // namespace vantle
