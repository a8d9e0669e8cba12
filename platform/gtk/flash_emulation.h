// Flash content on the pages a web view shows plays in Ruffle, the Flash
// Player emulator, when its files are installed beside the program.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvane::platform::gtk {

// Serves the player files to the view's context and loads the player into
// every frame before the page's own scripts run. Without the files the view
// is left as it is.
void EnableFlashEmulation(WebKitWebView* view);

}  // namespace quorvane::platform::gtk
