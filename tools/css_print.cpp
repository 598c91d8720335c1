// Parses and prints CSS files with the engine, for the differential conformance runner.
//   css_print [--hash TEXT] [--minify] [--targets] FILE...
// Writes one JSON object per file and line: {"file","css"} or {"file","error"}, with "names" (the map
// of local to generated names) when --hash is given, and "warnings" when the parse had any.
// --targets prints for the module's browser targets.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/css/lower_targets.h"
#include "lib/css/parser.h"
#include "lib/css/printer.h"
#include "tools/json_text.h"

int main(int argc, char** argv) {
  vantle::css::PrintOptions print_options;
  std::vector<std::string> files;
  bool targets = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--hash" && i + 1 < argc)
      print_options.scoped_hash = argv[++i];
    else if (arg == "--minify")
      print_options.minify = true;
    else if (arg == "--targets")
      targets = true;
    else
      files.push_back(arg);
  }
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string css = buffer.str();
    vantle::css::ParseOptions parse_options{file, print_options.scoped_hash.has_value()};
    auto parsed = vantle::css::parse_stylesheet(css, parse_options);
    std::string line = "{\"file\":" + vantle::tools::json_string(file);
    if (parsed.error) {
      line += ",\"error\":" + vantle::tools::json_string(parsed.error->display(file));
    } else {
      if (targets) vantle::css::lower_for_targets(*parsed.sheet, vantle::css::default_browser_targets());
      auto printed = vantle::css::print_stylesheet(*parsed.sheet, print_options);
      if (printed.error) {
        line += ",\"error\":" + vantle::tools::json_string(printed.error->display(file));
      } else {
        line += ",\"css\":" + vantle::tools::json_string(printed.css);
        if (!parsed.warnings.empty()) {
          line += ",\"warnings\":[";
          for (std::size_t w = 0; w < parsed.warnings.size(); ++w) {
            if (w) line += ',';
            line += vantle::tools::json_string(parsed.warnings[w].display(file));
          }
          line += ']';
        }
        if (print_options.scoped_hash) {
          line += ",\"names\":{";
          bool first = true;
          for (const auto& [local, generated] : printed.names) {
            if (!first) line += ',';
            first = false;
            line += vantle::tools::json_string(local) + ":" + vantle::tools::json_string(generated);
          }
          line += '}';
        }
      }
    }
    std::cout << line << "}\n";
  }
  return 0;
}
