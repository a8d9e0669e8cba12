// The system's web browser control (CLSID_WebBrowser) in a child window of
// its own. MinGW has no ATL, so this is a minimal OLE container: just the
// site interfaces the control asks for to activate in place.
#pragma once

#include <exdisp.h>
#include <ole2.h>
#include <windows.h>

#include <memory>
#include <string>

#include "platform/platform.h"

namespace quorvane::platform::win32 {

class BrowserHost {
 public:
  // The container is a child of parent at bounds, so the parent's client
  // area clips whatever of the page lies outside it.
  BrowserHost(HWND parent, const Rect& bounds, bool visible);
  ~BrowserHost();
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  HWND Window() const { return window_; }
  // True for the container and every window the control made inside it.
  bool Contains(HWND window) const;
  void Navigate(const std::string& address);
  // Offers a key message to the page first, as the control expects of its
  // container (Tab, arrows, editing keys); true when the page used it.
  bool TranslatePageKey(MSG& message);

 private:
  class Site;

  void Embed();

  HWND window_;
  std::unique_ptr<Site> site_;
  IOleObject* object_ = nullptr;
  IWebBrowser2* browser_ = nullptr;
};

}  // namespace quorvane::platform::win32
