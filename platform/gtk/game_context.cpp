#include "platform/gtk/game_context.h"

#include <string>
#include <vector>

#include "platform/linux/saved_data.h"

namespace quorvane::platform::gtk {

namespace {

constexpr char kCookieDatabase[] = "cookies.sqlite";

// Where WebKit's default context keeps the program's data and cache.
std::string FolderOfTheProgram(const char* base) {
  gchar* folder = g_build_filename(base, g_get_prgname(), nullptr);
  std::string path = folder;
  g_free(folder);
  return path;
}

// Logins, local storage and IndexedDB are the player's alone, and so are
// the pages in the cache, which may show the player's account.
void KeepPrivate(const std::string& folder, const char* what) {
  if (!linux_os::MakePrivate(folder)) {
    g_warning("Other users of this computer may read %s in %s: it could not be made private.", what,
              folder.c_str());
  }
}

void SetAsideWhatOthersOwn(const std::string& folder) {
  const std::vector<std::string> aside = linux_os::SetAsideWhatOthersOwn(folder);
  if (aside.empty()) return;
  g_warning("%zu files or folders in %s belong to another user; they were set aside, as %s%s.",
            aside.size(), folder.c_str(), aside.front().c_str(),
            aside.size() > 1 ? " and more" : "");
}

const char* Describe(linux_os::DataFolderProblem problem) {
  return problem == linux_os::DataFolderProblem::NotAFolder ? "it is not a folder"
                                                            : "it cannot be written";
}

void KeepCookies(WebKitWebContext* context, const std::string& folder) {
  const std::string database = folder + "/" + kCookieDatabase;
  if (const auto aside = linux_os::SetAsideIfUnreadable(database)) {
    g_warning("The saved logins in %s could not be read; they were set aside as %s.",
              database.c_str(), aside->c_str());
  }
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context),
                                               database.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

// The default context keeps everything in the data folder; when that folder
// is unusable the game still plays, with nothing kept after the run.
WebKitWebContext* GameContext() {
  KeepPrivate(FolderOfTheProgram(g_get_user_cache_dir()), "the pages kept");
  const std::string folder = FolderOfTheProgram(g_get_user_data_dir());
  const linux_os::DataFolderProblem problem = linux_os::PrepareDataFolder(folder);
  if (problem != linux_os::DataFolderProblem::None) {
    g_warning("Logins and saves will not be kept after this run: %s %s.", folder.c_str(),
              Describe(problem));
    return webkit_web_context_new_ephemeral();
  }
  SetAsideWhatOthersOwn(folder);
  KeepPrivate(folder, "the logins and saves");
  WebKitWebContext* context = webkit_web_context_get_default();
  KeepCookies(context, folder);
  return WEBKIT_WEB_CONTEXT(g_object_ref(context));
}

WebKitSettings* GameSettings() {
  WebKitSettings* settings = webkit_settings_new();
  // Composited mode leaves unpainted strips where the view overhangs its
  // parent. WebGL stays on: without it the player draws no filters and
  // almost no blend modes.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  return settings;
}

// The view shows nothing but the game, whose sound starts with its first
// frame as it did in Flash Player.
WebKitWebsitePolicies* GamePolicies() {
  return webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
}

}  // namespace

WebKitWebView* NewGameWebView(mode_t* playersFileMask) {
  *playersFileMask = linux_os::KeepNewFilesPrivate();
  WebKitWebContext* context = GameContext();
  WebKitSettings* settings = GameSettings();
  WebKitWebsitePolicies* policies = GamePolicies();
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings",
                                   settings, "website-policies", policies, nullptr));
  g_object_unref(policies);
  g_object_unref(settings);
  g_object_unref(context);
  return view;
}

}  // namespace quorvane::platform::gtk
