/*
 * Registers system-wide hot keys as passive key grabs on the X11 root window and reports each
 * press to one callback. The constructor installs a GDK event filter on all windows. Register
 * turns a Windows modifier mask and key code into X11 terms, grabs every Lock and NumLock
 * combination, and records the grab in grabs_. Filter matches each key press against grabs_ and
 * passes the grab's target to notify_. The destructor removes the filter first, then releases
 * every grab.
 */
#include "platform/gtk/hot_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace quorvane::platform::gtk {

namespace {

// Lock and NumLock must not stop the key from working, so every grab is made
// with each combination of them.
constexpr unsigned kIgnoredModifiers[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

constexpr int kVirtualKeyF1 = 112;
constexpr int kVirtualKeyF12 = 123;

KeySym KeySymForVirtualKey(int virtualKey) {
  if (virtualKey >= kVirtualKeyF1 && virtualKey <= kVirtualKeyF12) {
    // Only codes 112 to 123 map, by offset, so 115 gives XK_F1 + 3, which is XK_F4.
    return XK_F1 + static_cast<KeySym>(virtualKey - kVirtualKeyF1);
  }
  return NoSymbol;
}

// Each Windows bit maps to one X11 mask, so 0x3 (Alt and Ctrl) gives Mod1Mask | ControlMask.
unsigned X11Modifiers(int windowsModifiers) {
  unsigned mask = 0;
  if (windowsModifiers & 0x1) mask |= Mod1Mask;     // Alt
  if (windowsModifiers & 0x2) mask |= ControlMask;  // Ctrl
  if (windowsModifiers & 0x4) mask |= ShiftMask;
  if (windowsModifiers & 0x8) mask |= Mod4Mask;  // Windows key
  return mask;
}

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

}  // namespace

HotKeys::HotKeys(Notify notify) : notify_(std::move(notify)) {
  // A null window filters events for every window. This object is the filter's data, so it must
  // outlive the filter.
  gdk_window_add_filter(nullptr, &HotKeys::Filter, this);
}

HotKeys::~HotKeys() {
  gdk_window_remove_filter(nullptr, &HotKeys::Filter, this);
  for (const auto& grab : grabs_) Ungrab(grab);
}

bool HotKeys::Register(NativeHandle target, int modifiers, int virtualKey) {
  const KeySym keysym = KeySymForVirtualKey(virtualKey);
  if (keysym == NoSymbol) return false;
  Display* display = XDisplay();
  const int keycode = XKeysymToKeycode(display, keysym);
  // Zero means no key on the current keyboard produces that keysym.
  if (keycode == 0) return false;
  const Grab grab{keycode, X11Modifiers(modifiers), target};

  // Another client holding the key answers with BadAccess, which would end
  // the process unless trapped.
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdkDisplay);
  for (unsigned ignored : kIgnoredModifiers) {
    XGrabKey(display, keycode, grab.modifiers | ignored, DefaultRootWindow(display), False,
             GrabModeAsync, GrabModeAsync);
  }
  if (gdk_x11_display_error_trap_pop(gdkDisplay) != 0) {
    // Releases any Lock or NumLock combinations that were grabbed before the failure.
    Ungrab(grab);
    return false;
  }
  grabs_.push_back(grab);
  return true;
}

void HotKeys::Ungrab(const Grab& grab) {
  Display* display = XDisplay();
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdkDisplay);
  for (unsigned ignored : kIgnoredModifiers) {
    XUngrabKey(display, grab.keycode, grab.modifiers | ignored, DefaultRootWindow(display));
  }
  // Combinations that were never grabbed raise errors here, and those errors are dropped.
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

GdkFilterReturn HotKeys::Filter(GdkXEvent* xevent, GdkEvent* /*event*/, gpointer self) {
  auto* hotKeys = static_cast<HotKeys*>(self);
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type != KeyPress) return GDK_FILTER_CONTINUE;
  // Ctrl pressed with NumLock on reports ControlMask | Mod2Mask; stripping the lock bits leaves
  // ControlMask, which matches the stored grab.
  const unsigned state = event->xkey.state & ~(LockMask | Mod2Mask);
  for (const auto& grab : hotKeys->grabs_) {
    if (static_cast<int>(event->xkey.keycode) == grab.keycode && state == grab.modifiers) {
      // Copy: the handler may register further keys.
      const Grab hit = grab;
      hotKeys->notify_(hit.target);
      // Removing the event keeps the grabbed key press away from GTK's own handling.
      return GDK_FILTER_REMOVE;
    }
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace quorvane::platform::gtk
