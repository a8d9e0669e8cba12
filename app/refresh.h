#pragma once

#include "interface/platform.h"

namespace quorvane::app {

// Bound to 标签1's hot-key notification: back to the game page itself,
// whatever the browser shows now.
void RefreshGamePage(platform::Platform& platform);

// Bound to the browser's wheel: false cancels scrolling.
bool CancelWheel();

}  // namespace quorvane::app
