// The game's web view is built in a module of its own that the program loads
// once its first window shows: linked into the program, WebKit and the
// libraries it pulls in would hold that window back while the dynamic loader
// maps and relocates them. This is the module's whole interface.
#pragma once

#include <gtk/gtk.h>

namespace quorvane::platform::gtk {

// A WebKitWebView set up for the game page; null if WebKit fails.
using NewWebViewFunction = GtkWidget* (*)();
// Navigates a view the module made.
using LoadAddressFunction = void (*)(GtkWidget* view, const char* address);
// Lets the view's pages, and those of the windows they opened, unload before
// the program ends, waiting at most the milliseconds given.
using UnloadPagesFunction = void (*)(GtkWidget* view, int milliseconds);

inline constexpr char kNewWebViewExport[] = "quorvane_web_view_new";
inline constexpr char kLoadAddressExport[] = "quorvane_web_view_load";
inline constexpr char kUnloadPagesExport[] = "quorvane_web_view_unload_pages";

}  // namespace quorvane::platform::gtk
