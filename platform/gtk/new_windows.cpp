#include "platform/gtk/new_windows.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/posix/new_window_choice.h"

namespace quorvane::platform::gtk {

namespace {

using posix::NewWindowChoice;
using posix::NewWindowOpener;

constexpr char kNewWindowsKey[] = "quorvane-new-windows";
constexpr int kMostOpenWindows = 4;
// For pages that links open.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
// A data: address may hold a whole page.
constexpr std::size_t kLoggedAddressLength = 200;

// Shared by the game view and every view opened from it, however deep.
struct NewWindows {
  std::string gameSite;
  int open = 0;
};

using SharedNewWindows = std::shared_ptr<NewWindows>;

GtkWidget* OnCreate(WebKitWebView* opener, WebKitNavigationAction* action, gpointer);

void DeleteShared(gpointer shared) { delete static_cast<SharedNewWindows*>(shared); }

void Share(WebKitWebView* view, const SharedNewWindows& windows) {
  g_object_set_data_full(G_OBJECT(view), kNewWindowsKey, new SharedNewWindows(windows),
                         DeleteShared);
  g_signal_connect(view, "create", G_CALLBACK(OnCreate), nullptr);
}

const SharedNewWindows& SharedBy(WebKitWebView* view) {
  return *static_cast<SharedNewWindows*>(g_object_get_data(G_OBJECT(view), kNewWindowsKey));
}

// Sign-in addresses carry tokens in their queries: the log shows neither
// those nor any user name and password.
std::string Logged(const char* address) {
  std::string logged = address;
  if (GUri* uri = g_uri_parse(address, G_URI_FLAGS_ENCODED, nullptr)) {
    char* shown = g_uri_to_string_partial(
        uri,
        static_cast<GUriHideFlags>(G_URI_HIDE_USERINFO | G_URI_HIDE_QUERY | G_URI_HIDE_FRAGMENT));
    logged = shown;
    g_free(shown);
    g_uri_unref(uri);
  }
  return logged.substr(0, kLoggedAddressLength);
}

// The registrable domain of the address's host, by the public suffix list
// that libsoup carries (example.co.uk for www.example.co.uk); the host
// itself where there is none, as for IP addresses and localhost; empty
// without a host.
std::string SiteOf(const char* address) {
  GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, nullptr);
  if (!uri) return {};
  std::string site;
  if (const char* host = g_uri_get_host(uri)) {
    char* lowered = g_ascii_strdown(host, -1);
    const char* domain = soup_tld_get_base_domain(lowered, nullptr);
    site = domain ? domain : lowered;
    g_free(lowered);
  }
  g_uri_unref(uri);
  return site;
}

bool SameSiteAsGame(const char* address, const NewWindows& windows) {
  const std::string site = SiteOf(address);
  return !site.empty() && site == windows.gameSite;
}

NewWindowOpener OpenerOf(WebKitNavigationAction* action) {
  return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED
             ? NewWindowOpener::Link
             : NewWindowOpener::Page;
}

void OnBrowserLaunched(GObject*, GAsyncResult* result, gpointer logged) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    g_warning("Could not open %s in the default browser: %s", static_cast<char*>(logged),
              error->message);
    g_error_free(error);
  }
  g_free(logged);
}

// Asynchronously: starting a browser may take a while, and the game plays
// on. The address goes to the browser as one argument, never through a shell.
void OpenInDefaultBrowser(const char* address) {
  g_app_info_launch_default_for_uri_async(address, nullptr, nullptr, OnBrowserLaunched,
                                          g_strdup(Logged(address).c_str()));
}

void OnTitleChanged(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  gtk_window_set_title(GTK_WINDOW(window), title ? title : "");
}

// The work area of the main window's monitor, less the child's title bar:
// a page that asks for more than the screen still gets a title bar the
// player can reach.
GdkRectangle RoomFor(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GtkWindow* main = gtk_window_get_transient_for(window);
  GdkWindow* shown = main ? gtk_widget_get_window(GTK_WIDGET(main)) : nullptr;
  GdkMonitor* monitor = shown ? gdk_display_get_monitor_at_window(display, shown)
                              : gdk_display_get_monitor(display, 0);
  GdkRectangle room{0, 0, G_MAXINT, G_MAXINT};
  if (monitor) gdk_monitor_get_workarea(monitor, &room);
  int titleBarHeight = 0;
  gtk_widget_get_preferred_height(gtk_window_get_titlebar(window), nullptr, &titleBarHeight);
  room.height -= titleBarHeight;
  return room;
}

void ShowAtSize(GtkWidget* window, int width, int height) {
  const GdkRectangle room = RoomFor(GTK_WINDOW(window));
  gtk_window_set_default_size(GTK_WINDOW(window), std::min(width, room.width),
                              std::min(height, room.height));
  gtk_widget_show_all(window);
}

// A link has no say in the size of the window it opens.
void ShowLinkedPage(WebKitWebView*, gpointer window) {
  ShowAtSize(GTK_WIDGET(window), kDefaultWidth, kDefaultHeight);
}

// The size the script asked for; where it asked for none, WebKit gives the
// opener's, as browsers do.
void ShowOpenedPage(WebKitWebView* view, gpointer window) {
  GdkRectangle asked;
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &asked);
  ShowAtSize(GTK_WIDGET(window), asked.width, asked.height);
}

void OnWindowDestroyed(GtkWidget*, gpointer shared) {
  (*static_cast<SharedNewWindows*>(shared))->open--;
}

// Client-side, like the program's own windows: the title and a close button
// show even where no window manager draws them, and the skin colours them.
GtkWidget* NewTitleBar() {
  GtkWidget* titleBar = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(titleBar), TRUE);
  // Shown now, so that it has a height before its window shows.
  gtk_widget_show(titleBar);
  return titleBar;
}

// The program's main window, whichever of its pages' windows opens another.
GtkWindow* MainWindowAbove(WebKitWebView* opener) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(opener));
  if (!GTK_IS_WINDOW(toplevel)) return nullptr;
  GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(toplevel));
  return parent ? parent : GTK_WINDOW(toplevel);
}

// Not one of the program's own windows: closing it closes only it. It shows
// centred on the main window wherever the page asked for it.
void PutInNewWindow(WebKitWebView* view, WebKitWebView* opener, NewWindowOpener openedBy,
                    const SharedNewWindows& windows) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_titlebar(GTK_WINDOW(window), NewTitleBar());
  // A group of its own: the reminder box's modal grab covers only the
  // program's windows, so a page opened while it is up can still be used and closed.
  GtkWindowGroup* group = gtk_window_group_new();
  gtk_window_group_add_window(group, GTK_WINDOW(window));
  g_object_unref(group);
  if (GtkWindow* main = MainWindowAbove(opener)) {
    gtk_window_set_transient_for(GTK_WINDOW(window), main);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
  }
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  windows->open++;
  g_signal_connect_data(
      window, "destroy", G_CALLBACK(OnWindowDestroyed), new SharedNewWindows(windows),
      [](gpointer shared, GClosure*) { DeleteShared(shared); }, GConnectFlags{});
  g_signal_connect(
      view, "ready-to-show",
      openedBy == NewWindowOpener::Link ? G_CALLBACK(ShowLinkedPage) : G_CALLBACK(ShowOpenedPage),
      window);
  g_signal_connect(view, "notify::title", G_CALLBACK(OnTitleChanged), window);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
}

// An empty window its opener fills may go on to web addresses only.
gboolean OnChildDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                             WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string address = uri ? uri : "";
  if (posix::MayShowInChildWindow(address)) return FALSE;
  g_warning("Refused to show %s in a new window: only http and https addresses open.",
            Logged(address.c_str()).c_str());
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Related to its opener: the same web process, session, settings and
// scripts, so the opener may script it and sign-in flows find the game's
// logins.
GtkWidget* NewChildView(WebKitWebView* opener, NewWindowOpener openedBy,
                        const SharedNewWindows& windows) {
  GtkWidget* view = webkit_web_view_new_with_related_view(opener);
  Share(WEBKIT_WEB_VIEW(view), windows);
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnChildDecidePolicy), nullptr);
  PutInNewWindow(WEBKIT_WEB_VIEW(view), opener, openedBy, windows);
  return view;
}

GtkWidget* OnCreate(WebKitWebView* opener, WebKitNavigationAction* action, gpointer) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // window.open('') asks for no address at all.
  const char* address = uri ? uri : "";
  const SharedNewWindows& windows = SharedBy(opener);
  const NewWindowOpener openedBy = OpenerOf(action);
  switch (posix::ChooseNewWindow(address, openedBy, SameSiteAsGame(address, *windows))) {
    case NewWindowChoice::Refuse:
      g_warning("Refused a new window for %s: only http and https addresses open.",
                Logged(address).c_str());
      return nullptr;
    case NewWindowChoice::DefaultBrowser:
      OpenInDefaultBrowser(address);
      return nullptr;
    case NewWindowChoice::ChildWindow:
      if (windows->open >= kMostOpenWindows) {
        g_warning("Refused a new window for %s: %d windows are open already.",
                  Logged(address).c_str(), windows->open);
        return nullptr;
      }
      return NewChildView(opener, openedBy, windows);
  }
  return nullptr;
}

}  // namespace

void HandleNewWindows(WebKitWebView* game) {
  // As in the Windows program's browser control, a page may open windows
  // without a click: a game asks for the sign-in page once it finds the
  // session gone. The cap on open windows bounds what a page can do.
  webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(game),
                                                                TRUE);
  Share(game, std::make_shared<NewWindows>());
}

void RememberGameAddress(WebKitWebView* game, const char* address) {
  SharedBy(game)->gameSite = SiteOf(address);
}

}  // namespace quorvane::platform::gtk
