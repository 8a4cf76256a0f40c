// The single-instance lock: an advisory lock on a file named after the program in the user's
// runtime folder (os/local_socket.h: mode 0700, refused when another user could enter it or
// change a folder above it).
//
// Every process of the same user that asks for the same name meets the same file, so two
// instances notice each other. The lock belongs to the open file: it is released by release(),
// by the destructor and by the system when the process ends in any way, so a killed instance
// leaves nothing behind that would keep the next one out.
#pragma once

#include <string>
#include <string_view>

namespace os {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock `name`, trying again until `timeout_ms` milliseconds of the real clock have
  // passed (os/clock.h: wait_clock_ms and sleep_ms, which tests replace so that they need not
  // wait). False when another process holds it or the runtime folder cannot be had. The name is
  // used as it is; it must not hold "/".
  bool acquire(std::string_view name, int timeout_ms);
  void release();
  bool held() const { return fd_ >= 0; }
  // After a failed acquire: why the lock could not be had when it was not for another holder
  // (the runtime folder or the lock file cannot be used), as a sentence naming the folder or
  // file; empty when another process holds the lock.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  std::string problem_;
};

}  // namespace os
