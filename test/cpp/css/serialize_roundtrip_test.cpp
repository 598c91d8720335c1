/*
 * Writes seeded random CSS texts back through the serializer and checks that the tokens survive
 * and that a second rewrite changes nothing.
 */
#include <gtest/gtest.h>

#include "test/cpp/css/random_css.h"
#include "test/cpp/css/roundtrip.h"

namespace vantle::css {
namespace {

using testing::is_known_lossy;
using testing::rewrite;
using testing::tokens_of;

TEST(SerializeRoundTrip, RandomTextsTokenizeBackToTheSameTokens) {
  // The fixed seed makes a failing text come up again on the next run.
  std::mt19937 random(20261221);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string source = testing::random_css(random, 1 + i % 12);
    if (is_known_lossy(source)) continue;
    ++checked;
    const std::string written = rewrite(source);
    ASSERT_EQ(tokens_of(written), tokens_of(source)) << "source: " << source << "\nwritten: " << written;
    ASSERT_EQ(rewrite(written), written) << "source: " << source;
  }
  EXPECT_GT(checked, 15000);  // the exclusions stay rare
}

}  // namespace
}  // namespace vantle::css
