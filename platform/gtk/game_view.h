// The game's web view as the player meets it: every effect the Flash player
// can draw, sound from the first frame and logins and saves kept between runs.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvane::platform::gtk {

WebKitWebView* NewGameView();

}  // namespace quorvane::platform::gtk
