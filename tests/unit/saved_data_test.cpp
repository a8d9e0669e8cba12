#include "platform/linux/saved_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "temporary_directory.h"

namespace quorvane::platform::linux_os {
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

fs::perms ModeOf(const fs::path& path) { return fs::symlink_status(path).permissions(); }

constexpr fs::perms kOthersAccess = fs::perms::group_all | fs::perms::others_all;

// Saves as an older build left them: folders 0755, files 0644 and the like.
void WriteOpenTree(const fs::path& folder) {
  fs::create_directories(folder / "storage" / "origin");
  WriteFile(folder / "cookies.sqlite", "logins");
  WriteFile(folder / "storage" / "origin" / "IndexedDB.sqlite3", "saves");
  WriteFile(folder / "read-only", "kept");
  for (const auto& [path, mode] : {std::pair{fs::path(folder), 0755},
                                   {folder / "storage", 0775},
                                   {folder / "storage" / "origin", 0755},
                                   {folder / "cookies.sqlite", 0644},
                                   {folder / "storage" / "origin" / "IndexedDB.sqlite3", 0666},
                                   {folder / "read-only", 0444}}) {
    chmod(path.c_str(), static_cast<mode_t>(mode));
  }
}

TEST(MakePrivateTest, LeavesOthersNoAccessAndTheOwnerAllItHad) {
  TemporaryDirectory home;
  const fs::path folder = fs::path(home.path()) / "quorvane-desktop";
  WriteOpenTree(folder);

  EXPECT_TRUE(MakePrivate(folder));

  EXPECT_EQ(ModeOf(folder), fs::perms::owner_all);
  EXPECT_EQ(ModeOf(folder / "storage" / "origin"), fs::perms::owner_all);
  EXPECT_EQ(ModeOf(folder / "cookies.sqlite"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ModeOf(folder / "storage" / "origin" / "IndexedDB.sqlite3"),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ModeOf(folder / "read-only"), fs::perms::owner_read);
}

TEST(MakePrivateTest, ChangesNothingALinkInsideLeadsTo) {
  TemporaryDirectory home;
  const fs::path folder = fs::path(home.path()) / "quorvane-desktop";
  const fs::path outside = fs::path(home.path()) / "shared";
  fs::create_directories(folder);
  fs::create_directories(outside);
  WriteFile(outside / "notes", "the player's own");
  chmod(outside.c_str(), 0755);
  chmod((outside / "notes").c_str(), 0644);
  fs::create_directory_symlink(outside, folder / "to-shared");
  fs::create_symlink(outside / "notes", folder / "to-notes");

  EXPECT_TRUE(MakePrivate(folder));

  EXPECT_EQ(ModeOf(outside) & kOthersAccess, fs::perms::group_read | fs::perms::group_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(ModeOf(outside / "notes") & kOthersAccess,
            fs::perms::group_read | fs::perms::others_read);
}

TEST(MakePrivateTest, AFolderReachedByALinkIsMadePrivate) {
  TemporaryDirectory home;
  const fs::path elsewhere = fs::path(home.path()) / "other-disk";
  WriteOpenTree(elsewhere);
  const fs::path folder = fs::path(home.path()) / "quorvane-desktop";
  fs::create_directory_symlink(elsewhere, folder);

  EXPECT_TRUE(MakePrivate(folder));

  EXPECT_EQ(ModeOf(elsewhere), fs::perms::owner_all);
  EXPECT_EQ(ModeOf(elsewhere / "cookies.sqlite") & kOthersAccess, fs::perms::none);
}

TEST(MakePrivateTest, AMissingFolderIsNoneOfOthers) {
  TemporaryDirectory home;
  EXPECT_TRUE(MakePrivate(home.path() + "/quorvane-desktop"));
  EXPECT_FALSE(fs::exists(home.path() + "/quorvane-desktop"));
}

TEST(MakePrivateTest, AFolderOfAnotherUserIsReportedAndLeftAsItIs) {
  if (geteuid() != 0) GTEST_SKIP() << "only root makes a folder of another user's";
  TemporaryDirectory home;
  const fs::path folder = fs::path(home.path()) / "quorvane-desktop";
  WriteOpenTree(folder);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);

  EXPECT_FALSE(MakePrivate(folder));

  EXPECT_EQ(ModeOf(folder) & kOthersAccess, fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
}

TEST(SetAsideTest, WhatAnotherUserOwnsInsideIsSetAsideAndTheRestStays) {
  if (geteuid() != 0) GTEST_SKIP() << "only root makes files of another user's";
  TemporaryDirectory home;
  const fs::path folder = fs::path(home.path()) / "quorvane-desktop";
  WriteOpenTree(folder);
  const fs::path planted = folder / "localstorage" / "http_127.0.0.1_47380.localstorage";
  fs::create_directories(planted.parent_path());
  WriteFile(planted, "planted");
  const fs::path theirs = folder / "storage" / "theirs";
  fs::create_directories(theirs / "inside");
  for (const fs::path& path : {planted, theirs, theirs / "inside"}) {
    ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0);
  }

  const std::vector<std::string> aside = SetAsideWhatOthersOwn(folder);

  ASSERT_EQ(aside.size(), 2u);
  EXPECT_FALSE(fs::exists(planted));
  EXPECT_FALSE(fs::exists(theirs));
  for (const std::string& name : aside) {
    EXPECT_NE(name.find(".other-user-"), std::string::npos) << name;
    EXPECT_TRUE(fs::exists(name)) << name;
  }
  EXPECT_TRUE(fs::exists(folder / "cookies.sqlite"));
  EXPECT_TRUE(fs::exists(folder / "storage" / "origin" / "IndexedDB.sqlite3"));
  EXPECT_TRUE(SetAsideWhatOthersOwn(folder).empty()) << "once set aside is enough";
}

TEST(SetAsideTest, NothingInAFolderOfAnotherUserIsTouched) {
  if (geteuid() != 0) GTEST_SKIP() << "only root makes a folder of another user's";
  TemporaryDirectory home;
  const fs::path folder = fs::path(home.path()) / "quorvane-desktop";
  WriteOpenTree(folder);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown((folder / "read-only").c_str(), 65534, 65534), 0);

  EXPECT_TRUE(SetAsideWhatOthersOwn(folder).empty());
  EXPECT_TRUE(fs::exists(folder / "read-only"));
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

// None of these may throw: the caller sits behind the web view module's C interface.
TEST(SetAsideTest, WhatIsNoDatabaseIsSetAsideWithoutThrowing) {
  const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
      {"a link to itself",
       [](const fs::path& database) { fs::create_symlink(database.filename(), database); }},
      {"two links to each other",
       [](const fs::path& database) {
         fs::create_symlink("other", database);
         fs::create_symlink(database.filename(), database.parent_path() / "other");
       }},
      {"a folder", [](const fs::path& database) { fs::create_directory(database); }},
  };
  for (const auto& [name, arrange] : cases) {
    TemporaryDirectory folder;
    const fs::path database = fs::path(folder.path()) / "cookies.sqlite";
    arrange(database);

    std::optional<std::string> aside;
    EXPECT_NO_THROW(aside = SetAsideIfUnreadable(database)) << name;

    ASSERT_TRUE(aside.has_value()) << name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(database))) << name;
    EXPECT_TRUE(fs::exists(fs::symlink_status(*aside))) << name;
  }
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

// A database kept on another disk, or one SQLite is yet to make there.
TEST(SetAsideTest, LinksToASoundOrMissingDatabaseStayAsTheyAre) {
  TemporaryDirectory folder;
  const fs::path database = fs::path(folder.path()) / "cookies.sqlite";
  const fs::path elsewhere = fs::path(folder.path()) / "elsewhere.sqlite";
  fs::create_symlink(elsewhere, database);
  EXPECT_FALSE(SetAsideIfUnreadable(database));

  WriteCookieDatabase(elsewhere);
  EXPECT_FALSE(SetAsideIfUnreadable(database));
  EXPECT_TRUE(fs::is_symlink(database));
}

}  // namespace
}  // namespace quorvane::platform::linux_os
