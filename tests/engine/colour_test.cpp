/*
 * Checks the colour helpers against reference figures. Contrast ratios must match published WCAG
 * values within 0.01 and come out the same for either argument order. The parser must read
 * "#rrggbb" in either letter case, write it back lower-case, and reject anything else.
 */
#include "colour.h"

#include <gtest/gtest.h>

namespace quorvane::skinh {
namespace {

struct ContrastCase {
  const char* a;
  const char* b;
  // Expected figure, e.g. black on white is (1 + 0.05) / (0 + 0.05) = 21.
  double ratio;  // WCAG reference figure
};

class ContrastRatioTest : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastRatioTest, MatchesWcagReferenceEitherWayRound) {
  const auto a = ParseHexColour(GetParam().a);
  const auto b = ParseHexColour(GetParam().b);
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(ContrastRatio(*a, *b), GetParam().ratio, 0.01);
  // Swapping the arguments must give the same value bit for bit, so the lighter colour has to go
  // on top no matter which is passed first.
  EXPECT_DOUBLE_EQ(ContrastRatio(*a, *b), ContrastRatio(*b, *a));
}

INSTANTIATE_TEST_SUITE_P(Pairs, ContrastRatioTest,
                         ::testing::Values(ContrastCase{"#000000", "#ffffff", 21.0},
                                           ContrastCase{"#3a7bd5", "#3a7bd5", 1.0},
                                           ContrastCase{"#777777", "#ffffff", 4.48},
                                           ContrastCase{"#0000ff", "#ffffff", 8.59},
                                           ContrastCase{"#ff0000", "#000000", 5.25},
                                           // low channels take the linear branch of sRGB
                                           ContrastCase{"#080808", "#000000", 1.05}));

TEST(ParseHexColour, ReadsBothLetterCasesAndWritesLowerCase) {
  const auto colour = ParseHexColour("#a1B2c3");
  ASSERT_TRUE(colour);
  EXPECT_EQ(*colour, (Rgb{0xa1, 0xb2, 0xc3}));
  EXPECT_EQ(HexColour(*colour), "#a1b2c3");
}

class MalformedColourTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedColourTest, IsRejected) { EXPECT_FALSE(ParseHexColour(GetParam())); }

// The rejected texts cover an empty string, a lone hash, a missing hash, five or seven digits, a
// non-hex digit, whitespace at either end, and the three-digit shorthand.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedColourTest,
                         ::testing::Values("", "#", "a1b2c3", "#a1b2c", "#a1b2c3d", "#g1b2c3",
                                           " #a1b2c3", "#a1b2c ", "#fff"));

}  // namespace
}  // namespace quorvane::skinh
