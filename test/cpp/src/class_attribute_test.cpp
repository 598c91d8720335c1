#include "src/class_attribute.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Entries = std::vector<std::string>;

TEST(ClassAttributeMatcher, PlainAndPatternEntries) {
  const Entries defaults = {"className", "class"};
  const struct {
    Entries entries;
    std::string_view name;
    bool matches;
  } cases[] = {
      {defaults, "className", true},
      {defaults, "class", true},
      {defaults, "classname", false},
      {defaults, "ClassName", false},
      {defaults, "class-name", false},
      {defaults, "data-class", false},
      {{}, "className", false},
      {{"tw"}, "tw", true},
      {{"tw"}, "className", false},
      {{"/Class$/"}, "buttonClass", true},
      {{"/Class$/"}, "className", false},
      {{"/Class$/"}, "buttonclass", false},
      {{"/class/"}, "subclass", true},
      {{"/^cl/"}, "xclass", false},
      {{"//"}, "id", true},
      {{"/(?i)CLASS/"}, "class", true},
      {{"/a{2,3}/"}, "baab", true},
      {{"/"}, "id", false},
      {{"/["}, "[", false},
      {{"/[/"}, "[", false},        // not a valid expression, and not compared as text either
      {{"/x/i"}, "x", false},       // text after the closing slash makes a plain entry
      {{"/(a)\\1/"}, "aa", false},  // back-references are rejected by the engine
      {{"/a(?=b)/"}, "ab", false},  // so is look-around
      {{"", "class"}, "class", true},
      {{"/[/", "className"}, "className", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassAttributeMatcher(c.entries).matches(c.name), c.matches)
        << (c.entries.empty() ? "(empty)" : c.entries.front()) << " vs " << c.name;
  }
}

TEST(ClassAttributeMatcher, PatternsBeyondTheEngineLimitsNeverMatch) {
  const std::string deep = std::string(251, '(') + "a" + std::string(251, ')');
  const std::string shallow = std::string(250, '(') + "a" + std::string(250, ')');
  EXPECT_FALSE(ClassAttributeMatcher({"/" + deep + "/"}).matches("a"));
  EXPECT_TRUE(ClassAttributeMatcher({"/" + shallow + "/"}).matches("a"));
  // A compiled form beyond the size limit, and one within it.
  EXPECT_FALSE(ClassAttributeMatcher({"/\\pL{1000}/"}).matches(std::string(1000, 'a')));
  EXPECT_TRUE(ClassAttributeMatcher({"/\\pL{300}/"}).matches(std::string(300, 'a')));
}

}  // namespace
}  // namespace vantle
