// Whatever parses prints, with a source map, to code that parses again and prints to the same text.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "lib/js/parser.h"
#include "lib/js/printer.h"

namespace {

using namespace vantle;

// The default value stands for input that was refused; an empty program that parses has parsed set
// and may have empty code.
struct Printed {
  bool parsed = false;
  std::string code;
};

Printed parse_and_print(std::string_view source, const js::SourceType& type, bool source_map) {
  util::Arena arena;
  const js::ParseResult result = js::parse(source, type, arena);
  // Any error rejects the input, even if a program was built.
  if (!result.errors.empty()) return {};
  js::PrintOptions options;
  options.source_map = source_map;
  options.source_name = "input";
  // The code is an owned string, so it outlives the arena that is freed on return.
  return {true, js::print_program(*result.program, source, options).code};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzInput input = fuzz::split_input(data, size);
  js::SourceType type;
  type.typescript = input.flag(0);
  type.jsx = input.flag(1);
  // The declaration flag counts only together with TypeScript.
  type.declaration_file = type.typescript && input.flag(2);
  type.module = !input.flag(3);

  const Printed first = parse_and_print(input.text, type, input.flag(4));
  if (!first.parsed) return 0;
  // Same source type, but never a source map: asking for a map in the first round must not change
  // the code.
  const Printed second = parse_and_print(first.code, type, false);
  if (!second.parsed) fuzz::property_failed("printed code does not parse", input.text, first.code);
  if (second.code != first.code) fuzz::property_failed("printing is not stable", first.code, second.code);
  return 0;
}
