// The program's texts are UTF-8; the wide Win32 API takes UTF-16.
#pragma once

#include <string>

namespace quorvane::platform::win32 {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

}  // namespace quorvane::platform::win32
