// Keeps the game drawn: after each page load the view is asked to paint
// again now and then until a paint shows it draws. One that stays stuck gets
// a new web process and its page again, once.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvane::platform::gtk {

void KeepGameDrawn(WebKitWebView* game);

}  // namespace quorvane::platform::gtk
