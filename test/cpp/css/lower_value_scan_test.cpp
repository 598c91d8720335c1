/*
 * Tests the small scanners that find identifiers, function calls and commas in raw value text
 * without parsing it fully. What they share is knowing what to skip: strings, url() contents,
 * comments and nested brackets.
 */
#include "lib/css/lower_value_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantle::css {
namespace {

// The bar makes piece boundaries visible. An empty first piece leaves no trace, so a list with one
// empty piece and an empty list both give "".
std::string joined(const std::vector<std::string_view>& pieces) {
  std::string out;
  for (std::string_view piece : pieces) {
    if (!out.empty()) out.push_back('|');
    out.append(piece);
  }
  return out;
}

TEST(ValueScan, TopLevelIdentifiers) {
  struct Case {
    std::string_view value, expected;
  };
  const Case cases[] = {
      {"800ms filter ease", "filter|ease"},             // units are not names
      {"-.5em -webkit-filter 1e3s", "-webkit-filter"},  // nor signed or exponent numbers
      {"underline #fff dotted", "underline|dotted"},    // nor hashes
      {"rgb(1 2 3) solid", "solid"},                    // function contents are nested
      {"\"text\" text /* text */", "text"},             // strings and comments are opaque
      {"--x var(--y) a\\ b", "--x|a\\ b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(joined(top_level_identifiers(c.value)), c.expected) << c.value;
}

TEST(ValueScan, FindFunctions) {
  std::string_view value = "linear-gradient(LAB(1 2 3), oklch(1 0 0)) url(lab(x)) \"lab(1)\" lab(4 5 6";
  // Names match in any letter case, and calls nested in another function are found too, in order
  // of position.
  std::vector<FunctionSpan> spans = find_functions(value, {"lab", "oklch"});
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].args(value), "1 2 3");
  EXPECT_EQ(spans[1].args(value), "1 0 0");
  EXPECT_EQ(value.substr(spans[2].start), "lab(4 5 6");  // unclosed: runs to the end
  EXPECT_TRUE(has_substitution("rgba(var(--a), 1)"));
  EXPECT_FALSE(has_substitution("\"var(--a)\" url(var(--b))"));
}

TEST(ValueScan, SplitTopLevelCommas) {
  // Pieces come back trimmed, and commas inside brackets or quotes do not split.
  EXPECT_EQ(joined(split_top_level_commas(" a 1s , rgb(1, 2, 3) b,\"x,y\" ")), "a 1s|rgb(1, 2, 3) b|\"x,y\"");
  EXPECT_EQ(joined(split_top_level_commas("")), "");
}

}  // namespace
}  // namespace vantle::css
