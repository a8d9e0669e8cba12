#include "platform/gtk/page_unload.h"

#include <vector>

#include "platform/gtk/page_requests.h"
#include "platform/gtk/portal_outage.h"

namespace quorvane::platform::gtk {

namespace {

// The pages still unloading; each view counts once, when its empty page has
// loaded or when it goes away first.
struct Unloading {
  int pending = 0;
  bool timedOut = false;
};

void Unloaded(WebKitWebView* view, Unloading& unloading) {
  g_signal_handlers_disconnect_by_data(view, &unloading);
  unloading.pending--;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer unloading) {
  if (event == WEBKIT_LOAD_FINISHED) Unloaded(view, *static_cast<Unloading*>(unloading));
}

void OnDestroyed(GtkWidget* view, gpointer unloading) {
  Unloaded(WEBKIT_WEB_VIEW(view), *static_cast<Unloading*>(unloading));
}

// An empty page in place of the old one runs its unload handlers, and what
// they store has reached WebKit's storage once the empty page has loaded.
void StartUnloading(WebKitWebView* view, Unloading& unloading) {
  unloading.pending++;
  // Alive until the wait is over, even if its window goes first.
  g_object_ref(view);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), &unloading);
  g_signal_connect(view, "destroy", G_CALLBACK(OnDestroyed), &unloading);
  webkit_web_view_load_uri(view, "about:blank");
}

}  // namespace

void UnloadPages(WebKitWebView* game, std::chrono::milliseconds limit) {
  StopLookingAfterPortal(game);
  std::vector<WebKitWebView*> views = ChildViews(game);
  for (WebKitWebView* child : views) gtk_widget_hide(gtk_widget_get_toplevel(GTK_WIDGET(child)));
  gdk_display_flush(gdk_display_get_default());
  views.push_back(game);

  Unloading unloading;
  for (WebKitWebView* view : views) StartUnloading(view, unloading);
  const guint timer = g_timeout_add(
      static_cast<guint>(limit.count()),
      [](gpointer state) {
        static_cast<Unloading*>(state)->timedOut = true;
        return G_SOURCE_REMOVE;
      },
      &unloading);
  while (unloading.pending > 0 && !unloading.timedOut) g_main_context_iteration(nullptr, TRUE);
  if (unloading.timedOut) {
    g_warning(
        "%d of the game's pages had not unloaded %lld ms after the close; what they had "
        "not saved by then is lost.",
        unloading.pending, static_cast<long long>(limit.count()));
  } else {
    g_source_remove(timer);
  }
  for (WebKitWebView* view : views) {
    g_signal_handlers_disconnect_by_data(view, &unloading);
    g_object_unref(view);
  }
}

}  // namespace quorvane::platform::gtk
