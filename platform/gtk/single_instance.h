// One program per user on a display: the first copy owns an X selection,
// and a later start asks that owner to come forward instead of running.
#pragma once

#include <gdk/gdk.h>

#include <functional>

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

  // False when another copy holds the place.
  bool Claim(Forward forward);
  // Asks the holder to come forward; nothing when it has ended meanwhile.
  void AskHolderForward();

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);

  // Never shown: it owns the selection and receives the requests.
  GdkWindow* place_ = nullptr;
  Forward forward_;
};

}  // namespace quorvane::platform::gtk
