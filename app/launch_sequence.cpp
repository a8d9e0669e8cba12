#include "app/launch_sequence.h"

#include "app/build_values.h"
#include "app/texts.h"
#include "skin/skin_catalogue.h"

namespace quorvane::app {

using platform::ControlId;
using platform::Platform;
using platform::System;
using platform::WindowId;

namespace {

struct StageText {
  int position;
  const char* text;
};

constexpr StageText kStageTexts[] = {{20, kLoadingControlText},
                                     {40, kLoadingPagesText},
                                     {60, kLoadingRefreshText},
                                     {80, kCheckingEnvironmentText},
                                     {100, kReadyText}};

// The bar holds the progress; it is read back from the control every time.
void AdvanceProgress(Platform& platform) {
  platform.SetProgressPosition(ControlId::进度条1,
                               platform.ProgressPosition(ControlId::进度条1) + 1);
}

void ShowStageTextForPosition(Platform& platform) {
  for (const auto& stage : kStageTexts) {
    if (platform.ProgressPosition(ControlId::进度条1) == stage.position) {
      platform.SetCaption(ControlId::透明标签1, stage.text);
    }
  }
}

// Returns false when the user closed the program meanwhile.
bool PlayLoadingSteps(Platform& platform, System& system) {
  // Pausing to a deadline per step keeps the display at 40 ms a step even
  // though each skin switch takes time of its own.
  const auto start = platform.Now();
  for (int step = 1; step <= kStepLimit; ++step) {
    skin::ApplyRandomSkin(system);
    if (!platform.PauseUntil(start + step * kStepPause)) return false;
    AdvanceProgress(platform);
    ShowStageTextForPosition(platform);
    if (platform.ProgressPosition(ControlId::进度条1) == kFinalPosition) break;
  }
  return true;
}

}  // namespace

void RunLaunchSequence(Platform& platform, System& system) {
  // The clipped button may keep the keyboard focus; a disabled one cannot
  // start the sequence a second time.
  platform.SetEnabled(ControlId::按钮1, false);
  platform.SetWindowHeight(WindowId::Loading, kCollapsedHeight);
  platform.SetCaption(ControlId::透明标签1, kLoadingCoreText);
  if (!PlayLoadingSteps(platform, system)) return;
  platform.SetWindowVisible(WindowId::Main, true);
  platform.DestroyWindow(WindowId::Loading);
  ShowGamePage(platform, system);
  platform.ShowMessageBox(kReminderText, kReminderTitle);
}

void ShowGamePage(Platform& platform, System& system) {
  skin::ApplySkin(system, kGameViewSkin);
  platform.SetBrowserAddress(ControlId::超文本浏览框1, GamePageAddress());
}

}  // namespace quorvane::app
