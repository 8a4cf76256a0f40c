// A folder that refuses every write for one scope: bound onto itself and remounted read-only
// (tests run as root, for whom permission bits refuse nothing). The mount goes when the scope
// ends, also when the test fails.
#pragma once

#include <sys/mount.h>

#include <string>
#include <utility>

namespace test {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    bound_ = true;
    read_only_ = ::mount(nullptr, folder_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyFolder() {
    if (bound_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // Whether the folder is read-only now (false where this system allows no mounts).
  bool ok() const { return read_only_; }

 private:
  std::string folder_;
  bool bound_ = false;
  bool read_only_ = false;
};

}  // namespace test
