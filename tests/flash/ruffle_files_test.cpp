/*
 * Checks the Linux side that serves the Flash player's files. RequestedFileName turns a request
 * path into one bare file name or refuses it, and RuffleDirectory picks the folder to serve from.
 * RuffleFiles opens files in that folder, giving an open descriptor, a size and a content type.
 * The fixture builds a player folder, with a secret file beside it and a symlink to the secret
 * inside it; tests close every descriptor they receive.
 */
#include "platform/linux/ruffle_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/unit/temporary_directory.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace platform::linux_os;

struct PathCase {
  const char* path;
  const char* name;  // nullptr: refused
};

class RequestedFileNameTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RequestedFileNameTest, NamesOneFileDirectlyInsideOrNothing) {
  const auto name = RequestedFileName(GetParam().path);
  if (GetParam().name) {
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, GetParam().name);
  } else {
    EXPECT_FALSE(name.has_value()) << *name;
  }
}

// Percent escapes are decoded (%72 is 'r', %2E is '.') and dot segments resolve within the root,
// so /sub/../ruffle.js is accepted. A path that climbs above the root, a NUL, a bad or cut-off
// escape, or a name inside a subfolder is refused.
INSTANTIATE_TEST_SUITE_P(
    Paths, RequestedFileNameTest,
    ::testing::Values(
        PathCase{"/ruffle.js", "ruffle.js"}, PathCase{"ruffle.js", "ruffle.js"},
        PathCase{"//./ruffle.js", "ruffle.js"}, PathCase{"/sub/../ruffle.js", "ruffle.js"},
        PathCase{"/%72uffle%2Ejs", "ruffle.js"}, PathCase{"", nullptr}, PathCase{"/", nullptr},
        PathCase{"/..", nullptr}, PathCase{"/../ruffle.js", nullptr},
        PathCase{"/../../etc/passwd", nullptr}, PathCase{"/%2e%2e/%2e%2e/etc/passwd", nullptr},
        PathCase{"/..%2f..%2fetc%2fpasswd", nullptr}, PathCase{"/%2E%2E%2Fruffle.js", nullptr},
        PathCase{"/etc/passwd", nullptr}, PathCase{"/sub/ruffle.js", nullptr},
        PathCase{"/ruffle.js%00.txt", nullptr}, PathCase{"/ruffle.js%", nullptr},
        PathCase{"/ruffle.js%2", nullptr}, PathCase{"/ruffle%zz.js", nullptr}));

// Reads until read reports the end or an error, then closes the descriptor, since each descriptor
// Open returns is the caller's to close.
std::string Contents(int descriptor) {
  std::string contents;
  char buffer[64];
  ssize_t count;
  while ((count = read(descriptor, buffer, sizeof buffer)) > 0) {
    contents.append(buffer, static_cast<std::size_t>(count));
  }
  close(descriptor);
  return contents;
}

// The temporary stream is destroyed at the end of the statement, so the file is flushed and closed
// before the next step uses it.
void Write(const fs::path& path, const std::string& contents) { std::ofstream(path) << contents; }

// The packaged layout keeps the player files in the program's own folder; the
// build and install trees keep them under share/, beside bin/.
TEST(RuffleDirectoryTest, PrefersTheProgramsOwnRuffleFolderOverTheSharedTree) {
  TemporaryDirectory root;
  const fs::path program = fs::path(root.path()) / "program";
  fs::create_directories(program);
  // The expected value is the joined string, not a normalised path, so RuffleDirectory must return
  // it exactly as built.
  const std::string shared = program.string() + "/../share/quorvane-desktop/ruffle";
  EXPECT_EQ(RuffleDirectory(program.string()), shared);

  // A plain file named ruffle doesn't count; only a directory by that name replaces the shared
  // tree.
  Write(program / "ruffle", "a file, not the player's folder");
  EXPECT_EQ(RuffleDirectory(program.string()), shared);

  fs::remove(program / "ruffle");
  fs::create_directory(program / "ruffle");
  EXPECT_EQ(RuffleDirectory(program.string()), (program / "ruffle").string());
}

// An installed player directory, and a secret beside it that must stay out
// of reach.
class RuffleFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(player / "sub");
    Write(player / "ruffle.js", "player script");
    Write(player / "core.wasm", "wasm");
    Write(player / "core.js.map", "map");
    Write(player / "notes.txt", "notes");
    Write(player / "sub" / "inner.js", "inner");
    Write(secret, "secret");
    // The link lies inside the player folder but points at the secret outside it, so reaching the
    // secret through that name must still be refused.
    fs::create_symlink(secret, player / "link.js");
  }

  // Declared before player and secret, whose initialisers call root.path(). Members initialise in
  // declaration order, so moving root below them would use it before it is built.
  TemporaryDirectory root;
  const fs::path player = fs::path(root.path()) / "ruffle";
  const fs::path secret = fs::path(root.path()) / "secret.js";
};

TEST_F(RuffleFilesTest, ServesScriptsAndWebAssemblyWithTheirTypes) {
  const RuffleFiles files(player.string());
  EXPECT_TRUE(files.HasPlayer());

  const auto script = files.Open("/ruffle.js");
  ASSERT_TRUE(script.has_value());
  // 13 is the byte length of "player script".
  EXPECT_EQ(script->size, 13);
  EXPECT_STREQ(script->contentType, "text/javascript");
  EXPECT_EQ(Contents(script->descriptor), "player script");

  const auto wasm = files.Open("/core.wasm");
  ASSERT_TRUE(wasm.has_value());
  EXPECT_STREQ(wasm->contentType, "application/wasm");
  EXPECT_EQ(Contents(wasm->descriptor), "wasm");
}

TEST_F(RuffleFilesTest, RefusesEverythingOutsideTheListedFiles) {
  const RuffleFiles files(player.string());
  // The map and the text file, the nested script, the link, a missing name, traversal in plain and
  // escaped form, and the secret's absolute path must all fail, while .js and .wasm files directly
  // in the folder are served.
  for (const std::string& path : std::vector<std::string>{
           "/core.js.map", "/notes.txt", "/sub/inner.js", "/link.js", "/missing.js",
           "/../secret.js", "/%2e%2e/secret.js", "/..%2fsecret.js", "/" + secret.string(),
           secret.string(), "/ruffle.js%00", "/sub"}) {
    const auto file = files.Open(path);
    EXPECT_FALSE(file.has_value()) << path;
    // Closes any descriptor a wrong case did get, so one bad result doesn't leak it into later
    // cases.
    if (file) close(file->descriptor);
  }
}

TEST_F(RuffleFilesTest, KeepsToTheFilesListedAtStart) {
  const RuffleFiles files(player.string());
  // After construction, a new script is added and core.wasm is swapped for a link to the secret.
  // Both are refused, because later.js isn't among the files listed at start and core.wasm is no
  // longer the regular file it was.
  Write(player / "later.js", "later");
  fs::remove(player / "core.wasm");
  fs::create_symlink(secret, player / "core.wasm");

  EXPECT_FALSE(files.Open("/later.js").has_value());
  EXPECT_FALSE(files.Open("/core.wasm").has_value());
}

TEST_F(RuffleFilesTest, HasNoPlayerWithoutARegularEntryScript) {
  // A missing folder, a folder without ruffle.js, and a ruffle.js that is a symlink each mean no
  // player; the symlinked script can't be opened either.
  EXPECT_FALSE(RuffleFiles((player / "missing").string()).HasPlayer());

  fs::remove(player / "ruffle.js");
  EXPECT_FALSE(RuffleFiles(player.string()).HasPlayer());

  fs::create_symlink(secret, player / "ruffle.js");
  const RuffleFiles linked(player.string());
  EXPECT_FALSE(linked.HasPlayer());
  EXPECT_FALSE(linked.Open("/ruffle.js").has_value());
}

}  // namespace
}  // namespace quorvane::testing
