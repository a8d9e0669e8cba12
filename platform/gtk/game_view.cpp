#include "platform/gtk/game_view.h"

#include <sys/types.h>

#include <vector>

#include "platform/gtk/flash_emulation.h"
#include "platform/gtk/full_screen.h"
#include "platform/gtk/game_context.h"
#include "platform/gtk/outage_look.h"
#include "platform/gtk/page_requests.h"
#include "platform/gtk/redraw.h"
#include "resources/resources.h"

namespace quorvane::platform::gtk {

namespace {

constexpr char kGameViewKey[] = "quorvane-game-view";

// A load the view gave up for another one (F5, a retry) or that turned into
// a download says nothing about the portal.
bool PortalOutOfReach(const GError* error) {
  return !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
         error->domain != WEBKIT_POLICY_ERROR && error->domain != WEBKIT_DOWNLOAD_ERROR &&
         error->domain != WEBKIT_PLUGIN_ERROR;
}

// Only a page that came over HTTP has a status: the program's own page has
// none.
bool CommittedPageCameFromPortal(WebKitWebView* view) {
  WebKitWebResource* page = webkit_web_view_get_main_resource(view);
  WebKitURIResponse* response = page ? webkit_web_resource_get_response(page) : nullptr;
  return response && webkit_uri_response_get_status_code(response) != 0;
}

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

void OnUnloadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer unloading) {
  if (event == WEBKIT_LOAD_FINISHED) Unloaded(view, *static_cast<Unloading*>(unloading));
}

void OnUnloadingViewDestroyed(GtkWidget* view, gpointer unloading) {
  Unloaded(WEBKIT_WEB_VIEW(view), *static_cast<Unloading*>(unloading));
}

// An empty page in place of the old one runs its unload handlers, and what
// they store has reached WebKit's storage once the empty page has loaded.
void StartUnloading(WebKitWebView* view, Unloading& unloading) {
  unloading.pending++;
  // Alive until the wait is over, even if its window goes first.
  g_object_ref(view);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnUnloadChanged), &unloading);
  g_signal_connect(view, "destroy", G_CALLBACK(OnUnloadingViewDestroyed), &unloading);
  webkit_web_view_load_uri(view, "about:blank");
}

}  // namespace

GtkWidget* GameView::New() {
  mode_t playersFileMask = 022;
  WebKitWebView* view = NewGameWebView(&playersFileMask);
  EnableFlashEmulation(view);
  HandlePageRequests(view, playersFileMask);
  LetGameFillTheScreen(view);
  KeepGameDrawn(view);
  g_object_set_data_full(G_OBJECT(view), kGameViewKey, new GameView(view),
                         [](gpointer game) { delete static_cast<GameView*>(game); });
  return GTK_WIDGET(view);
}

GameView& GameView::Of(GtkWidget* widget) {
  return *static_cast<GameView*>(g_object_get_data(G_OBJECT(widget), kGameViewKey));
}

GameView::GameView(WebKitWebView* view) : view_(view), monitor_(g_network_monitor_get_default()) {
  g_signal_connect(view, "load-failed", G_CALLBACK(&GameView::OnLoadFailed), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(&GameView::OnLoadChanged), this);
  g_signal_connect(view, "destroy", G_CALLBACK(&GameView::OnDestroyed), nullptr);
  outage_.NetworkChanged(g_network_monitor_get_network_available(monitor_));
  networkHandler_ =
      g_signal_connect(monitor_, "network-changed", G_CALLBACK(&GameView::OnNetworkChanged), this);
}

GameView::~GameView() {
  // A view being destroyed still reports the load it cancels.
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handler_disconnect(monitor_, networkHandler_);
  StopRetryTimer();
}

void GameView::Load(const std::string& address) {
  RememberGameAddress(view_, address.c_str());
  outage_.GamePageRequested(address);
}

void GameView::UnloadPages(std::chrono::milliseconds limit) {
  leaving_ = true;
  StopRetryTimer();
  std::vector<WebKitWebView*> views = ChildViews(view_);
  for (WebKitWebView* child : views) gtk_widget_hide(gtk_widget_get_toplevel(GTK_WIDGET(child)));
  gdk_display_flush(gdk_display_get_default());
  views.push_back(view_);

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

void GameView::LoadGamePage(const std::string& address) {
  if (!leaving_) webkit_web_view_load_uri(view_, address.c_str());
}

void GameView::ShowOutagePage() {
  const auto& page = resources::PortalDownPage;
  const std::string html =
      decisions::StyledOutagePage(std::string(reinterpret_cast<const char*>(page.data), page.size),
                                  CurrentOutageLook(GTK_WIDGET(view_)));
  // As the failed game page's content, the way WebKit shows its own error pages.
  webkit_web_view_load_alternate_html(view_, html.c_str(), outage_.GameAddress().c_str(), nullptr);
}

void GameView::StartRetryTimer(std::chrono::milliseconds delay) {
  StopRetryTimer();
  retryTimer_ = g_timeout_add(static_cast<guint>(delay.count()), &GameView::OnRetryDue, this);
}

void GameView::StopRetryTimer() {
  if (retryTimer_ != 0) g_source_remove(retryTimer_);
  retryTimer_ = 0;
}

// Never WebKit's own error page, whose text would fall outside the part
// the player sees: a failure the portal's outage does not explain leaves
// the page there was in place.
gboolean GameView::OnLoadFailed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/,
                                gchar* failingUri, GError* error, gpointer self) {
  auto* game = static_cast<GameView*>(self);
  game->loadFailed_ = true;
  if (PortalOutOfReach(error)) game->outage_.PortalUnreachable(failingUri ? failingUri : "");
  return TRUE;
}

// A page that committed may still be cut short: only one loaded whole shows
// the portal is back.
void GameView::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* game = static_cast<GameView*>(self);
  if (event == WEBKIT_LOAD_STARTED) game->loadFailed_ = false;
  if (event == WEBKIT_LOAD_FINISHED && !game->loadFailed_ && CommittedPageCameFromPortal(view)) {
    game->outage_.PageLoaded(webkit_web_view_get_uri(view));
  }
}

void GameView::OnNetworkChanged(GNetworkMonitor* /*monitor*/, gboolean available, gpointer self) {
  static_cast<GameView*>(self)->outage_.NetworkChanged(available != FALSE);
}

gboolean GameView::OnRetryDue(gpointer self) {
  auto* game = static_cast<GameView*>(self);
  game->retryTimer_ = 0;
  game->outage_.RetryTimerFired();
  return G_SOURCE_REMOVE;
}

// Ends the retries with the view rather than when GObject frees its data.
void GameView::OnDestroyed(GtkWidget* view, gpointer /*unused*/) {
  g_object_set_data(G_OBJECT(view), kGameViewKey, nullptr);
}

}  // namespace quorvane::platform::gtk
