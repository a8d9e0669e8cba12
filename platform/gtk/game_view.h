// The game's view, one per program: it owns the web view, the windows its
// pages open and what it does while the portal cannot be reached, and it
// lets its pages unload when the program ends. The program asks it for the
// game page; the address goes one way, to the retries and from them to the
// web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <string>

#include "decisions/portal_outage.h"

namespace quorvane::platform::gtk {

class GameView final : public decisions::OutageView {
 public:
  // The view's widget; the game view lives as long as it does.
  static GtkWidget* New();
  static GameView& Of(GtkWidget* widget);

  GameView(const GameView&) = delete;
  GameView& operator=(const GameView&) = delete;

  // The program's request for the game page: at the start and at each F5.
  void Load(const std::string& address);
  // Takes the windows the game's pages opened off the screen, then lets
  // every page unload, as a browser's do when its window closes, so that
  // what they write then (a Flash game's unflushed saves, most often) is
  // kept. Waits, with the main loop running, until each has or the limit has
  // passed; the latter is logged.
  void UnloadPages(std::chrono::milliseconds limit);

 private:
  explicit GameView(WebKitWebView* view);
  ~GameView() override;

  void LoadGamePage(const std::string& address) override;
  void ShowOutagePage() override;
  void StartRetryTimer(std::chrono::milliseconds delay) override;
  void StopRetryTimer() override;

  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* failingUri,
                               GError* error, gpointer self);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void OnNetworkChanged(GNetworkMonitor* monitor, gboolean available, gpointer self);
  static gboolean OnRetryDue(gpointer self);
  static void OnDestroyed(GtkWidget* view, gpointer unused);

  WebKitWebView* view_;
  GNetworkMonitor* monitor_;
  gulong networkHandler_ = 0;
  guint retryTimer_ = 0;
  bool loadFailed_ = false;
  // The program is ending: the game page is not asked for again.
  bool leaving_ = false;
  decisions::PortalOutage outage_{*this};
};

}  // namespace quorvane::platform::gtk
