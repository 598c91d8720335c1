/*
 * Pins the hash that prefixes scoped CSS names, first by known values and then by its general form
 * over 200 source names.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "src/parse_css.h"

namespace vantle {
namespace {

TEST(CssModuleHash, KnownSourceNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"src/Button.tsx:0", "qBu-ea"},
      {"src/Button.tsx:5", "_3xkLiq"},  // a leading digit gets "_" in front
      {"src/Button.tsx:37", "-Ro7mG"},  // a leading "-" does not
      {"", "_8Z4fiW"},
  };
  for (const auto& [source_name, hash] : cases)
    EXPECT_EQ(hash_css_module_name(source_name), hash) << source_name;
}

// A hash is six characters, or seven when an underscore was put before a leading digit. Its last
// character takes one of just four values, whatever the source name.
TEST(CssModuleHash, FormOfTheHashText) {
  for (int i = 0; i < 200; ++i) {
    const std::string hash = hash_css_module_name("src/File.tsx:" + std::to_string(i));
    ASSERT_TRUE(hash.size() == 6 || (hash.size() == 7 && hash[0] == '_')) << hash;
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(hash[0]))) << hash;  // names never start with one
    EXPECT_NE(std::string("aqGW").find(hash.back()), std::string::npos) << hash;
  }
}

}  // namespace
}  // namespace vantle
