// A stand-in for the windowing system that records every call the program
// makes, runs on a virtual clock and does real file operations in a
// temporary program directory.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "interface/system.h"
#include "platform/platform_base.h"

namespace quorvane::testing {

using platform::Clock;
using platform::ControlId;
using platform::NativeHandle;
using platform::WindowId;
using platform::WindowLayout;

struct RecordedWindow {
  bool visible = false;
  int height = 0;
};
struct RecordedControl {};

// Built on the backends' own bookkeeping, so windows and controls are made,
// found and destroyed, and handlers called, exactly as on a real system.
// Both halves of what the program asks of the machine, in one record: the
// windows and the system the skins use.
class RecordingPlatform : public platform::PlatformBase<RecordedWindow, RecordedControl>,
                          public platform::System {
 public:
  explicit RecordingPlatform(std::string programDirectory);
  ~RecordingPlatform() override;

  // What the program did, one line per call, e.g. "SetCaption(透明标签1, 尚未启动)".
  std::vector<std::string> trace;

  // Skin numbers the engine received, in order (0 for an unknown block).
  std::vector<int> attachedSkins;
  // Whether every buffer handed to the engine was a copy of the catalogue's.
  bool engineGotCopies = true;

  // Virtual time each skin attachment costs.
  std::chrono::microseconds attachCost{0};
  // Random draws to hand out in order; afterwards draws cycle 1..33.
  std::vector<int> scriptedDraws;
  // Positions above this are stored as this, to model a bar that sticks.
  int progressCeiling = 1 << 30;
  // When false, the engine library cannot be loaded.
  bool engineLoads = true;
  // What the start finds of another copy.
  platform::InstanceClaim claim = platform::InstanceClaim::Claimed;
  // How often the backend heard that the program should end.
  int quitRequests = 0;

  // Runs the action once virtual time reaches at (measured from creation),
  // during a pause.
  void At(std::chrono::milliseconds at, std::function<void()> action);

  // Events a user could cause.
  void PressHotKey();
  void ClickButton(ControlId control);
  // Whether the page would scroll.
  bool TurnWheel(ControlId control);
  void CloseWindowByUser(WindowId window);
  void CloseProgramByUser();

  std::chrono::milliseconds Elapsed() const;
  bool IsVisible(WindowId window);
  bool Exists(WindowId window);
  std::string Caption(ControlId control) const;
  const WindowLayout& Layout(WindowId window);
  int Count(const std::string& prefix) const;
  // Index of the first trace line starting with prefix; -1 when none.
  int IndexOf(const std::string& prefix, int from = 0) const;

  platform::InstanceClaim ClaimOnlyInstance() override;
  void BringRunningInstanceForward() override;
  void RunStartupWindow(const WindowLayout& layout) override;
  void RegisterHotKey(ControlId target, int modifiers, int virtualKey) override;
  void SetWindowHeight(WindowId window, int height) override;
  void SetWindowVisible(WindowId window, bool visible) override;
  void SetEnabled(ControlId control, bool enabled) override;
  void SetCaption(ControlId control, const std::string& text) override;
  int ProgressPosition(ControlId control) override;
  void SetProgressPosition(ControlId control, int position) override;
  void SetBrowserAddress(ControlId control, const std::string& address) override;
  void ShowMessageBox(const std::string& text, const std::string& title) override;
  Clock::time_point Now() override;
  bool PauseUntil(Clock::time_point deadline) override;
  std::string ProgramDirectory() override;
  bool FileExists(const std::string& path) override;
  bool WriteWholeFile(const std::string& path, const unsigned char* data,
                      std::size_t size) override;
  void SetHiddenAttribute(const std::string& path) override;
  void* LibraryExport(const std::string& libraryPath, const char* name) override;
  int RandomInRange(int low, int high) override;

  // Called by the stand-in engine.
  void RecordAttach(const unsigned char* skin, int size, const char* options, int a, int b, int c);
  void RecordSetAero(int enable);

 private:
  struct Scheduled {
    Clock::time_point at;
    std::function<void()> action;
  };

  bool CreateWindowImpl(Window& window) override;
  void AddControlImpl(Window& window, Control& control) override;
  void ShowNewWindowImpl(Window& window) override;
  void HideWindowImpl(Window& window) override;
  void DestroyWindowImpl(Window& window) override;
  void QuitRequestedImpl() override;

  // Throws for a control whose window does not exist.
  Control& ExistingControl(ControlId control);
  void RunDue();
  void Record(std::string line);

  std::string programDirectory_;
  Clock::time_point start_;
  Clock::time_point now_;
  std::map<ControlId, std::string> captions_;
  std::map<ControlId, int> positions_;
  std::map<ControlId, bool> enabled_;
  std::vector<Scheduled> scheduled_;
  NativeHandle hotKeyTarget_ = 0;
  std::size_t drawIndex_ = 0;
  int nextDraw_ = 0;
  bool engineLoadAttempted_ = false;
};

std::string Name(WindowId window);
std::string Name(ControlId control);

}  // namespace quorvane::testing
