// What the game's pages ask for beyond showing themselves: the portal's
// sign-in, registration and payment windows, a game's help and forums, and
// files to save.
#pragma once

#include <sys/types.h>
#include <webkit2/webkit2.h>

#include <vector>

namespace quorvane::platform::gtk {

// Carries out the program's decisions on what the view's pages, and the
// windows they open, ask for: new windows, other sites, other programs and
// downloads. The programs the player starts that way get the player's own
// file mask.
void HandlePageRequests(WebKitWebView* game, mode_t playersFileMask);

// The game page's address tells the portal's own site from others.
void RememberGameAddress(WebKitWebView* game, const char* address);

// The views of the windows the game's pages opened, however deep, that are
// open now.
std::vector<WebKitWebView*> ChildViews(WebKitWebView* game);

}  // namespace quorvane::platform::gtk
