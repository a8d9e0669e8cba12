#pragma once

#include <chrono>

#include "interface/platform.h"
#include "interface/system.h"

namespace quorvane::app {

inline constexpr int kCollapsedHeight = 56;
// The loop's bound should the bar ever stop counting; it reaches the final
// position after 150 steps.
inline constexpr int kStepLimit = 500;
inline constexpr int kFinalPosition = 150;
inline constexpr std::chrono::milliseconds kStepPause{40};
inline constexpr int kGameViewSkin = 4;

// Bound to 按钮1's clicked event: the staged loading display, then the
// hand-over to the main window.
void RunLaunchSequence(platform::Platform& platform, platform::System& system);

void ShowGamePage(platform::Platform& platform, platform::System& system);

}  // namespace quorvane::app
