/*
 * Paints skin parts with plain GDI, each from the Theme it is given: window frames with their
 * title bar, caption buttons and text, owner-drawn push buttons and progress bars. Surfaces are
 * gradients clipped to a rounded rectangle inside a one-pixel outline, and the glass look blends a
 * white sheen over the upper half through AlphaBlend. Caption buttons sit where CaptionButtonRect
 * puts them in window coordinates, the same boxes the engine uses for hit-testing. Each GDI object
 * a function creates or selects is put back or deleted before it returns.
 */
#include "gdi_painter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quorvane::skinh {
namespace {

// The glass sheen: white, from 60 % at the top to 25 % at half height.
constexpr double kGlassTopOpacity = 0.6;
constexpr double kGlassMiddleOpacity = 0.25;
constexpr int kCaptionTextMargin = 6;
constexpr int kCaptionButtonInset = 2;

// TRIVERTEX channels are 16-bit, so the byte goes in the high half: 0xFF becomes 0xFF00.
COLOR16 Channel16(std::uint8_t channel) { return static_cast<COLOR16>(channel << 8); }

TRIVERTEX Vertex(LONG x, LONG y, Rgb colour) {
  return TRIVERTEX{x, y, Channel16(colour.red), Channel16(colour.green), Channel16(colour.blue), 0};
}

// ExtTextOutW with ETO_OPAQUE and no text fills the rectangle in the background colour without
// creating a brush.
void FillSolid(HDC dc, const RECT& area, Rgb colour) {
  SetBkColor(dc, ToColorRef(colour));
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

class ClipToRoundRect {
 public:
  // SaveDC before clipping lets the destructor bring back whatever clip was there before.
  ClipToRoundRect(HDC dc, const RECT& area, int radius) : dc_(dc), saved_(SaveDC(dc)) {
    POINT origin;
    GetViewportOrgEx(dc, &origin);  // regions are in device units
    // Corner ellipses are twice the radius across, so radius 4 gives 8 by 8 corners. RGN_AND
    // narrows the existing clip rather than replacing it, and the DC keeps its own copy of the
    // region, so it can be deleted at once.
    HRGN region =
        CreateRoundRectRgn(area.left + origin.x, area.top + origin.y, area.right + origin.x + 1,
                           area.bottom + origin.y + 1, 2 * radius, 2 * radius);
    ExtSelectClipRgn(dc, region, RGN_AND);
    DeleteObject(region);
  }
  ~ClipToRoundRect() { RestoreDC(dc_, saved_); }
  ClipToRoundRect(const ClipToRoundRect&) = delete;
  ClipToRoundRect& operator=(const ClipToRoundRect&) = delete;

 private:
  HDC dc_;
  int saved_;
};

void OutlineRoundRect(HDC dc, const RECT& area, int radius, Rgb colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(colour));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  RoundRect(dc, area.left, area.top, area.right, area.bottom, 2 * radius, 2 * radius);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// A rounded surface: gradient inside, one-pixel border around.
void PaintSurface(HDC dc, const RECT& area, const Gradient& fill, Rgb border, int radius) {
  {
    // The braces end the clip before the outline, so the border is not cut by the region.
    ClipToRoundRect clip(dc, area, radius);
    FillGradient(dc, area, fill);
  }
  OutlineRoundRect(dc, area, radius, border);
}

double GlassOpacity(int row, int rows) {
  // Opacity falls linearly from 0.6 on the first row to 0.25 on the last. With five rows, row 2
  // has t 0.5 and opacity 0.425; a single row stays at 0.6.
  const double t = rows > 1 ? static_cast<double>(row) / (rows - 1) : 0.0;
  return kGlassTopOpacity + (kGlassMiddleOpacity - kGlassTopOpacity) * t;
}

// Blends the sheen over the upper half of area, within the DC's clip.
void PaintGlass(HDC dc, const RECT& area) {
  // Only the upper half is covered, rounded down, so a bar 21 pixels high gets 10 sheen rows.
  const int rows = (area.bottom - area.top) / 2;
  const int width = area.right - area.left;
  if (rows <= 0 || width <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = -rows;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP sheen = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!sheen) return;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int row = 0; row < rows; ++row) {
    const auto alpha = static_cast<std::uint32_t>(GlassOpacity(row, rows) * 255.0 + 0.5);
    // Premultiplied white has every channel equal to alpha. Opacity 0.6 gives 0.6*255+0.5 = 153.5,
    // stored as 153. The bitmap is one pixel wide and AlphaBlend stretches it across the width.
    pixels[row] = alpha << 24 | alpha << 16 | alpha << 8 | alpha;  // premultiplied white
  }
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, sheen);
  // AC_SRC_ALPHA uses each pixel's own alpha, and constant alpha 255 adds no further fade.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, area.left, area.top, width, rows, source, 0, 0, 1, rows, blend);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(sheen);
}

RECT ClientRectInWindow(HWND window) {
  RECT frame, client;
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  // The client corners go to screen coordinates and then become offsets from the window's top-left
  // corner, the origin of a window DC.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -frame.left, -frame.top);
  return client;
}

// The bar between the side borders, above the client area.
RECT TitleBarRect(HWND window) {
  const RECT client = ClientRectInWindow(window);
  return RECT{client.left, client.left, client.right, client.top};
}

HFONT CreateCaptionFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return CreateFontIndirectW(&metrics.lfCaptionFont);
}

void PaintCaptionText(HDC dc, HWND window, RECT area, Rgb colour) {
  HFONT font = CreateCaptionFont();
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(colour));
  area.left += kCaptionTextMargin;
  const std::wstring text = WindowText(window);
  // DT_END_ELLIPSIS cuts long titles short of the buttons with an ellipsis, and DT_NOPREFIX shows
  // an ampersand as written.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  DeleteObject(font);
}

void DrawGlyph(HDC dc, const RECT& box, CaptionButton button, Rgb colour) {
  HPEN pen = CreatePen(PS_SOLID, 2, ToColorRef(colour));
  HGDIOBJ old = SelectObject(dc, pen);
  // The glyph reaches a third of the box's smaller side out from its centre, so a 20 by 18 box
  // gives size 6 and a 12-pixel cross.
  const int size = std::min(box.right - box.left, box.bottom - box.top) / 3;
  const int cx = (box.left + box.right) / 2;
  const int cy = (box.top + box.bottom) / 2;
  if (button == CaptionButton::Close) {
    MoveToEx(dc, cx - size, cy - size, nullptr);
    LineTo(dc, cx + size, cy + size);
    MoveToEx(dc, cx + size, cy - size, nullptr);
    LineTo(dc, cx - size, cy + size);
  } else {
    MoveToEx(dc, cx - size, cy + size, nullptr);
    LineTo(dc, cx + size, cy + size);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void PaintCaptionButton(HDC dc, HWND window, const Theme& theme, CaptionButton button,
                        const FrameState& state) {
  const auto& looks = theme.titleButton;
  const Look& look = state.pressed == button   ? looks.pressed
                     : state.hovered == button ? looks.hover
                                               : looks.normal;
  const RECT box = CaptionButtonRect(window, button);
  PaintSurface(dc, box, look.background, look.border, looks.radius);
  DrawGlyph(dc, box, button, look.text);
}

// Returns where the buttons begin, so the caption text stops short of them.
LONG PaintCaptionButtons(HDC dc, HWND window, const Theme& theme, const FrameState& state,
                         LONG barRight) {
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  // With no system menu no buttons are painted and the text may run to the bar's end; with no
  // minimize box only close is painted.
  if (!(style & WS_SYSMENU)) return barRight;
  PaintCaptionButton(dc, window, theme, CaptionButton::Close, state);
  if (!(style & WS_MINIMIZEBOX)) return CaptionButtonRect(window, CaptionButton::Close).left;
  PaintCaptionButton(dc, window, theme, CaptionButton::Minimize, state);
  return CaptionButtonRect(window, CaptionButton::Minimize).left;
}

}  // namespace

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // The buffer has one extra element for the terminator GetWindowTextW writes, trimmed off
  // afterwards; a window with no text gives an empty string.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

COLORREF ToColorRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

void FillGradient(HDC dc, const RECT& area, const Gradient& stops) {
  // At least one stop is needed, and a single stop is filled flat.
  if (stops.size() == 1) {
    FillSolid(dc, area, stops.front());
    return;
  }
  const LONG height = area.bottom - area.top;
  const auto segments = static_cast<LONG>(stops.size() - 1);
  std::vector<TRIVERTEX> vertices;
  std::vector<GRADIENT_RECT> rects;
  for (LONG i = 0; i < segments; ++i) {
    const auto first = static_cast<ULONG>(vertices.size());
    // The height is split evenly between segments: 3 stops over 30 rows give rows 0 to 15 and 15
    // to 30, each shading from one stop to the next.
    vertices.push_back(Vertex(area.left, area.top + height * i / segments, stops[i]));
    vertices.push_back(Vertex(area.right, area.top + height * (i + 1) / segments, stops[i + 1]));
    rects.push_back(GRADIENT_RECT{first, first + 1});
  }
  GradientFill(dc, vertices.data(), static_cast<ULONG>(vertices.size()), rects.data(),
               static_cast<ULONG>(rects.size()), GRADIENT_FILL_RECT_V);
}

RECT CaptionButtonRect(HWND window, CaptionButton button) {
  // Slots of the system's caption button width from the right end of the
  // bar: close, then maximize (absent here, but hit-tested as if there),
  // then minimize.
  const RECT bar = TitleBarRect(window);
  const int slot = GetSystemMetrics(SM_CXSIZE);
  const int fromRight = button == CaptionButton::Close ? 1 : 3;
  // With a slot of 36, close spans right-36 to right and minimize right-108 to right-72, before an
  // inset of 2 on every side.
  RECT box{bar.right - fromRight * slot, bar.top, bar.right - (fromRight - 1) * slot, bar.bottom};
  InflateRect(&box, -kCaptionButtonInset, -kCaptionButtonInset);
  return box;
}

void PaintFrame(HWND window, const Theme& theme, bool glass, const FrameState& state) {
  RECT frame;
  GetWindowRect(window, &frame);
  OffsetRect(&frame, -frame.left, -frame.top);
  const RECT client = ClientRectInWindow(window);
  const RECT bar = TitleBarRect(window);
  const Look& look = state.active ? theme.title.active : theme.title.backdrop;

  HDC dc = GetWindowDC(window);
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  // Painting over the client area is excluded first. The order matters: the border colour covers
  // the whole frame, then come the bar, sheen and buttons, and last the text, which is limited to
  // the space left of the buttons.
  FillSolid(dc, frame, look.border);
  FillGradient(dc, bar, look.background);
  if (glass) PaintGlass(dc, bar);
  RECT textArea = bar;
  textArea.right = PaintCaptionButtons(dc, window, theme, state, bar.right);
  PaintCaptionText(dc, window, textArea, look.text);
  ReleaseDC(window, dc);
}

void PaintPushButton(HDC dc, const RECT& area, const Theme& theme, UINT itemState, bool hovered,
                     const wchar_t* caption, HFONT font) {
  const auto& looks = theme.button;
  const Look& look = (itemState & ODS_DISABLED)   ? looks.disabled
                     : (itemState & ODS_SELECTED) ? looks.pressed
                     : hovered                    ? looks.hover
                                                  : looks.normal;
  RECT box = area;
  box.right -= 1;
  box.bottom -= 1;
  PaintSurface(dc, box, look.background, look.border, looks.radius);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(look.text));
  RECT text = area;
  DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  if (itemState & ODS_FOCUS) {
    InflateRect(&text, -3, -3);
    DrawFocusRect(dc, &text);
  }
}

void PaintProgress(HDC dc, const RECT& area, const Theme& theme, bool glass, double fraction) {
  const auto& bar = theme.progress;
  RECT trough = area;
  trough.right -= 1;
  trough.bottom -= 1;
  PaintSurface(dc, trough, bar.trough, bar.troughBorder, bar.radius);
  const LONG filled =
      static_cast<LONG>((trough.right - trough.left) * std::clamp(fraction, 0.0, 1.0));
  if (filled <= 0) return;
  RECT fill = trough;
  fill.right = fill.left + filled;
  // This clip lasts until the function returns, so the fill's outline is also cut to its rounded
  // shape.
  ClipToRoundRect clip(dc, fill, bar.radius);
  FillGradient(dc, fill, bar.fill);
  if (glass) PaintGlass(dc, fill);
  OutlineRoundRect(dc, fill, bar.radius, bar.fillBorder);
}

}  // namespace quorvane::skinh
