#include "platform/gtk/redraw.h"

#include <chrono>
#include <optional>

#include "decisions/draw_watch.h"

namespace quorvane::platform::gtk {

namespace {

constexpr char kRedrawKey[] = "quorvane-redraw";
constexpr guint kProbeInterval = 1000;  // ms
// A view that never shows (minimized, say) is not watched for ever.
constexpr int kMostProbes = 30;

struct Redraw {
  WebKitWebView* view;
  std::optional<decisions::DrawWatch> watch;
  gint64 paintStarted = 0;
  guint probe = 0;
  int probesLeft = 0;
  // Cleared once a watch finds the view drawing: a view stuck again right
  // after its new web process is left as it is.
  bool restarted = false;
};

void StopWatching(Redraw& redraw) {
  redraw.watch.reset();
  if (redraw.probe != 0) g_source_remove(redraw.probe);
  redraw.probe = 0;
}

gboolean Probe(gpointer data) {
  auto& redraw = *static_cast<Redraw*>(data);
  if (--redraw.probesLeft <= 0) {
    redraw.probe = 0;
    redraw.watch.reset();
    return G_SOURCE_REMOVE;
  }
  if (gtk_widget_get_mapped(GTK_WIDGET(redraw.view)))
    gtk_widget_queue_draw(GTK_WIDGET(redraw.view));
  return G_SOURCE_CONTINUE;
}

void StartWatching(Redraw& redraw) {
  StopWatching(redraw);
  redraw.watch.emplace();
  redraw.probesLeft = kMostProbes;
  redraw.probe = g_timeout_add(kProbeInterval, Probe, &redraw);
}

// A new web process has a new drawing area; the page's windows go with the
// old one.
void Restart(Redraw& redraw) {
  g_warning(
      "The game view has stopped drawing; it gets a new web process and loads its page again.");
  redraw.restarted = true;
  webkit_web_view_terminate_web_process(redraw.view);
  webkit_web_view_reload(redraw.view);
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED) StartWatching(*static_cast<Redraw*>(data));
}

gboolean OnPaintStarts(GtkWidget*, cairo_t*, gpointer data) {
  static_cast<Redraw*>(data)->paintStarted = g_get_monotonic_time();
  return FALSE;
}

// After WebKit's own paint, which waits for a frame when it has none.
gboolean OnPaintEnds(GtkWidget*, cairo_t*, gpointer data) {
  auto& redraw = *static_cast<Redraw*>(data);
  if (!redraw.watch) return FALSE;
  const auto took =
      std::chrono::milliseconds((g_get_monotonic_time() - redraw.paintStarted) / 1000);
  switch (redraw.watch->Painted(took)) {
    case decisions::DrawWatch::Verdict::KeepWatching:
      return FALSE;
    case decisions::DrawWatch::Verdict::Draws:
      redraw.restarted = false;
      StopWatching(redraw);
      return FALSE;
    case decisions::DrawWatch::Verdict::Stuck:
      StopWatching(redraw);
      if (!redraw.restarted) Restart(redraw);
      return FALSE;
  }
  return FALSE;
}

void Forget(gpointer data) {
  auto* redraw = static_cast<Redraw*>(data);
  StopWatching(*redraw);
  delete redraw;
}

}  // namespace

void KeepGameDrawn(WebKitWebView* game) {
  auto* redraw = new Redraw{game, {}, 0, 0, 0, false};
  g_object_set_data_full(G_OBJECT(game), kRedrawKey, redraw, Forget);
  g_signal_connect(game, "load-changed", G_CALLBACK(OnLoadChanged), redraw);
  g_signal_connect(game, "draw", G_CALLBACK(OnPaintStarts), redraw);
  g_signal_connect_after(game, "draw", G_CALLBACK(OnPaintEnds), redraw);
}

}  // namespace quorvane::platform::gtk
