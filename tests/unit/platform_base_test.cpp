/*
 * Checks how the shared platform layer copes when handlers and user closes cut into window
 * lifetimes, driving it through a recording platform whose program directory is a temporary
 * directory. Each test opens windows built by the fixture's Window helper, each holding a single
 * control, then acts as a user would. It then inspects visibility, existence, captions, pause
 * results and the quit count that the recording platform keeps.
 */
#include "platform/platform_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/unit/recording_platform.h"
#include "tests/unit/temporary_directory.h"

namespace quorvane::testing {
namespace {

using platform::ControlKind;
using platform::ControlLayout;
using platform::Frame;

class PlatformBaseTest : public ::testing::Test {
 protected:
  // Builds a 100 by 100 window at the origin holding one 10 by 10 control of the given kind; the
  // other positional fields of WindowLayout are the same for every test.
  WindowLayout Window(WindowId id, ControlId control, ControlKind kind) {
    ControlLayout layout;
    layout.id = control;
    layout.kind = kind;
    layout.bounds = {0, 0, 10, 10};
    return WindowLayout{id, "", {0, 0, 100, 100}, Frame::None, true, {layout}, {}};
  }

  // Declared before platform so it is built first: members initialise in declaration order, and
  // platform's initializer reads directory.path().
  TemporaryDirectory directory;
  RecordingPlatform platform{directory.path()};
};

// The launch button's handler destroys the window that holds the button.
TEST_F(PlatformBaseTest, AClickHandlerThatDestroysItsOwnWindowRunsToItsEnd) {
  platform.OpenWindow(Window(WindowId::Main, ControlId::标签1, ControlKind::Label));
  WindowLayout loading = Window(WindowId::Loading, ControlId::按钮1, ControlKind::PushButton);
  // Long enough to live outside the handler's own storage.
  const std::string text(64, 'x');
  // text is captured by copy, so SetCaption reads the handler's own string after DestroyWindow has
  // run; the caption check at the end passes only if that copy is still intact when the handler
  // returns.
  loading.controls[0].clicked = [this, text] {
    platform.DestroyWindow(WindowId::Loading);
    platform.SetCaption(ControlId::标签1, text);
  };
  platform.OpenWindow(loading);

  platform.ClickButton(ControlId::按钮1);

  EXPECT_FALSE(platform.Exists(WindowId::Loading));
  EXPECT_EQ(platform.Caption(ControlId::标签1), text);
}

TEST_F(PlatformBaseTest, ClosingAWindowHidesItAndEndsTheProgramsPauses) {
  platform.OpenWindow(Window(WindowId::Main, ControlId::标签1, ControlKind::Label));
  platform.OpenWindow(Window(WindowId::Loading, ControlId::按钮1, ControlKind::PushButton));

  // Closing Loading by the user hides it without destroying it, and the later close of Main must
  // not raise the quit count past one.
  platform.CloseWindowByUser(WindowId::Loading);
  // A second close by another path while the program ends.
  platform.CloseWindowByUser(WindowId::Main);

  EXPECT_FALSE(platform.IsVisible(WindowId::Loading));
  EXPECT_TRUE(platform.Exists(WindowId::Loading));
  EXPECT_FALSE(platform.PauseUntil(platform.Now() + std::chrono::seconds(1)));
  EXPECT_EQ(platform.quitRequests, 1) << "the backend starts its ending once";
}

TEST_F(PlatformBaseTest, ClosingTheProgramAsAWholeHidesEveryWindowAndEndsOnce) {
  platform.OpenWindow(Window(WindowId::Main, ControlId::标签1, ControlKind::Label));
  platform.OpenWindow(Window(WindowId::Loading, ControlId::按钮1, ControlKind::PushButton));

  platform.CloseProgramByUser();
  platform.CloseWindowByUser(WindowId::Main);

  for (const WindowId id : {WindowId::Main, WindowId::Loading}) {
    EXPECT_FALSE(platform.IsVisible(id));
    EXPECT_TRUE(platform.Exists(id)) << "no handler meets a destroyed control";
  }
  EXPECT_FALSE(platform.PauseUntil(platform.Now() + std::chrono::seconds(1)));
  EXPECT_EQ(platform.quitRequests, 1);
}

// The wheel handler returns whether the view may scroll; without one, it may.
TEST_F(PlatformBaseTest, TheWheelReachesTheControlsHandlerWhichDecidesWhetherTheViewScrolls) {
  struct Case {
    const char* name;
    std::function<bool()> handler;
    bool scrolls;
  };
  const Case cases[] = {{"cancels", [] { return false; }, false},
                        {"lets through", [] { return true; }, true},
                        {"no handler", nullptr, true}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    WindowLayout main = Window(WindowId::Main, ControlId::超文本浏览框1, ControlKind::Browser);
    int turned = 0;
    if (test.handler) {
      // The reference captures stay valid because the window holding this handler is destroyed at
      // the end of the same iteration.
      main.controls[0].wheelTurned = [&turned, &test] {
        ++turned;
        return test.handler();
      };
    }
    platform.OpenWindow(main);
    EXPECT_EQ(platform.TurnWheel(ControlId::超文本浏览框1), test.scrolls);
    EXPECT_EQ(turned, test.handler ? 1 : 0);
    // Destroying Main lets the next case open a window with the same window and control ids.
    platform.DestroyWindow(WindowId::Main);
  }
}

}  // namespace
}  // namespace quorvane::testing
