// The Win32 skin engine against real windows under Wine (in Xvfb): every
// packed skin paints the program's kinds of windows in its own colours,
// malformed skins are refused and leave the skin in force, and the glass
// look lightens the progress fill. A plain program: GoogleTest is not built
// for MinGW here.
//   skin_engine_test <SkinH_EL.dll>
#include <windows.h>
// commctrl.h builds on windows.h.
#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SkinH_EL.h"
#include "skin_test_files.h"
#include "theme_parser.h"

namespace {

using quorvane::skinh::ParseTheme;
using quorvane::skinh::Rgb;
using quorvane::skinh::Theme;
namespace files = quorvane::skinh::testing;

constexpr wchar_t kWindowClass[] = L"SkinEngineTestWindow";
// The largest difference allowed in each 0 to 255 channel between a pixel read back and the colour
// the theme gives.
constexpr int kTolerance = 10;

// Expect adds to this count instead of stopping, and main returns 1 if it is not zero.
int failures = 0;

void Expect(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  ++failures;
}

// The engine's two entry points, looked up by name. Each is null if the library does not export
// it, and main checks for that.
struct Engine {
  SkinH_SetAeroFn setAero;
  SkinH_AttachResFn attach;
};

struct TestWindows {
  HWND frame;
  HWND bar;
  HWND button;
};

// GetProcAddress returns a generic function pointer. Going through void* turns it into the typed
// pointer, which is null when the name is not found.
template <typename Function>
Function Export(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Exits with 2, the same code as a usage error, so a setup failure can be told apart from failed
// checks, which give 1.
Engine LoadEngine(const char* path) {
  const HMODULE library = LoadLibraryA(path);
  if (!library) {
    std::fprintf(stderr, "cannot load %s\n", path);
    std::exit(2);
  }
  return Engine{Export<SkinH_SetAeroFn>(library, "SkinH_SetAero"),
                Export<SkinH_AttachResFn>(library, "SkinH_AttachRes")};
}

// The expected colours come from parsing the same theme source the skin block was packed from. The
// * assumes that source parses.
Theme ThemeOf(int number) { return *ParseTheme(files::SkinSource(number)).theme; }

// Hands the engine the block and its length, with an empty string and zeros for the other
// arguments. The tests treat a return of 0 as accepted and anything else as refused.
int Attach(const Engine& engine, const std::vector<unsigned char>& block) {
  return engine.attach(block.data(), static_cast<int>(block.size()), "", 0, 0, 0);
}

// The bar runs from 0 to 150 and sits at 75, so its 300 pixels split into fill on the left and
// trough on the right. ExpectSkinColours samples x 100 and x 250 for that reason.
TestWindows CreateTestWindows() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
  const HWND frame = CreateWindowExW(
      0, kWindowClass, L"皮肤",
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
      420, 240, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  const HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 56,
                                   frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(bar, PBM_SETRANGE32, 0, 150);
  SendMessageW(bar, PBM_SETPOS, 75, 0);
  const HWND button =
      CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 100, 128, 32,
                      frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  // This makes the frame likely to be the active window. ExpectSkinColours still asks
  // GetActiveWindow before it picks the title colours.
  SetForegroundWindow(frame);
  return TestWindows{frame, bar, button};
}

// RDW_FRAME includes the non-client area, so the title bar is painted again too. RDW_UPDATENOW
// finishes all painting before GetPixel runs.
void Repaint(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Reads in client coordinates, which exclude the title bar and borders.
Rgb ClientPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// The first row of the title bar, in window coordinates: below the top
// border, which is as thick as the side ones.
int TitleBarTopRow(HWND window) {
  // Suppose the client area starts at screen x 104 and the frame at x 100. The side border is then
  // 4 pixels, and row 4 is taken as the first row of the title bar.
  POINT clientOrigin{0, 0};
  ClientToScreen(window, &clientOrigin);
  RECT frame;
  GetWindowRect(window, &frame);
  return clientOrigin.x - frame.left;
}

// Reads in window coordinates, so row 0 is the top border and the title bar can be reached.
Rgb WindowPixel(HWND window, int x, int y) {
  HDC dc = GetWindowDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// Each channel is checked on its own. With the default tolerance, 240 against 250 passes and 239
// against 250 fails.
bool Near(Rgb actual, Rgb expected, int tolerance = kTolerance) {
  return std::abs(actual.red - expected.red) <= tolerance &&
         std::abs(actual.green - expected.green) <= tolerance &&
         std::abs(actual.blue - expected.blue) <= tolerance;
}

std::string Describe(const char* part, int skin, Rgb actual, Rgb expected) {
  char text[160];
  // snprintf cuts anything beyond 160 characters, so a long part name only shortens the message.
  std::snprintf(text, sizeof text, "skin %d %s: got %d,%d,%d want %d,%d,%d", skin, part, actual.red,
                actual.green, actual.blue, expected.red, expected.green, expected.blue);
  return text;
}

void ExpectPixel(const char* part, int skin, Rgb actual, Rgb expected) {
  Expect(Near(actual, expected), Describe(part, skin, actual, expected));
}

// Moves each channel 60% of the way toward 255. For example 100 becomes 100 + 155 × 0.6 = 193.
Rgb UnderGlass(Rgb colour) {
  const auto lighten = [](std::uint8_t c) {
    return static_cast<std::uint8_t>(std::lround(c + (255 - c) * 0.6));
  };
  return Rgb{lighten(colour.red), lighten(colour.green), lighten(colour.blue)};
}

// Samples near each part's top edge, where it shows its first gradient stop.
void ExpectSkinColours(const TestWindows& windows, int skin, bool glass) {
  const Theme theme = ThemeOf(skin);
  Repaint(windows.frame);
  // x 350 is right of the bar, which ends at 300, and of the button, which spans 100 to 228. Only
  // the window background is there.
  ExpectPixel("window background top", skin, ClientPixel(windows.frame, 350, 0),
              theme.window.background.front());
  const Rgb fill = theme.progress.fill.front();
  ExpectPixel("progress fill", skin, ClientPixel(windows.bar, 100, 1),
              glass ? UnderGlass(fill) : fill);
  ExpectPixel("progress trough", skin, ClientPixel(windows.bar, 250, 1),
              theme.progress.trough.front());
  ExpectPixel("button", skin, ClientPixel(windows.button, 64, 1),
              theme.button.normal.background.front());
  // Which title colours apply depends on whether the frame is active when it is painted.
  const auto& title =
      GetActiveWindow() == windows.frame ? theme.title.active : theme.title.backdrop;
  ExpectPixel("title bar", skin, WindowPixel(windows.frame, 100, TitleBarTopRow(windows.frame)),
              glass ? UnderGlass(title.background.front()) : title.background.front());
}

// Skins are numbered from 1 to kSkinCount. Each one must be accepted and must repaint every part
// before the next is attached.
void EverySkinPaintsInItsColours(const Engine& engine, const TestWindows& windows) {
  for (int skin = 1; skin <= files::kSkinCount; ++skin) {
    Expect(Attach(engine, files::SkinBlock(skin)) == 0,
           "skin " + std::to_string(skin) + " attaches");
    ExpectSkinColours(windows, skin, false);
  }
}

// Skin 7 goes in first. Each bad block is then tried in turn: an empty block, the first half of
// the block, a changed first byte, one flipped byte in the middle, and 200 bytes of '.'. A null
// pointer with a length of 10 comes last. Skin 7's colours must still show at the end.
void MalformedSkinsAreRefusedAndTheSkinStays(const Engine& engine, const TestWindows& windows) {
  const std::vector<unsigned char> good = files::SkinBlock(7);
  Expect(Attach(engine, good) == 0, "skin 7 attaches");
  std::vector<unsigned char> badMagic = good;
  badMagic[0] = 'X';
  std::vector<unsigned char> corrupt = good;
  // XOR with a non-zero mask always changes the byte.
  corrupt[good.size() / 2] ^= 0x5a;
  const std::vector<std::vector<unsigned char>> malformed = {
      {},
      std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2),
      badMagic,
      corrupt,
      std::vector<unsigned char>(200, 0x2e),
  };
  for (const auto& block : malformed) {
    Expect(Attach(engine, block) != 0, "a malformed block is refused");
  }
  Expect(engine.attach(nullptr, 10, "", 0, 0, 0) != 0, "no block is refused");
  ExpectSkinColours(windows, 7, false);
}

// The glass look must lighten both the fill and the title bar, and turning it off must bring back
// the plain colours.
void GlassLightensTheUpperFill(const Engine& engine, const TestWindows& windows) {
  Attach(engine, files::SkinBlock(4));
  engine.setAero(1);
  ExpectSkinColours(windows, 4, true);
  engine.setAero(0);
  ExpectSkinColours(windows, 4, false);
}

void WindowsMadeLaterAreSkinnedToo(const Engine& engine) {
  Attach(engine, files::SkinBlock(12));
  // The class is already registered, so the second RegisterClassExW fails, but the first
  // registration still serves. The frame is destroyed afterwards so it does not outlive this
  // check.
  const TestWindows later = CreateTestWindows();
  ExpectSkinColours(later, 12, false);
  DestroyWindow(later.frame);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: skin_engine_test <SkinH_EL.dll>\n", stderr);
    return 2;
  }
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  const Engine engine = LoadEngine(argv[1]);
  // Only reported as a failure. The checks that follow still run.
  Expect(engine.setAero && engine.attach, "both calls are exported");
  const TestWindows windows = CreateTestWindows();
  EverySkinPaintsInItsColours(engine, windows);
  MalformedSkinsAreRefusedAndTheSkinStays(engine, windows);
  GlassLightensTheUpperFill(engine, windows);
  WindowsMadeLaterAreSkinnedToo(engine);
  std::printf("%s\n", failures == 0 ? "all passed" : "some failed");
  return failures == 0 ? 0 : 1;
}
