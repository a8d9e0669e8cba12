// One program per player and data folder: the copy that runs holds an
// advisory lock on a file in the data folder and writes there what it is
// doing, so that a later start, whatever its display, can tell a copy that
// plays from one that is closing.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace quorvane::platform::linux_os {

// What the copy holding the lock last said of itself. Starting: it has not
// said anything yet.
enum class HolderState { Starting, Running, Closing };

class InstanceLock {
 public:
  // The lock file's name inside the data folder.
  static constexpr char kFileName[] = "instance.lock";

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Opens the lock file in folder, making the folder (closed to others) and
  // the file when missing. False when they cannot be used: the path is no
  // folder, the file is not a regular file of this user's (a link, say, or
  // one planted by another user), or nothing may be written there.
  bool Open(const std::string& folder);
  // Takes the lock when no other copy holds it, and says Running.
  bool TryTake();
  bool Taken() const { return taken_; }
  // What the holder says; only meaningful while another copy holds the lock.
  HolderState Holder() const;
  // The holder is closing: later starts wait for it rather than give up.
  // helpers are its processes that may write the player's saves after it
  // has ended (the web engine's); the next holder waits for them.
  void SayClosing(const std::vector<pid_t>& helpers);
  // Once taken: waits for the helpers the former holder named to end, at
  // most limit, and ends any still running then, so that this copy never
  // shares the folder with them. A process that is no longer the one named
  // (its number taken by another since) is left alone.
  void OutliveFormerHelpers(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
  bool taken_ = false;
  std::string former_;  // what the former holder last wrote
};

// The processes below pid whose name starts with prefix, at any depth.
std::vector<pid_t> DescendantsNamed(pid_t pid, const std::string& prefix);

}  // namespace quorvane::platform::linux_os
