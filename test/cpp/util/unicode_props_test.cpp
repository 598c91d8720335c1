#include "lib/util/unicode_props.h"

#include <gtest/gtest.h>

namespace vantle::util {
namespace {

struct PropertyCase {
  char32_t c;
  bool alphabetic, number, uppercase, white_space, id_start, id_continue;
};

TEST(UnicodeProps, ClassifiesAsciiAndBeyond) {
  const PropertyCase cases[] = {
      {U'a', true, false, false, false, true, true},
      {U'Z', true, false, true, false, true, true},
      {U'7', false, true, false, false, false, true},
      {U'_', false, false, false, false, false, true},
      {U'-', false, false, false, false, false, false},
      {U' ', false, false, false, true, false, false},
      {U'\u00E4', true, false, false, false, true, true},     // ä
      {U'\u00C4', true, false, true, false, true, true},      // Ä
      {U'\u0660', false, true, false, false, false, true},    // Arabic-Indic digit zero (Nd)
      {U'\u2167', true, true, true, false, true, true},       // Roman numeral eight (Nl, Uppercase)
      {U'\u00BD', false, true, false, false, false, false},   // vulgar fraction one half (No)
      {U'\u00A0', false, false, false, true, false, false},   // no-break space
      {U'\u3000', false, false, false, true, false, false},   // ideographic space
      {U'\U0001D400', true, false, true, false, true, true},  // mathematical bold capital A
      {U'\u200D', false, false, false, false, false, false},  // ZWJ: ECMAScript adds it, Unicode does not
      {U'\U0010FFFF', false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(is_alphabetic(c.c), c.alphabetic);
    EXPECT_EQ(is_number(c.c), c.number);
    EXPECT_EQ(is_uppercase(c.c), c.uppercase);
    EXPECT_EQ(is_white_space(c.c), c.white_space);
    EXPECT_EQ(is_id_start(c.c), c.id_start);
    EXPECT_EQ(is_id_continue(c.c), c.id_continue);
  }
}

TEST(UnicodeProps, LowercaseFirstTakesTheFullMappingsFirstCodePoint) {
  EXPECT_EQ(lowercase_first(U'A'), U'a');
  EXPECT_EQ(lowercase_first(U'a'), U'a');
  EXPECT_EQ(lowercase_first(U'\u00C4'), U'\u00E4');
  EXPECT_EQ(lowercase_first(U'\u0130'), U'i');               // İ lowers to i + combining dot above
  EXPECT_EQ(lowercase_first(U'\u2167'), U'\u2177');          // Ⅷ -> ⅷ
  EXPECT_EQ(lowercase_first(U'\U0001D400'), U'\U0001D400');  // no mapping
  EXPECT_EQ(lowercase_first(U'\u03A3'), U'\u03C3');          // final-sigma rule is conditional: plain σ
}

}  // namespace
}  // namespace vantle::util
