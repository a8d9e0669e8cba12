#include "platform/gtk/single_instance.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <string>

namespace quorvane::platform::gtk {

namespace {

constexpr char kForwardMessage[] = "_QUORVANE_DESKTOP_FORWARD";

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// Per user: players sharing a display each get their own game.
Atom PlaceSelection(Display* display) {
  const std::string name = "_QUORVANE_DESKTOP_" + std::to_string(getuid());
  return XInternAtom(display, name.c_str(), False);
}

GdkWindow* NewHiddenWindow() {
  GdkWindowAttr attributes{};
  attributes.wclass = GDK_INPUT_ONLY;
  attributes.window_type = GDK_WINDOW_TOPLEVEL;
  attributes.width = 1;
  attributes.height = 1;
  return gdk_window_new(nullptr, &attributes, 0);
}

}  // namespace

SingleInstance::~SingleInstance() {
  if (!place_) return;
  gdk_window_remove_filter(place_, &SingleInstance::Filter, this);
  gdk_window_destroy(place_);
}

bool SingleInstance::Claim(Forward forward) {
  Display* display = XDisplay();
  place_ = NewHiddenWindow();
  const Atom selection = PlaceSelection(display);
  const guint32 now = gdk_x11_get_server_time(place_);
  // Looked at and taken under a server grab, so that two starts at the same
  // moment cannot both find the place free.
  XGrabServer(display);
  const bool free = XGetSelectionOwner(display, selection) == None;
  if (free) XSetSelectionOwner(display, selection, GDK_WINDOW_XID(place_), now);
  XUngrabServer(display);
  XFlush(display);
  if (!free) return false;
  forward_ = std::move(forward);
  gdk_window_add_filter(place_, &SingleInstance::Filter, this);
  return true;
}

void SingleInstance::AskHolderForward() {
  Display* display = XDisplay();
  const Window holder = XGetSelectionOwner(display, PlaceSelection(display));
  if (holder == None) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = holder;
  event.xclient.message_type =
      gdk_x11_get_xatom_by_name_for_display(gdk_display_get_default(), kForwardMessage);
  event.xclient.format = 32;
  // The running copy presents its window with this start's time, which a
  // window manager's focus-stealing prevention accepts as the player's.
  event.xclient.data.l[0] = static_cast<long>(gdk_x11_get_server_time(place_));
  // The holder may have ended since it was looked up.
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdkDisplay);
  XSendEvent(display, holder, False, NoEventMask, &event);
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
  XSync(display, False);
}

GdkFilterReturn SingleInstance::Filter(GdkXEvent* xevent, GdkEvent* /*event*/, gpointer self) {
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type != ClientMessage ||
      event->xclient.message_type !=
          gdk_x11_get_xatom_by_name_for_display(gdk_display_get_default(), kForwardMessage)) {
    return GDK_FILTER_CONTINUE;
  }
  static_cast<SingleInstance*>(self)->forward_(static_cast<guint32>(event->xclient.data.l[0]));
  return GDK_FILTER_REMOVE;
}

}  // namespace quorvane::platform::gtk
