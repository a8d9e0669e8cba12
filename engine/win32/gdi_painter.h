// Draws the parts of a theme with GDI. Stateless: every call gets the theme
// and the device context it paints on.
#pragma once

#include <windows.h>

#include <string>

#include "theme.h"

namespace quorvane::skinh {

// The caption buttons the frame shows, at the positions the system's
// hit-testing gives them.
enum class CaptionButton { None, Minimize, Close };

struct FrameState {
  bool active;
  CaptionButton hovered;
  CaptionButton pressed;
};

COLORREF ToColorRef(Rgb colour);

std::wstring WindowText(HWND window);

void FillGradient(HDC dc, const RECT& area, const Gradient& stops);

// The title bar and borders of a captioned window, around its client area.
void PaintFrame(HWND window, const Theme& theme, bool glass, const FrameState& state);
RECT CaptionButtonRect(HWND window, CaptionButton button);

void PaintPushButton(HDC dc, const RECT& area, const Theme& theme, UINT itemState, bool hovered,
                     const wchar_t* caption, HFONT font);

// area: the whole bar; fraction of it filled, 0 to 1.
void PaintProgress(HDC dc, const RECT& area, const Theme& theme, bool glass, double fraction);

}  // namespace quorvane::skinh
