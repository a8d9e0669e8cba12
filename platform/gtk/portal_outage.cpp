#include "platform/gtk/portal_outage.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "decisions/portal_outage.h"
#include "resources/resources.h"

namespace quorvane::platform::gtk {

namespace {

constexpr char kOutageKey[] = "quorvane-portal-outage";

decisions::Colour ToColour(const GdkRGBA& rgba) {
  const auto channel = [](double value) {
    return static_cast<std::uint8_t>(std::lround(value * 255.0));
  };
  return {channel(rgba.red), channel(rgba.green), channel(rgba.blue)};
}

decisions::Colour BackgroundOf(GtkWidget* widget) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  GdkRGBA* colour = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context),
                        GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &colour, nullptr);
  const decisions::Colour result = ToColour(*colour);
  gdk_rgba_free(colour);
  return result;
}

// What the skin gives a label placed in the client area, as the program's
// own labels are.
decisions::Colour LabelColourIn(GtkWidget* client) {
  GtkWidgetPath* path = gtk_widget_path_copy(gtk_widget_get_path(client));
  gtk_widget_path_append_type(path, GTK_TYPE_LABEL);
  gtk_widget_path_iter_set_object_name(path, -1, "label");
  GtkStyleContext* context = gtk_style_context_new();
  gtk_style_context_set_path(context, path);
  gtk_style_context_set_parent(context, gtk_widget_get_style_context(client));
  gtk_style_context_set_screen(context, gtk_widget_get_screen(client));
  GdkRGBA colour;
  gtk_style_context_get_color(context, GTK_STATE_FLAG_NORMAL, &colour);
  g_object_unref(context);
  gtk_widget_path_unref(path);
  return ToColour(colour);
}

decisions::OutageLook CurrentLook(GtkWidget* view) {
  // The window's client area clips the view; without one the whole view shows.
  GtkWidget* client = gtk_widget_get_ancestor(view, GTK_TYPE_LAYOUT);
  if (!client) client = view;
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(view, client, 0, 0, &x, &y);
  const Rect placed{x, y, gtk_widget_get_allocated_width(view),
                    gtk_widget_get_allocated_height(view)};
  return {decisions::VisiblePart(placed, gtk_widget_get_allocated_width(client),
                                 gtk_widget_get_allocated_height(client)),
          BackgroundOf(gtk_widget_get_toplevel(view)), LabelColourIn(client)};
}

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

class ViewOutage final : public decisions::OutageView {
 public:
  explicit ViewOutage(WebKitWebView* view)
      : view_(view), monitor_(g_network_monitor_get_default()) {
    g_signal_connect(view, "load-failed", G_CALLBACK(&ViewOutage::OnLoadFailed), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(&ViewOutage::OnLoadChanged), this);
    g_signal_connect(view, "destroy", G_CALLBACK(&ViewOutage::OnViewDestroyed), nullptr);
    outage_.NetworkChanged(g_network_monitor_get_network_available(monitor_));
    networkHandler_ = g_signal_connect(monitor_, "network-changed",
                                       G_CALLBACK(&ViewOutage::OnNetworkChanged), this);
  }

  ~ViewOutage() override {
    // A view being destroyed still reports the load it cancels.
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handler_disconnect(monitor_, networkHandler_);
    StopRetryTimer();
  }

  ViewOutage(const ViewOutage&) = delete;
  ViewOutage& operator=(const ViewOutage&) = delete;

  void Request(const char* address) {
    address_ = address;
    outage_.GamePageRequested(address_);
  }

  void LoadGamePage() override { webkit_web_view_load_uri(view_, address_.c_str()); }

  void ShowOutagePage() override {
    const auto& page = resources::PortalDownPage;
    const std::string html = decisions::StyledOutagePage(
        std::string(reinterpret_cast<const char*>(page.data), page.size),
        CurrentLook(GTK_WIDGET(view_)));
    // As the failed game page's content, the way WebKit shows its own error pages.
    webkit_web_view_load_alternate_html(view_, html.c_str(), address_.c_str(), nullptr);
  }

  void StartRetryTimer(std::chrono::milliseconds delay) override {
    StopRetryTimer();
    retryTimer_ = g_timeout_add(static_cast<guint>(delay.count()), &ViewOutage::OnRetryDue, this);
  }

  void StopRetryTimer() override {
    if (retryTimer_ != 0) g_source_remove(retryTimer_);
    retryTimer_ = 0;
  }

 private:
  // Never WebKit's own error page, whose text would fall outside the part
  // the player sees: a failure the portal's outage does not explain leaves
  // the page there was in place.
  static gboolean OnLoadFailed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/,
                               gchar* failingUri, GError* error, gpointer self) {
    auto* outage = static_cast<ViewOutage*>(self);
    outage->loadFailed_ = true;
    if (PortalOutOfReach(error)) outage->outage_.PortalUnreachable(failingUri ? failingUri : "");
    return TRUE;
  }

  // A page that committed may still be cut short: only one loaded whole
  // shows the portal is back.
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* outage = static_cast<ViewOutage*>(self);
    if (event == WEBKIT_LOAD_STARTED) outage->loadFailed_ = false;
    if (event == WEBKIT_LOAD_FINISHED && !outage->loadFailed_ &&
        CommittedPageCameFromPortal(view)) {
      outage->outage_.PageLoaded(webkit_web_view_get_uri(view));
    }
  }

  static void OnNetworkChanged(GNetworkMonitor* /*monitor*/, gboolean available, gpointer self) {
    static_cast<ViewOutage*>(self)->outage_.NetworkChanged(available != FALSE);
  }

  static gboolean OnRetryDue(gpointer self) {
    auto* outage = static_cast<ViewOutage*>(self);
    outage->retryTimer_ = 0;
    outage->outage_.RetryTimerFired();
    return G_SOURCE_REMOVE;
  }

  // Ends the retries with the view rather than when GObject frees its data.
  static void OnViewDestroyed(GtkWidget* view, gpointer /*unused*/) {
    g_object_set_data(G_OBJECT(view), kOutageKey, nullptr);
  }

  WebKitWebView* view_;
  GNetworkMonitor* monitor_;
  std::string address_;
  decisions::PortalOutage outage_{*this};
  gulong networkHandler_ = 0;
  guint retryTimer_ = 0;
  bool loadFailed_ = false;
};

ViewOutage& OutageOf(WebKitWebView* view) {
  auto* outage = static_cast<ViewOutage*>(g_object_get_data(G_OBJECT(view), kOutageKey));
  if (!outage) {
    outage = new ViewOutage(view);
    g_object_set_data_full(G_OBJECT(view), kOutageKey, outage,
                           [](gpointer data) { delete static_cast<ViewOutage*>(data); });
  }
  return *outage;
}

}  // namespace

void LoadGamePage(WebKitWebView* view, const char* address) { OutageOf(view).Request(address); }

void StopLookingAfterPortal(WebKitWebView* view) {
  g_object_set_data(G_OBJECT(view), kOutageKey, nullptr);
}

}  // namespace quorvane::platform::gtk
