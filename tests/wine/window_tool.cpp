// What the Wine suite asks of Windows itself, run under Wine next to the
// program:
//   window_tool close main|loading   asks that window to close
//   window_tool attributes <path>    prints the file's attributes in hex
// Closing posts WM_CLOSE, as Task Manager's "End task" does, so it reaches
// the main window even while the reminder box has disabled it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HWND FindProgramWindow(const std::wstring& which) {
  for (HWND window = FindWindowW(L"QuorvaneWindow", nullptr); window;
       window = FindWindowExW(nullptr, window, L"QuorvaneWindow", nullptr)) {
    const bool titled = GetWindowTextLengthW(window) > 0;
    if (titled == (which == L"main")) return window;
  }
  return nullptr;
}

int Close(const std::wstring& which) {
  const HWND window = FindProgramWindow(which);
  if (!window) return 2;
  PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

int PrintAttributes(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 2;
  std::printf("0x%lx\n", static_cast<unsigned long>(attributes));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"close") return Close(argv[2]);
  if (argc == 3 && std::wstring(argv[1]) == L"attributes") return PrintAttributes(argv[2]);
  std::fputs("usage: window_tool close main|loading | attributes <path>\n", stderr);
  return 1;
}
