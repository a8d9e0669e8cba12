// The game view while the portal cannot be reached: the program's own page in
// place of WebKit's, whose text would fall outside the part the player sees,
// and retries on a GLib timer and when GIO reports the network back.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvane::platform::gtk {

// Loads the game page, the player's or the program's request for it; from
// the first call on, the view also looks after a portal out of reach.
void LoadGamePage(WebKitWebView* view, const char* address);

// Ends the retries for good: the program is closing.
void StopLookingAfterPortal(WebKitWebView* view);

}  // namespace quorvane::platform::gtk
