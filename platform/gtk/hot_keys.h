// System-wide hot keys as passive key grabs on the X11 root window.
#pragma once

#include <gdk/gdk.h>

#include <functional>
#include <vector>

#include "interface/platform.h"

namespace quorvane::platform::gtk {

class HotKeys {
 public:
  using Notify = std::function<void(NativeHandle target)>;

  explicit HotKeys(Notify notify);
  ~HotKeys();
  HotKeys(const HotKeys&) = delete;
  HotKeys& operator=(const HotKeys&) = delete;

  // Windows modifier mask and virtual-key code. Returns false when another
  // client holds the key or the key is unknown.
  bool Register(NativeHandle target, int modifiers, int virtualKey);

 private:
  struct Grab {
    int keycode;
    unsigned modifiers;
    NativeHandle target;
  };

  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);
  void Ungrab(const Grab& grab);

  Notify notify_;
  std::vector<Grab> grabs_;
};

}  // namespace quorvane::platform::gtk
