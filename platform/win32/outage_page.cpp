/*
 * Builds the outage page's address inside the program's own resources, recognises the program's
 * pages by their res: scheme, and styles the page's panel once it has loaded. Styling reads where
 * the container sits in its parent and the colours the parent's window procedure gives for its
 * background and labels, and sets the CSS that the decisions code makes from them on the panel.
 */
#include "platform/win32/outage_page.h"

#include <mshtml.h>
#include <wrl/client.h>

#include "decisions/portal_outage.h"
#include "platform/win32/wide_text.h"

namespace quorvane::platform::win32 {

namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kOutagePageName[] = L"portal_down.htm";
constexpr wchar_t kPanelId[] = L"visible";

struct SkinColours {
  COLORREF background;
  COLORREF text;
};

// The skin engine paints a window and colours its labels in answer to the
// messages every window and label relies on; asked the same way, it gives
// the page the same colours. Unskinned, the system's answer stands.
SkinColours ColoursOf(HWND window, HWND label) {
  // A 1×1 memory bitmap is enough: only the pixel at (0, 0) and the text colour the handlers leave
  // in the DC are read back.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP pixel = CreateCompatibleBitmap(screen, 1, 1);
  ReleaseDC(nullptr, screen);
  HGDIOBJ previous = SelectObject(dc, pixel);
  // One pixel: the top of the background, the first colour of a gradient.
  SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(label));
  const SkinColours colours{GetPixel(dc, 0, 0), GetTextColor(dc)};
  SelectObject(dc, previous);
  DeleteObject(pixel);
  DeleteDC(dc);
  return colours;
}

decisions::Colour ToColour(COLORREF colour) {
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

decisions::OutageLook CurrentLook(HWND container) {
  const HWND parent = GetParent(container);
  RECT placed;
  GetWindowRect(container, &placed);
  // Treating the RECT as two POINTs converts both corners from screen to parent client coordinates
  // in one call.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
  RECT client;
  GetClientRect(parent, &client);
  const Rect view{placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top};
  const SkinColours colours = ColoursOf(parent, container);
  // GetClientRect's left and top are 0, so right and bottom are the client area's width and
  // height.
  return {decisions::VisiblePart(view, client.right, client.bottom), ToColour(colours.background),
          ToColour(colours.text)};
}

}  // namespace

std::wstring OutagePageAddress() {
  wchar_t program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  return L"res://" + std::wstring(program, length) + L'/' + kOutagePageName;
}

bool IsOwnPage(const std::wstring& address) { return _wcsnicmp(address.c_str(), L"res:", 4) == 0; }

void StyleOutagePage(IWebBrowser2* browser, HWND container) {
  ComPtr<IDispatch> document;
  ComPtr<IHTMLDocument3> html;
  // A missing document, panel or style leaves the page as it is, with nothing reported.
  if (FAILED(browser->get_Document(&document)) || !document || FAILED(document.As(&html))) return;
  ComPtr<IHTMLElement> panel;
  BSTR id = SysAllocString(kPanelId);
  const HRESULT found = html->getElementById(id, &panel);
  SysFreeString(id);
  ComPtr<IHTMLStyle> style;
  if (FAILED(found) || !panel || FAILED(panel->get_style(&style)) || !style) return;
  BSTR declarations = SysAllocString(Widen(decisions::OutageStyle(CurrentLook(container))).c_str());
  style->put_cssText(declarations);
  SysFreeString(declarations);
}

}  // namespace quorvane::platform::win32
