// Cost of the scope analysis and of a full traversal, next to the parse they follow, on one large file
// (by default TypeScript's compiler, node_modules/typescript/lib/typescript.js).
//
//   build/bench/scope/bench_scope [file] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/js/parser.h"
#include "lib/js/scope.h"
#include "lib/js/source_type.h"
#include "lib/js/visitor.h"
#include "lib/util/arena.h"

namespace {

using Clock = std::chrono::steady_clock;

// Gives an empty string both for a file that cannot be opened and for one with no content, which
// is why main tests only for emptiness. Binary mode keeps every byte, so the size used for MB/s is
// the size on disk.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// A walk that touches every node, as a pass with a few hooks does.
class NodeCounter : public vantle::js::Visitor<NodeCounter> {
 public:
  void visit_expression(vantle::js::Node*&) { ++expressions; }
  std::size_t expressions = 0;
};

// Takes its own copy, so sorting leaves the caller's rounds in order. The element at size / 2 is
// the middle one of an odd count (index 3 of 7) and the upper of the two middle ones of an even
// count (index 2 of 4).
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Whatever f creates locally is also destroyed inside the measured span.
template <class F>
double milliseconds(F&& f) {
  auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantle;
  std::string path = argc > 1 ? argv[1] : "node_modules/typescript/lib/typescript.js";
  int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  std::string source = read_file(path);
  if (source.empty()) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  js::SourceType type = js::source_type_from_path(path).value_or(js::SourceType{});
  std::vector<double> parse_ms, scope_ms, walk_ms;
  std::size_t references = 0, expressions = 0;
  for (int round = 0; round < rounds; ++round) {
    // A new arena each round makes every parse allocate from the start. It holds the tree, so it
    // has to outlive the analysis and the walk below.
    util::Arena arena;
    js::ParseResult result;
    parse_ms.push_back(milliseconds([&] { result = js::parse(source, type, arena); }));
    if (result.program == nullptr || !result.errors.empty()) {
      std::fprintf(stderr, "%s does not parse\n", path.c_str());
      return 1;
    }
    // The time covers building the analysis and tearing it down; only the count leaves the lambda.
    scope_ms.push_back(milliseconds([&] {
      js::ScopeAnalysis scope(*result.program);
      references = scope.references().size();
    }));
    NodeCounter counter;
    walk_ms.push_back(milliseconds([&] { counter.visit_node(result.program); }));
    expressions = counter.expressions;
  }
  double parse = median(parse_ms), scope = median(scope_ms), walk = median(walk_ms);
  // Millions of bytes, not mebibytes. All three rates divide this same source size, so 9 MB in 90
  // ms reads as 100 MB/s.
  double mb = source.size() / 1e6;
  std::printf("%s: %.1f MB, %zu references, %zu expression slots (median of %d rounds)\n", path.c_str(), mb,
              references, expressions, rounds);
  std::printf("parse           %8.1f ms  %7.1f MB/s\n", parse, mb / (parse / 1000));
  std::printf("scope analysis  %8.1f ms  %7.1f MB/s\n", scope, mb / (scope / 1000));
  std::printf("full walk       %8.1f ms  %7.1f MB/s\n", walk, mb / (walk / 1000));
  std::printf("scope + walk = %.2f x parse\n", (scope + walk) / parse);
  return 0;
}
