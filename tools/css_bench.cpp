// Compile throughput of the CSS engine on one file: parse, lower for the default browser targets (resolved
// every round, as the module's compile step does; --no-targets lowers only nesting and ranges) and print;
// --parse-only parses and frees the tree, nothing else.
//   css_bench FILE [--hash TEXT] [--rounds N] [--no-targets] [--parse-only]
// Prints {"ms": median round time, "bytes": file size} on its last line.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/css/lower_targets.h"
#include "lib/css/parser.h"
#include "lib/css/printer.h"
#include "lib/css/targets.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string file = argv[1];
  vantle::css::PrintOptions print_options;
  int rounds = 7;
  bool with_targets = true;
  bool parse_only = false;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--no-targets")
      with_targets = false;
    else if (arg == "--parse-only")
      parse_only = true;
    else if (i + 1 == argc)
      break;
    else if (arg == "--hash")
      print_options.scoped_hash = argv[++i];
    else if (arg == "--rounds")
      rounds = std::max(1, std::stoi(argv[++i]));
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string css = buffer.str();
  vantle::css::ParseOptions parse_options{file, print_options.scoped_hash.has_value()};
  print_options.source_size = css.size();
  std::size_t output_bytes = 0;
  auto round = [&] {
    auto parsed = vantle::css::parse_stylesheet(css, parse_options);
    if (!parsed.sheet || parse_only) return;
    if (with_targets) vantle::css::lower_for_targets(*parsed.sheet, vantle::css::default_browser_targets());
    output_bytes = vantle::css::print_stylesheet(*parsed.sheet, print_options).css.size();
  };
  round();
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    round();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::cout << "{\"ms\":" << times[times.size() / 2] << ",\"bytes\":" << css.size()
            << ",\"output_bytes\":" << output_bytes << "}\n";
  return 0;
}
