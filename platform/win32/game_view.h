// The game's view, one per program: it owns the browser control and what it
// does while the portal cannot be reached. The program asks it for the game
// page; the address goes one way, to the retries and from them to the
// control. While the game page cannot be reached, the control shows the
// program's own page instead and asks for the game page again by itself.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "decisions/portal_outage.h"
#include "interface/platform.h"
#include "platform/win32/browser_control.h"
#include "platform/win32/navigation_events.h"

namespace quorvane::platform::win32 {

class GameView final : private decisions::OutageView,
                       private NavigationListener,
                       private ContainerMessages {
 public:
  // The view is a child of parent at bounds, so the parent's client area
  // clips whatever of the page lies outside it.
  GameView(HWND parent, const Rect& bounds, bool visible);
  GameView(const GameView&) = delete;
  GameView& operator=(const GameView&) = delete;

  HWND Window() const { return control_.Window(); }
  // True for the view's window and every window the control made inside it.
  bool Contains(HWND window) const { return control_.Contains(window); }
  // The program's request for the game page: at the start and at each F5.
  // The program sends the control nowhere else.
  void Load(const std::string& address);
  // Offers a key message to the page first; true when the page used it.
  bool TranslatePageKey(MSG& message) { return control_.TranslatePageKey(message); }

 private:
  void LoadGamePage(const std::string& address) override;
  void ShowOutagePage() override;
  void StartRetryTimer(std::chrono::milliseconds delay) override;
  void StopRetryTimer() override;

  bool NavigationFailed(const std::wstring& address, long status) override;
  void DocumentCompleted(const std::wstring& address) override;

  bool HandleContainerMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  BrowserControl control_;
  // After the control: the events stop before it goes.
  std::unique_ptr<NavigationEvents> navigation_;
  const std::wstring outagePageAddress_;
  decisions::PortalOutage outage_{*this};
};

}  // namespace quorvane::platform::win32
