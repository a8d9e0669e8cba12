/*
 * Maps request paths from the web view onto the player files of one directory. The constructor
 * lists the directory once, keeping the regular files whose names end in .wasm or .js. Open
 * decodes a request path and resolves it to a single name. It checks that name against the list
 * and opens it without following a link, returning the descriptor, size and content type.
 */
#include "platform/linux/ruffle_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvane::platform::linux_os {

namespace {

constexpr char kPlayerScript[] = "ruffle.js";

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The name must be strictly longer than the suffix, so a name that is only ".js" or ".wasm"
  // counts as neither type.
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

const char* ContentTypeOf(std::string_view name) {
  // WebKit compiles the WebAssembly as it streams in only when it comes as
  // application/wasm; otherwise the player falls back to a slow path or fails.
  if (EndsWith(name, ".wasm")) return "application/wasm";
  if (EndsWith(name, ".js")) return "text/javascript";
  return nullptr;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low < 0) return std::nullopt;
    // For "a%2Fb", high 2 and low 15 give 47, a slash, so the decoded "a/b" has two segments and
    // RequestedFileName refuses it.
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

std::optional<std::vector<std::string>> ResolvedSegments(std::string_view path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  // Using <= lets the text after the last slash still form a segment, while empty and "." segments
  // are dropped, so "/x/./y/.." resolves to just "x".
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "..") {
      // A ".." with nothing left to drop, as in "../ruffle.js", climbs above the top and fails the
      // whole path.
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.emplace_back(segment);
    }
    start = end + 1;
  }
  return segments;
}

bool IsRegularFileIn(int directory, const char* name) {
  struct stat info {};
  return fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

std::set<std::string> ServableNames(const std::string& directory) {
  std::set<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (!listing) return names;
  while (const dirent* entry = readdir(listing)) {
    // ContentTypeOf doubles as the filter: names without either suffix, "." and ".." among them,
    // are never listed, so Open always has a type to return.
    if (ContentTypeOf(entry->d_name) && IsRegularFileIn(dirfd(listing), entry->d_name)) {
      names.insert(entry->d_name);
    }
  }
  closedir(listing);
  return names;
}

}  // namespace

std::string RuffleDirectory(const std::string& programDirectory) {
  const std::string besideProgram = programDirectory + "/ruffle";
  struct stat info {};
  if (stat(besideProgram.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return besideProgram;
  // This path is returned without checking that it exists; if it is missing, the listing is empty
  // and HasPlayer is false.
  return programDirectory + "/../share/quorvane-desktop/ruffle";
}

std::optional<std::string> RequestedFileName(std::string_view requestPath) {
  const auto decoded = PercentDecoded(requestPath);
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  auto segments = ResolvedSegments(*decoded);
  // Exactly one segment is required, so the empty path and anything in a subfolder are refused.
  if (!segments || segments->size() != 1) return std::nullopt;
  return std::move(segments->front());
}

RuffleFiles::RuffleFiles(std::string directory)
    : directory_(std::move(directory)), names_(ServableNames(directory_)) {}

bool RuffleFiles::HasPlayer() const { return names_.count(kPlayerScript) != 0; }

std::optional<ServedFile> RuffleFiles::Open(std::string_view requestPath) const {
  const auto name = RequestedFileName(requestPath);
  if (!name || names_.count(*name) == 0) return std::nullopt;
  // A listed name replaced by a link since the listing is still refused.
  const int descriptor =
      open((directory_ + '/' + *name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return std::nullopt;
  }
  return ServedFile{descriptor, static_cast<std::int64_t>(info.st_size), ContentTypeOf(*name)};
}

}  // namespace quorvane::platform::linux_os
