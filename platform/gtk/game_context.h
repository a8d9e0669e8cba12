// Where and how the game's web view keeps the player's data, and the
// settings it plays with: logins and saves kept between runs in folders that
// are the player's alone, every effect the Flash player can draw, sound from
// the first frame.
#pragma once

#include <sys/types.h>
#include <webkit2/webkit2.h>

namespace quorvane::platform::gtk {

// A web view for the game. playersFileMask receives the player's own file
// mask: from now on the process makes every file private.
WebKitWebView* NewGameWebView(mode_t* playersFileMask);

}  // namespace quorvane::platform::gtk
