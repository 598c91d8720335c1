// The whole transform: a fuzzed component file under a fuzzed path kind and options, without a host.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"
#include "src/logger.h"
#include "src/transform.h"

namespace {

using namespace vantle;

// Every way the path decides a call: each extension, a declaration file, no extension, another one.
constexpr std::array<const char*, 8> kPaths = {"src/A.tsx",      "src/A.jsx", "src/A.ts", "src/A.js",
                                               "src/types.d.ts", "src/.tsx",  "tsx",      "src/A.TSX"};

// A directory of our own for the stylesheets, made once per process under $TMPDIR and removed at its
// exit, so that the many processes of a long forked run leave nothing behind.
struct OutputDirectory {
  std::string path;

  OutputDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantle-fuzz-XXXXXX";
    if (!mkdtemp(path.data())) std::abort();
  }
  ~OutputDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string& output_directory() {
  static const OutputDirectory directory;
  return directory.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzInput input = fuzz::split_input(data, size);
  std::string_view code = input.text;

  TransformOptions options;
  // With the timestamp on every call would leave a new file: point those calls at a missing directory.
  options.append_timestamp_to_css_file = input.flag(3);
  options.css_out_dir = input.flag(3) ? output_directory() + "/missing" : output_directory();
  options.use_theme = input.flag(4);
  if (input.flag(5)) options.theme = Theme{{{{"sm", "640px"}, {"md", "48rem"}}}, "tw"};
  if (input.flag(6)) {
    // The first line of the text is the class-name list entry (an attribute name or /regex/).
    const std::size_t line_end = std::min(code.find('\n'), code.size());
    options.class_name_list = std::vector<std::string>{std::string(code.substr(0, line_end))};
    code.remove_prefix(line_end);
  }
  if (input.flag(7)) options.class_name_list = std::vector<std::string>{};

  run_transform(std::string(code), kPaths[input.flags & 7], std::move(options), std::nullopt, nullptr);
  take_log_entries();
  return 0;
}
