#include "platform/gtk/full_screen.h"

#include <memory>

namespace quorvane::platform::gtk {

namespace {

constexpr char kFullScreenKey[] = "quorvane-full-screen";

struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// How the window and the view stood before full screen, to stand so again.
struct WindowedLook {
  Placement window;
  Placement view;
  int clientWidth = 0;
  int clientHeight = 0;
  bool leaving = false;
};

// The window's client area is a GtkLayout; the view fills a holder placed
// on it.
struct Parts {
  GtkWindow* window;
  GtkLayout* client;
  GtkWidget* holder;
};

Parts PartsOf(WebKitWebView* view) {
  GtkWidget* holder = gtk_widget_get_parent(GTK_WIDGET(view));
  GtkWidget* client = gtk_widget_get_ancestor(GTK_WIDGET(view), GTK_TYPE_LAYOUT);
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (!holder || !client || !GTK_IS_WINDOW(window)) return {nullptr, nullptr, nullptr};
  return {GTK_WINDOW(window), GTK_LAYOUT(client), holder};
}

WindowedLook* LookOf(WebKitWebView* view) {
  return static_cast<WindowedLook*>(g_object_get_data(G_OBJECT(view), kFullScreenKey));
}

GdkRectangle MonitorOf(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = shown ? gdk_display_get_monitor_at_window(display, shown)
                              : gdk_display_get_primary_monitor(display);
  GdkRectangle area{0, 0, 0, 0};
  if (monitor) gdk_monitor_get_geometry(monitor, &area);
  return area;
}

void SetTitleBarShown(GtkWindow* window, bool shown) {
  if (GtkWidget* titleBar = gtk_window_get_titlebar(window))
    gtk_widget_set_visible(titleBar, shown);
}

// The view, the client area and the window all take the given size; the
// window goes where it is told even without a window manager, which would
// otherwise make it full screen.
void Arrange(const Parts& parts, const Placement& window, const Placement& view, int clientWidth,
             int clientHeight) {
  gtk_layout_move(parts.client, parts.holder, view.x, view.y);
  gtk_widget_set_size_request(parts.holder, view.width, view.height);
  gtk_widget_set_size_request(GTK_WIDGET(parts.client), clientWidth, clientHeight);
  gtk_window_move(parts.window, window.x, window.y);
  gtk_window_resize(parts.window, window.width, window.height);
}

Placement WindowPlacement(GtkWindow* window) {
  Placement placement;
  gtk_window_get_position(window, &placement.x, &placement.y);
  gtk_window_get_size(window, &placement.width, &placement.height);
  return placement;
}

Placement HolderPlacement(const Parts& parts) {
  Placement placement;
  gtk_container_child_get(GTK_CONTAINER(parts.client), parts.holder, "x", &placement.x, "y",
                          &placement.y, nullptr);
  gtk_widget_get_size_request(parts.holder, &placement.width, &placement.height);
  return placement;
}

// Runs before WebKit makes the window full screen: it needs room to grow.
gboolean OnEnterFullScreen(WebKitWebView* view, gpointer) {
  const Parts parts = PartsOf(view);
  if (!parts.window) return FALSE;
  auto look = std::make_unique<WindowedLook>();
  look->window = WindowPlacement(parts.window);
  look->view = HolderPlacement(parts);
  gtk_widget_get_size_request(GTK_WIDGET(parts.client), &look->clientWidth, &look->clientHeight);
  g_object_set_data_full(G_OBJECT(view), kFullScreenKey, look.release(),
                         [](gpointer data) { delete static_cast<WindowedLook*>(data); });

  const GdkRectangle monitor = MonitorOf(parts.window);
  SetTitleBarShown(parts.window, false);
  gtk_window_set_resizable(parts.window, TRUE);
  Arrange(parts, {monitor.x, monitor.y, monitor.width, monitor.height},
          {0, 0, monitor.width, monitor.height}, monitor.width, monitor.height);
  return FALSE;
}

void Restore(WebKitWebView* view, const WindowedLook& look) {
  const Parts parts = PartsOf(view);
  if (!parts.window) return;
  SetTitleBarShown(parts.window, true);
  Arrange(parts, look.window, look.view, look.clientWidth, look.clientHeight);
  gtk_window_set_resizable(parts.window, FALSE);
}

// A window manager puts the window back where it stood before full screen
// once it has left it, which need not be where the program had it; so the
// window goes back once more then.
gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer view) {
  WindowedLook* look = LookOf(WEBKIT_WEB_VIEW(view));
  const bool leftFullScreen = (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) &&
                              !(event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN);
  if (look && look->leaving && leftFullScreen) {
    Restore(WEBKIT_WEB_VIEW(view), *look);
    g_object_set_data(G_OBJECT(view), kFullScreenKey, nullptr);
  }
  return FALSE;
}

gboolean OnLeaveFullScreen(WebKitWebView* view, gpointer) {
  WindowedLook* look = LookOf(view);
  if (!look) return FALSE;
  look->leaving = true;
  Restore(view, *look);
  return FALSE;
}

// Once the view has its window: full screen is that window's.
void OnHierarchyChanged(GtkWidget* view, GtkWidget*, gpointer) {
  GtkWidget* window = gtk_widget_get_toplevel(view);
  if (!GTK_IS_WINDOW(window)) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(OnHierarchyChanged),
                                       nullptr);
  g_signal_connect_object(window, "window-state-event", G_CALLBACK(OnWindowState), view,
                          GConnectFlags{});
}

}  // namespace

void LetGameFillTheScreen(WebKitWebView* game) {
  g_signal_connect(game, "enter-fullscreen", G_CALLBACK(OnEnterFullScreen), nullptr);
  g_signal_connect(game, "leave-fullscreen", G_CALLBACK(OnLeaveFullScreen), nullptr);
  g_signal_connect(game, "hierarchy-changed", G_CALLBACK(OnHierarchyChanged), nullptr);
}

WebKitSettings* SettingsWithoutFullScreen(WebKitSettings* opener) {
  WebKitSettings* settings = webkit_settings_new();
  guint count = 0;
  GParamSpec** properties = g_object_class_list_properties(G_OBJECT_GET_CLASS(opener), &count);
  for (guint i = 0; i < count; ++i) {
    const GParamSpec* property = properties[i];
    const GParamFlags copied = static_cast<GParamFlags>(G_PARAM_READWRITE);
    if ((property->flags & copied) != copied ||
        (property->flags & (G_PARAM_CONSTRUCT_ONLY | G_PARAM_DEPRECATED))) {
      continue;
    }
    GValue value = G_VALUE_INIT;
    g_value_init(&value, property->value_type);
    g_object_get_property(G_OBJECT(opener), property->name, &value);
    g_object_set_property(G_OBJECT(settings), property->name, &value);
    g_value_unset(&value);
  }
  g_free(properties);
  webkit_settings_set_enable_fullscreen(settings, FALSE);
  return settings;
}

}  // namespace quorvane::platform::gtk
