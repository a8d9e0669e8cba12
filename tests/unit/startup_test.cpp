#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "app/build_values.h"
#include "app/launch_sequence.h"
#include "app/layouts.h"
#include "app/refresh.h"
#include "tests/unit/recording_platform.h"
#include "tests/unit/temporary_directory.h"

namespace quorvane::testing {
namespace {

using platform::ControlKind;

class StartupTest : public ::testing::Test {
 protected:
  TemporaryDirectory directory;
  RecordingPlatform platform{directory.path()};
};

TEST_F(StartupTest, RunsTheStartupHandlerInOrderThenTheEventLoop) {
  platform.scriptedDraws = {17};
  app::RunProgram(platform, platform);

  const std::vector<std::string> expected = {
      "ClaimOnlyInstance",
      "RunStartupWindow(Main)",
      "OpenWindow(Main)",
      "OpenWindow(Loading)",
      "Random(1, 33)",  // the loading window's created event: a random skin
      "WriteWholeFile",
      "SetHiddenAttribute",
      "SkinH_AttachRes(17)",
      "SkinH_SetAero(1)",
      "RegisterHotKey(标签1, 0, 116)",
      "EventLoop",
  };
  EXPECT_EQ(platform.trace, expected);
  EXPECT_FALSE(platform.IsVisible(WindowId::Main));
  EXPECT_TRUE(platform.IsVisible(WindowId::Loading));
  EXPECT_EQ(platform.Caption(ControlId::透明标签1), "尚未启动");
  EXPECT_EQ(platform.ProgressPosition(ControlId::进度条1), 0);
}

// A start that finds another copy opens no window of its own; it brings the
// copy forward where it can, and says why it ends where it cannot.
struct SecondStartCase {
  const char* name;
  platform::InstanceClaim claim;
  std::vector<std::string> trace;
};

class SecondStartTest : public StartupTest,
                        public ::testing::WithParamInterface<SecondStartCase> {};

TEST_P(SecondStartTest, HandsOverOrSaysWhyAndOpensNoWindow) {
  platform.claim = GetParam().claim;
  app::RunProgram(platform, platform);

  EXPECT_EQ(platform.trace, GetParam().trace);
  EXPECT_FALSE(platform.Exists(WindowId::Main));
  EXPECT_FALSE(platform.Exists(WindowId::Loading));
}

INSTANTIATE_TEST_SUITE_P(
    Claims, SecondStartTest,
    ::testing::Values(
        SecondStartCase{"RunningHere",
                        platform::InstanceClaim::RunningHere,
                        {"ClaimOnlyInstance", "BringRunningInstanceForward"}},
        SecondStartCase{
            "RunningElsewhere",
            platform::InstanceClaim::RunningElsewhere,
            {"ClaimOnlyInstance",
             "MessageBox(游戏已在另一个屏幕上打开，请到那里继续游戏。, Tobrin提示您：)"}},
        SecondStartCase{
            "StillClosing",
            platform::InstanceClaim::StillClosing,
            {"ClaimOnlyInstance", "MessageBox(游戏正在关闭，请稍后再打开。, Tobrin提示您：)"}}),
    [](const ::testing::TestParamInfo<SecondStartCase>& test) { return test.param.name; });

TEST_F(StartupTest, MainWindowHasTheCaptionSizeAndFrameOfTheProduct) {
  app::RunProgram(platform, platform);
  const auto& main = platform.Layout(WindowId::Main);
  EXPECT_EQ(main.caption,
            "QuorvaneIIStelmire桌面版 ByTobrin QQ" QUORVANE_EXPECTED_AUTHOR_QQ "   F5刷新网页哦~");
  EXPECT_EQ(main.bounds.width, 987);
  EXPECT_EQ(main.bounds.height, 585);
  EXPECT_EQ(main.frame, platform::Frame::FixedWithTitleBar);
  EXPECT_FALSE(main.visibleAtCreation);

  const auto& loading = platform.Layout(WindowId::Loading);
  EXPECT_EQ(loading.caption, "");
  EXPECT_EQ(loading.bounds.width, 545);
  EXPECT_EQ(loading.bounds.height, 100);
  EXPECT_EQ(loading.frame, platform::Frame::None);
  EXPECT_TRUE(loading.visibleAtCreation);
}

struct ControlCase {
  WindowId window;
  ControlId id;
  ControlKind kind;
  bool visible;
  const char* caption;

  friend void PrintTo(const ControlCase& c, std::ostream* out) { *out << Name(c.id); }
};

const platform::ControlLayout& ControlOf(const platform::WindowLayout& window, ControlId id) {
  const auto found = std::find_if(window.controls.begin(), window.controls.end(),
                                  [&](const auto& control) { return control.id == id; });
  if (found == window.controls.end()) throw std::runtime_error("no such control");
  return *found;
}

class ControlLayoutTest : public StartupTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlLayoutTest, HasItsKindVisibilityAndCaption) {
  app::RunProgram(platform, platform);
  const auto& expected = GetParam();
  const auto& control = ControlOf(platform.Layout(expected.window), expected.id);
  EXPECT_EQ(control.kind, expected.kind);
  EXPECT_EQ(control.visible, expected.visible);
  EXPECT_EQ(control.caption, expected.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ControlLayoutTest,
    ::testing::Values(
        ControlCase{WindowId::Main, ControlId::标签1, ControlKind::Label, false, ""},
        ControlCase{WindowId::Main, ControlId::超文本浏览框1, ControlKind::Browser, true, ""},
        ControlCase{WindowId::Loading, ControlId::按钮1, ControlKind::PushButton, true,
                    "启动QuorvaneII桌面版"},
        ControlCase{WindowId::Loading, ControlId::透明标签1, ControlKind::TransparentLabel, true,
                    "尚未启动"},
        ControlCase{WindowId::Loading, ControlId::进度条1, ControlKind::ProgressBar, true, ""}));

// Only an inner rectangle of the page shows: the view reaches past the
// window's client area on every side.
TEST_F(StartupTest, TheGameViewReachesPastTheMainWindowOnEverySide) {
  app::RunProgram(platform, platform);
  const auto& main = platform.Layout(WindowId::Main);
  const auto& view = ControlOf(main, ControlId::超文本浏览框1).bounds;
  EXPECT_LT(view.x, 0);
  EXPECT_LT(view.y, 0);
  EXPECT_GT(view.x + view.width, main.bounds.width);
  EXPECT_GT(view.y + view.height, main.bounds.height);
}

// Collapsing the loading window to the strip keeps the bar whole and cuts
// the launch button off, so it cannot be pressed twice.
TEST_F(StartupTest, TheCollapsedStripHoldsTheWholeBarAndNoneOfTheButton) {
  app::RunProgram(platform, platform);
  const auto& loading = platform.Layout(WindowId::Loading);
  const auto& bar = ControlOf(loading, ControlId::进度条1).bounds;
  const auto& button = ControlOf(loading, ControlId::按钮1).bounds;
  EXPECT_EQ(bar.y + bar.height, app::kCollapsedHeight);
  EXPECT_LE(bar.x + bar.width, loading.bounds.width);
  EXPECT_GE(button.y, app::kCollapsedHeight);
  EXPECT_LE(button.y + button.height, loading.bounds.height);
  EXPECT_LE(button.x + button.width, loading.bounds.width);
}

TEST_F(StartupTest, StatusTextIsDrawnOverTheBarInTheProductFont) {
  app::RunProgram(platform, platform);
  const auto& controls = platform.Layout(WindowId::Loading).controls;
  const auto indexOf = [&](ControlId id) {
    return std::find_if(controls.begin(), controls.end(),
                        [&](const auto& c) { return c.id == id; }) -
           controls.begin();
  };
  EXPECT_GT(indexOf(ControlId::透明标签1), indexOf(ControlId::进度条1));
  const auto& status = controls[static_cast<std::size_t>(indexOf(ControlId::透明标签1))];
  ASSERT_TRUE(status.font.has_value());
  EXPECT_EQ(status.font->face, "微软雅黑");
  EXPECT_EQ(status.font->height, -29);
  EXPECT_EQ(status.font->weight, 700);
  EXPECT_EQ(status.font->charset, 134);
  EXPECT_EQ(status.font->pitchAndFamily, 0x22);
  EXPECT_EQ(controls[static_cast<std::size_t>(indexOf(ControlId::进度条1))].rangeMax, 150);
}

TEST_F(StartupTest, HotKeyBeforeLaunchSendsTheHiddenBrowserToTheGamePage) {
  app::RunProgram(platform, platform);
  platform.trace.clear();
  platform.PressHotKey();
  EXPECT_EQ(platform.trace, std::vector<std::string>{"SetBrowserAddress(超文本浏览框1, " +
                                                     app::GamePageAddress() + ")"});
  EXPECT_FALSE(platform.IsVisible(WindowId::Main));
}

TEST_F(StartupTest, TheWheelNeverScrollsTheGamePage) {
  platform.scriptedDraws = {17};
  platform.OpenWindow(app::MainWindowLayout(platform, platform));
  EXPECT_FALSE(platform.TurnWheel(ControlId::超文本浏览框1));
}

}  // namespace
}  // namespace quorvane::testing
