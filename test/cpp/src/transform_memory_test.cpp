#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

#include "src/logger.h"
#include "src/transform.h"

namespace vantle {
namespace {

// One call of every outcome: a result, a result with a theme error and a failed write, a failed compile
// (null, logged), a path without an extension (null, logged), a file without styles (null).
void transform_each_kind(const std::string& out_dir) {
  struct Call {
    const char* code;
    const char* path;
    bool missing_dir;
  };
  static constexpr std::array<Call, 5> kCalls = {{
      {"import { Style } from '@vantlejs/client';\n"
       "export function A() { return <b className={`a ${x}`}><Style>{'.a { &:hover { color: red } "
       "}'}</Style></b>; }",
       "src/A.tsx", false},
      {"function B() { return null; }\nB.vantle = `@screen nope { .b { padding: $space.md } }`;", "src/B.jsx",
       true},
      {"function C() { return null; }\nC.vantle = '.c {';", "src/C.js", false},
      {"", "src/.tsx", false},
      {"export const d = 1;", "src/D.ts", false},
  }};
  for (const Call& call : kCalls) {
    TransformOptions options{.css_out_dir = call.missing_dir ? out_dir + "/missing" : out_dir};
    options.use_theme = true;
    run_transform(call.code, call.path, std::move(options), std::nullopt, nullptr);
  }
  take_log_entries();
}

std::size_t heap_in_use() {
  return mallinfo2().uordblks;
}

// Memory taken by the calls returns to the allocator: after a warm-up (tables built once on first use),
// many more calls leave the heap where it was.
TEST(TransformMemory, RepeatedCallsKeepTheHeapAtItsLevel) {
  std::string out_dir = "/tmp/vantle-memory-XXXXXX";
  ASSERT_NE(mkdtemp(out_dir.data()), nullptr);
  for (int i = 0; i < 20; ++i) transform_each_kind(out_dir);
  const std::size_t level = heap_in_use();
  for (int i = 0; i < 200; ++i) transform_each_kind(out_dir);
  // A leak of even one small block per call would show as 16 KB or more here.
  EXPECT_LE(heap_in_use(), level + 8 * 1024) << "heap grew from " << level;
  std::system(("rm -rf " + out_dir).c_str());
}

}  // namespace
}  // namespace vantle
