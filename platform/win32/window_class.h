// The name of a window's class: how the program tells its own windows,
// dialogs and labels from others it meets.
#pragma once

#include <windows.h>

#include <string>

namespace quorvane::platform::win32 {

inline std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

}  // namespace quorvane::platform::win32
