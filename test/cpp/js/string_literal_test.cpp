#include "lib/js/string_literal.h"

#include <gtest/gtest.h>

namespace vantle::js {
namespace {

TEST(StringLiteral, EscapesWhatADoubleQuotedLiteralNeeds) {
  struct Case {
    std::string value;
    const char* printed;
  };
  const Case cases[] = {
      {"plain 'single' quotes", "\"plain 'single' quotes\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"lf\ncr\rtab\tbs\bff\fvt\v", "\"lf\\ncr\\rtab\\tbs\\bff\\fvt\\v\""},
      {std::string("nul\0x", 5), "\"nul\\0x\""},
      {std::string("nul\0"
                   "1",
                   5),
       "\"nul\\x001\""},
      {"\x01\x1f", "\"\\x01\\x1F\""},
      {"ls\xE2\x80\xA8ps\xE2\x80\xA9", "\"ls\\u2028ps\\u2029\""},
      {"lone \xED\xA0\x80 high, \xED\xBF\xBF low", "\"lone \\uD800 high, \\uDFFF low\""},
      {"é😀\xE2\x80\xA6 kept", "\"é😀\xE2\x80\xA6 kept\""},
      {"${not a template}", "\"${not a template}\""},
  };
  for (const Case& c : cases) {
    std::string out;
    append_string_literal(out, c.value);
    EXPECT_EQ(out, c.printed);
  }
}

}  // namespace
}  // namespace vantle::js
