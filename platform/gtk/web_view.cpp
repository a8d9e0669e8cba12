// The web view module: the only code of the program that links WebKit.
#include <webkit2/webkit2.h>

#include <type_traits>

#include "platform/gtk/browser_settings.h"
#include "platform/gtk/flash_emulation.h"
#include "platform/gtk/web_view_module.h"

#define QUORVANE_EXPORT extern "C" __attribute__((visibility("default")))

QUORVANE_EXPORT GtkWidget* quorvane_web_view_new() {
  using namespace quorvane::platform::gtk;
  GtkWidget* view = webkit_web_view_new();
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  // Composited mode leaves unpainted strips where the view overhangs its
  // parent.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  ApplyLeanBrowserSettings(WEBKIT_WEB_VIEW(view));
  EnableFlashEmulation(WEBKIT_WEB_VIEW(view));
  return view;
}

QUORVANE_EXPORT void quorvane_web_view_load(GtkWidget* view, const char* address) {
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
}

// The loader calls these through the module's function types.
static_assert(
    std::is_same_v<decltype(&quorvane_web_view_new), quorvane::platform::gtk::NewWebViewFunction>);
static_assert(std::is_same_v<decltype(&quorvane_web_view_load),
                             quorvane::platform::gtk::LoadAddressFunction>);
