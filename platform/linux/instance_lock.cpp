#include "platform/linux/instance_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace quorvane::platform::linux_os {

namespace {

// Both words are as long, so a reader never meets half of one.
constexpr char kRunning[] = "running\n";
constexpr char kClosing[] = "closing\n";
constexpr std::size_t kWordLength = sizeof kRunning - 1;
static_assert(sizeof kClosing - 1 == kWordLength);

// The folder and any missing parents, each new one closed to others.
bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void WriteWord(int fd, const char* word) {
  [[maybe_unused]] const ssize_t written = pwrite(fd, word, kWordLength, 0);
}

std::string ReadAll(int fd) {
  std::string content;
  char buffer[512];
  for (off_t offset = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
    if (got <= 0) return content;
    content.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
}

int PidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

long long MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until poll reports every descriptor, or until the deadline (no
// deadline: -1). Reported ones are set to -1, which poll skips.
bool WaitForAll(std::vector<pollfd>& processes, long long deadline) {
  for (;;) {
    const bool running = std::any_of(processes.begin(), processes.end(),
                                     [](const pollfd& process) { return process.fd >= 0; });
    if (!running) return true;
    int timeout = -1;
    if (deadline >= 0) {
      const long long remaining = deadline - MonotonicMilliseconds();
      if (remaining <= 0) return false;
      timeout = static_cast<int>(std::min<long long>(remaining, INT_MAX));
    }
    if (poll(processes.data(), processes.size(), timeout) < 0 && errno != EINTR) return false;
    for (pollfd& process : processes) {
      if (process.revents != 0) process.fd = -1;
    }
  }
}

// The process's own files and the time it started (in clock ticks since
// boot), which together with its number tell it from a later one that got
// the same number; nothing for a process of another user's or none at all.
std::optional<unsigned long long> StartTime(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid);
  struct stat owner {};
  if (stat(path.c_str(), &owner) != 0 || owner.st_uid != geteuid()) return std::nullopt;
  std::ifstream file(path + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // After the name: state is the 3rd field, the start time the 22nd.
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int number = 3; number < 22 && fields >> field; ++number) {
  }
  unsigned long long started = 0;
  if (!(fields >> started)) return std::nullopt;
  return started;
}

// The former holder's helpers that still run, each watched through a
// descriptor of its own, so that no later process with the same number is
// ever signalled.
std::vector<pollfd> HelpersStillRunning(const std::string& said) {
  std::vector<pollfd> running;
  std::istringstream lines(said.substr(std::min(said.size(), kWordLength)));
  long long pid = 0;
  unsigned long long started = 0;
  while (lines >> pid >> started) {
    if (pid <= 0 || pid > INT_MAX) continue;
    const int pidFd = PidFd(static_cast<pid_t>(pid));
    if (pidFd < 0) continue;
    // Checked once the descriptor is held: it names this process for good.
    if (StartTime(static_cast<pid_t>(pid)) == started) {
      running.push_back(pollfd{pidFd, POLLIN, 0});
    } else {
      close(pidFd);
    }
  }
  return running;
}

}  // namespace

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

bool InstanceLock::Open(const std::string& folder) {
  if (fd_ >= 0 || !MakeFolders(folder)) return false;
  const std::string path = folder + "/" + kFileName;
  // No link is followed and no fifo waited on: only a plain file of ours.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool InstanceLock::TryTake() {
  if (fd_ < 0 || taken_) return taken_;
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
  taken_ = true;
  former_ = ReadAll(fd_);
  WriteWord(fd_, kRunning);
  [[maybe_unused]] const int truncated = ftruncate(fd_, kWordLength);
  return true;
}

HolderState InstanceLock::Holder() const {
  char word[kWordLength] = {};
  if (fd_ < 0 || pread(fd_, word, kWordLength, 0) != static_cast<ssize_t>(kWordLength)) {
    return HolderState::Starting;
  }
  if (std::memcmp(word, kRunning, kWordLength) == 0) return HolderState::Running;
  if (std::memcmp(word, kClosing, kWordLength) == 0) return HolderState::Closing;
  return HolderState::Starting;
}

void InstanceLock::SayClosing(const std::vector<pid_t>& helpers) {
  if (!taken_) return;
  std::string said = kClosing;
  for (const pid_t helper : helpers) {
    if (const auto started = StartTime(helper)) {
      said += std::to_string(helper) + " " + std::to_string(*started) + "\n";
    }
  }
  // The word first and in one write: a reader never sees less of it.
  [[maybe_unused]] const ssize_t written = pwrite(fd_, said.data(), said.size(), 0);
  [[maybe_unused]] const int truncated = ftruncate(fd_, static_cast<off_t>(said.size()));
}

void InstanceLock::OutliveFormerHelpers(std::chrono::milliseconds limit) {
  if (!taken_) return;
  std::vector<pollfd> helpers = HelpersStillRunning(former_);
  former_.clear();
  std::vector<int> descriptors;
  for (const pollfd& helper : helpers) descriptors.push_back(helper.fd);
  if (!WaitForAll(helpers, MonotonicMilliseconds() + limit.count())) {
    for (const pollfd& helper : helpers) {
      if (helper.fd >= 0) syscall(SYS_pidfd_send_signal, helper.fd, SIGKILL, nullptr, 0);
    }
    WaitForAll(helpers, -1);
  }
  for (const int fd : descriptors) close(fd);
}

std::vector<pid_t> DescendantsNamed(pid_t pid, const std::string& prefix) {
  std::multimap<pid_t, std::pair<pid_t, std::string>> children;  // parent -> (child, name)
  DIR* proc = opendir("/proc");
  if (!proc) return {};
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long child = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || child <= 0) continue;
    std::ifstream file("/proc/" + std::string(entry->d_name) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // pid (name) state ppid ...: the name may hold spaces and parentheses.
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    if (!(rest >> state >> parent)) continue;
    children.emplace(
        parent, std::make_pair(static_cast<pid_t>(child), stat.substr(open + 1, close - open - 1)));
  }
  closedir(proc);
  std::vector<pid_t> found;
  std::vector<pid_t> frontier{pid};
  while (!frontier.empty()) {
    const pid_t parent = frontier.back();
    frontier.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto child = first; child != last; ++child) {
      frontier.push_back(child->second.first);
      if (child->second.second.rfind(prefix, 0) == 0) found.push_back(child->second.first);
    }
  }
  return found;
}

}  // namespace quorvane::platform::linux_os
