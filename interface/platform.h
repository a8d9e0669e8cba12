// The program's one view of the windowing system: its windows and controls,
// the hot key, the event loop and the clock. The program's logic talks to
// this interface only; each backend lives in its own folder below platform/.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::platform {

enum class WindowId { Main, Loading };

// The controls carry the names the product's designers gave them.
enum class ControlId { 标签1, 超文本浏览框1, 按钮1, 透明标签1, 进度条1 };

enum class ControlKind { Label, Browser, PushButton, TransparentLabel, ProgressBar };

enum class Frame { FixedWithTitleBar, None };

struct Rect {
  int x;
  int y;
  int width;
  int height;
};

// A font as Windows describes it in a LOGFONT; other backends map it.
struct Font {
  std::string face;
  int height;  // negative: character height in pixels
  int weight;
  int charset;
  int pitchAndFamily;
};

// Texts are UTF-8 throughout; backends convert at their boundary.
struct ControlLayout {
  ControlId id;
  ControlKind kind;
  Rect bounds;
  bool visible = true;
  std::string caption;
  std::optional<Font> font;
  int rangeMax = 0;  // progress bars count from 0 to rangeMax
  std::function<void()> clicked;
  std::function<void()> hotKeyNotified;
  // A turn of the wheel over the control; returning false cancels the
  // platform's own handling of it (the page's scrolling).
  std::function<bool()> wheelTurned;
};

struct WindowLayout {
  WindowId id;
  std::string caption;
  Rect bounds;
  Frame frame;
  bool visibleAtCreation;
  std::vector<ControlLayout> controls;
  std::function<void()> created;
};

// What a start finds of the one copy the player may run.
enum class InstanceClaim {
  Claimed,           // this start is that copy
  RunningHere,       // a copy shows its windows where this start would: it comes forward
  RunningElsewhere,  // a copy plays where this start cannot bring it forward (another display)
  StillClosing,      // a copy was still closing when this start had waited for it long enough
};

using NativeHandle = std::uintptr_t;
using Clock = std::chrono::steady_clock;

class Platform {
 public:
  virtual ~Platform() = default;

  // Takes the one place the player has for the program, waiting a moment
  // for a copy that is closing (or, on Windows, still starting) to end or to
  // show its window. Held until the program no longer needs it.
  virtual InstanceClaim ClaimOnlyInstance() = 0;
  // Asks the copy that holds the place to bring its current window to the
  // front.
  virtual void BringRunningInstanceForward() = 0;

  // Creates the window (raising its created event), then dispatches events
  // until the user closes one of the program's windows.
  virtual void RunStartupWindow(const WindowLayout& layout) = 0;
  // Creates and, if the layout says so, shows a window; returns at once.
  virtual void OpenWindow(const WindowLayout& layout) = 0;

  // A system-wide hot key (Windows modifier mask and virtual-key code); each
  // press raises the target control's hotKeyNotified event. Failure is silent.
  virtual void RegisterHotKey(ControlId target, int modifiers, int virtualKey) = 0;

  virtual void SetWindowHeight(WindowId window, int height) = 0;
  virtual void SetWindowVisible(WindowId window, bool visible) = 0;
  virtual void DestroyWindow(WindowId window) = 0;
  virtual void SetEnabled(ControlId control, bool enabled) = 0;
  virtual void SetCaption(ControlId control, const std::string& text) = 0;
  virtual int ProgressPosition(ControlId control) = 0;
  virtual void SetProgressPosition(ControlId control, int position) = 0;
  virtual void SetBrowserAddress(ControlId control, const std::string& address) = 0;
  // Modal, OK button only, no icon; events keep being dispatched meanwhile.
  virtual void ShowMessageBox(const std::string& text, const std::string& title) = 0;

  virtual Clock::time_point Now() = 0;
  // Dispatches events until the deadline. Returns false early when the user
  // has closed a window of the program, so callers stop touching controls.
  [[nodiscard]] virtual bool PauseUntil(Clock::time_point deadline) = 0;
};

}  // namespace quorvane::platform
