#include "platform/platform_base.h"

#include <gtest/gtest.h>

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
  WindowLayout Window(WindowId id, ControlId control, ControlKind kind) {
    ControlLayout layout;
    layout.id = control;
    layout.kind = kind;
    layout.bounds = {0, 0, 10, 10};
    return WindowLayout{id, "", {0, 0, 100, 100}, Frame::None, true, {layout}, {}};
  }

  TemporaryDirectory directory;
  RecordingPlatform platform{directory.path()};
};

// The launch button's handler destroys the window that holds the button.
TEST_F(PlatformBaseTest, AClickHandlerThatDestroysItsOwnWindowRunsToItsEnd) {
  platform.OpenWindow(Window(WindowId::Main, ControlId::标签1, ControlKind::Label));
  WindowLayout loading = Window(WindowId::Loading, ControlId::按钮1, ControlKind::PushButton);
  // Long enough to live outside the handler's own storage.
  const std::string text(64, 'x');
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

  platform.CloseWindowByUser(WindowId::Loading);

  EXPECT_FALSE(platform.IsVisible(WindowId::Loading));
  EXPECT_TRUE(platform.Exists(WindowId::Loading));
  EXPECT_FALSE(platform.PauseUntil(platform.Now() + std::chrono::seconds(1)));
}

}  // namespace
}  // namespace quorvane::testing
