// What every backend keeps the same way: the program's windows and controls
// by id with their native handles, and how a user's action reaches the
// program's handlers. A backend derives from PlatformBase and supplies its
// toolkit's calls through the *Impl hooks; WindowData and ControlData hold
// whatever else its toolkit needs per window and per control.
#pragma once

#include <map>
#include <utility>

#include "interface/platform.h"

namespace quorvane::platform {

template <typename WindowData, typename ControlData>
class PlatformBase : public Platform {
 public:
  // Creates the window and its controls in layout order, shows it when the
  // layout says so and raises its created event. A window the toolkit cannot
  // make ends the program: it could never be closed.
  void OpenWindow(const WindowLayout& layout) final {
    Window window{layout, 0, {}};
    if (!CreateWindowImpl(window)) {
      RequestQuit();
      return;
    }
    Window& added = windows_.insert_or_assign(layout.id, std::move(window)).first->second;
    for (const auto& controlLayout : added.layout.controls) {
      Control control{controlLayout, 0, {}};
      AddControlImpl(added, control);
      controls_.insert_or_assign(controlLayout.id, std::move(control));
    }
    if (layout.visibleAtCreation) ShowNewWindowImpl(added);
    if (const auto created = added.layout.created) created();
  }

  // The window and its controls are forgotten before the toolkit destroys
  // them, so no handler the destruction raises can reach them.
  void DestroyWindow(WindowId id) final {
    const auto found = windows_.find(id);
    if (found == windows_.end()) return;
    Window window = std::move(found->second);
    windows_.erase(found);
    for (const auto& control : window.layout.controls) controls_.erase(control.id);
    DestroyWindowImpl(window);
  }

 protected:
  struct Window {
    WindowLayout layout;
    NativeHandle handle;
    WindowData data;
  };
  struct Control {
    ControlLayout layout;
    NativeHandle handle;  // 0 when the toolkit could not make it
    ControlData data;
  };

  PlatformBase() = default;

  // Fills in the handle and data of a new window; false when it cannot be made.
  virtual bool CreateWindowImpl(Window& window) = 0;
  // Fills in the handle and data of a new control on its window.
  virtual void AddControlImpl(Window& window, Control& control) = 0;
  virtual void ShowNewWindowImpl(Window& window) = 0;
  virtual void HideWindowImpl(Window& window) = 0;
  virtual void DestroyWindowImpl(Window& window) = 0;
  // Ends whatever modal loop the toolkit runs, so the program sees the quit.
  virtual void QuitRequestedImpl() = 0;

  // The hooks are the backend's: it destroys its windows in its own destructor.
  void DestroyAllWindows() {
    while (!windows_.empty()) DestroyWindow(windows_.begin()->first);
  }

  Window* WindowIfOpen(WindowId id) {
    const auto found = windows_.find(id);
    return found == windows_.end() ? nullptr : &found->second;
  }
  Window& WindowAt(WindowId id) { return windows_.at(id); }
  Control& ControlAt(ControlId id) { return controls_.at(id); }
  Control* FindControl(NativeHandle handle) {
    if (handle == 0) return nullptr;
    for (auto& [id, control] : controls_) {
      if (control.handle == handle) return &control;
    }
    return nullptr;
  }
  std::map<ControlId, Control>& Controls() { return controls_; }

  // The handlers run from copies: one may destroy the window that holds its
  // control, and the control's layout with it.
  void Click(NativeHandle handle) {
    const Control* control = FindControl(handle);
    if (!control || !control->layout.clicked) return;
    const auto clicked = control->layout.clicked;
    clicked();
  }
  // Whether the toolkit's own handling of the wheel goes on: the control's
  // handler may cancel it.
  bool TurnWheel(NativeHandle handle) {
    const Control* control = FindControl(handle);
    if (!control || !control->layout.wheelTurned) return true;
    const auto turned = control->layout.wheelTurned;
    return turned();
  }
  void NotifyHotKey(NativeHandle target) {
    const Control* control = FindControl(target);
    if (!control || !control->layout.hotKeyNotified) return;
    const auto notified = control->layout.hotKeyNotified;
    notified();
  }

  // Closing any of the program's windows ends the program; the window stays
  // alive until then so no handler meets a destroyed control. False for a
  // window that is not one of the program's.
  bool CloseByUser(NativeHandle handle) {
    for (auto& [id, window] : windows_) {
      if (window.handle == handle) {
        HideWindowImpl(window);
        RequestQuit();
        return true;
      }
    }
    return false;
  }
  // A close sent to a window that stands for the program as a whole rather
  // than for one of its windows (on X11 the client leader, which tools that
  // look a program up by its process or class find first): every window
  // leaves the screen and the program ends.
  void CloseProgramByUser() {
    for (auto& [id, window] : windows_) HideWindowImpl(window);
    RequestQuit();
  }
  // The backend hears of the quit once, however many closes follow.
  void RequestQuit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    QuitRequestedImpl();
  }
  bool QuitRequested() const { return quitRequested_; }

 private:
  std::map<WindowId, Window> windows_;
  std::map<ControlId, Control> controls_;
  bool quitRequested_ = false;
};

}  // namespace quorvane::platform
