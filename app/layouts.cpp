/*
 * Describes the program's two windows as data: each function returns a WindowLayout whose handlers
 * capture the Platform and System by reference, so both must outlive the windows. The main
 * window's created handler opens the loading window, the loading window's button runs the launch
 * sequence, and a hidden label takes the F5 hot key and reloads the game page.
 */
#include "app/layouts.h"

#include "app/build_values.h"
#include "app/launch_sequence.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "app/texts.h"
#include "skin/skin_catalogue.h"

namespace quorvane::app {

using platform::ControlId;
using platform::ControlKind;
using platform::ControlLayout;
using platform::Frame;
using platform::Platform;
using platform::System;
using platform::WindowId;
using platform::WindowLayout;

namespace {

// Both windows open at 50, 50; each layout replaces the zero size with its own.
constexpr platform::Rect kDesignPlacement{50, 50, 0, 0};

// LOGFONT values: GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS.
constexpr int kBoldWeight = 700;
constexpr int kGb2312Charset = 134;
constexpr int kVariablePitchSwissFamily = 0x02 | 0x20;

// Value-initialised, so fields not set afterwards keep ControlLayout's defaults.
ControlLayout Control(ControlId id, ControlKind kind, platform::Rect bounds) {
  ControlLayout control{};
  control.id = id;
  control.kind = kind;
  control.bounds = bounds;
  return control;
}

}  // namespace

WindowLayout MainWindowLayout(Platform& platform, System& system) {
  WindowLayout layout{WindowId::Main,
                      MainWindowCaption(),
                      {kDesignPlacement.x, kDesignPlacement.y, 987, 585},
                      Frame::FixedWithTitleBar,
                      false,
                      {},
                      [&platform, &system] { OnMainWindowCreated(platform, system); }};

  // Never shown; it exists to receive the F5 hot key that OnMainWindowCreated registers for 标签1.
  auto hotKeyLabel = Control(ControlId::标签1, ControlKind::Label, {592, 104, 32, 16});
  hotKeyLabel.visible = false;
  hotKeyLabel.hotKeyNotified = [&platform] { RefreshGamePage(platform); };

  // Offset up and left and larger than the 987 by 585 window, so the page's edges lie outside the
  // window.
  auto browser = Control(ControlId::超文本浏览框1, ControlKind::Browser, {-48, -56, 1096, 688});
  browser.wheelTurned = CancelWheel;

  layout.controls = {hotKeyLabel, browser};
  return layout;
}

WindowLayout LoadingWindowLayout(Platform& platform, System& system) {
  WindowLayout layout{WindowId::Loading,
                      "",
                      {kDesignPlacement.x, kDesignPlacement.y, 545, 100},
                      Frame::None,
                      true,
                      {},
                      [&system] { skin::ApplyRandomSkin(system); }};

  auto launchButton = Control(ControlId::按钮1, ControlKind::PushButton, {216, 64, 128, 32});
  launchButton.caption = kLaunchButtonCaption;
  launchButton.clicked = [&platform, &system] { RunLaunchSequence(platform, system); };

  auto status = Control(ControlId::透明标签1, ControlKind::TransparentLabel, {0, 5, 544, 56});
  status.caption = kNotStartedText;
  status.font =
      platform::Font{kStatusFontFace, -29, kBoldWeight, kGb2312Charset, kVariablePitchSwissFamily};

  auto progress = Control(ControlId::进度条1, ControlKind::ProgressBar, {0, 0, 544, 56});
  // The bar is full at kFinalPosition (150), the position where the launch loop stops.
  progress.rangeMax = kFinalPosition;

  // Later entries lie on top: the status text is read over the bar.
  layout.controls = {launchButton, progress, status};
  return layout;
}

}  // namespace quorvane::app
