/*
 * Makes Flash movies on a web view's pages play in Ruffle. EnableFlashEmulation looks for the
 * player files beside the executable. When they are found, it registers a scheme on the view's
 * context that serves them, sets the context's preferred language, and injects a loader script
 * into every frame. The script points Ruffle's publicPath at that scheme, so each request for
 * ruffle.js and the player's other files comes back to ServePlayerFile. ServePlayerFile answers
 * from the RuffleFiles the context owns.
 */
#include "platform/gtk/flash_emulation.h"

#include <gio/gunixinputstream.h>

#include <memory>

#include "platform/linux/ruffle_files.h"
#include "platform/native_files.h"

namespace quorvane::platform::gtk {

namespace {

// Must match the scheme in the loader's publicPath, or the player's requests reach no handler.
constexpr char kScheme[] = "quorvane-ruffle";

// Runs in every frame before the page's scripts: the polyfill then replaces
// each <object> and <embed> Flash movie with a player that starts at once.
constexpr char kPlayerLoader[] = R"js((() => {
  const publicPath = "quorvane-ruffle://player/";
  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = {
    publicPath, autoplay: "on", unmuteOverlay: "hidden", splashScreen: false,
  };
  const script = document.createElement("script");
  script.src = publicPath + "ruffle.js";
  (document.head || document.documentElement).appendChild(script);
})();)js";

void Refuse(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such player file");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void Respond(WebKitURISchemeRequest* request, const linux_os::ServedFile& file) {
  // TRUE makes the stream close the file's descriptor when the stream is freed.
  GInputStream* body = g_unix_input_stream_new(file.descriptor, TRUE);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, file.size);
  // Pages fetch the WebAssembly across origins; once headers are given,
  // WebKit takes the content type from them alone.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Content-Type", file.contentType);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

// The user data is the RuffleFiles released in RegisterScheme; a path Open cannot serve gets the
// not-found error.
void ServePlayerFile(WebKitURISchemeRequest* request, gpointer files) {
  const auto file = static_cast<const linux_os::RuffleFiles*>(files)->Open(
      webkit_uri_scheme_request_get_path(request));
  if (file) {
    Respond(request, *file);
  } else {
    Refuse(request);
  }
}

// The context owns the files from here on: release hands them over, and the destroy notify deletes
// them when the scheme goes.
void RegisterScheme(WebKitWebContext* context, std::unique_ptr<linux_os::RuffleFiles> files) {
  webkit_web_context_register_uri_scheme(
      context, kScheme, &ServePlayerFile, files.release(),
      [](gpointer owned) { delete static_cast<linux_os::RuffleFiles*>(owned); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // CORS-enabled, so the pages' cross-origin fetches of the WebAssembly may reach this scheme.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  // Secure, so pages served over HTTPS may load it too.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
}

void AddPlayerLoader(WebKitWebView* view) {
  WebKitUserScript* script =
      webkit_user_script_new(kPlayerLoader, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);
}

}  // namespace

void EnableFlashEmulation(WebKitWebView* view) {
  auto files = std::make_unique<linux_os::RuffleFiles>(
      linux_os::RuffleDirectory(files::ExecutableDirectory()));
  // Without the player files the view is left as it was; the unique_ptr frees the files on return.
  if (!files->HasPlayer()) return;
  WebKitWebContext* context = webkit_web_view_get_context(view);
  RegisterScheme(context, std::move(files));
  // The player rejects the "C" locale's language tag and stops.
  const char* const languages[] = {"zh-CN", nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  AddPlayerLoader(view);
}

}  // namespace quorvane::platform::gtk
