#include "platform/linux/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/unit/temporary_directory.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using platform::linux_os::DescendantsNamed;
using platform::linux_os::HolderState;
using platform::linux_os::InstanceLock;

constexpr uid_t kNobody = 65534;

int ExitStatus(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(InstanceLockTest, OneCopyHoldsTheLockAndSaysWhatItDoesUntilItLetsGo) {
  TemporaryDirectory directory;
  const std::string folder = directory.path() + "/share/quorvane-desktop";
  auto first = std::make_unique<InstanceLock>();
  ASSERT_TRUE(first->Open(folder));
  ASSERT_TRUE(first->TryTake());

  InstanceLock second;
  ASSERT_TRUE(second.Open(folder));
  EXPECT_FALSE(second.TryTake());
  EXPECT_EQ(second.Holder(), HolderState::Running);
  first->SayClosing({});
  EXPECT_FALSE(second.TryTake());
  EXPECT_EQ(second.Holder(), HolderState::Closing);

  first.reset();
  EXPECT_TRUE(second.TryTake());
  EXPECT_EQ(second.Holder(), HolderState::Running);
}

TEST(InstanceLockTest, MakesTheMissingFoldersAndTheFileClosedToOthers) {
  TemporaryDirectory directory;
  const std::string parent = directory.path() + "/share";
  const std::string folder = parent + "/quorvane-desktop";
  const mode_t previous = umask(0);
  InstanceLock lock;
  const bool opened = lock.Open(folder);
  umask(previous);
  ASSERT_TRUE(opened);
  const auto mode = [](const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
  };
  EXPECT_EQ(mode(parent), 0700u);
  EXPECT_EQ(mode(folder), 0700u);
  EXPECT_EQ(mode(folder + "/" + InstanceLock::kFileName), 0600u);
}

// What may stand where the lock file or its folder belongs: none of it is
// used, and the program never blocks on it or writes through it. Each plant
// returns the folder to open.
struct UnusableCase {
  const char* name;
  std::function<std::string(const std::string& folder, const std::string& elsewhere)> plant;
  bool needsRoot;
};

std::string LockPath(const std::string& folder) { return folder + "/" + InstanceLock::kFileName; }

class UnusableLockTest : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableLockTest, IsRefusedAndLeftAsItWas) {
  if (GetParam().needsRoot && geteuid() != 0)
    GTEST_SKIP() << "needs root to plant another user's file";
  TemporaryDirectory directory;
  const std::string folder = directory.path() + "/quorvane-desktop";
  const std::string elsewhere = directory.path() + "/elsewhere";
  std::ofstream(elsewhere) << "keep";
  fs::create_directory(folder);

  InstanceLock lock;
  EXPECT_FALSE(lock.Open(GetParam().plant(folder, elsewhere)));
  EXPECT_FALSE(lock.TryTake());
  std::ifstream kept(elsewhere);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
}

INSTANTIATE_TEST_SUITE_P(
    Plants, UnusableLockTest,
    ::testing::Values(UnusableCase{"LinkToAnotherFile",
                                   [](const std::string& folder, const std::string& elsewhere) {
                                     fs::create_symlink(elsewhere, LockPath(folder));
                                     return folder;
                                   },
                                   false},
                      UnusableCase{"Folder",
                                   [](const std::string& folder, const std::string&) {
                                     fs::create_directory(LockPath(folder));
                                     return folder;
                                   },
                                   false},
                      UnusableCase{"Fifo",
                                   [](const std::string& folder, const std::string&) {
                                     mkfifo(LockPath(folder).c_str(), 0600);
                                     return folder;
                                   },
                                   false},
                      UnusableCase{"DataFolderIsAFile",
                                   [](const std::string&, const std::string& elsewhere) {
                                     return elsewhere;
                                   },
                                   false},
                      UnusableCase{"AnotherUsersFile",
                                   [](const std::string& folder, const std::string&) {
                                     std::ofstream(LockPath(folder)) << "running\n";
                                     EXPECT_EQ(chown(LockPath(folder).c_str(), kNobody, kNobody),
                                               0);
                                     return folder;
                                   },
                                   true}),
    [](const ::testing::TestParamInfo<UnusableCase>& test) { return test.param.name; });

// A process of the copy's that writes saves after the copy itself has
// ended: the copy's web engine. It runs until the test writes to (or
// closes) its pipe.
struct Helper {
  pid_t pid;
  int release;
};

Helper StartHelper() {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[1]);
    char byte = 0;
    [[maybe_unused]] const ssize_t got = read(fds[0], &byte, 1);
    _exit(0);
  }
  close(fds[0]);
  return {pid, fds[1]};
}

// A copy of the program that closes in a process of its own: it takes the
// lock, names its helpers and ends.
void RunCopyThatCloses(const std::string& folder, const std::vector<pid_t>& helpers) {
  const pid_t copy = fork();
  if (copy == 0) {
    InstanceLock lock;
    const bool taken = lock.Open(folder) && lock.TryTake();
    if (taken) lock.SayClosing(helpers);
    _exit(taken ? 0 : 1);
  }
  ASSERT_EQ(ExitStatus(copy), 0);
}

struct FormerHelperCase {
  const char* name;
  std::chrono::milliseconds endsAfter;  // when the test lets the helper end
  bool namedRightly;                    // false: the number names a later process
  bool killed;
};

class FormerHelpersTest : public ::testing::TestWithParam<FormerHelperCase> {};

TEST_P(FormerHelpersTest, TheNextHolderOutlivesTheFormerHoldersHelpers) {
  const FormerHelperCase& param = GetParam();
  TemporaryDirectory directory;
  const Helper helper = StartHelper();
  RunCopyThatCloses(directory.path(), {helper.pid});
  // A number that once was a helper's, now another process's: this one
  // started later than the list says.
  if (!param.namedRightly) {
    std::ofstream(directory.path() + "/" + InstanceLock::kFileName) << "closing\n"
                                                                    << helper.pid << " 1\n";
  }
  std::thread release([&] {
    std::this_thread::sleep_for(param.endsAfter);
    close(helper.release);
  });

  InstanceLock next;
  ASSERT_TRUE(next.Open(directory.path()));
  ASSERT_TRUE(next.TryTake()) << "the closing copy itself has ended";
  next.OutliveFormerHelpers(std::chrono::milliseconds(500));
  int status = 0;
  const bool ended = waitpid(helper.pid, &status, WNOHANG) == helper.pid;
  release.join();
  EXPECT_EQ(ended, param.namedRightly)
      << (param.namedRightly ? "waits for the helper" : "leaves another process alone");
  if (!ended) status = ExitStatus(helper.pid);
  EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, param.killed);
  EXPECT_EQ(next.Holder(), HolderState::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Helpers, FormerHelpersTest,
    ::testing::Values(
        FormerHelperCase{"EndsWithinTheLimit", std::chrono::milliseconds(100), true, false},
        FormerHelperCase{"OutlastsTheLimitAndIsEnded", std::chrono::milliseconds(3000), true, true},
        FormerHelperCase{"ANumberTakenByAnotherProcessIsLeftAlone", std::chrono::milliseconds(1500),
                         false, false}),
    [](const ::testing::TestParamInfo<FormerHelperCase>& test) { return test.param.name; });

TEST(DescendantsNamedTest, FindsProcessesBelowAtAnyDepthByTheStartOfTheirName) {
  // A child (this test's own name) that starts a grandchild named sleep.
  const pid_t child = fork();
  if (child == 0) {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      execlp("sleep", "sleep", "30", nullptr);
      _exit(127);
    }
    waitpid(grandchild, nullptr, 0);
    _exit(0);
  }
  std::vector<pid_t> found;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (found.empty() && std::chrono::steady_clock::now() < deadline) {
    found = DescendantsNamed(getpid(), "slee");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0], child);
  EXPECT_TRUE(DescendantsNamed(getpid(), "WebKit").empty());
  kill(found[0], SIGKILL);
  ExitStatus(child);
}

}  // namespace
}  // namespace quorvane::testing
