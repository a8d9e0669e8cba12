// The web view module: the only code of the program that links WebKit.
#include <webkit2/webkit2.h>

#include <type_traits>

#include "platform/gtk/game_view.h"
#include "platform/gtk/page_requests.h"
#include "platform/gtk/page_unload.h"
#include "platform/gtk/portal_outage.h"
#include "platform/gtk/web_view_module.h"

#define QUORVANE_EXPORT extern "C" __attribute__((visibility("default")))

QUORVANE_EXPORT GtkWidget* quorvane_web_view_new() {
  return GTK_WIDGET(quorvane::platform::gtk::NewGameView());
}

QUORVANE_EXPORT void quorvane_web_view_load(GtkWidget* view, const char* address) {
  quorvane::platform::gtk::RememberGameAddress(WEBKIT_WEB_VIEW(view), address);
  quorvane::platform::gtk::LoadGamePage(WEBKIT_WEB_VIEW(view), address);
}

QUORVANE_EXPORT void quorvane_web_view_unload_pages(GtkWidget* view, int milliseconds) {
  quorvane::platform::gtk::UnloadPages(WEBKIT_WEB_VIEW(view),
                                       std::chrono::milliseconds(milliseconds));
}

// The loader calls these through the module's function types.
static_assert(
    std::is_same_v<decltype(&quorvane_web_view_new), quorvane::platform::gtk::NewWebViewFunction>);
static_assert(std::is_same_v<decltype(&quorvane_web_view_load),
                             quorvane::platform::gtk::LoadAddressFunction>);
static_assert(std::is_same_v<decltype(&quorvane_web_view_unload_pages),
                             quorvane::platform::gtk::UnloadPagesFunction>);
