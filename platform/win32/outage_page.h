// The browser control's page for a portal that cannot be reached: the same
// page as on other systems, served from the program's own resources and
// styled, once the control has loaded it, to the part of the control the
// player sees and the current skin's colours.
#pragma once

#include <exdisp.h>
#include <windows.h>

#include <string>

namespace quorvane::platform::win32 {

// res://<the program>/portal_down.htm
std::wstring OutagePageAddress();

// Whether an address is one of the program's own pages rather than the
// portal's.
bool IsOwnPage(const std::wstring& address);

// Styles the page the control shows, placed at container in its parent.
void StyleOutagePage(IWebBrowser2* browser, HWND container);

}  // namespace quorvane::platform::win32
