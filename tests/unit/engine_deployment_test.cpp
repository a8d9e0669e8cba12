#include "skin/engine_deployment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/native_files.h"
#include "resources/resources.h"
#include "skin/skin_catalogue.h"
#include "tests/unit/hidden_attribute.h"
#include "tests/unit/recording_platform.h"
#include "tests/unit/temporary_directory.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string EngineImageBytes() {
  const auto& image = resources::EngineImage;
  return {reinterpret_cast<const char*>(image.data), image.size};
}

class EngineDeploymentTest : public ::testing::Test {
 protected:
  std::string EngineFile() const { return directory.path() + "/SkinH_EL.dll"; }

  TemporaryDirectory directory;
  RecordingPlatform platform{directory.path()};
};

TEST_F(EngineDeploymentTest, FirstUseWritesTheEmbeddedImageHiddenThenCallsTheEngine) {
  skin::PrepareSkinEngine(platform);
  ASSERT_TRUE(fs::exists(EngineFile()));
  EXPECT_EQ(ReadFile(EngineFile()), EngineImageBytes());
  EXPECT_TRUE(testing::HasHiddenAttribute(EngineFile()));
  EXPECT_EQ(platform.trace,
            (std::vector<std::string>{"WriteWholeFile", "SetHiddenAttribute", "SkinH_SetAero(1)"}));
  // Nothing but the engine is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
}

TEST_F(EngineDeploymentTest, ApplySkinPutsTheEngineInPlaceBeforeAttaching) {
  skin::ApplySkin(platform, 9);
  EXPECT_EQ(platform.trace, (std::vector<std::string>{"WriteWholeFile", "SetHiddenAttribute",
                                                      "SkinH_AttachRes(9)"}));
  EXPECT_TRUE(platform.engineGotCopies);
}

TEST_F(EngineDeploymentTest, AFileDeletedWhileRunningIsWrittenAgainByTheNextAttachment) {
  skin::ApplySkin(platform, 1);
  fs::remove(EngineFile());
  skin::ApplySkin(platform, 2);
  EXPECT_EQ(ReadFile(EngineFile()), EngineImageBytes());
  EXPECT_EQ(platform.Count("WriteWholeFile"), 2);
  EXPECT_EQ(platform.attachedSkins, (std::vector<int>{1, 2}));
}

struct ExistingFileCase {
  const char* name;
  std::string content;
  fs::perms permissions;
  bool hidden;

  friend void PrintTo(const ExistingFileCase& c, std::ostream* out) { *out << c.name; }
};

class ExistingEngineFileTest : public EngineDeploymentTest,
                               public ::testing::WithParamInterface<ExistingFileCase> {};

TEST_P(ExistingEngineFileTest, IsUsedUnchangedAndNeverOverwritten) {
  const auto& existing = GetParam();
  std::ofstream(EngineFile(), std::ios::binary) << existing.content;
  if (existing.hidden) platform::files::SetHiddenAttribute(EngineFile());
  fs::permissions(EngineFile(), existing.permissions);

  skin::PrepareSkinEngine(platform);
  skin::ApplySkin(platform, 4);

  EXPECT_EQ(ReadFile(EngineFile()), existing.content);
  EXPECT_EQ(fs::status(EngineFile()).permissions(), existing.permissions);
  EXPECT_EQ(platform.Count("WriteWholeFile"), 0);
  EXPECT_EQ(platform.Count("SetHiddenAttribute"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExistingEngineFileTest,
    ::testing::Values(ExistingFileCase{"Empty", "", fs::perms::owner_read | fs::perms::owner_write,
                                       false},
                      ExistingFileCase{"ReadOnly", "another engine", fs::perms::owner_read, false},
                      ExistingFileCase{"Hidden", "older version", fs::perms::owner_all, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EngineDeploymentTest, AnUnwritableDirectoryMeansNoEngineCallsAndNoCrash) {
  RecordingPlatform nowhere{directory.path() + "/missing"};
  skin::PrepareSkinEngine(nowhere);
  skin::ApplySkin(nowhere, 4);
  EXPECT_TRUE(nowhere.attachedSkins.empty());
  EXPECT_EQ(nowhere.Count("SkinH_"), 0);
  EXPECT_FALSE(fs::exists(directory.path() + "/missing"));
}

}  // namespace
}  // namespace quorvane::testing
