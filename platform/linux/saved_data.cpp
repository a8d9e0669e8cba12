#include "platform/linux/saved_data.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace quorvane::platform::linux_os {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kOthersAccess = S_IRWXG | S_IRWXO;
// Marks what another user owned, set aside on an earlier start.
constexpr char kOtherUsers[] = "other-user";

DataFolderProblem MakeFolders(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error) {
    chmod(folder.c_str(), kPrivateFolder);
    return DataFolderProblem::None;
  }
  // A plain file on the way, or a place this process may not write.
  return error == std::errc::not_a_directory || error == std::errc::file_exists
             ? DataFolderProblem::NotAFolder
             : DataFolderProblem::NotWritable;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

enum class Soundness { Sound, Unreadable, Unknown };

Soundness Check(sqlite3* database) {
  sqlite3_stmt* statement = nullptr;
  int status = sqlite3_prepare_v2(database, "PRAGMA quick_check", -1, &statement, nullptr);
  if (status == SQLITE_OK) status = sqlite3_step(statement);
  Soundness result = Soundness::Unknown;
  if (status == SQLITE_ROW) {
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    result = verdict && std::string(verdict) == "ok" ? Soundness::Sound : Soundness::Unreadable;
  } else if (status == SQLITE_NOTADB || status == SQLITE_CORRUPT) {
    result = Soundness::Unreadable;
  }
  sqlite3_finalize(statement);
  return result;
}

Soundness CheckDatabase(const std::string& path) {
  sqlite3* database = nullptr;
  // Read-only and without creating anything: the check must not change the file.
  const int opened = sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
  const Soundness result = opened == SQLITE_OK ? Check(database) : Soundness::Unknown;
  sqlite3_close(database);
  return result;
}

// A folder, a device or a loop of links where the database should be is
// nothing SQLite can open as one; a link that leads nowhere yet is left for
// SQLite to follow, like a missing database.
Soundness CheckPath(const std::string& path) {
  std::error_code error;
  const fs::file_status found = fs::status(path, error);
  if (fs::is_regular_file(found)) return CheckDatabase(path);
  return found.type() == fs::file_type::not_found ? Soundness::Unknown : Soundness::Unreadable;
}

// Whatever stands there, a broken link included.
bool Occupied(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// <path>.<why>-<time>, beside the path.
std::string SetAsideName(const std::string& path, const char* why) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + "." + why + "-" + stamp;
  std::string name = base;
  // Never over an earlier one set aside in the same second.
  for (int n = 2; Occupied(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

bool OwnedByAnother(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && info.st_uid != geteuid();
}

// Whether the path is closed to others afterwards. A link is left as it is:
// its own mode means nothing, and where it leads is not the program's.
bool TakeOthersAccess(const char* path) {
  struct stat info {};
  if (lstat(path, &info) != 0) return false;
  if (S_ISLNK(info.st_mode) || (info.st_mode & kOthersAccess) == 0) return true;
  if (info.st_uid != geteuid()) return false;
  fchmodat(AT_FDCWD, path, info.st_mode & ~kOthersAccess & 07777, AT_SYMLINK_NOFOLLOW);
  // Some file systems take the change without keeping it.
  return lstat(path, &info) == 0 && (info.st_mode & kOthersAccess) == 0;
}

}  // namespace

mode_t KeepNewFilesPrivate() { return umask(kOthersAccess); }

bool MakePrivate(const std::string& folder) {
  // The folder may be a link the player made to one elsewhere.
  std::error_code error;
  const fs::path resolved = fs::canonical(folder, error);
  if (error) return error == std::errc::no_such_file_or_directory;
  const bool closed = TakeOthersAccess(resolved.c_str());
  fs::recursive_directory_iterator entry(resolved, fs::directory_options::skip_permission_denied,
                                         error);
  for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    TakeOthersAccess(entry->path().c_str());
  }
  return closed;
}

std::vector<std::string> SetAsideWhatOthersOwn(const std::string& folder) {
  std::error_code error;
  const fs::path resolved = fs::canonical(folder, error);
  if (error || OwnedByAnother(resolved)) return {};
  // Renamed once the walk is done, so that it never meets them again.
  std::vector<fs::path> foreign;
  fs::recursive_directory_iterator entry(resolved, fs::directory_options::skip_permission_denied,
                                         error);
  for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    const bool setAsideBefore =
        entry->path().filename().string().find(kOtherUsers) != std::string::npos;
    if (!setAsideBefore && !OwnedByAnother(entry->path())) continue;
    if (!setAsideBefore) foreign.push_back(entry->path());
    entry.disable_recursion_pending();
  }
  std::vector<std::string> setAside;
  for (const fs::path& path : foreign) {
    const std::string aside = SetAsideName(path.string(), kOtherUsers);
    if (std::rename(path.c_str(), aside.c_str()) == 0) setAside.push_back(aside);
  }
  return setAside;
}

DataFolderProblem PrepareDataFolder(const std::string& folder) {
  std::error_code ignored;
  if (fs::exists(folder, ignored) && !IsFolder(folder)) {
    return DataFolderProblem::NotAFolder;
  }
  if (!IsFolder(folder)) {
    const DataFolderProblem made = MakeFolders(folder);
    if (made != DataFolderProblem::None) return made;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) return DataFolderProblem::NotWritable;
  return DataFolderProblem::None;
}

std::optional<std::string> SetAsideIfUnreadable(const std::string& database) {
  if (!Occupied(database) || CheckPath(database) != Soundness::Unreadable) return std::nullopt;
  const std::string aside = SetAsideName(database, "unreadable");
  if (std::rename(database.c_str(), aside.c_str()) != 0) return std::nullopt;
  // The journal belongs to the database set aside.
  std::rename((database + "-journal").c_str(), (aside + "-journal").c_str());
  return aside;
}

}  // namespace quorvane::platform::linux_os
