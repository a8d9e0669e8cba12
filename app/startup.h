#pragma once

#include "interface/platform.h"
#include "interface/system.h"

namespace quorvane::app {

inline constexpr int kVirtualKeyF5 = 116;

// Creates the hidden main window and runs the event loop until the program's
// windows have closed; when the program already runs, brings that copy
// forward instead.
void RunProgram(platform::Platform& platform, platform::System& system);

// Bound to the main window's created event.
void OnMainWindowCreated(platform::Platform& platform, platform::System& system);

}  // namespace quorvane::app
