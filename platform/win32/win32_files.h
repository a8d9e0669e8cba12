// File-system and library operations of the Windows platform. Kept apart from
// the windowing code so a test program exercises them on a real file system.
#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <string>

namespace quorvane::platform::win32 {

std::string ExecutableDirectory();
bool FileExists(const std::string& path);
bool WriteWholeFile(const std::string& path, const unsigned char* data, std::size_t size);
void SetHiddenAttribute(const std::string& path);

// Loads each library once, by absolute path, and keeps it loaded; remembers a
// failed load so a broken file is not tried again.
class Libraries {
 public:
  Libraries() = default;
  Libraries(const Libraries&) = delete;
  Libraries& operator=(const Libraries&) = delete;

  void* Export(const std::string& libraryPath, const char* name);

 private:
  std::map<std::string, HMODULE> loaded_;
};

}  // namespace quorvane::platform::win32
