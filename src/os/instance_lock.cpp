// The single-instance lock (see instance_lock.h).
#include "os/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "os/clock.h"
#include "os/local_socket.h"
#include "os/wait_clock.h"

namespace os {

namespace {
// flock has no timed wait, so acquire polls at this interval.
constexpr int64_t RETRY_MS = 20;
}

InstanceLock::~InstanceLock() { release(); }

bool InstanceLock::acquire(std::string_view name, int timeout_ms) {
  // A lock still held here from an earlier call would conflict with the new open, even within this
  // process.
  release();
  problem_.clear();
  if (name.empty() || name.find('/') != std::string_view::npos) {
    problem_ = "'" + std::string(name) + "' cannot name a lock file.";
    return false;
  }
  const std::string folder = runtime_folder(problem_);
  if (folder.empty()) return false;
  const std::string path = folder + "/" + std::string(name) + ".lock";
  // Close-on-exec keeps a started program from inheriting the descriptor and holding the lock on.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    problem_ = "The lock file '" + path + "' cannot be opened: " + std::strerror(errno) + ".";
    return false;
  }
  const int64_t deadline = wait_clock_ms() + std::max(timeout_ms, 0);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      problem_ = "The lock file '" + path + "' cannot be locked: " + std::strerror(errno) + ".";
      break;
    }
    // Running out of time sets no problem_. With a timeout of 50, tries fall at about 0, 20, 40
    // and 50 ms; with 0 or less there is normally one.
    const int64_t left = deadline - wait_clock_ms();
    if (left <= 0) break;
    sleep_ms(std::min(left, RETRY_MS));
  }
  ::close(fd);
  return false;
}

// The file stays on disk: unlinking it could let two processes lock different files under one
// name.
void InstanceLock::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace os
