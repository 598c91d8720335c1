// Prints how our scope analysis resolves every identifier reference of each file named on standard
// input (one path a line): "# path", then one "reference declaration name" line per reference (byte
// offsets; -1 for a reference that resolves to nothing), or "! path" when the file does not parse.
// tools/scope-conformance.js compares this with @typescript-eslint/scope-manager.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "lib/js/parser.h"
#include "lib/js/scope.h"
#include "lib/js/source_type.h"
#include "lib/util/arena.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// A reference is an IdentifierReference, a JSXIdentifier or (a type predicate's parameter) an IdentifierName.
std::string_view reference_name(const vantle::js::Node& node) {
  using vantle::js::NodeKind;
  switch (node.kind) {
    case NodeKind::IdentifierReference:
      return node.as<vantle::js::IdentifierReference>()->name;
    case NodeKind::JSXIdentifier:
      return node.as<vantle::js::JSXIdentifier>()->name;
    default:
      return node.as<vantle::js::IdentifierName>()->name;
  }
}

}  // namespace

int main() {
  using namespace vantle;
  std::ios::sync_with_stdio(false);
  std::string path;
  while (std::getline(std::cin, path)) {
    if (path.empty()) continue;
    std::string source = read_file(path);
    js::SourceType type = js::source_type_from_path(path).value_or(js::SourceType{});
    util::Arena arena;
    js::ParseResult result = js::parse(source, type, arena);
    if (!result.errors.empty() || result.program == nullptr) {
      std::cout << "! " << path << '\n';
      continue;
    }
    js::ScopeAnalysis scope(*result.program);
    std::cout << "# " << path << '\n';
    for (const js::Reference& ref : scope.references()) {
      long declaration =
          ref.symbol == js::kNoSymbol ? -1 : static_cast<long>(scope.symbol(ref.symbol).declaration);
      std::cout << ref.node->start << ' ' << declaration << ' ' << reference_name(*ref.node) << '\n';
    }
  }
  return 0;
}
