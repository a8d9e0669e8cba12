// The program's side of the web view module: loads the module's image, which
// the program carries inside itself, on first use and keeps it loaded.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <string>

#include "platform/gtk/web_view_module.h"

namespace quorvane::platform::gtk {

class WebViewModule {
 public:
  // Null when the module cannot be loaded; the browser then stays empty.
  GtkWidget* NewView();
  // For views NewView made.
  void Load(GtkWidget* view, const std::string& address);
  void UnloadPages(GtkWidget* view, std::chrono::milliseconds limit);

 private:
  bool Loaded();

  bool tried_ = false;
  NewWebViewFunction newView_ = nullptr;
  LoadAddressFunction load_ = nullptr;
  UnloadPagesFunction unloadPages_ = nullptr;
};

}  // namespace quorvane::platform::gtk
