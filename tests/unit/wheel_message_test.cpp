/*
 * Checks two conversions for the Windows wheel message. WheelDelta turns a turn in notches,
 * positive toward the user, into a wheel delta of 120 per notch with the sign flipped. A turn of 0
 * or NaN gives no delta at all. PackScreenPosition puts x in the low 16 bits and y in the high 16
 * bits of one int, and each half keeps its own sign.
 */
#include "decisions/wheel_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace quorvane::decisions {
namespace {

// A row gives the test name, the turn in notches, and the delta WheelDelta must return, or nullopt
// when it must return none.
struct TurnCase {
  const char* name;
  double notchesDown;
  std::optional<int> delta;
};

class WheelDeltaTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(WheelDeltaTest, MatchesTheWindowsWheelMessage) {
  EXPECT_EQ(WheelDelta(GetParam().notchesDown), GetParam().delta);
}

// The last argument names each instance after its row, so a failure reads as
// Turns/WheelDeltaTest.MatchesTheWindowsWheelMessage/SmoothHalfToward. A turn of 0.001 must still
// give -1 and not round to 0.
INSTANTIATE_TEST_SUITE_P(
    Turns, WheelDeltaTest,
    ::testing::Values(TurnCase{"NotchAway", -1, 120}, TurnCase{"NotchToward", 1, -120},
                      TurnCase{"SmoothHalfToward", 0.5, -60}, TurnCase{"SmoothTwoAway", -2, 240},
                      TurnCase{"SlightestTowardStillCounts", 0.001, -1},
                      TurnCase{"SlightestAwayStillCounts", -0.001, 1},
                      TurnCase{"SidewaysOnly", 0, std::nullopt},
                      TurnCase{"Undefined", std::nan(""), std::nullopt}),
    [](const ::testing::TestParamInfo<TurnCase>& turn) { return std::string(turn.param.name); });

TEST(PackScreenPositionTest, KeepsEachCoordinateInItsOwnWord) {
  // For (300, 200): 200 << 16 is 13107200, plus 300 gives 13107500.
  EXPECT_EQ(PackScreenPosition(300, 200), (200 << 16) | 300);
  // Left of the screen: x stays a 16-bit negative, y is untouched.
  const int packed = PackScreenPosition(-5, 200);
  // For x = -5 the low word is 0xFFFB, and the cast to short reads it back as -5. The high word
  // must still hold 200, so a negative x has not spilled into y.
  EXPECT_EQ(static_cast<short>(packed & 0xFFFF), -5);
  EXPECT_EQ(static_cast<short>(static_cast<unsigned>(packed) >> 16), 200);
  // With y = -3 the high word is 0xFFFD and the whole int is negative. Shifting it as unsigned
  // moves in zeros, and the cast to short then gives -3.
  const int above = PackScreenPosition(10, -3);
  EXPECT_EQ(static_cast<short>(above & 0xFFFF), 10);
  EXPECT_EQ(static_cast<short>(static_cast<unsigned>(above) >> 16), -3);
}

}  // namespace
}  // namespace quorvane::decisions
