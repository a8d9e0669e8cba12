#include "decisions/draw_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

namespace quorvane::testing {
namespace {

using decisions::DrawWatch;
using std::chrono::milliseconds;
using Verdict = DrawWatch::Verdict;

struct PaintsCase {
  const char* name;
  std::vector<int> paintsInMilliseconds;
  Verdict expected;  // after the last paint
};

void PrintTo(const PaintsCase& c, std::ostream* out) { *out << c.name; }

class DrawWatchTest : public ::testing::TestWithParam<PaintsCase> {};

TEST_P(DrawWatchTest, TellsAViewThatDrawsFromOneThatWaitsForFramesThatNeverCome) {
  DrawWatch watch;
  Verdict verdict = Verdict::KeepWatching;
  for (const int took : GetParam().paintsInMilliseconds)
    verdict = watch.Painted(milliseconds(took));
  EXPECT_EQ(verdict, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawWatchTest,
    ::testing::Values(PaintsCase{"QuickPaint", {3}, Verdict::Draws},
                      // A busy machine slows a paint or two, then one is quick.
                      PaintsCase{"SlowThenQuick", {450, 520, 12}, Verdict::Draws},
                      PaintsCase{"ThreeLostFrames", {501, 500, 502}, Verdict::KeepWatching},
                      PaintsCase{"FourLostFrames", {501, 500, 502, 500}, Verdict::Stuck},
                      PaintsCase{"JustUnderTheLimit", {399, 399, 399, 399}, Verdict::Draws}),
    [](const ::testing::TestParamInfo<PaintsCase>& c) { return c.param.name; });

}  // namespace
}  // namespace quorvane::testing
