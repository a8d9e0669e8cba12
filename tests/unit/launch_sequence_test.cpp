#include "app/launch_sequence.h"

#include <gtest/gtest.h>

#include "app/build_values.h"
#include "app/startup.h"
#include "tests/unit/recording_platform.h"
#include "tests/unit/temporary_directory.h"

namespace quorvane::testing {
namespace {

using namespace std::chrono_literals;

class LaunchSequenceTest : public ::testing::Test {
 protected:
  void StartAndClick() {
    app::RunProgram(platform, platform);
    platform.trace.clear();
    platform.attachedSkins.clear();
    clickedAt = platform.Elapsed();
    platform.ClickButton(ControlId::按钮1);
  }

  std::string Navigation() const {
    return "SetBrowserAddress(超文本浏览框1, " + app::GamePageAddress() + ")";
  }

  TemporaryDirectory directory;
  RecordingPlatform platform{directory.path()};
  std::chrono::milliseconds clickedAt{};
};

TEST_F(LaunchSequenceTest, CollapsesAndShowsTheFirstStageAtTheClickBeforeAnyStep) {
  StartAndClick();
  const auto& trace = platform.trace;
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(trace[0], "SetEnabled(按钮1, false)");
  EXPECT_EQ(trace[1], "SetWindowHeight(Loading, 56)");
  EXPECT_EQ(trace[2], "SetCaption(透明标签1, 加载核心文件中……)");
  EXPECT_EQ(trace[3], "Random(1, 33)");
}

TEST_F(LaunchSequenceTest, PlaysOneHundredFiftyStepsOfRandomSkinsAndFortyMillisecondPauses) {
  StartAndClick();
  EXPECT_EQ(platform.Count("Random(1, 33)"), 150);
  EXPECT_EQ(platform.Count("Pause(40000us)"), 150);
  EXPECT_EQ(platform.Count("Pause("), 150);
  ASSERT_EQ(platform.attachedSkins.size(), 151u);
  EXPECT_EQ(platform.attachedSkins.back(), 4);
  EXPECT_TRUE(platform.engineGotCopies);
  EXPECT_EQ(platform.Elapsed() - clickedAt, 6000ms);
}

TEST_F(LaunchSequenceTest, SetsEachStageTextOnceInTheStepThatReachesItsThreshold) {
  StartAndClick();
  const std::pair<int, const char*> stages[] = {{20, "加载主控文件中……"},
                                                {40, "加载网页文件中……"},
                                                {60, "加载刷新文件中……"},
                                                {80, "检测运行环境中……"},
                                                {100, "准备启动……"}};
  for (const auto& [position, text] : stages) {
    const std::string line = std::string("SetCaption(透明标签1, ") + text + ")";
    EXPECT_EQ(platform.Count(line), 1) << text;
    // The threshold step is the one after the position-th pause.
    int pausesBefore = 0;
    for (int i = 0; i < platform.IndexOf(line); ++i) {
      pausesBefore += platform.trace[static_cast<std::size_t>(i)].rfind("Pause(", 0) == 0;
    }
    EXPECT_EQ(pausesBefore, position) << text;
  }
  EXPECT_EQ(platform.Count("SetCaption("), 6);
}

TEST_F(LaunchSequenceTest, HandsOverInOrderAndRemindsAfterNavigationHasStarted) {
  StartAndClick();
  const int shown = platform.IndexOf("SetWindowVisible(Main, true)");
  const int destroyed = platform.IndexOf("DestroyWindow(Loading)");
  const int gameSkin = platform.IndexOf("SkinH_AttachRes(4)", shown);
  const int navigated = platform.IndexOf(Navigation());
  const int reminded = platform.IndexOf("MessageBox(F5刷新网页哦~, Tobrin提示您：)");
  ASSERT_NE(shown, -1);
  EXPECT_LT(shown, destroyed);
  EXPECT_LT(destroyed, gameSkin);
  EXPECT_LT(gameSkin, navigated);
  EXPECT_LT(navigated, reminded);
  EXPECT_EQ(reminded, static_cast<int>(platform.trace.size()) - 1);
  EXPECT_TRUE(platform.IsVisible(WindowId::Main));
  EXPECT_FALSE(platform.Exists(WindowId::Loading));
}

TEST_F(LaunchSequenceTest, AlwaysEndsInTheGameViewSkinWhateverTheLastStepDrew) {
  platform.scriptedDraws = std::vector<int>(152, 33);
  StartAndClick();
  EXPECT_EQ(platform.attachedSkins.back(), 4);
  EXPECT_EQ(platform.attachedSkins[149], 33);
}

TEST_F(LaunchSequenceTest, ABarThatNeverReachesTheEndStopsAfterFiveHundredStepsAndHandsOver) {
  platform.progressCeiling = 149;
  StartAndClick();
  EXPECT_EQ(platform.Count("Pause("), 500);
  EXPECT_EQ(platform.Count("Random(1, 33)"), 500);
  EXPECT_EQ(platform.Count(Navigation()), 1);
  EXPECT_EQ(platform.Count("MessageBox("), 1);
}

TEST_F(LaunchSequenceTest, HotKeyDuringAPauseNavigatesTheHiddenBrowserAndHandOverNavigatesAgain) {
  platform.At(1000ms, [this] {
    EXPECT_FALSE(platform.IsVisible(WindowId::Main));
    platform.PressHotKey();
  });
  StartAndClick();
  EXPECT_EQ(platform.Count(Navigation()), 2);
  EXPECT_LT(platform.IndexOf(Navigation()), platform.IndexOf("SetWindowVisible(Main, true)"));
}

TEST_F(LaunchSequenceTest, ASecondActivationDuringTheSequenceChangesNothing) {
  platform.At(500ms, [this] { platform.ClickButton(ControlId::按钮1); });
  StartAndClick();
  EXPECT_EQ(platform.Count("SetWindowHeight("), 1);
  EXPECT_EQ(platform.Count("Pause("), 150);
  EXPECT_EQ(platform.Count("MessageBox("), 1);
}

TEST_F(LaunchSequenceTest, ClosingTheLoadingWindowMidwayEndsWithoutTouchingItsControlsAgain) {
  platform.At(1000ms, [this] { platform.CloseWindowByUser(WindowId::Loading); });
  EXPECT_NO_THROW(StartAndClick());
  const int closed = platform.IndexOf("UserClosed(Loading)");
  ASSERT_NE(closed, -1);
  EXPECT_EQ(closed, static_cast<int>(platform.trace.size()) - 1);
  EXPECT_EQ(platform.Count("SetWindowVisible(Main, true)"), 0);
  EXPECT_EQ(platform.Count("MessageBox("), 0);
}

struct DriftCase {
  std::chrono::microseconds attachCost;
  std::chrono::milliseconds expectedTotal;

  friend void PrintTo(const DriftCase& c, std::ostream* out) {
    *out << c.attachCost.count() << "us per attachment";
  }
};

class PauseDriftTest : public LaunchSequenceTest,
                       public ::testing::WithParamInterface<DriftCase> {};

TEST_P(PauseDriftTest, PausesAbsorbTheWorkOfEachStep) {
  platform.attachCost = GetParam().attachCost;
  StartAndClick();
  // The hand-over's own skin 4 costs once more on top.
  EXPECT_EQ(platform.Elapsed() - clickedAt,
            GetParam().expectedTotal +
                std::chrono::duration_cast<std::chrono::milliseconds>(GetParam().attachCost));
}

INSTANTIATE_TEST_SUITE_P(Costs, PauseDriftTest,
                         ::testing::Values(DriftCase{0us, 6000ms}, DriftCase{5000us, 6000ms},
                                           DriftCase{39000us, 6000ms},
                                           // Work longer than a step cannot be absorbed.
                                           DriftCase{50000us, 7500ms}));

}  // namespace
}  // namespace quorvane::testing
