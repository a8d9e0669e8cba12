#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>

#include "engine/SkinH_EL.h"
#include "platform/linux/files.h"
#include "platform/native_files.h"
#include "resources/resources.h"
#include "tests/unit/hidden_attribute.h"
#include "tests/unit/temporary_directory.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace platform::files;
using platform::linux_os::LoadLibraryImage;

TEST(WriteWholeFileTest, ReplacesTheWholeContentAndLeavesNoTemporaryFile) {
  TemporaryDirectory directory;
  const std::string path = directory.path() + "/file";
  std::ofstream(path) << "a much longer previous content";
  const unsigned char data[] = {1, 2, 3};
  ASSERT_TRUE(WriteWholeFile(path, data, sizeof data));
  EXPECT_EQ(fs::file_size(path), 3u);
  EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
}

TEST(WriteWholeFileTest, FailsWithoutLeftoversWhenTheDirectoryIsMissing) {
  TemporaryDirectory directory;
  const unsigned char data[] = {1};
  EXPECT_FALSE(WriteWholeFile(directory.path() + "/missing/file", data, sizeof data));
  EXPECT_TRUE(fs::is_empty(directory.path()));
}

TEST(HiddenAttributeTest, IsTheDosHiddenBitInTheExtendedAttribute) {
  TemporaryDirectory directory;
  const std::string path = directory.path() + "/file";
  std::ofstream(path) << "x";
  EXPECT_FALSE(testing::HasHiddenAttribute(path));
  SetHiddenAttribute(path);
  char value[8] = {};
  ASSERT_EQ(getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value), 3);
  EXPECT_STREQ(value, "0x2");
  EXPECT_TRUE(testing::HasHiddenAttribute(path));
}

TEST(LibrariesTest, FindsTheEngineExportsByAbsolutePath) {
  Libraries libraries;
  EXPECT_NE(libraries.Export(QUORVANE_ENGINE_FILE, "SkinH_AttachRes"), nullptr);
  EXPECT_NE(libraries.Export(QUORVANE_ENGINE_FILE, "SkinH_SetAero"), nullptr);
  EXPECT_EQ(libraries.Export(QUORVANE_ENGINE_FILE, "SkinH_Missing"), nullptr);
}

TEST(LibrariesTest, ABrokenFileIsNotTriedAgain) {
  TemporaryDirectory directory;
  const std::string path = directory.path() + "/SkinH_EL.dll";
  std::ofstream(path) << "not a library";
  Libraries libraries;
  EXPECT_EQ(libraries.Export(path, "SkinH_AttachRes"), nullptr);
  fs::copy_file(QUORVANE_ENGINE_FILE, path, fs::copy_options::overwrite_existing);
  EXPECT_EQ(libraries.Export(path, "SkinH_AttachRes"), nullptr);
}

TEST(LoadLibraryImageTest, LoadsALibraryFromMemoryAlone) {
  const auto& image = resources::EngineImage;
  void* library = LoadLibraryImage("engine-under-test", image.data, image.size);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(dlsym(library, "SkinH_AttachRes"), nullptr);
}

TEST(LoadLibraryImageTest, RefusesWhatIsNoLibrary) {
  const unsigned char garbage[] =
      "\x7f"
      "ELF and nothing more";
  EXPECT_EQ(LoadLibraryImage("garbage", garbage, sizeof garbage), nullptr);
  EXPECT_EQ(LoadLibraryImage("empty", garbage, 0), nullptr);
}

}  // namespace
}  // namespace quorvane::testing
