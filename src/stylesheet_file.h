#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/io_error.h"

namespace vantle {

// Milliseconds since the Unix epoch; negative before it.
using WallClock = std::function<std::chrono::milliseconds()>;
std::chrono::milliseconds system_wall_clock();

// The stylesheet's file name: the hex hash of the path, an optional "-<milliseconds>" suffix, ".css".
// Logs a warning when the clock reads before the epoch.
std::string css_file_name(std::string_view file_path, bool append_timestamp,
                          const WallClock& clock = system_wall_clock);

// The compiled texts as the stylesheet holds them: joined with "\n", no final newline.
std::string join_compiled_css(const std::vector<std::string>& compiled_css);

// The write loop on an open descriptor: retries interrupted writes, treats a zero-byte write as an error.
using WriteCall = ssize_t (*)(int fd, const void* data, size_t size);
std::optional<IoError> write_all(int fd, std::string_view data, WriteCall write_call);

// Creates or rewrites css_out_dir/file_name to hold `css` (the joined texts) and nothing else, or what
// was written of it when a write fails; every failure is logged. `write_call` is the system's write
// outside of tests.
void write_css_file(std::string_view css_out_dir, std::string_view file_name, std::string_view css,
                    WriteCall write_call = ::write);

}  // namespace vantle
