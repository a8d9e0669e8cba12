#include "platform/gtk/browser_settings.h"

namespace quorvane::platform::gtk {

void ApplyLeanBrowserSettings(WebKitWebView* view) {
  // Without WebGL, Ruffle draws the movie on a 2D canvas and the web process
  // holds no GL context: about 80 MiB less, and with a software GL driver a
  // quarter of the CPU time while the movie plays.
  webkit_settings_set_enable_webgl(webkit_web_view_get_settings(view), FALSE);
}

}  // namespace quorvane::platform::gtk
