// The last thing the game view does: its pages, and those of the windows it
// opened, unload as a browser's do when its window closes, so that what they
// write then (a Flash game's unflushed saves, most often) is kept.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>

namespace quorvane::platform::gtk {

// Takes the windows the game's pages opened off the screen, then lets every
// page unload and waits, with the main loop running, until each has or the
// limit has passed; the latter is logged.
void UnloadPages(WebKitWebView* game, std::chrono::milliseconds limit);

}  // namespace quorvane::platform::gtk
