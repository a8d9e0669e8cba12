// The file and library calls the program needs of the system it runs on;
// each system implements them in its own folder. Kept apart from the
// toolkits so tests run them against real directories.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace quorvane::platform::files {

std::string ExecutableDirectory();
bool FileExists(const std::string& path);
// Written beside the target and renamed into place, so no reader ever sees
// a half-written file.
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
  std::map<std::string, void*> loaded_;
};

}  // namespace quorvane::platform::files
