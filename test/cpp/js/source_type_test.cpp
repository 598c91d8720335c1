/*
 * Checks, over two tables of paths, which flags source_type_from_path reads from a file name and
 * which paths yield no type.
 */
#include "lib/js/source_type.h"

#include <gtest/gtest.h>

namespace vantle::js {
namespace {

TEST(SourceTypeFromPath, ReadsLanguageJsxAndDeclarationFromTheFileName) {
  const struct {
    const char* path;
    bool typescript;
    bool jsx;
    // Set for "d.ts" itself, ".d.ts" endings and one extra part in between: "styles.d.css.ts"
    // counts, "a.d.b.c.ts" has two parts and does not.
    bool declaration;
  } cases[] = {
      {"a.js", false, false, false},
      {"src/App.jsx", false, true, false},
      {"src\\win\\App.tsx", true, true, false},
      {"lib/util.ts", true, false, false},
      {"types.d.ts", true, false, true},
      {"d.ts", true, false, true},
      {"styles.d.css.ts", true, false, true},
      {"a.d.b.c.ts", true, false, false},
      {"pad.ts", true, false, false},
      {"types.d.tsx", true, true, false},
      {"dir.d/file.ts", true, false, false},
      {".hidden/a.b.js", false, false, false},
  };
  for (const auto& c : cases) {
    const auto type = source_type_from_path(c.path);
    // Stops here on an empty optional, because the checks below dereference it.
    ASSERT_TRUE(type.has_value()) << c.path;
    EXPECT_EQ(type->typescript, c.typescript) << c.path;
    EXPECT_EQ(type->jsx, c.jsx) << c.path;
    EXPECT_EQ(type->declaration_file, c.declaration) << c.path;
    EXPECT_TRUE(type->module) << c.path;
  }
}

TEST(SourceTypeFromPath, NoneWithoutASupportedExtension) {
  // Matching is case-sensitive and needs a name before the extension, after the last separator.
  for (const char* path : {"tsx", "src/.tsx", ".js", "a.ts/", "a\\", "a.mjs", "a.TSX", "dir.ts/file", ""}) {
    EXPECT_FALSE(source_type_from_path(path).has_value()) << path;
  }
}

}  // namespace
}  // namespace vantle::js
