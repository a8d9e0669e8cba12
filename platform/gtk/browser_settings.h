// Turns off browser features the game page does without, to keep the game
// view's memory down.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvane::platform::gtk {

void ApplyLeanBrowserSettings(WebKitWebView* view);

}  // namespace quorvane::platform::gtk
