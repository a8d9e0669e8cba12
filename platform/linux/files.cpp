#include "platform/linux/files.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/native_files.h"

namespace quorvane::platform {

namespace {

// The DOS attribute convention Wine and Samba use on Linux file systems.
constexpr char kDosAttributeName[] = "user.DOSATTRIB";
constexpr char kHiddenDosAttribute[] = "0x2";

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  for (std::size_t offset = 0; offset < size;) {
    const ssize_t count = write(fd, data + offset, size - offset);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    offset += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

namespace files {

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string executable(path, static_cast<std::size_t>(length));
  return executable.substr(0, executable.rfind('/'));
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

bool WriteWholeFile(const std::string& path, const unsigned char* data, std::size_t size) {
  // An interrupted write leaves no temporary behind.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  const bool written = fchmod(fd, 0644) == 0 && WriteAll(fd, data, size);
  if (close(fd) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

void SetHiddenAttribute(const std::string& path) {
  setxattr(path.c_str(), kDosAttributeName, kHiddenDosAttribute, sizeof kHiddenDosAttribute - 1, 0);
}

void* Libraries::Export(const std::string& libraryPath, const char* name) {
  auto found = loaded_.find(libraryPath);
  if (found == loaded_.end()) {
    found = loaded_.emplace(libraryPath, dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL)).first;
  }
  return found->second ? dlsym(found->second, name) : nullptr;
}

}  // namespace files

void* linux_os::LoadLibraryImage(const char* name, const unsigned char* data, std::size_t size) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* library = nullptr;
  if (WriteAll(fd, data, size)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  // A loaded library keeps its descriptor for good: the loader knows it by
  // this path, and would take a later image given the same number for it.
  if (!library) close(fd);
  return library;
}

}  // namespace quorvane::platform
