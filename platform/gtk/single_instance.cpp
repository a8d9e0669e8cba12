#include "platform/gtk/single_instance.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace quorvane::platform::gtk {

namespace {

constexpr char kForwardMessage[] = "_QUORVANE_DESKTOP_FORWARD";
// A closing copy ends within 3.5 s of its close (its teardown watchdog); its
// web engine's processes get kHelpersLimit more once a start has the lock.
constexpr std::chrono::milliseconds kHelpersLimit{2000};
constexpr std::chrono::milliseconds kWaitForClosingCopy{5000};
constexpr std::chrono::milliseconds kLockPollInterval{50};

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

// Where the game view keeps the player's logins and saves.
std::string DataFolder() {
  gchar* folder = g_build_filename(g_get_user_data_dir(), g_get_prgname(), nullptr);
  std::string path = folder;
  g_free(folder);
  return path;
}

// A data folder that cannot be used at all the game view reports, once.
bool FolderUsable(const std::string& folder) {
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

SingleInstance::~SingleInstance() {
  if (!selectionOwner_) return;
  gdk_window_remove_filter(selectionOwner_, &SingleInstance::Filter, this);
  gdk_window_destroy(selectionOwner_);
}

InstanceClaim SingleInstance::Claim(Forward forward) {
  selectionOwner_ = NewHiddenWindow();
  if (!TakeSelection()) return InstanceClaim::RunningHere;
  const InstanceClaim claim = TakeLock();
  if (claim != InstanceClaim::Claimed) {
    // A start on this display meanwhile finds no copy here either.
    ReleaseSelection();
    return claim;
  }
  forward_ = std::move(forward);
  gdk_window_add_filter(selectionOwner_, &SingleInstance::Filter, this);
  return claim;
}

bool SingleInstance::TakeSelection() {
  Display* display = XDisplay();
  const Atom selection = PlaceSelection(display);
  const guint32 now = gdk_x11_get_server_time(selectionOwner_);
  // Looked at and taken under a server grab, so that two starts at the same
  // moment cannot both find the place free.
  XGrabServer(display);
  const bool free = XGetSelectionOwner(display, selection) == None;
  if (free) XSetSelectionOwner(display, selection, GDK_WINDOW_XID(selectionOwner_), now);
  XUngrabServer(display);
  XFlush(display);
  return free;
}

void SingleInstance::ReleaseSelection() {
  Display* display = XDisplay();
  const Atom selection = PlaceSelection(display);
  // Only while it is still this copy's: a release names no owner.
  XGrabServer(display);
  if (XGetSelectionOwner(display, selection) == GDK_WINDOW_XID(selectionOwner_)) {
    XSetSelectionOwner(display, selection, None, CurrentTime);
  }
  XUngrabServer(display);
  XFlush(display);
}

InstanceClaim SingleInstance::TakeLock() {
  const std::string folder = DataFolder();
  if (!lock_.Open(folder)) {
    // The game still plays, as it does when the folder cannot keep saves.
    if (FolderUsable(folder)) {
      g_warning(
          "%s cannot hold the lock that keeps the game to one screen; a copy on another "
          "screen goes unnoticed.",
          folder.c_str());
    }
    return InstanceClaim::Claimed;
  }
  const auto deadline = std::chrono::steady_clock::now() + kWaitForClosingCopy;
  for (;;) {
    if (lock_.TryTake()) {
      lock_.OutliveFormerHelpers(kHelpersLimit);
      return InstanceClaim::Claimed;
    }
    // This display's selection was free, so a copy that plays does so on
    // another one.
    const linux_os::HolderState holder = lock_.Holder();
    if (holder == linux_os::HolderState::Running) return InstanceClaim::RunningElsewhere;
    if (std::chrono::steady_clock::now() >= deadline) {
      return holder == linux_os::HolderState::Closing ? InstanceClaim::StillClosing
                                                      : InstanceClaim::RunningElsewhere;
    }
    g_usleep(std::chrono::microseconds(kLockPollInterval).count());
  }
}

void SingleInstance::Leave() {
  if (left_ || !selectionOwner_) return;
  left_ = true;
  // Said before the selection goes, so that a start that finds it gone
  // knows to wait, and for what.
  lock_.SayClosing(linux_os::DescendantsNamed(getpid(), "WebKit"));
  ReleaseSelection();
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
  event.xclient.data.l[0] = static_cast<long>(gdk_x11_get_server_time(selectionOwner_));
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
