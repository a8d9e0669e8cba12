// A label that shows the controls beneath it through its background, such
// as status text written over a progress bar. It composes its whole area
// itself, from what its parent and the siblings below it paint there, so the
// result never depends on the order in which windows get painted and old
// text never smears.
#pragma once

#include <windows.h>

namespace quorvane::platform::win32 {

inline constexpr wchar_t kOverlayLabelClass[] = L"QuorvaneOverlayLabel";

void RegisterOverlayLabelClass(HINSTANCE instance);

// Repaints every overlay label of parent that overlaps child; called after
// child changed its looks, since the label holds a copy of them.
void RefreshOverlaysAbove(HWND child);

}  // namespace quorvane::platform::win32
