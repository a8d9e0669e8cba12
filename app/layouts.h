// The program's two windows, their controls and the handlers bound to them.
#pragma once

#include "interface/platform.h"
#include "interface/system.h"

namespace quorvane::app {

platform::WindowLayout MainWindowLayout(platform::Platform& platform, platform::System& system);
platform::WindowLayout LoadingWindowLayout(platform::Platform& platform, platform::System& system);

}  // namespace quorvane::app
