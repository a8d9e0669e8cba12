/*
 * Implements the Windows file and library helpers over the wide Win32 API, converting the
 * program's UTF-8 paths at each call. A whole-file write goes to a uniquely named temporary beside
 * the target and replaces the target only after every byte is written and the handle is closed.
 * Libraries are loaded once per path and cached, failures included, before an export is looked up.
 */
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/native_files.h"
#include "platform/win32/wide_text.h"

namespace quorvane::platform::files {

using win32::Narrow;
using win32::Widen;

namespace {

bool WriteAll(HANDLE file, const unsigned char* data, std::size_t size) {
  for (std::size_t offset = 0; offset < size;) {
    // WriteFile takes a DWORD count, so at most 1 << 30 bytes go per call; a 3 GiB buffer takes at
    // least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - offset, 1u << 30));
    DWORD written = 0;
    // A call that writes nothing counts as failure, so the loop cannot spin without progress.
    if (!WriteFile(file, data + offset, chunk, &written, nullptr) || written == 0) return false;
    offset += written;
  }
  return true;
}

// A name of its own beside the target, so a reader never sees a half-written
// target and two writers never share a temporary.
std::wstring TemporarySibling(const std::wstring& path) {
  return path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(GetTickCount()) + L".tmp";
}

}  // namespace

std::string ExecutableDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD length = 0;
  // A result equal to the buffer size means the name was cut short, so the buffer doubles, 260 to
  // 520 and on, until it fits.
  while ((length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()))) ==
         buffer.size()) {
    buffer.resize(buffer.size() * 2);
  }
  const std::wstring executable(buffer.data(), length);
  // With no separator find_last_of gives npos and the whole name is kept.
  return Narrow(executable.substr(0, executable.find_last_of(L"\\/")));
}

bool FileExists(const std::string& path) {
  return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WriteWholeFile(const std::string& path, const unsigned char* data, std::size_t size) {
  const std::wstring target = Widen(path);
  const std::wstring temporary = TemporarySibling(target);
  // CREATE_NEW fails rather than overwrite when the temporary name already exists.
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, data, size);
  // CloseHandle comes first so the handle is closed even after a failed write, and the rename
  // happens only once the file is closed.
  if (CloseHandle(file) && written &&
      MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

void SetHiddenAttribute(const std::string& path) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is cleared when hidden is added.
  SetFileAttributesW(wide.c_str(), (attributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_HIDDEN);
}

void* Libraries::Export(const std::string& libraryPath, const char* name) {
  auto found = loaded_.find(libraryPath);
  if (found == loaded_.end()) {
    // The altered search path lets the library find its own dependencies
    // beside it rather than beside the program. A broken file must fail
    // quietly, not with a system error box.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const HMODULE module =
        LoadLibraryExW(Widen(libraryPath).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(previousMode);
    // A failed load is stored as a null module, so later calls for that path return nullptr
    // without loading again.
    found = loaded_.emplace(libraryPath, reinterpret_cast<void*>(module)).first;
  }
  if (!found->second) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(found->second), name));
}

}  // namespace quorvane::platform::files
