// A mount made for one test and taken away when it ends, also when the test fails: a small tmpfs
// (a disk that fills up), a ramfs (a file system without ACLs or extended attributes), a folder
// again on itself read-only, or a file bound onto another (a file that is a mount point).
#pragma once

#include <sys/mount.h>

#include <fstream>
#include <string>

namespace test {

class Mount {
 public:
  // A tmpfs of `bytes` on `folder`.
  static bool tmpfs(Mount& m, const std::string& folder, std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    m.path_ = folder;
    return true;
  }
  // A ramfs on `folder`: it keeps no ACLs and no extended attributes.
  static bool ramfs(Mount& m, const std::string& folder) {
    if (::mount("ramfs", folder.c_str(), "ramfs", 0, nullptr) != 0) return false;
    m.path_ = folder;
    return true;
  }
  // `folder` again on itself, read-only.
  static bool read_only(Mount& m, const std::string& folder) {
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    m.path_ = folder;
    return ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // The file or folder `source` on `target` (which must exist): `target` is then a mount point.
  static bool bind(Mount& m, const std::string& source, const std::string& target) {
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    m.path_ = target;
    return true;
  }
  Mount() = default;
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  ~Mount() {
    if (!path_.empty()) ::umount2(path_.c_str(), MNT_DETACH);
  }

 private:
  std::string path_;
};

// Fills the file system of `folder` until a write fails for want of space.
inline void fill_up(const std::string& folder) {
  std::ofstream out(folder + "/filler", std::ios::binary);
  const std::string block(4096, 'f');
  while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
  }
  out.close();
  std::ofstream small(folder + "/filler2", std::ios::binary);
  while (small.put('f') && small.flush()) {
  }
}

}  // namespace test
