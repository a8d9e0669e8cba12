#include "platform/posix/saved_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "temporary_directory.h"

namespace quorvane::platform::posix {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteCookieDatabase(const std::string& path) {
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(database,
                         "CREATE TABLE moz_cookies (name TEXT, value TEXT);"
                         "INSERT INTO moz_cookies VALUES ('login', 'player-1');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(database);
}

struct FolderCase {
  const char* name;
  std::function<void(const std::string& folder)> arrange;
  DataFolderProblem expected;
};

class DataFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderTest, ReportsWhetherTheFolderCanKeepData) {
  if (GetParam().expected == DataFolderProblem::NotWritable && geteuid() == 0) {
    GTEST_SKIP() << "root writes to any folder";
  }
  TemporaryDirectory home;
  const std::string folder = home.path() + "/share/quorvane-desktop";
  GetParam().arrange(folder);
  EXPECT_EQ(PrepareDataFolder(folder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderTest,
    ::testing::Values(
        FolderCase{"MissingWithItsParents", [](const std::string&) {}, DataFolderProblem::None},
        FolderCase{"Present", [](const std::string& folder) { fs::create_directories(folder); },
                   DataFolderProblem::None},
        FolderCase{"PlainFileInItsPlace",
                   [](const std::string& folder) {
                     fs::create_directories(fs::path(folder).parent_path());
                     WriteFile(folder, "not a folder");
                   },
                   DataFolderProblem::NotAFolder},
        FolderCase{"PlainFileAsAParent",
                   [](const std::string& folder) {
                     WriteFile(fs::path(folder).parent_path().parent_path() / "share", "x");
                   },
                   DataFolderProblem::NotAFolder},
        FolderCase{"ReadOnly",
                   [](const std::string& folder) {
                     fs::create_directories(folder);
                     chmod(folder.c_str(), 0500);
                   },
                   DataFolderProblem::NotWritable}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(DataFolderTest, ANewFolderIsPrivate) {
  TemporaryDirectory home;
  const std::string folder = home.path() + "/quorvane-desktop";
  ASSERT_EQ(PrepareDataFolder(folder), DataFolderProblem::None);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(SetAsideTest, AnUnreadableDatabaseIsRenamedWholeNotTruncated) {
  TemporaryDirectory folder;
  const std::string database = folder.path() + "/cookies.sqlite";
  const std::string garbage(4096, '\x5a');
  WriteFile(database, garbage);

  const auto aside = SetAsideIfUnreadable(database);

  ASSERT_TRUE(aside.has_value());
  EXPECT_FALSE(fs::exists(database));
  EXPECT_EQ(fs::path(*aside).parent_path(), fs::path(folder.path()));
  EXPECT_EQ(ReadFile(*aside), garbage);
}

TEST(SetAsideTest, EachUnreadableDatabaseKeepsItsOwnName) {
  TemporaryDirectory folder;
  const std::string database = folder.path() + "/cookies.sqlite";
  WriteFile(database, "first garbage, long enough to be no database header");
  const auto first = SetAsideIfUnreadable(database);
  WriteFile(database, "second garbage, long enough to be no database header");
  const auto second = SetAsideIfUnreadable(database);

  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(ReadFile(*first), "first garbage, long enough to be no database header");
}

TEST(SetAsideTest, SoundOrMissingDatabasesStayAsTheyAre) {
  TemporaryDirectory folder;
  const std::string database = folder.path() + "/cookies.sqlite";
  EXPECT_FALSE(SetAsideIfUnreadable(database));
  EXPECT_FALSE(fs::exists(database));

  WriteCookieDatabase(database);
  const std::string before = ReadFile(database);
  EXPECT_FALSE(SetAsideIfUnreadable(database));
  EXPECT_EQ(ReadFile(database), before);
}

}  // namespace
}  // namespace quorvane::platform::posix
