// The windows the game's pages open: the portal's sign-in, registration and
// payment pages, a game's help and forums.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvane::platform::gtk {

// Opens what the view's pages ask to open in new windows, each as a window
// of the program or in the player's browser, and never in the view itself.
void HandleNewWindows(WebKitWebView* game);

// The game page's address tells the portal's own site from others.
void RememberGameAddress(WebKitWebView* game, const char* address);

}  // namespace quorvane::platform::gtk
