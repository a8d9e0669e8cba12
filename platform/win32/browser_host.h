// The system's web browser control (CLSID_WebBrowser) in a child window of
// its own. MinGW has no ATL, so this is a minimal OLE container: just the
// site interfaces the control asks for to activate in place, and a sink for
// the control's navigation events.
#pragma once

#include <exdisp.h>
#include <ole2.h>
#include <windows.h>
#include <wrl/client.h>

#include <chrono>
#include <memory>
#include <string>

#include "decisions/portal_outage.h"
#include "interface/platform.h"

namespace quorvane::platform::win32 {

// While the game page cannot be reached, the control shows the program's own
// page instead and asks for the game page again by itself.
class BrowserHost : private decisions::OutageView {
 public:
  // The container is a child of parent at bounds, so the parent's client
  // area clips whatever of the page lies outside it.
  BrowserHost(HWND parent, const Rect& bounds, bool visible);
  ~BrowserHost() override;
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  HWND Window() const { return window_; }
  // True for the container and every window the control made inside it.
  bool Contains(HWND window) const;
  // The game page: the program sends the control nowhere else.
  void Navigate(const std::string& address);
  // Offers a key message to the page first, as the control expects of its
  // container (Tab, arrows, editing keys); true when the page used it.
  bool TranslatePageKey(MSG& message);

 private:
  class Site;
  class Events;

  void Embed();
  void ListenToNavigation();
  static LRESULT CALLBACK ContainerProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);
  bool IsTopFrame(IDispatch* frame) const;

  // What the control's events report.
  void NavigationFailed(IDispatch* frame, const wchar_t* address, long status,
                        VARIANT_BOOL* cancel);
  void DocumentCompleted(IDispatch* frame, const wchar_t* address);

  void LoadGamePage(const std::string& address) override;
  void ShowOutagePage() override;
  void StartRetryTimer(std::chrono::milliseconds delay) override;
  void StopRetryTimer() override;

  void Go(const std::wstring& address);

  HWND window_;
  std::unique_ptr<Site> site_;
  std::unique_ptr<Events> events_;
  IOleObject* object_ = nullptr;
  IWebBrowser2* browser_ = nullptr;
  Microsoft::WRL::ComPtr<IConnectionPoint> navigationEvents_;
  DWORD eventsCookie_ = 0;
  const std::wstring outagePageAddress_;
  decisions::PortalOutage outage_{*this};
};

}  // namespace quorvane::platform::win32
