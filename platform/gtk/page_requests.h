// What the game's pages ask for beyond showing themselves: the portal's
// sign-in, registration and payment windows, a game's help and forums, and
// files to save.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvane::platform::gtk {

// Carries out the program's decisions on what the view's pages, and the
// windows they open, ask for: new windows, other sites and downloads.
void HandlePageRequests(WebKitWebView* game);

// The game page's address tells the portal's own site from others.
void RememberGameAddress(WebKitWebView* game, const char* address);

}  // namespace quorvane::platform::gtk
