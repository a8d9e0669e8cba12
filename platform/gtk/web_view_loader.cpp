/*
 * Gives the GTK side a web view built by a module loaded only on demand. The first NewView call
 * loads the embedded module image from memory and resolves its three exports, and later calls
 * reuse the result. Load and UnloadPages call straight through the resolved pointers, so they rely
 * on NewView having first returned a view.
 */
#include "platform/gtk/web_view_loader.h"

#include <dlfcn.h>

#include "platform/linux/files.h"
#include "resources/resources.h"

namespace quorvane::platform::gtk {

GtkWidget* WebViewModule::NewView() { return Loaded() ? newView_() : nullptr; }

void WebViewModule::Load(GtkWidget* view, const std::string& address) {
  load_(view, address.c_str());
}

void WebViewModule::UnloadPages(GtkWidget* view, std::chrono::milliseconds limit) {
  unloadPages_(view, static_cast<int>(limit.count()));
}

bool WebViewModule::Loaded() {
  // Only the first call tries: a failed load is never retried, and every later NewView returns
  // null.
  if (!tried_) {
    tried_ = true;
    const auto& image = resources::WebViewModuleImage;
    void* module = linux_os::LoadLibraryImage("quorvane-web-view", image.data, image.size);
    if (module) {
      newView_ = reinterpret_cast<NewWebViewFunction>(dlsym(module, kNewWebViewExport));
      load_ = reinterpret_cast<LoadAddressFunction>(dlsym(module, kLoadAddressExport));
      unloadPages_ = reinterpret_cast<UnloadPagesFunction>(dlsym(module, kUnloadPagesExport));
    }
    if (!newView_ || !load_ || !unloadPages_) {
      const char* reason = dlerror();
      g_warning("The web view cannot be loaded: %s", reason ? reason : "no memory file");
    }
  }
  return newView_ && load_ && unloadPages_;
}

}  // namespace quorvane::platform::gtk
