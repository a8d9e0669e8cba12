// The web view module: the only code of the program that links WebKit.
#include <webkit2/webkit2.h>

#include <type_traits>

#include "platform/gtk/game_view.h"
#include "platform/gtk/web_view_module.h"

#define QUORVANE_EXPORT extern "C" __attribute__((visibility("default")))

using quorvane::platform::gtk::GameView;

QUORVANE_EXPORT GtkWidget* quorvane_web_view_new() { return GameView::New(); }

QUORVANE_EXPORT void quorvane_web_view_load(GtkWidget* view, const char* address) {
  GameView::Of(view).Load(address);
}

QUORVANE_EXPORT void quorvane_web_view_unload_pages(GtkWidget* view, int milliseconds) {
  GameView::Of(view).UnloadPages(std::chrono::milliseconds(milliseconds));
}

// The loader calls these through the module's function types.
static_assert(
    std::is_same_v<decltype(&quorvane_web_view_new), quorvane::platform::gtk::NewWebViewFunction>);
static_assert(std::is_same_v<decltype(&quorvane_web_view_load),
                             quorvane::platform::gtk::LoadAddressFunction>);
static_assert(std::is_same_v<decltype(&quorvane_web_view_unload_pages),
                             quorvane::platform::gtk::UnloadPagesFunction>);
