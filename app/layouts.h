// The program's two windows, their controls and the handlers bound to them.
#pragma once

#include "interface/platform.h"

namespace quorvane::app {

platform::WindowLayout MainWindowLayout(platform::Platform& platform);
platform::WindowLayout LoadingWindowLayout(platform::Platform& platform);

}  // namespace quorvane::app
