// Parses JavaScript/TypeScript files and reports syntax errors.
// Usage: js_parse [--script|--module] [--ts] [--jsx] [--dts] FILE...   (flags default from each file name)
// Prints "ok PATH" or "error PATH:OFFSET: MESSAGE" per file; exits 1 when any file failed.
// With --repeat N, parses each file N times and prints "bench PATH BYTES SECONDS ARENA_BYTES PEAK_RSS_BYTES"
// (best run) instead.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "lib/js/parser.h"

namespace {

bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The process's peak resident size (VmHWM), which unlike getrusage() does not count the parent that
// forked it.
long peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) * 1024L;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int forced_module = -1;
  bool force_ts = false, force_jsx = false, force_dts = false;
  int status = 0;
  int repeat = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::atoi(argv[++i]);
    } else if (arg == "--script") {
      forced_module = 0;
    } else if (arg == "--module") {
      forced_module = 1;
    } else if (arg == "--ts") {
      force_ts = true;
    } else if (arg == "--jsx") {
      force_jsx = true;
    } else if (arg == "--dts") {
      force_dts = force_ts = true;
    } else {
      std::ifstream in(arg, std::ios::binary);
      if (!in) {
        std::cout << "error " << arg << ":0: cannot read file\n";
        status = 1;
        continue;
      }
      std::stringstream buffer;
      buffer << in.rdbuf();
      std::string source = buffer.str();
      vantle::js::SourceType type{};
      type.typescript = force_ts || ends_with(arg, ".ts") || ends_with(arg, ".tsx") ||
                        ends_with(arg, ".mts") || ends_with(arg, ".cts");
      type.declaration_file = force_dts || ends_with(arg, ".d.ts") || ends_with(arg, ".d.mts");
      type.jsx = force_jsx || ends_with(arg, ".jsx") || ends_with(arg, ".tsx");
      type.module = forced_module != 0;
      if (repeat > 0) {
        double best = 1e30;
        std::size_t arena_bytes = 0;
        for (int r = 0; r < repeat; ++r) {
          auto started = std::chrono::steady_clock::now();
          vantle::util::Arena arena;
          vantle::js::ParseResult result = vantle::js::parse(source, type, arena);
          double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
          if (seconds < best) best = seconds;
          arena_bytes = arena.bytes_reserved();
          if (!result.errors.empty()) status = 1;
        }
        std::cout << "bench " << arg << " " << source.size() << " " << best << " " << arena_bytes << " "
                  << peak_resident_bytes() << "\n";
        continue;
      }
      vantle::util::Arena arena;
      vantle::js::ParseResult result = vantle::js::parse(source, type, arena);
      if (result.errors.empty()) {
        std::cout << "ok " << arg << "\n";
      } else {
        status = 1;
        std::cout << "error " << arg << ":" << result.errors[0].offset << ": " << result.errors[0].message
                  << "\n";
      }
    }
  }
  return status;
}
