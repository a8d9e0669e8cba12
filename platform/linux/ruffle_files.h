// The Ruffle player files the program serves to its web view: the JavaScript
// and WebAssembly files found directly inside one installed directory, and
// nothing else. Kept apart from the toolkit so tests run it against real
// directories.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quorvane::platform::linux_os {

// Where the player files are installed: the program's own ruffle folder when
// there is one (the Debian package), otherwise
// <program dir>/../share/quorvane-desktop/ruffle (the build and install trees).
std::string RuffleDirectory(const std::string& programDirectory);

// The single file name a request path comes to once percent-decoded and its
// "." and ".." segments resolved; nothing for a path that climbs above its
// top, names more than one segment or holds a NUL or a malformed escape.
std::optional<std::string> RequestedFileName(std::string_view requestPath);

// A file opened for a response; the receiver closes the descriptor.
struct ServedFile {
  int descriptor;
  std::int64_t size;
  const char* contentType;
};

class RuffleFiles {
 public:
  // Lists the directory once: only the regular files found now are ever
  // served, never a symbolic link or a file added later.
  explicit RuffleFiles(std::string directory);

  // Whether the player's entry script is among the files.
  bool HasPlayer() const;

  // Opens the listed file a request path names.
  std::optional<ServedFile> Open(std::string_view requestPath) const;

 private:
  std::string directory_;
  std::set<std::string> names_;
};

}  // namespace quorvane::platform::linux_os
