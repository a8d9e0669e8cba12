// What the skins need of the machine beyond its windows: the program's own
// folder and the files in it, libraries loaded from there, and random draws.
// The program's logic hands it on to the skins and uses none of it itself.
#pragma once

#include <cstddef>
#include <string>

namespace quorvane::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

class System {
 public:
  virtual ~System() = default;

  virtual std::string ProgramDirectory() = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool WriteWholeFile(const std::string& path, const unsigned char* data,
                              std::size_t size) = 0;
  virtual void SetHiddenAttribute(const std::string& path) = 0;
  // Loads the library at an absolute path on first use and keeps it loaded.
  // A library that failed to load is not tried again. Null when unavailable.
  virtual void* LibraryExport(const std::string& libraryPath, const char* name) = 0;
  // Uniform over [low, high], both ends included.
  virtual int RandomInRange(int low, int high) = 0;
};

}  // namespace quorvane::platform
