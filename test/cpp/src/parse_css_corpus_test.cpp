// Real style sheets from the npm dev dependencies, compiled end to end.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/logger.h"
#include "src/parse_css.h"

namespace vantle {
namespace {

const std::vector<std::string> kSheets = {
    "node_modules/normalize.css/normalize.css",
    "node_modules/animate.css/animate.css",
    "node_modules/bootstrap/dist/css/bootstrap.css",
    "node_modules/bulma/css/bulma.css",
};

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

CompiledCss expect_compiled(std::variant<CompiledCss, std::string> outcome, const std::string& what) {
  if (auto* error = std::get_if<std::string>(&outcome)) {
    ADD_FAILURE() << what << ": " << *error;
    return {};
  }
  return std::get<CompiledCss>(std::move(outcome));
}

// The pre-pass drops every comment, licence comments included.
std::string without_licence_comments(std::string css) {
  while (css.starts_with("/*")) css.erase(0, css.find("*/\n") + 3);
  return css;
}

// With no theme extension in the text, the pre-pass only normalises tokens: the compiled result is the
// same with and without it.
TEST(CompileCssCorpus, RealSheetsCompileTheSameThroughThePrePass) {
  int found = 0;
  take_log_entries();
  for (const std::string& path : kSheets) {
    const auto css = read_file(path);
    if (!css) continue;
    ++found;
    for (const bool scoped : {false, true}) {
      const std::string what = path + (scoped ? " (scoped)" : "");
      const CompiledCss plain =
          expect_compiled(compile_css(*css, "src/Sheet.tsx:0", scoped, false, nullptr), what);
      const CompiledCss themed =
          expect_compiled(compile_css(*css, "src/Sheet.tsx:0", scoped, true, nullptr), what);
      EXPECT_EQ(themed.css, without_licence_comments(plain.css)) << what;
      EXPECT_EQ(themed.class_names, plain.class_names) << what;
      EXPECT_EQ(plain.class_names.has_value(), scoped) << what;
    }
  }
  EXPECT_TRUE(take_log_entries().empty());
  if (found == 0) GTEST_SKIP() << "no corpus style sheets installed under node_modules";
}

}  // namespace
}  // namespace vantle
