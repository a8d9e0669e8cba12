// The status label drawn over the progress bar, on real windows under Wine
// (in Xvfb): it shows the bar through everything but its text, leaves no
// trace of an old text, and follows the bar when the bar changes. A plain
// program: GoogleTest is not built for MinGW here.
#include <windows.h>
// commctrl.h builds on windows.h.
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/overlay_label.h"

namespace {

using quorvane::platform::win32::kOverlayLabelClass;
using quorvane::platform::win32::RefreshOverlaysAbove;
using quorvane::platform::win32::RegisterOverlayLabelClass;

// Registered in CreateStack with DefWindowProcW. It is only the backdrop that holds the bar and
// the label.
constexpr wchar_t kParentClass[] = L"OverlayLabelTestParent";
// The bar and the label as the loading window places them.
constexpr RECT kBar{0, 0, 544, 56};
// The label is as wide as the bar and 5 pixels lower, so the two overlap in rows 5 to 55.
// OverlapPixels samples only that band.
constexpr RECT kLabel{0, 5, 544, 61};

// Expect adds to this count instead of stopping, so every check runs. main returns 1 if the count
// is not zero.
int failures = 0;

void Expect(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "FAILED: %s\n", what);
  ++failures;
}

struct Stack {
  HWND parent;
  HWND bar;
  HWND label;
};

// CreateWindowExW takes a width and a height, so they are worked out from the RECT's corners.
HWND CreateChild(HWND parent, const wchar_t* className, const RECT& area) {
  return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, area.left,
                         area.top, area.right - area.left, area.bottom - area.top, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Both classes are registered before any window is made. The bar is created before the label, and
// the label is then raised above it.
Stack CreateStack() {
  WNDCLASSEXW parentClass{};
  parentClass.cbSize = sizeof parentClass;
  parentClass.lpfnWndProc = DefWindowProcW;
  parentClass.hInstance = GetModuleHandleW(nullptr);
  parentClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  parentClass.lpszClassName = kParentClass;
  RegisterClassExW(&parentClass);
  RegisterOverlayLabelClass(GetModuleHandleW(nullptr));
  const HWND parent =
      CreateWindowExW(0, kParentClass, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 545,
                      100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  const HWND bar = CreateChild(parent, PROGRESS_CLASSW, kBar);
  // With a range of 0 to 150, SetBar(75) fills half the bar, 0 empties it and 150 fills it.
  SendMessageW(bar, PBM_SETRANGE32, 0, 150);
  const HWND label = CreateChild(parent, kOverlayLabelClass, kLabel);
  // HWND_TOP puts the label above the bar among the siblings. SWP_NOMOVE and SWP_NOSIZE keep the
  // position and size from kLabel.
  SetWindowPos(label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const HFONT font =
      CreateFontW(-29, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Tahoma");
  // An lParam of FALSE asks for no redraw now. The next PaintNow draws the text in this font, a
  // bold Tahoma with a character height of 29 pixels.
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return Stack{parent, bar, label};
}

void PaintNow(const Stack& stack) {
  // RDW_UPDATENOW with RDW_ALLCHILDREN paints every pending invalid area of the parent and its
  // children before returning, so GetPixel reads finished pixels.
  RedrawWindow(stack.parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The pixels where bar and label overlap, on a grid, as window read sees them.
std::vector<COLORREF> OverlapPixels(HWND window) {
  // This is the window's origin in parent coordinates. The grid is kept in parent coordinates and
  // shifted by this origin, so the bar and the label are sampled at the same points. For the label
  // at (0,5), parent point (30,5) becomes label point (30,0).
  POINT origin{0, 0};
  MapWindowPoints(window, GetParent(window), &origin, 1);
  HDC dc = GetDC(window);
  std::vector<COLORREF> pixels;
  // One row in two and one column in three, across the overlap band.
  for (LONG y = kLabel.top; y < kBar.bottom; y += 2) {
    for (LONG x = 0; x < kBar.right; x += 3)
      pixels.push_back(GetPixel(dc, x - origin.x, y - origin.y));
  }
  ReleaseDC(window, dc);
  return pixels;
}

// What the bar alone shows there.
std::vector<COLORREF> BarAlone(const Stack& stack) {
  // The label is hidden so the bar is read with nothing drawn over it. It is then shown and
  // painted again, so later checks see the label.
  ShowWindow(stack.label, SW_HIDE);
  PaintNow(stack);
  std::vector<COLORREF> pixels = OverlapPixels(stack.bar);
  ShowWindow(stack.label, SW_SHOW);
  PaintNow(stack);
  return pixels;
}

void SetCaption(const Stack& stack, const wchar_t* text) {
  SetWindowTextW(stack.label, text);
  PaintNow(stack);
}

void SetBar(const Stack& stack, int position) {
  SendMessageW(stack.bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  // The label must show the changed bar after this call, and TheLabelFollowsTheBar checks that it
  // does.
  RefreshOverlaysAbove(stack.bar);
  PaintNow(stack);
}

void AnEmptyLabelShowsTheBarUnchanged(const Stack& stack) {
  SetBar(stack, 75);
  SetCaption(stack, L"");
  // Equal pixels mean an empty label adds nothing over the bar.
  Expect(OverlapPixels(stack.label) == BarAlone(stack), "an empty label shows just the bar");
}

void TextShowsOverTheBar(const Stack& stack) {
  // A row of wide W's covers enough of the sample grid that some sampled pixels must differ.
  SetCaption(stack, L"WWWWWWWW");
  Expect(OverlapPixels(stack.label) != BarAlone(stack), "the text shows over the bar");
}

void AReplacedTextLeavesNoTrace(const Stack& stack) {
  SetCaption(stack, L"WWWWWWWW");
  // The same empty caption as the first test, but reached after a text was shown, so any leftover
  // glyph pixels would fail the comparison.
  SetCaption(stack, L"");
  Expect(OverlapPixels(stack.label) == BarAlone(stack), "no trace of the old text");
}

void TheLabelFollowsTheBar(const Stack& stack) {
  SetCaption(stack, L"");
  SetBar(stack, 0);
  const std::vector<COLORREF> empty = OverlapPixels(stack.label);
  Expect(empty == BarAlone(stack), "the label shows the emptied bar");
  SetBar(stack, 150);
  Expect(OverlapPixels(stack.label) == BarAlone(stack), "the label shows the filled bar");
  // This guards the two checks above. If the empty and the full bar looked the same, a label that
  // never repainted would still pass them.
  Expect(OverlapPixels(stack.label) != empty, "filling the bar changed what shows");
}

}  // namespace

int main() {
  // Registers the progress bar class that CreateStack needs.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  const Stack stack = CreateStack();
  // The tests share one stack and run in this order. Each one sets the caption and bar position it
  // relies on.
  AnEmptyLabelShowsTheBarUnchanged(stack);
  TextShowsOverTheBar(stack);
  AReplacedTextLeavesNoTrace(stack);
  TheLabelFollowsTheBar(stack);
  std::printf("%s\n", failures == 0 ? "all passed" : "some failed");
  return failures == 0 ? 0 : 1;
}
