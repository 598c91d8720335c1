// The parser against test262-parser-tests (npm): every valid file parses, every invalid one fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/js/parser.h"

namespace vantle::js {
namespace {

namespace fs = std::filesystem;
const fs::path kSuite = "node_modules/test262-parser-tests";

// Files of fail/ and early/ that today's standard accepts: '\8' and '\9' escapes, U+2028/U+2029 in
// strings, class fields, the Annex B initialiser in `for (var x = 1 in y)`, and (early/) duplicate
// function declarations in sloppy-mode blocks (Annex B).
const std::set<std::string> kValidToday = {
    "0d5e450f1da8a92a.js", "647e21f8f157c338.js", "748656edbfb2d0bb.js", "79f882da06f88c9f.js",
    "8af69d8f15295ed2.js", "92b6af54adef3624.js", "98204d734f8c72b3.js", "e3fbcf63d7e43ead.js",
    "ef81b93cf9bdb4ec.js", "12a74c60f52a60de.js", "1aff49273f3e3a98.js", "be7329119eaa3d47.js",
    "ec31fa5e521c5df4.js",
};

std::vector<fs::path> files_in(const std::string& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kSuite / folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

bool parses(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string source = buffer.str();
  SourceType type{false, false, false, file.filename().string().find(".module.") != std::string::npos};
  util::Arena arena;
  return parse(source, type, arena).errors.empty();
}

class Test262 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kSuite)) GTEST_SKIP() << "test262-parser-tests is not installed";
  }
};

TEST_F(Test262, AcceptsValidPrograms) {
  for (const char* folder : {"pass", "pass-explicit"})
    for (const fs::path& file : files_in(folder)) EXPECT_TRUE(parses(file)) << file;
}

TEST_F(Test262, RejectsSyntaxAndEarlyErrors) {
  for (const char* folder : {"fail", "early"}) {
    for (const fs::path& file : files_in(folder)) {
      if (kValidToday.count(file.filename().string())) continue;
      EXPECT_FALSE(parses(file)) << file;
    }
  }
}

}  // namespace
}  // namespace vantle::js
