// The browser control's navigation events (DWebBrowserEvents2) for its top
// frame; those of the frames inside a page are the page's business.
#pragma once

#include <exdisp.h>
#include <ocidl.h>
#include <windows.h>
#include <wrl/client.h>

#include <memory>
#include <string>

namespace quorvane::platform::win32 {

class NavigationListener {
 public:
  virtual ~NavigationListener() = default;
  // True cancels the control's own error page for the address.
  virtual bool NavigationFailed(const std::wstring& address, long status) = 0;
  virtual void DocumentCompleted(const std::wstring& address) = 0;
};

// Reports the events from its making until it goes; the browser outlives it.
class NavigationEvents {
 public:
  NavigationEvents(IWebBrowser2& browser, NavigationListener& listener);
  ~NavigationEvents();
  NavigationEvents(const NavigationEvents&) = delete;
  NavigationEvents& operator=(const NavigationEvents&) = delete;

 private:
  class Sink;

  std::unique_ptr<Sink> sink_;
  Microsoft::WRL::ComPtr<IConnectionPoint> source_;
  DWORD cookie_ = 0;
};

}  // namespace quorvane::platform::win32
