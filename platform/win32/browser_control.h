// The system's web browser control (CLSID_WebBrowser) in a child window of
// its own. MinGW has no ATL, so this is a minimal OLE container: just the
// site interfaces the control asks for to activate in place.
#pragma once

#include <exdisp.h>
#include <ole2.h>
#include <windows.h>

#include <memory>
#include <string>

#include "interface/platform.h"

namespace quorvane::platform::win32 {

// Whoever places the control hears first what the container window is told:
// the messages it posts there and the timers it sets on it.
class ContainerMessages {
 public:
  virtual ~ContainerMessages() = default;
  // True when the message was the owner's, and is handled.
  virtual bool HandleContainerMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

class BrowserControl {
 public:
  // The container is a child of parent at bounds, so the parent's client
  // area clips whatever of the page lies outside it.
  BrowserControl(HWND parent, const Rect& bounds, bool visible, ContainerMessages& owner);
  ~BrowserControl();
  BrowserControl(const BrowserControl&) = delete;
  BrowserControl& operator=(const BrowserControl&) = delete;

  HWND Window() const { return window_; }
  // Null when the control could not be made: the container stays empty.
  IWebBrowser2* Browser() const { return browser_; }
  // True for the container and every window the control made inside it.
  bool Contains(HWND window) const;
  void Navigate(const std::wstring& address);
  // Offers a key message to the page first, as the control expects of its
  // container (Tab, arrows, editing keys); true when the page used it.
  bool TranslatePageKey(MSG& message);

 private:
  class Site;

  void Embed();
  static LRESULT CALLBACK ContainerProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);

  ContainerMessages& owner_;
  HWND window_;
  std::unique_ptr<Site> site_;
  IOleObject* object_ = nullptr;
  IWebBrowser2* browser_ = nullptr;
};

}  // namespace quorvane::platform::win32
