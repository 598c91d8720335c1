// The messages and offsets of regular expression pattern errors.
#include "lib/js/regexp_syntax.h"

#include <gtest/gtest.h>

namespace vantle::js {
namespace {

TEST(RegExpSyntax, ErrorsNameTheFaultAndWhereItIs) {
  // {pattern, flags ('u' or 'v'; "" for neither), message, offset of the fault in the pattern}
  const struct {
    std::string_view pattern;
    std::string_view flags;
    std::string_view message;
    std::uint32_t offset;
  } cases[] = {
      {"a\\p{Nope}", "u", "Invalid property name", 4},
      {"\\p{gc=Latin}", "u", "Invalid property name", 3},
      {"\\p{RGI_Emoji}", "u", "Invalid property name", 3},
      {"x\\P{RGI_Emoji}", "v", "Invalid property name", 4},
      {"a[^b\\p{RGI_Emoji}]", "v", "Negated character class may contain strings", 1},
      {"[[^\\q{ab}]]", "v", "Negated character class may contain strings", 1},
      {"(?<a>x)|(?<b>y)(?<a>z)(?<b>w)", "", "Duplicate capture group name", 25},
      {"(?<a>x)(?<\\u0061>y)", "", "Duplicate capture group name", 10},
      {"(?<a>x)\\k<ab>", "", "Invalid named reference", 10},
      {"\\k<a>", "u", "Invalid named reference", 3},
  };
  for (const auto& c : cases) {
    std::uint32_t offset = 0;
    bool unicode = c.flags == "u", sets = c.flags == "v";
    EXPECT_EQ(check_regexp_pattern(c.pattern, unicode, sets, offset), c.message) << c.pattern;
    EXPECT_EQ(offset, c.offset) << c.pattern;
  }
}

}  // namespace
}  // namespace vantle::js
