// Parses JavaScript/TypeScript files and prints them again: a test tool for the printer's conformance runs
// and benchmark, not part of the module.
//
//   js_print FILE                          prints FILE to standard output
//   js_print [--script] [--map] [--check] --out DIR --list LIST
//        prints every file named in LIST (one path a line) to DIR/<n>.out (and DIR/<n>.map with --map),
//        n counting from 0, and writes one status line per file: "ok", "parse-error <message>", or with
//        --check "reparse-error <message>" / "not-idempotent" when the output does not parse again or
//        printing it again gives another text
//   js_print --bench [--rounds N] [--only parse|print|code] FILE...  median times of parsing, of printing
//        with a source map and of printing the code alone, as one JSON line
//        {"bytes","files","parse_ms","print_ms","code_only_ms","ms"}; --only runs one of the three (the
//        others report 0), for instruction counts of one phase
// The source type comes from each file's extension (.js files as JavaScript); --script reads files as
// scripts rather than modules.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/js/parser.h"
#include "lib/js/printer.h"

namespace {

using namespace vantle;

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ends_with(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

js::SourceType source_type_for(const std::string& path, bool script) {
  js::SourceType type{};
  type.typescript = ends_with(path, ".ts") || ends_with(path, ".tsx") || ends_with(path, ".mts");
  type.declaration_file = ends_with(path, ".d.ts");
  type.jsx = ends_with(path, ".jsx") || ends_with(path, ".tsx");
  type.module = !script;
  return type;
}

struct Printed {
  std::string error;  // empty on success
  js::PrintResult result;
};

Printed parse_and_print(const std::string& source, const js::SourceType& type, const std::string& name,
                        bool map) {
  util::Arena arena;
  js::ParseResult parsed = js::parse(source, type, arena);
  if (!parsed.errors.empty()) return {parsed.errors.front().message, {}};
  js::PrintOptions options;
  options.source_map = map;
  options.source_name = name;
  js::PrintResult printed = js::print_program(*parsed.program, source, options);
  if (printed.too_deep) return {"nesting too deep to print", {}};
  return {"", std::move(printed)};
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::string one_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

int run_list(const std::string& list, const std::string& out_dir, bool script, bool map, bool check) {
  std::ifstream in(list);
  std::string path;
  for (size_t index = 0; std::getline(in, path); ++index) {
    if (path.empty()) continue;
    std::optional<std::string> source = read_file(path);
    if (!source) {
      std::cout << "parse-error cannot read the file\n";
      continue;
    }
    js::SourceType type = source_type_for(path, script);
    Printed first = parse_and_print(*source, type, path, map);
    if (!first.error.empty()) {
      std::cout << "parse-error " << one_line(first.error) << "\n";
      continue;
    }
    std::string base = out_dir + "/" + std::to_string(index);
    write_file(base + ".out", first.result.code);
    if (map) write_file(base + ".map", *first.result.source_map);
    if (check) {
      Printed second = parse_and_print(first.result.code, type, path, false);
      if (!second.error.empty()) {
        std::cout << "reparse-error " << one_line(second.error) << "\n";
        continue;
      }
      if (second.result.code != first.result.code) {
        std::cout << "not-idempotent\n";
        continue;
      }
    }
    std::cout << "ok\n";
  }
  return 0;
}

template <class F>
double median_ms(int rounds, F&& round) {
  std::vector<double> times;
  round();
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    round();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int run_bench(const std::vector<std::string>& paths, int rounds, const std::string& only) {
  auto runs = [&](std::string_view phase) { return only.empty() || only == phase; };
  struct Input {
    std::string path;
    std::string source;
    js::SourceType type;
  };
  std::vector<Input> inputs;
  size_t bytes = 0;
  for (const std::string& path : paths) {
    std::optional<std::string> source = read_file(path);
    if (!source) continue;
    bytes += source->size();
    inputs.push_back({path, std::move(*source), source_type_for(path, false)});
  }
  // Parsing alone, then printing alone from trees parsed once.
  double parse_ms = !runs("parse") ? 0 : median_ms(rounds, [&] {
    for (const Input& input : inputs) {
      util::Arena arena;
      js::parse(input.source, input.type, arena);
    }
  });
  std::vector<std::unique_ptr<util::Arena>> arenas;
  std::vector<const js::Program*> programs;
  for (const Input& input : inputs) {
    if (only == "parse") break;
    arenas.push_back(std::make_unique<util::Arena>());
    programs.push_back(js::parse(input.source, input.type, *arenas.back()).program);
  }
  size_t sink = 0;
  auto print_all = [&](bool map) {
    return median_ms(rounds, [&] {
      for (size_t i = 0; i < inputs.size(); ++i) {
        js::PrintOptions options;
        options.source_map = map;
        options.source_name = inputs[i].path;
        js::PrintResult printed = js::print_program(*programs[i], inputs[i].source, options);
        sink += printed.code.size() + (map ? printed.source_map->size() : 0);
      }
    });
  };
  double print_ms = runs("print") ? print_all(true) : 0;
  double code_only_ms = runs("code") ? print_all(false) : 0;
  std::printf(
      "{\"bytes\":%zu,\"files\":%zu,\"parse_ms\":%.3f,\"print_ms\":%.3f,\"code_only_ms\":%.3f,\"ms\":%.3f,"
      "\"sink\":%zu}\n",
      bytes, inputs.size(), parse_ms, print_ms, code_only_ms, print_ms, sink);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  std::string out_dir, list, only;
  bool script = false, map = false, check = false, bench = false;
  int rounds = 7;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--script") {
      script = true;
    } else if (arg == "--map") {
      map = true;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--bench") {
      bench = true;
    } else if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (arg == "--out" && i + 1 < argc) {
      out_dir = argv[++i];
    } else if (arg == "--list" && i + 1 < argc) {
      list = argv[++i];
    } else {
      files.push_back(arg);
    }
  }
  if (!list.empty() && !out_dir.empty()) return run_list(list, out_dir, script, map, check);
  if (bench) return run_bench(files, rounds, only);
  if (files.size() != 1) {
    std::cerr
        << "usage: js_print FILE | --out DIR --list LIST [--script] [--map] [--check] | --bench FILE...\n";
    return 2;
  }
  std::optional<std::string> source = read_file(files[0]);
  if (!source) {
    std::cerr << files[0] << ": cannot read the file\n";
    return 1;
  }
  Printed printed = parse_and_print(*source, source_type_for(files[0], script), files[0], map);
  if (!printed.error.empty()) {
    std::cerr << files[0] << ": " << printed.error << "\n";
    return 1;
  }
  std::cout << printed.result.code;
  if (map) std::cerr << *printed.result.source_map << "\n";
  return 0;
}
