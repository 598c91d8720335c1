/*
 * Pins down two text conversions: doubles to CSS number text without an exponent, and camel-case
 * property names to hyphenated ones. Each is checked against a table, and numbers are also read
 * back.
 */
#include "src/css_value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vantle {
namespace {

TEST(CssNumberText, ShortestPositionalFormThatReadsBack) {
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {0, "0"},
      {12, "12"},
      {1.5, "1.5"},
      {16, "16"},
      {0.1, "0.1"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {123.456, "123.456"},
      {0.000123, "0.000123"},
      {9007199254740993.0, "9007199254740992"},
      {1.7976931348623157e308, "17976931348623157" + std::string(292, '0')},
      {5e-324, "0." + std::string(323, '0') + "5"},
      {HUGE_VAL, "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(css_number_text(c.value), c.text) << c.value;
}

// These values need many digits: 0.1 + 0.2 only reads back from 0.30000000000000004.
TEST(CssNumberText, ReadsBackToTheSameDouble) {
  for (const double value : {0.1 + 0.2, 1.0 / 3, 2.5e-10, 6.02214076e23, 1234567.0000001}) {
    EXPECT_EQ(std::stod(css_number_text(value)), value);
  }
}

// Each uppercase character is lowered and gets a hyphen in front, except at the very start: "ABC"
// gives "a-b-c".
TEST(HyphenatePropertyName, CamelCaseBecomesHyphenated) {
  const struct {
    std::string_view name;
    std::string_view hyphenated;
  } cases[] = {
      {"backgroundColor", "background-color"},
      {"WebkitTransition", "webkit-transition"},
      {"fontSize2X", "font-size2-x"},
      {"--mainColor", "--main-color"},
      {"ABC", "a-b-c"},
      {"color", "color"},
      {"$_a-b", "$_a-b"},
      {"\xC3\x89tat\xC3\x89l\xC3\xA9", "\xC3\xA9tat-\xC3\xA9l\xC3\xA9"},  // É (U+00C9) lowers to é
      {"a\xE2\x84\xAA", "a-k"},                                           // KELVIN SIGN lowers to k
      {"x\xE2\x85\xA0", "x-\xE2\x85\xB0"},  // ROMAN NUMERAL ONE is Uppercase without being a letter
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hyphenate_property_name(c.name), c.hyphenated) << c.name;
}

}  // namespace
}  // namespace vantle
