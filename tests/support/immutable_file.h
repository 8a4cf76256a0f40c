// A file nobody may change, replace or remove for one scope, not even root: its immutable flag
// (chattr +i) is set, and cleared when the scope ends, also when the test fails. With
// FS_APPEND_FL instead (chattr +a), a file that takes only appends, or a folder that takes new
// entries but lets none be renamed or removed.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace test {

class ImmutableFile {
 public:
  explicit ImmutableFile(std::string file, int flag = FS_IMMUTABLE_FL) : file_(std::move(file)), flag_(flag) {
    set_ = change(true);
  }
  ~ImmutableFile() {
    if (set_) change(false);
  }
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;

  // Whether the flag is set (false on a file system without it).
  bool ok() const { return set_; }

 private:
  bool change(bool on) {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | flag_) : (flags & ~flag_);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  std::string file_;
  int flag_ = FS_IMMUTABLE_FL;
  bool set_ = false;
};

}  // namespace test
