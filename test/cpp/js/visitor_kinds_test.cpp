// The traversal reaches every node kind the parser produces, each node once, in source order: checked
// over the conformance corpus (test262-parser-tests, pass/) and fixtures holding the TypeScript and JSX
// forms that corpus lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "lib/js/visitor.h"
#include "test/cpp/js/scope_test_support.h"

namespace vantle::js {
namespace {

// Every entry of the node-kind list expands to +1, so the sum 0 +1 +1 ... equals the number of
// entries and grows with the list. It sizes the seen array and bounds the final loop, which both
// index by the enum value, so the kinds have to be numbered 0 to kKindCount - 1 without gaps.
constexpr std::size_t kKindCount = 0
#define VANTLE_JS_COUNT(kind, type) +1
    VANTLE_JS_NODE_KINDS(VANTLE_JS_COUNT)
#undef VANTLE_JS_COUNT
    ;

class KindCounter : public Visitor<KindCounter> {
 public:
// The node is noted before its children are walked, so a parent comes before its first child and
// the start offsets can be compared in visiting order. Without the walk call the traversal would
// end at this node.
#define VANTLE_JS_COUNTING_VISIT(T, name) \
  void visit_##name(T& node) {            \
    note(node);                           \
    walk_##name(node);                    \
  }
  VANTLE_JS_VISIT_TYPES(VANTLE_JS_COUNTING_VISIT)
#undef VANTLE_JS_COUNTING_VISIT

  void start_file(const std::string& name) {
    file_ = name;
    // Each file is parsed into its own arena, and a later arena may reuse the addresses of an
    // earlier one. Old pointers left here could then be reported as second visits.
    visited_.clear();
    last_start_ = 0;
  }

  // Not reset by start_file: coverage adds up over all the files walked.
  std::array<bool, kKindCount> seen{};
  std::vector<std::string> problems;

 private:
  void note(const Node& node) {
    seen[static_cast<std::size_t>(node.kind)] = true;
    if (!visited_.insert(&node).second)
      problems.push_back(file_ + ": visited twice: " + std::string(node_kind_name(node.kind)));
    // Equal starts are allowed because a parent often begins where its first child does: in "a +
    // b" the whole expression and "a" both start at 0.
    if (node.start < last_start_)
      problems.push_back(file_ + ": out of source order: " + std::string(node_kind_name(node.kind)) + " at " +
                         std::to_string(node.start));
    // Updated after a report too, so starts 5, 9, 3, 4 give one problem, for 3, and not another
    // for 4.
    last_start_ = node.start;
  }

  std::string file_;
  std::unordered_set<const Node*> visited_;
  SourceOffset last_start_ = 0;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void walk_file(KindCounter& counter, const std::filesystem::path& path, SourceType type) {
  std::string source = read_file(path);
  util::Arena arena;
  ParseResult result = parse(source, type, arena);
  if (!result.errors.empty() || result.program == nullptr) return;  // the parser's suite judges these
  counter.start_file(path.filename().string());
  counter.visit_node(result.program);
}

TEST(TraversalCoverage, ReachesEveryKindOnceInSourceOrder) {
  KindCounter counter;
  std::filesystem::path corpus = "node_modules/test262-parser-tests/pass";
  ASSERT_TRUE(std::filesystem::exists(corpus));
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) files.push_back(entry.path());
  // Directory iteration has no specified order; sorting keeps the problem list, of which at most
  // 20 entries are printed, the same from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    bool module = path.filename().string().find(".module.") != std::string::npos;
    SourceType type;
    type.module = module;
    walk_file(counter, path, type);
  }
  std::filesystem::path fixtures = "test/cpp/js/fixtures";
  for (const char* name : {"every_kind.tsx", "every_kind.ts", "every_kind.d.ts"})
    walk_file(counter, fixtures / name, source_type_from_path(name).value());

  std::vector<std::string> missing;
  for (std::size_t i = 0; i < kKindCount; ++i)
    if (!counter.seen[i]) missing.push_back(std::string(node_kind_name(static_cast<NodeKind>(i))));
  EXPECT_TRUE(missing.empty()) << "kinds never reached: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(counter.problems.empty()) << ::testing::PrintToString(std::vector<std::string>(
      counter.problems.begin(),
      counter.problems.begin() + std::min<std::size_t>(counter.problems.size(), 20)));
}

}  // namespace
}  // namespace vantle::js
