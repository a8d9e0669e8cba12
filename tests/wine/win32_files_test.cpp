// The Windows platform's file and library operations on a real file system,
// run under Wine. A plain program: GoogleTest is not built for MinGW here.
//   win32_files_test <engine library>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/native_files.h"
#include "platform/win32/wide_text.h"

namespace {

namespace files = quorvane::platform::files;
using quorvane::platform::win32::Narrow;
using quorvane::platform::win32::Widen;

// What Explorer reads of the mark the program gives the skin engine's file.
bool HasHiddenAttribute(const std::string& path) {
  // A path that cannot be read, such as a missing file, counts as not hidden.
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

// Expect adds to this count instead of stopping, and main returns 1 if it is not zero.
int failures = 0;

void Expect(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "FAILED: %s\n", what);
  ++failures;
}

std::string ReadAll(const std::string& path) {
  // Opened by its UTF-16 path, so names outside the ANSI code page can be read. If the file cannot
  // be opened the result is an empty string.
  std::ifstream in(Widen(path).c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names are in UTF-8, without "." and "..", in the order FindNextFileW gives them. A missing
// directory gives an empty list.
std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Widen(directory + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// A fresh directory with a Chinese name, so every call crosses the UTF-8 to
// UTF-16 boundary with characters outside any ANSI code page.
std::string MakeScratchDirectory() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  // GetTempPathW's result ends in a backslash, so the name is added straight on. The tick count
  // keeps separate runs apart.
  const std::string directory = Narrow(base) + "桌面版-" + std::to_string(GetTickCount());
  CreateDirectoryW(Widen(directory).c_str(), nullptr);
  return directory;
}

void TextsSurviveTheRoundTrip() {
  // The empty string checks that empty input comes back empty. The other strings mix ASCII with
  // characters outside any ANSI code page.
  for (const std::string text :
       {"", "ascii", "QuorvaneIIStelmire桌面版 ByTobrin", "F5刷新网页哦~"}) {
    Expect(Narrow(Widen(text)) == text, "UTF-8 -> UTF-16 -> UTF-8 is lossless");
  }
  Expect(Widen("桌面版") == L"桌面版", "UTF-8 becomes the same UTF-16 text");
}

void ExecutableDirectoryHoldsThisProgram() {
  const std::string directory = files::ExecutableDirectory();
  // The test appends "\\", which assumes ExecutableDirectory returns the path without a trailing
  // separator.
  Expect(files::FileExists(directory + "\\win32_files_test.exe"), "the directory holds the test");
}

// A 5-byte file is replaced by a 300000-byte one. The listing must then hold exactly one name, so
// the replace must leave no other file behind.
void WritesWholeFilesInPlaceAndLeavesNothingElse(const std::string& directory) {
  const std::string path = directory + "\\引擎.dll";
  const std::vector<unsigned char> first{'M', 'Z', 0, 1, 2};
  const std::vector<unsigned char> second(300000, 0xAB);
  Expect(!files::FileExists(path), "no file before the write");
  Expect(files::WriteWholeFile(path, first.data(), first.size()), "first write succeeds");
  Expect(ReadAll(path) == std::string(first.begin(), first.end()), "first content is exact");
  Expect(files::WriteWholeFile(path, second.data(), second.size()), "a write replaces a file");
  Expect(ReadAll(path) == std::string(second.begin(), second.end()), "replaced content is exact");
  Expect(Entries(directory) == std::vector<std::string>{"引擎.dll"}, "no temporary file remains");
}

void AFailedWriteLeavesNothingBehind(const std::string& directory) {
  const unsigned char byte = 1;
  // The missing subdirectory makes the write fail. A size of 1 means only 引擎.dll, left by the
  // previous test, is still there.
  Expect(!files::WriteWholeFile(directory + "\\missing\\x.dll", &byte, 1),
         "a write into a missing directory fails");
  Expect(Entries(directory).size() == 1, "the failed write left no file");
}

// Relies on 引擎.dll from WritesWholeFilesInPlaceAndLeavesNothingElse. Hiding a missing file must
// not create it.
void HidesFiles(const std::string& directory) {
  const std::string path = directory + "\\引擎.dll";
  Expect(!HasHiddenAttribute(path), "a new file is not hidden");
  files::SetHiddenAttribute(path);
  Expect(HasHiddenAttribute(path), "the file is hidden");
  Expect(files::FileExists(path), "a hidden file still exists");
  files::SetHiddenAttribute(directory + "\\nothing.dll");
  Expect(!files::FileExists(directory + "\\nothing.dll"), "hiding a missing file creates none");
}

// Exports are found by their plain names, not the stdcall-decorated ones. broken.dll fails to load
// first, and after the real engine is copied over it, the lookup must still give null, so a failed
// path stays failed.
void LoadsLibrariesOnceByPath(const std::string& directory, const std::string& engine) {
  files::Libraries libraries;
  Expect(libraries.Export(engine, "SkinH_AttachRes") != nullptr, "an export by its plain name");
  Expect(libraries.Export(engine, "SkinH_SetAero") != nullptr, "the other export");
  Expect(libraries.Export(engine, "SkinH_AttachRes@24") == nullptr, "no decorated name");

  const std::string broken = directory + "\\broken.dll";
  const std::string junk = "not a library";
  files::WriteWholeFile(broken, reinterpret_cast<const unsigned char*>(junk.data()), junk.size());
  Expect(libraries.Export(broken, "SkinH_SetAero") == nullptr, "a broken file gives nothing");
  CopyFileW(Widen(engine).c_str(), Widen(broken).c_str(), FALSE);
  Expect(libraries.Export(broken, "SkinH_SetAero") == nullptr, "a failed load is not retried");
}

void RemoveScratch(const std::string& directory) {
  for (const auto& name : Entries(directory)) {
    const std::wstring path = Widen(directory + "\\" + name);
    // Attributes are reset to normal before each delete, which undoes the hidden mark set in
    // HidesFiles.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
  }
  RemoveDirectoryW(Widen(directory).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: win32_files_test <engine library>\n", stderr);
    return 2;
  }
  // One scratch directory is shared by the tests that follow, in order, and later tests depend on
  // the files earlier ones leave.
  const std::string directory = MakeScratchDirectory();
  TextsSurviveTheRoundTrip();
  ExecutableDirectoryHoldsThisProgram();
  WritesWholeFilesInPlaceAndLeavesNothingElse(directory);
  AFailedWriteLeavesNothingBehind(directory);
  HidesFiles(directory);
  LoadsLibrariesOnceByPath(directory, argv[1]);
  RemoveScratch(directory);
  std::printf("%s\n", failures == 0 ? "all passed" : "some failed");
  return failures == 0 ? 0 : 1;
}
