// File-system and library operations of the Linux platform. Kept apart from
// the toolkit so tests run them against real directories.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace quorvane::platform::linux_os {

std::string ExecutableDirectory();
bool FileExists(const std::string& path);
bool WriteWholeFile(const std::string& path, const unsigned char* data, std::size_t size);
void SetHiddenAttribute(const std::string& path);

// Loads a shared library from its image in memory, leaving no file on disk;
// null if the image is no loadable library. The name shows in the process's
// memory maps. The library stays loaded for the life of the process.
void* LoadLibraryImage(const char* name, const unsigned char* data, std::size_t size);

// Loads each library once, by absolute path, and keeps it loaded; remembers a
// failed load so a broken file is not tried again.
class Libraries {
 public:
  Libraries() = default;
  Libraries(const Libraries&) = delete;
  Libraries& operator=(const Libraries&) = delete;

  void* Export(const std::string& libraryPath, const char* name);

 private:
  std::map<std::string, void*> loaded_;
};

}  // namespace quorvane::platform::linux_os
