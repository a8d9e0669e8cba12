// One program per player and data folder, whatever the display. The copy
// that runs owns an X selection on its display, so that a later start there
// asks it to come forward, and holds a lock in the data folder, so that a
// start on another display (a remote session beside the local one, say)
// never runs a second game on the same saves.
#pragma once

#include <gdk/gdk.h>

#include <functional>

#include "interface/platform.h"
#include "platform/linux/instance_lock.h"

namespace quorvane::platform::gtk {

class SingleInstance {
 public:
  // Raised in the running copy when a later start asks it to come forward,
  // with the X server time of that start.
  using Forward = std::function<void(guint32 time)>;

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes this display's selection, then the data folder's lock. A copy
  // that holds the lock while it closes gets a moment to end first.
  InstanceClaim Claim(Forward forward);
  // Asks the holder to come forward; nothing when it has ended meanwhile.
  void AskHolderForward();
  // The copy is closing: a later start no longer comes to it but waits for
  // the lock, then for the web engine's processes this copy leaves behind.
  void Leave();

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);
  bool TakeSelection();
  void ReleaseSelection();
  InstanceClaim TakeLock();

  // Never shown: it owns the selection and receives the requests.
  GdkWindow* selectionOwner_ = nullptr;
  Forward forward_;
  linux_os::InstanceLock lock_;
  bool left_ = false;
};

}  // namespace quorvane::platform::gtk
