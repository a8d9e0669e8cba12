/*
 * Implements the overlay label window class. On each paint it renders its parent and the visible
 * overlapping siblings below it into an off-screen bitmap, draws its caption over them and copies
 * the result to the screen in one step. It keeps its font in the window's user data, lets clicks
 * through to what lies beneath, and repaints whenever its text or font changes.
 * RefreshOverlaysAbove lets a change to another control recompose the labels above it.
 */
#include "platform/win32/overlay_label.h"

#include <string>

#include "platform/win32/window_class.h"

namespace quorvane::platform::win32 {

namespace {

bool IsOverlayLabel(HWND window) { return ClassName(window) == kOverlayLabelClass; }

bool Overlap(HWND a, HWND b) {
  RECT first, second, common;
  GetWindowRect(a, &first);
  GetWindowRect(b, &second);
  return IntersectRect(&common, &first, &second) != FALSE;
}

// Lets source paint into dc as if dc covered label's area.
void PrintUnder(HWND label, HWND source, HDC dc, UINT parts) {
  // With the label at (30, 40) in source's client area, the viewport moves to (-30, -40), so
  // source's point (30, 40) lands at the DC's (0, 0).
  POINT origin{0, 0};
  MapWindowPoints(label, source, &origin, 1);
  const int saved = SaveDC(dc);
  SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
  SendMessageW(source, WM_PRINT, reinterpret_cast<WPARAM>(dc), parts);
  RestoreDC(dc, saved);
}

void PaintWhatLiesBeneath(HWND label, HDC dc) {
  // Parent first, then the siblings from the bottom of the Z order up to the label, so each later
  // print covers what lies under it.
  PrintUnder(label, GetParent(label), dc, PRF_ERASEBKGND | PRF_CLIENT);
  // Z order runs from the top; siblings below the label come after it.
  for (HWND below = GetWindow(label, GW_HWNDLAST); below && below != label;
       below = GetWindow(below, GW_HWNDPREV)) {
    if (IsWindowVisible(below) && Overlap(label, below)) {
      PrintUnder(label, below, dc, PRF_ERASEBKGND | PRF_CLIENT | PRF_NONCLIENT);
    }
  }
}

void DrawCaption(HWND label, HDC dc, const RECT& area) {
  // The system's window text colour stands when the parent's handler leaves the DC's colour alone.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // The parent (and any skin on it) chooses the text colour as for any label.
  SendMessageW(GetParent(label), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(label));
  SetBkMode(dc, TRANSPARENT);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
  if (font) SelectObject(dc, font);
  const int length = GetWindowTextLengthW(label);
  // One extra character for the terminator GetWindowTextW writes; DrawTextW is given the length
  // without it.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(label, text.data(), length + 1);
  RECT box = area;
  DrawTextW(dc, text.c_str(), length, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(HWND label) {
  PAINTSTRUCT paint;
  HDC screen = BeginPaint(label, &paint);
  RECT area;
  GetClientRect(label, &area);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  PaintWhatLiesBeneath(label, dc);
  DrawCaption(label, dc, area);
  // One blit of the finished bitmap keeps the screen from showing the background before the
  // caption is on it.
  BitBlt(screen, 0, 0, area.right, area.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EndPaint(label, &paint);
}

LRESULT CALLBACK OverlayLabelProcedure(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(label);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // clicks belong to what lies beneath
    case WM_SETFONT:
      // The font handle lives in GWLP_USERDATA, where WM_GETFONT reads it back; a nonzero low word
      // of lParam asks for a redraw.
      SetWindowLongPtrW(label, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(label, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrW(label, GWLP_USERDATA);
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(label, message, wParam, lParam);
      InvalidateRect(label, nullptr, FALSE);
      return result;
    }
    default:
      return DefWindowProcW(label, message, wParam, lParam);
  }
}

}  // namespace

void RegisterOverlayLabelClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = OverlayLabelProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kOverlayLabelClass;
  RegisterClassExW(&windowClass);
}

void RefreshOverlaysAbove(HWND child) {
  // GW_HWNDPREV walks toward the top of the Z order, so only siblings above child are visited.
  for (HWND above = GetWindow(child, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
    if (IsOverlayLabel(above) && Overlap(above, child)) InvalidateRect(above, nullptr, FALSE);
  }
}

}  // namespace quorvane::platform::win32
