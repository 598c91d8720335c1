#include "lib/js/source_type.h"

#include <gtest/gtest.h>

namespace vantle::js {
namespace {

TEST(SourceTypeFromPath, ReadsLanguageJsxAndDeclarationFromTheFileName) {
  const struct {
    const char* path;
    Language language;
    bool jsx;
    bool declaration;
  } cases[] = {
      {"a.js", Language::JavaScript, false, false},
      {"src/App.jsx", Language::JavaScript, true, false},
      {"src\\win\\App.tsx", Language::TypeScript, true, false},
      {"lib/util.ts", Language::TypeScript, false, false},
      {"types.d.ts", Language::TypeScript, false, true},
      {"d.ts", Language::TypeScript, false, true},
      {"styles.d.css.ts", Language::TypeScript, false, true},
      {"a.d.b.c.ts", Language::TypeScript, false, false},
      {"pad.ts", Language::TypeScript, false, false},
      {"types.d.tsx", Language::TypeScript, true, false},
      {"dir.d/file.ts", Language::TypeScript, false, false},
      {".hidden/a.b.js", Language::JavaScript, false, false},
  };
  for (const auto& c : cases) {
    const auto type = source_type_from_path(c.path);
    ASSERT_TRUE(type.has_value()) << c.path;
    EXPECT_EQ(type->language, c.language) << c.path;
    EXPECT_EQ(type->jsx, c.jsx) << c.path;
    EXPECT_EQ(type->is_declaration_file, c.declaration) << c.path;
    EXPECT_TRUE(type->is_module) << c.path;
  }
}

TEST(SourceTypeFromPath, NoneWithoutASupportedExtension) {
  for (const char* path : {"tsx", "src/.tsx", ".js", "a.ts/", "a\\", "a.mjs", "a.TSX", "dir.ts/file", ""}) {
    EXPECT_FALSE(source_type_from_path(path).has_value()) << path;
  }
}

}  // namespace
}  // namespace vantle::js
