#include "platform/gtk/page_requests.h"

#include <gio/gdesktopappinfo.h>
#include <libsoup/soup.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "decisions/page_requests.h"
#include "platform/gtk/full_screen.h"

namespace quorvane::platform::gtk {

namespace {

using decisions::AddressForLog;
using decisions::PageRequestDecision;
using decisions::PageRequestKind;
using decisions::PlayerActivation;
using decisions::Trigger;

constexpr char kFamilyMemberKey[] = "quorvane-family-member";
constexpr char kOpenerHostKey[] = "quorvane-opener-host";
// For pages that links open.
constexpr int kLinkedPageWidth = 800;
constexpr int kLinkedPageHeight = 600;

// Shared by the game view and every view opened from it, however deep.
struct ViewFamily {
  std::string gameSite;
  // What the player's own programs get: the program itself makes every file
  // private.
  mode_t playersFileMask = 022;
  std::vector<WebKitWebView*> childViews;
};

using SharedViewFamily = std::shared_ptr<ViewFamily>;

enum class ViewRole { Game, Child };

// One view's place in the family.
struct FamilyMember {
  SharedViewFamily family;
  ViewRole role;
  // The player's latest click or key press in this view.
  PlayerActivation activation;
  // Where the player's fresh click in this view led: a download from there
  // is the player's.
  std::string playersNavigation;
};

GtkWidget* OnCreate(WebKitWebView* opener, WebKitNavigationAction* action, gpointer);
gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer);
gboolean OnPlayersInput(GtkWidget* view, GdkEvent*, gpointer);

void DeleteMember(gpointer member) { delete static_cast<FamilyMember*>(member); }

void Join(WebKitWebView* view, const SharedViewFamily& family, ViewRole role) {
  g_object_set_data_full(G_OBJECT(view), kFamilyMemberKey, new FamilyMember{family, role, {}, {}},
                         DeleteMember);
  g_signal_connect(view, "create", G_CALLBACK(OnCreate), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
  g_signal_connect(view, "button-press-event", G_CALLBACK(OnPlayersInput), nullptr);
  g_signal_connect(view, "key-press-event", G_CALLBACK(OnPlayersInput), nullptr);
}

PlayerActivation::Clock::time_point Now() { return PlayerActivation::Clock::now(); }

// Null for a view the program did not make.
FamilyMember* MemberOf(WebKitWebView* view) {
  return static_cast<FamilyMember*>(g_object_get_data(G_OBJECT(view), kFamilyMemberKey));
}

// As WebKit hands them over: it leaves a stray '%' in a query as it is.
GUri* ParseLeniently(const char* address) {
  return g_uri_parse(
      address, static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr);
}

// Lower case; empty for an address without one.
std::string HostOf(const char* address) {
  GUri* uri = address ? ParseLeniently(address) : nullptr;
  if (!uri) return {};
  std::string host;
  if (const char* named = g_uri_get_host(uri)) {
    char* lowered = g_ascii_strdown(named, -1);
    host = lowered;
    g_free(lowered);
  }
  g_uri_unref(uri);
  return host;
}

// The registrable domain of the address's host, by the public suffix list
// that libsoup carries (example.co.uk for www.example.co.uk); the host
// itself where there is none, as for IP addresses and localhost; empty
// without a host.
std::string SiteOf(const char* address) {
  const std::string host = HostOf(address);
  const char* domain = host.empty() ? nullptr : soup_tld_get_base_domain(host.c_str(), nullptr);
  return domain ? domain : host;
}

bool SameSiteAsGame(const char* address, const ViewFamily& family) {
  const std::string site = SiteOf(address);
  return !site.empty() && site == family.gameSite;
}

const char* AddressOf(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

Trigger TriggerOf(WebKitNavigationAction* action, const FamilyMember& member) {
  return member.activation.TriggerOf(webkit_navigation_action_is_user_gesture(action) != FALSE,
                                     Now());
}

PageRequestKind WindowKindOf(WebKitNavigationAction* action) {
  return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED
             ? PageRequestKind::LinkWindow
             : PageRequestKind::ScriptWindow;
}

PageRequestDecision Decide(PageRequestKind kind, const char* address, Trigger trigger,
                           const ViewFamily& family) {
  return decisions::DecidePageRequest({kind, address, trigger, SameSiteAsGame(address, family),
                                       static_cast<int>(family.childViews.size())});
}

std::string RefusedRequest(PageRequestKind kind, const char* address) {
  const std::string logged = AddressForLog(address);
  switch (kind) {
    case PageRequestKind::LinkWindow:
    case PageRequestKind::ScriptWindow:
      return "a new window for " + logged;
    case PageRequestKind::Navigation:
      return "to show " + logged;
    case PageRequestKind::Download:
      return "to save " + logged;
  }
  return logged;
}

std::string RefusalReason(PageRequestKind kind, PageRequestDecision decision,
                          int openChildWindows) {
  switch (decision) {
    case PageRequestDecision::RefuseScheme:
      return kind == PageRequestKind::Navigation
                 ? "only web pages and what they build inside themselves show there."
                 : "only http and https addresses open.";
    case PageRequestDecision::RefuseWithoutClick:
      return "only a click of the player's opens another program, once per click.";
    case PageRequestDecision::RefuseAtWindowCap:
      return std::to_string(openChildWindows) + " windows are open already.";
    default:
      return "";
  }
}

void LogRefusal(PageRequestKind kind, PageRequestDecision decision, const char* address,
                const ViewFamily& family) {
  g_warning("Refused %s: %s", RefusedRequest(kind, address).c_str(),
            RefusalReason(kind, decision, static_cast<int>(family.childViews.size())).c_str());
}

// Runs in the started program's process, before it executes.
void TakePlayersFileMask(gpointer mask) { umask(*static_cast<mode_t*>(mask)); }

// The desktop's default program for the address's scheme, as xdg-open finds
// it. It runs with the player's own file mask, so what the player saves
// from it is shared as the player's files always are. The address goes to it
// as one argument, never through a shell.
void HandToDesktop(const char* address, FamilyMember& member) {
  member.activation.Spend();
  const std::string logged = AddressForLog(address);
  GAppInfo* program = g_app_info_get_default_for_uri_scheme(g_uri_peek_scheme(address));
  if (!program) {
    g_warning("No program of this desktop opens %s.", logged.c_str());
    return;
  }
  GList uris{const_cast<char*>(address), nullptr, nullptr};
  GError* error = nullptr;
  const gboolean started =
      G_IS_DESKTOP_APP_INFO(program)
          ? g_desktop_app_info_launch_uris_as_manager(
                G_DESKTOP_APP_INFO(program), &uris, nullptr, G_SPAWN_SEARCH_PATH,
                TakePlayersFileMask, &member.family->playersFileMask, nullptr, nullptr, &error)
          : g_app_info_launch_uris(program, &uris, nullptr, &error);
  if (!started) {
    g_warning("Could not open %s: %s", logged.c_str(), error->message);
    g_error_free(error);
  }
  g_object_unref(program);
}

// The host of the site a view shows; for an empty page or a blob, that of
// the page that opened its window, however deep.
std::string HostShownBy(WebKitWebView* view) {
  std::string host = HostOf(webkit_web_view_get_uri(view));
  if (!host.empty()) return host;
  const auto* opener = static_cast<const char*>(
      g_object_get_data(G_OBJECT(gtk_widget_get_toplevel(GTK_WIDGET(view))), kOpenerHostKey));
  return opener ? opener : "";
}

// The page's title and the site's host, so that the player can tell a real
// sign-in page from one that only says it is. The host has a line of its own
// in the title bar, where no title, however long, pushes it out of sight.
void ShowTitleAndHost(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* pageTitle = webkit_web_view_get_title(view);
  const std::string title = pageTitle ? pageTitle : "";
  const std::string host = HostShownBy(view);
  GtkHeaderBar* titleBar = GTK_HEADER_BAR(gtk_window_get_titlebar(GTK_WINDOW(window)));
  gtk_header_bar_set_title(titleBar, title.c_str());
  gtk_header_bar_set_subtitle(titleBar, host.c_str());
  // The window's own name, as task bars and window lists show it.
  const std::string name = title.empty() || host.empty() ? title + host : title + " — " + host;
  gtk_window_set_title(GTK_WINDOW(window), name.c_str());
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
  ShowAtSize(GTK_WIDGET(window), kLinkedPageWidth, kLinkedPageHeight);
}

// The size the script asked for; where it asked for none, WebKit gives the
// opener's, as browsers do.
void ShowOpenedPage(WebKitWebView* view, gpointer window) {
  GdkRectangle asked;
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &asked);
  ShowAtSize(GTK_WIDGET(window), asked.width, asked.height);
}

void DeleteFamily(gpointer family) { delete static_cast<SharedViewFamily*>(family); }

void Leave(ViewFamily& family, WebKitWebView* view) {
  auto& views = family.childViews;
  views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

void OnChildViewDestroyed(GtkWidget* view, gpointer family) {
  Leave(**static_cast<SharedViewFamily*>(family), WEBKIT_WEB_VIEW(view));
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
void PutInNewWindow(WebKitWebView* view, WebKitWebView* opener, PageRequestKind kind,
                    const SharedViewFamily& family) {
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
  g_object_set_data_full(G_OBJECT(window), kOpenerHostKey, g_strdup(HostShownBy(opener).c_str()),
                         g_free);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  family->childViews.push_back(view);
  g_signal_connect_data(
      view, "destroy", G_CALLBACK(OnChildViewDestroyed), new SharedViewFamily(family),
      [](gpointer shared, GClosure*) { DeleteFamily(shared); }, GConnectFlags{});
  g_signal_connect(
      view, "ready-to-show",
      kind == PageRequestKind::LinkWindow ? G_CALLBACK(ShowLinkedPage) : G_CALLBACK(ShowOpenedPage),
      window);
  g_signal_connect(view, "notify::title", G_CALLBACK(ShowTitleAndHost), window);
  g_signal_connect(view, "notify::uri", G_CALLBACK(ShowTitleAndHost), window);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  // Its page went with its web process: there is nothing left to show.
  g_signal_connect_swapped(view, "web-process-terminated", G_CALLBACK(gtk_widget_destroy), window);
}

// Related to its opener: the same web process, session, settings and
// scripts, so the opener may script it and sign-in flows find the game's
// logins.
GtkWidget* NewChildView(WebKitWebView* opener, PageRequestKind kind,
                        const SharedViewFamily& family) {
  GtkWidget* view = webkit_web_view_new_with_related_view(opener);
  WebKitSettings* settings = SettingsWithoutFullScreen(webkit_web_view_get_settings(opener));
  webkit_web_view_set_settings(WEBKIT_WEB_VIEW(view), settings);
  g_object_unref(settings);
  Join(WEBKIT_WEB_VIEW(view), family, ViewRole::Child);
  PutInNewWindow(WEBKIT_WEB_VIEW(view), opener, kind, family);
  return view;
}

GtkWidget* OnCreate(WebKitWebView* opener, WebKitNavigationAction* action, gpointer) {
  FamilyMember& member = *MemberOf(opener);
  const SharedViewFamily family = member.family;
  const char* address = AddressOf(action);
  const PageRequestKind kind = WindowKindOf(action);
  const PageRequestDecision decision = Decide(kind, address, TriggerOf(action, member), *family);
  switch (decision) {
    case PageRequestDecision::OpenChildWindow:
      return NewChildView(opener, kind, family);
    case PageRequestDecision::HandToDesktop:
      HandToDesktop(address, member);
      return nullptr;
    default:
      LogRefusal(kind, decision, address, *family);
      return nullptr;
  }
}

// Fires for the page and for each of its frames alike, in the game view and
// in the windows it opened. What no view can show never replaces the page,
// so the player never meets the engine's error page for it.
gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  FamilyMember& member = *MemberOf(view);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* address = AddressOf(action);
  const Trigger trigger = TriggerOf(action, member);
  const PageRequestDecision verdict =
      Decide(PageRequestKind::Navigation, address, trigger, *member.family);
  switch (verdict) {
    case PageRequestDecision::Allow:
      if (trigger == Trigger::PlayersClick) member.playersNavigation = address;
      return FALSE;
    case PageRequestDecision::HandToDesktop:
      HandToDesktop(address, member);
      break;
    default:
      LogRefusal(PageRequestKind::Navigation, verdict, address, *member.family);
      break;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean OnPlayersInput(GtkWidget* view, GdkEvent*, gpointer) {
  FamilyMember& member = *MemberOf(WEBKIT_WEB_VIEW(view));
  member.activation.Pressed(Now());
  member.playersNavigation.clear();
  return FALSE;
}

// A download is the player's only where the player's click sent the view to
// it, and while that click is fresh; one a script sent a page or frame to
// stays refused.
Trigger DownloadTriggerOf(const char* address, const FamilyMember& member) {
  return member.playersNavigation == address ? member.activation.TriggerOf(true, Now())
                                             : Trigger::Script;
}

// A window whose only page turned out to be a file has nothing to show.
void CloseIfEmpty(WebKitWebView* view) {
  WebKitBackForwardList* history = webkit_web_view_get_back_forward_list(view);
  if (!webkit_back_forward_list_get_current_item(history)) webkit_web_view_try_close(view);
}

// The program saves no file a page hands it: the player's browser, which
// asks where, gets those the player clicked.
void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
  WebKitWebView* view = webkit_download_get_web_view(download);
  // Every view of the context is one of the game's; a download without one
  // came from no page.
  FamilyMember* member = view ? MemberOf(view) : nullptr;
  if (!member) return;
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const char* address = uri ? uri : "";
  const PageRequestDecision decision = Decide(PageRequestKind::Download, address,
                                              DownloadTriggerOf(address, *member), *member->family);
  if (decision == PageRequestDecision::HandToDesktop) {
    HandToDesktop(address, *member);
  } else {
    LogRefusal(PageRequestKind::Download, decision, address, *member->family);
  }
  member->playersNavigation.clear();
  if (member->role == ViewRole::Child) CloseIfEmpty(view);
}

}  // namespace

void HandlePageRequests(WebKitWebView* game, mode_t playersFileMask) {
  // As in the Windows program's browser control, a page may open windows
  // without a click: a game asks for the sign-in page once it finds the
  // session gone. The cap on open windows bounds what a page can do.
  webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(game),
                                                                TRUE);
  auto family = std::make_shared<ViewFamily>();
  family->playersFileMask = playersFileMask;
  Join(game, family, ViewRole::Game);
  // Every view of the game's context, and so every child window, shares it.
  g_signal_connect(webkit_web_view_get_context(game), "download-started",
                   G_CALLBACK(OnDownloadStarted), nullptr);
}

void RememberGameAddress(WebKitWebView* game, const char* address) {
  MemberOf(game)->family->gameSite = SiteOf(address);
}

std::vector<WebKitWebView*> ChildViews(WebKitWebView* game) {
  return MemberOf(game)->family->childViews;
}

}  // namespace quorvane::platform::gtk
