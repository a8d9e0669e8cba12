// Full screen as Flash Player showed it: the game, asked by its player's menu
// or by the movie, fills the whole monitor, and Esc or the menu brings the
// window back exactly as it was.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvane::platform::gtk {

// The game view is larger than its window and shifted so that only an inner
// rectangle of the page shows; in full screen it covers the monitor instead.
void LetGameFillTheScreen(WebKitWebView* game);

// For the views of the windows the game's pages open: those never go full
// screen, so their title bar always names their site. Returns settings like
// the opener's, without full screen, for the caller to own.
WebKitSettings* SettingsWithoutFullScreen(WebKitSettings* opener);

}  // namespace quorvane::platform::gtk
