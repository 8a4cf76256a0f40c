#include "os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "os/file_identity.h"
#include "os/files_detail.h"
#include "os/private_folder.h"

namespace os {

namespace {

// The last component of a native path, trailing "/" ignored.
std::string_view last_component(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

FileInfo info_of(const struct stat& st, std::string_view component) {
  FileInfo info;
  info.exists = true;
  info.is_folder = S_ISDIR(st.st_mode);
  info.size = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
  info.modified = static_cast<int64_t>(st.st_mtim.tv_sec);
  info.device = static_cast<uint64_t>(st.st_dev);
  info.inode = static_cast<uint64_t>(st.st_ino);
  info.changed_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  info.permissions = static_cast<uint32_t>(st.st_mode & 0777);
  uint32_t a = 0;
  if (info.is_folder) a |= ATTR_DIRECTORY;
  if ((st.st_mode & 0222) == 0 && !S_ISLNK(st.st_mode)) a |= ATTR_READONLY;
  if (!component.empty() && component[0] == '.' && component != "." && component != "..") a |= ATTR_HIDDEN;
  info.attributes = a != 0 ? a : ATTR_NORMAL;
  return info;
}

FileInfo native_info(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) return {};
  return info_of(st, last_component(path));
}

int errno_or(int fallback) { return errno != 0 ? errno : fallback; }

// Tests stop the program at each step of a save in turn: with IDE_STOP_AT_STEP=n (read once) the
// n-th write, sync, truncation, rename or removal of a file is never made, the process killing
// itself just before it, as a crash or a power cut would stop it there. Only the tests' build
// has the hook (IDE_SAVE_STOPS, which scripts/build turns on): in a person's build and in the
// programs built on the run-time, no variable of the environment can end a save half-way.
void step() {
#ifdef IDE_SAVE_STOPS
  static const long stop_at = [] {
    const char* at = std::getenv("IDE_STOP_AT_STEP");
    return at != nullptr ? std::atol(at) : 0L;
  }();
  static std::atomic<long> steps{0};
  if (stop_at > 0 && ++steps == stop_at) ::kill(::getpid(), SIGKILL);
#endif
}

// The folder part of a native path, with its trailing "/" ("" for a bare name).
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Syncs a folder, so that the entries made, renamed or removed in it stay after a power cut. A
// folder this user may pass through but not read is synced with its whole file system, through
// `on_disk`, a descriptor of a file on it (when there is one). 0 or the error.
int sync_folder(const std::string& folder, int on_disk = -1) {
  step();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return on_disk >= 0 && ::syncfs(on_disk) != 0 ? errno_or(EIO) : 0;
  int err = ::fsync(fd) != 0 ? errno_or(EIO) : 0;
  if (err == EINVAL || err == EROFS) err = 0;  // a file system that keeps no folder of its own to sync
  ::close(fd);
  return err;
}

int sync_folder_of(const std::string& path, int on_disk = -1) { return sync_folder(folder_of(path), on_disk); }

// Removes a file and syncs its folder: 0 or the error of the removal.
int remove_synced(const std::string& path) {
  step();
  if (::unlink(path.c_str()) != 0) return errno_or(EIO);
  static_cast<void>(sync_folder_of(path));
  return 0;
}

}  // namespace

bool has_drive(std::string_view name) {
  return name.size() >= 2 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
         name[1] == ':';
}

std::string native_path(std::string_view name) {
  if (has_drive(name)) {
    name.remove_prefix(2);
    if (name.empty()) return ".";
  }
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

FileInfo file_info(std::string_view name) { return native_info(native_path(name)); }

int list_folder(std::string_view folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::string path = native_path(folder);
  if (path.empty()) path = ".";
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return errno_or(ENOENT);
  int dfd = ::dirfd(dir);
  while (dirent* e = ::readdir(dir)) {
    struct stat st {};
    if (::fstatat(dfd, e->d_name, &st, 0) != 0 && ::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // gone since it was listed
    FolderEntry entry{e->d_name, info_of(st, e->d_name)};
    struct stat own {};
    entry.info.is_link = e->d_type == DT_LNK ||
                         (e->d_type == DT_UNKNOWN && ::fstatat(dfd, e->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(own.st_mode));
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return 0;
}

bool is_not_found(int err) { return err == ENOENT || err == ENOTDIR; }
bool is_disk_full(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

std::string read_failure_reason(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return "access to it is denied";
    case EISDIR: return "it is a folder";
    case EINVAL: return "it is not an ordinary file (a named pipe, a device or a socket)";
    case EWOULDBLOCK: return "another program is using it";
    case ENOENT:
    case ENOTDIR: return "it does not exist";
    default: return std::strerror(err);
  }
}

// ---- File ------------------------------------------------------------------------------------

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

namespace {

// Opens a native path; see File::open.
int open_native(const std::string& path, Access access, Share share, Disposition disposition, int& fd_out,
                int mode = 0666) {
  int flags = O_CLOEXEC | O_NONBLOCK;
  flags |= access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  if (disposition == Disposition::Always) flags |= O_CREAT;
  if (disposition == Disposition::New) flags |= O_CREAT | O_EXCL;
  if (disposition == Disposition::OwnExisting) flags |= O_NOFOLLOW;
  if (path.empty()) return ENOENT;
  int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
  if (fd < 0) return errno_or(EIO);
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno_or(EIO);
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    err = EINVAL;
  } else if (access != Access::Read && (st.st_mode & 0222) == 0) {
    err = EACCES;  // the read-only attribute refuses writers, whoever runs the program
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    err = errno_or(EIO);
  } else if (::flock(fd, (share == Share::Read ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    err = errno_or(EWOULDBLOCK);
  }
  if (err != 0) {
    ::close(fd);
    return err;
  }
  fd_out = fd;
  return 0;
}

}  // namespace

int File::open(std::string_view name, Access access, Share share, Disposition disposition) {
  close();
  return open_native(native_path(name), access, share, disposition, fd_);
}

int File::create_native(const std::string& path, int mode) {
  close();
  return open_native(path, Access::Write, Share::None, Disposition::New, fd_, mode);
}

int File::create_unnamed() {
  close();
  fd_ = ::memfd_create("unnamed", MFD_CLOEXEC);
  return fd_ < 0 ? errno_or(ENOMEM) : 0;
}

void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

// Reads until n bytes are in, the end comes or a read fails: the count read, or -1 when nothing
// could be read. `read_some(p, count, done)` reads up to count bytes after the first `done`.
template <class ReadSome>
int64_t read_all(char* p, int64_t n, ReadSome read_some) {
  int64_t done = 0;
  while (done < n) {
    ssize_t r = read_some(p + done, static_cast<std::size_t>(n - done), done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

// Writes until n bytes are out: 0, the error, or ENOSPC for a write that stops short.
template <class WriteSome>
int write_all(const char* p, int64_t n, int64_t& written, WriteSome write_some) {
  written = 0;
  while (written < n) {
    ssize_t w = write_some(p + written, static_cast<std::size_t>(n - written), written);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno_or(EIO);
    }
    if (w == 0) return ENOSPC;
    written += w;
  }
  return 0;
}

}  // namespace

int File::lock(Share share) {
  if (fd_ < 0) return EBADF;
  return ::flock(fd_, (share == Share::Read ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0 ? 0 : errno_or(EWOULDBLOCK);
}

void File::unlock() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

FileInfo File::info() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return {};
  return info_of(st, {});
}

int64_t File::read(void* buf, int64_t n) {
  if (fd_ < 0 || n < 0) return -1;
  return read_all(static_cast<char*>(buf), n, [this](char* p, std::size_t count, int64_t) { return ::read(fd_, p, count); });
}

int64_t File::read_at(void* buf, int64_t n, int64_t offset) {
  if (fd_ < 0 || n < 0 || offset < 0) return -1;
  return read_all(static_cast<char*>(buf), n, [this, offset](char* p, std::size_t count, int64_t done) {
    return ::pread(fd_, p, count, static_cast<off_t>(offset + done));
  });
}

int File::write(const void* buf, int64_t n, int64_t& written) {
  written = 0;
  if (fd_ < 0) return EBADF;
  step();
  return write_all(static_cast<const char*>(buf), n, written,
                   [this](const char* p, std::size_t count, int64_t) { return ::write(fd_, p, count); });
}

int File::write_at(const void* buf, int64_t n, int64_t offset, int64_t& written) {
  written = 0;
  if (fd_ < 0) return EBADF;
  if (offset < 0) return EINVAL;
  step();
  return write_all(static_cast<const char*>(buf), n, written, [this, offset](const char* p, std::size_t count, int64_t done) {
    return ::pwrite(fd_, p, count, static_cast<off_t>(offset + done));
  });
}

int File::seek(int64_t offset) {
  if (fd_ < 0) return EBADF;
  if (offset < 0) return EINVAL;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno_or(EINVAL) : 0;
}

int64_t File::position() const { return fd_ < 0 ? -1 : static_cast<int64_t>(::lseek(fd_, 0, SEEK_CUR)); }

int64_t File::size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int File::truncate(int64_t size) {
  if (fd_ < 0) return EBADF;
  if (size < 0) return EINVAL;
  step();
  return ::ftruncate(fd_, static_cast<off_t>(size)) != 0 ? errno_or(EIO) : 0;
}

int File::sync() {
  if (fd_ < 0) return EBADF;
  step();
  return ::fsync(fd_) != 0 ? errno_or(EIO) : 0;
}

// ---- Replacement -------------------------------------------------------------------------

namespace {

constexpr std::size_t TEMP_BASE_CHARS = 200;  // of the target's name, in the temporary's name
constexpr std::size_t TEMP_SUFFIX_DIGITS = 8;

// Whether `name` is a temporary of a replacement of a target named `base`: ".~", the first 200
// characters of `base`, "." and eight lower-case hexadecimal digits.
bool is_temporary_of(std::string_view name, std::string_view base) {
  const std::string_view stem = base.substr(0, TEMP_BASE_CHARS);
  if (name.size() != 2 + stem.size() + 1 + TEMP_SUFFIX_DIGITS || name.substr(0, 2) != ".~" ||
      name.substr(2, stem.size()) != stem || name[2 + stem.size()] != '.')
    return false;
  for (char c : name.substr(name.size() - TEMP_SUFFIX_DIGITS))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void remove_stale_in(const std::string& folder, std::string_view base) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const int dfd = ::dirfd(dir);
  bool removed = false;
  while (dirent* e = ::readdir(dir)) {
    if (!is_temporary_of(e->d_name, base)) continue;
    // A running replacement holds its temporary locked; one that nobody holds was left behind.
    const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      step();
      removed = ::unlinkat(dfd, e->d_name, 0) == 0 || removed;
    }
    ::close(fd);
  }
  ::closedir(dir);
  if (removed) static_cast<void>(sync_folder(folder));
}

// Whether the folder takes new entries but lets none be renamed or removed (append-only): a
// temporary made there could neither take the target's place nor be taken away.
bool append_only_folder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  const bool append_only = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
  ::close(fd);
  return append_only;
}

// Whether an existing target must be written in place: a temporary beside it could not take its
// place without splitting it from its other names, or at all when it is a mount point (it lies on
// another volume than its folder) or its folder is append-only.
bool needs_writing_in_place(const struct stat& target, const std::string& folder) {
  if (target.st_nlink > 1) return true;
  struct stat dir {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &dir) == 0 && dir.st_dev != target.st_dev) return true;
  return append_only_folder(folder);
}

// The access ACL's extended attribute: with it the group bits of the mode are the ACL's mask, and
// the rights of the owning group and of named users and groups are the ACL's.
constexpr const char* ACCESS_ACL = "system.posix_acl_access";

// Reads an attribute list or value through `call` (a size asked with no room, then the bytes,
// as the *listxattr and *getxattr calls take them): 0 or the error.
template <class Call>
int read_attribute_bytes(std::string& out, Call call) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return errno_or(EIO);
    out.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = call(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno_or(EIO);  // grown since it was measured: again
  }
}

// The file whose attributes are copied: an open descriptor, else a path (links not followed).
struct AttributeSource {
  const std::string* path = nullptr;
  int fd = -1;

  ssize_t list(char* p, std::size_t n) const {
    return fd >= 0 ? ::flistxattr(fd, p, n) : ::llistxattr(path->c_str(), p, n);
  }
  ssize_t get(const std::string& name, char* p, std::size_t n) const {
    return fd >= 0 ? ::fgetxattr(fd, name.c_str(), p, n) : ::lgetxattr(path->c_str(), name.c_str(), p, n);
  }
};

// Gives the new file `to` every extended attribute of `from` that this user can see, its access
// ACL among them, and takes from it an access ACL that `from` has not (one a default ACL of the
// folder gave it), so that it grants nobody more than `from` does. 0, or the error of an
// attribute that could not be read or given (a file system without them has none to give).
int copy_attributes(const AttributeSource& from, int to) {
  std::string names;
  if (int err = read_attribute_bytes(names, [&](char* p, std::size_t n) { return from.list(p, n); }); err != 0)
    return err == ENOTSUP ? 0 : err;
  bool acl = false;
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find('\0', at);
    const std::string name = names.substr(at, end - at);
    at = end == std::string::npos ? names.size() : end + 1;
    if (name.empty()) continue;
    std::string value;
    if (int err = read_attribute_bytes(value, [&](char* p, std::size_t n) { return from.get(name, p, n); });
        err != 0) {
      if (err == ENODATA) continue;  // gone since it was listed
      return err;
    }
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return errno_or(EIO);
    acl = acl || name == ACCESS_ACL;
  }
  if (!acl && ::fremovexattr(to, ACCESS_ACL) != 0 && errno != ENODATA && errno != ENOTSUP) return errno_or(EIO);
  return 0;
}

// The process's umask: what creating a file leaves out of the permission bits it asks for.
mode_t current_umask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr)
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Gives the new file `fd`, which holds the text of the file `source` and only its owner may open
// yet, the rights of `source` and no more (Replacement::begin_copy): the group of `source` when
// this user may give it, and then its access ACL, or else no ACL at all (a folder's default ACL
// gave it one). `mode` gets the permission bits it is to have once its bytes are written. 0, or
// the error of an ACL the folder gave it that could not be taken away.
int take_rights_of(const std::string& source, int fd, mode_t& mode) {
  struct stat from {}, made {};
  const bool there = ::stat(source.c_str(), &from) == 0 && ::fstat(fd, &made) == 0;
  const bool group = there && (made.st_gid == from.st_gid || ::fchown(fd, static_cast<uid_t>(-1), from.st_gid) == 0);
  std::string acl;
  const int acl_read = there ? read_attribute_bytes(acl, [&](char* p, std::size_t n) {
    return ::getxattr(source.c_str(), ACCESS_ACL, p, n);
  })
                             : ENODATA;
  const bool has_acl = acl_read == 0 && !acl.empty();
  // An ACL that could not be read is one that may be there.
  const bool maybe_acl = has_acl || (acl_read != 0 && acl_read != ENODATA && acl_read != ENOTSUP);
  const bool given = has_acl && group && ::fsetxattr(fd, ACCESS_ACL, acl.data(), acl.size(), 0) == 0;
  if (!given && ::fremovexattr(fd, ACCESS_ACL) != 0 && errno != ENODATA && errno != ENOTSUP) return errno_or(EIO);
  mode_t bits = there ? from.st_mode & 0777 : 0;
  // Without the group of `source`, or without its ACL (whose mask the group bits are), the
  // group's bits would give others than those `source` gives them to.
  if (!group || (maybe_acl && !given)) bits &= 0707;
  mode = (bits | 0600) & ~current_umask();
  return 0;
}

// Reads the whole file from its start: 0 or the error.
int read_from_start(int fd, std::string& out) {
  out.clear();
  char chunk[65536];
  for (int64_t at = 0;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_or(EIO);
    if (n == 0) return 0;
    out.append(chunk, static_cast<std::size_t>(n));
    at += n;
  }
}

// Makes the file `size` bytes long and syncs it: 0 or the error.
int end_and_sync(int fd, int64_t size) {
  step();
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) return errno_or(EIO);
  step();
  return ::fsync(fd) != 0 ? errno_or(EIO) : 0;
}

// Writes `count` bytes at the 0-based offset: 0 or the error.
int write_at_offset(int fd, const char* bytes, int64_t count, int64_t offset) {
  step();
  int64_t written = 0;
  return write_all(bytes, count, written, [fd, offset](const char* p, std::size_t n, int64_t done) {
    return ::pwrite(fd, p, n, static_cast<off_t>(offset + done));
  });
}

// Writes every byte of the file `from`, from its start, over the start of `to`, in pieces of
// 64 KiB; `size` gets how many. 0 or the error.
int copy_from_start(int from, int to, int64_t& size) {
  size = 0;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::pread(from, chunk, sizeof chunk, static_cast<off_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_or(EIO);
    if (n == 0) return 0;
    if (int err = write_at_offset(to, chunk, n, size); err != 0) return err;
    size += n;
  }
}

// Eight random lower-case hexadecimal digits (TEMP_SUFFIX_DIGITS): the unique part of a temporary's
// or a kept copy's name.
std::string random_hex() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(random()));
  return text;
}

std::string absolute(const std::string& path) { return path.empty() || path[0] == '/' ? path : current_folder() + "/" + path; }

constexpr std::string_view KEPT_SUFFIX = ".kept";
constexpr std::string_view RECORD_SUFFIX = ".record";

// The folder of the environment's own state that names every kept copy (and holds those that
// cannot lie beside their file): $XDG_STATE_HOME/quendrel/kept, else the same under
// ~/.local/state. Made private when `make` says so; empty when there is none to use.
std::string kept_folder(bool make) {
  std::string base;
  if (const char* own = std::getenv("XDG_STATE_HOME"); own != nullptr && own[0] == '/')
    base = own;
  else if (const std::string home = home_folder(); !home.empty())
    base = home + "/.local/state";
  if (base.empty()) return {};
  const std::string folder = base + "/quendrel/kept";
  std::string why;
  return (make ? make_private_folder(folder, why) : check_private_folder(folder, why)) == 0 ? folder : std::string();
}

// A kept copy's record holds the digest of the old bytes (a copy cut off while it was made
// differs) and of the new ones (a file whose save finished has them).

using os::digest_of;

// The digest of a regular file (its link followed unless `own` says the name itself must be one).
Digest digest_of(const std::string& path, bool own = false) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
  if (fd < 0) return {};
  struct stat st {};
  const Digest d = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? digest_of(fd) : Digest{};
  ::close(fd);
  return d;
}

// Makes a new file at `path` (readable by this user alone, and locked while `fd` is open), writes
// `bytes` into it, or else every byte of the file `from`, and syncs it and its folder. The file
// stays open in `fd` and is removed again when any of that fails. 0 or the error.
int write_new_file(const std::string& path, int from, std::string_view bytes, int& fd) {
  step();
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno_or(EIO);
  int err = ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? errno_or(EIO) : 0;
  int64_t size = 0;
  if (err == 0)
    err = from >= 0 ? copy_from_start(from, fd, size)
                    : write_at_offset(fd, bytes.data(), static_cast<int64_t>(bytes.size()), 0);
  if (err == 0) {
    step();
    if (::fsync(fd) != 0) err = errno_or(EIO);
  }
  if (err == 0) err = sync_folder_of(path, fd);
  if (err != 0) {
    ::close(fd);
    fd = -1;
    static_cast<void>(remove_synced(path));
  }
  return err;
}

// The names a kept copy of `target` (a complete path) may have: beside it, or in the state
// folder under the first 200 characters of its name; `id` is its record's.
std::string copy_beside(const std::string& target, const std::string& id) {
  return folder_of(target) + std::string(last_component(target)) + "." + id + std::string(KEPT_SUFFIX);
}
std::string copy_in_state(const std::string& state, const std::string& target, const std::string& id) {
  return state + "/" + std::string(last_component(target).substr(0, TEMP_BASE_CHARS)) + "." + id +
         std::string(KEPT_SUFFIX);
}

// Whether a record knows its copy to have been whole: a save writes "0" (the copy is being made)
// and, once the copy is synced and holds the old bytes, "1" over it, one byte, synced before the
// target is touched. Records of earlier builds say nothing: those that hold the two names alone
// were written once their copy was whole; those that hold the digests too but no state were
// written before the copy was begun.
enum class Whole { No, Yes, Unknown };

// A kept copy's record: the target, the copy, the digests of the old bytes (the copy's) and of
// the new ones, and whether the copy was whole, each field ended by a NUL byte.
struct Record {
  std::string target, copy;
  Digest old_bytes, new_bytes;
  Whole whole = Whole::No;
};

// The state a save writes ("0") and, at the record's second-to-last byte, turns into "1".
constexpr char COPY_BEING_MADE = '0';
constexpr char COPY_WHOLE = '1';

std::string record_text(const Record& r) {
  char sums[2][24];
  std::snprintf(sums[0], sizeof sums[0], "%016llx", static_cast<unsigned long long>(r.old_bytes.sum));
  std::snprintf(sums[1], sizeof sums[1], "%016llx", static_cast<unsigned long long>(r.new_bytes.sum));
  std::string text;
  for (const std::string& field : {r.target, r.copy, std::to_string(r.old_bytes.size), std::string(sums[0]),
                                   std::to_string(r.new_bytes.size), std::string(sums[1]),
                                   std::string(1, r.whole == Whole::Yes ? COPY_WHOLE : COPY_BEING_MADE)}) {
    text += field;
    text += '\0';
  }
  return text;
}

// Reads a record of the state folder `state` whose id is `id`; nothing for one cut off while it
// was written, or one that is not of this form: a complete target, a copy under one of the two
// names a copy of it with this id has, both digests and the copy's state. Records of earlier
// builds are read too (Whole::Unknown, or Whole::Yes with both digests unknown for one of the
// two names alone).
std::optional<Record> parse_record(const std::string& text, const std::string& state, const std::string& id) {
  const std::optional<std::vector<std::string>> split = detail::nul_fields(text);
  if (!split) return std::nullopt;
  const std::vector<std::string>& fields = *split;
  auto number = [](const std::string& field, int base, uint64_t& out) {
    const std::optional<uint64_t> n = detail::record_number(field, base);
    out = n.value_or(0);
    return n.has_value();
  };
  uint64_t sizes[2] = {}, sums[2] = {};
  const bool earliest = fields.size() == 2;
  const bool stated = fields.size() == 7;
  if (!earliest && (fields.size() < 6 || fields.size() > 7 || !number(fields[2], 10, sizes[0]) ||
                    !number(fields[3], 16, sums[0]) || !number(fields[4], 10, sizes[1]) ||
                    !number(fields[5], 16, sums[1]) ||
                    (stated && fields[6] != std::string(1, COPY_BEING_MADE) && fields[6] != std::string(1, COPY_WHOLE))))
    return std::nullopt;
  Record r{fields[0], fields[1], {static_cast<int64_t>(sizes[0]), sums[0]}, {static_cast<int64_t>(sizes[1]), sums[1]}};
  r.whole = stated ? (fields[6][0] == COPY_WHOLE ? Whole::Yes : Whole::No) : Whole::Unknown;
  if (earliest) {
    r.old_bytes = r.new_bytes = Digest{};
    r.whole = Whole::Yes;
  }
  if (r.target.empty() || r.target[0] != '/' || r.target.back() == '/' ||
      (r.copy != copy_beside(r.target, id) && r.copy != copy_in_state(state, r.target, id)))
    return std::nullopt;
  return r;
}

// The old bytes of a target written in place: a record in the state folder that names the target
// and the copy, then the copy, then the record's word that the copy is whole, each synced before
// the next is begun and before the first new byte is written. So every copy on disk is named by a
// record, and a program that ends half-way leaves the old bytes whole where the next start finds
// them. Both go once the target holds whole
// bytes again. The record stays locked while the write runs.
class KeptBytes {
 public:
  KeptBytes() = default;
  KeptBytes(const KeptBytes&) = delete;
  KeptBytes& operator=(const KeptBytes&) = delete;
  ~KeptBytes() { close(); }

  // Copies the target's bytes beside it when its folder takes a file that can be removed again,
  // else into the state folder; `new_bytes` is what the target will hold. 0 or the error: the
  // target must then not be written.
  int make(int target, const std::string& path, const Digest& new_bytes) {
    // Only a record in the state folder names a copy to the next start: without the folder, a
    // copy left by a write that ended half-way would be found by nobody.
    const std::string state = kept_folder(true);
    if (state.empty()) return EACCES;
    Record r{absolute(path), {}, digest_of(target), new_bytes};
    if (r.old_bytes.size < 0) return errno_or(EIO);
    int err = EACCES;
    for (const bool beside : {true, false}) {
      if (beside && append_only_folder(folder_of(path))) continue;
      const std::string id = random_hex();
      r.copy = beside ? copy_beside(r.target, id) : copy_in_state(state, r.target, id);
      if (err = write_new_file(state + "/" + id + std::string(RECORD_SUFFIX), -1, record_text(r), record_fd_);
          err != 0)
        return err;
      record_ = state + "/" + id + std::string(RECORD_SUFFIX);
      if (err = write_new_file(r.copy, target, {}, fd_); err == 0) {
        copy_ = r.copy;
        // A file another program changed while it was copied: the record would not tell the copy
        // whole, and the write does not begin.
        if (digest_of(fd_) != r.old_bytes) {
          remove();
          return EBUSY;
        }
        // The record says the copy is whole, one byte written over its state, before the target
        // is touched: a copy that a start finds without it was never whole.
        if (err = mark_whole(); err == 0) return 0;
      }
      remove();
    }
    return err;
  }

  int fd() const { return fd_; }

  // The target holds whole bytes again: the copy goes, then its record.
  void remove() {
    close();
    if (!copy_.empty()) static_cast<void>(remove_synced(copy_));
    if (!record_.empty()) static_cast<void>(remove_synced(record_));
    copy_.clear();
    record_.clear();
  }

 private:
  // Turns the record's state into COPY_WHOLE (its second-to-last byte) and syncs it.
  int mark_whole() {
    const off_t at = ::lseek(record_fd_, 0, SEEK_END) - 2;
    if (at < 0) return errno_or(EIO);
    if (int err = write_at_offset(record_fd_, &COPY_WHOLE, 1, at); err != 0) return err;
    step();
    return ::fsync(record_fd_) != 0 ? errno_or(EIO) : 0;
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    if (record_fd_ >= 0) ::close(record_fd_);
    fd_ = record_fd_ = -1;
  }

  int fd_ = -1;
  int record_fd_ = -1;
  std::string copy_, record_;
};

// Writes the whole of `source` over the target in place, once its old bytes are kept on disk; the
// target then gets the permission bits `mode` (when not negative and this user may give them),
// since a write clears its set-id bits. When the write fails the old bytes are written back; the
// copy is removed once the target holds either whole, and left to be found otherwise.
int write_in_place(int target, int source, const std::string& path, int mode) {
  KeptBytes kept;
  if (int err = kept.make(target, path, digest_of(source)); err != 0) return err;
  int64_t size = 0;
  int err = copy_from_start(source, target, size);
  if (err == 0) err = end_and_sync(target, size);
  if (err != 0 && (copy_from_start(kept.fd(), target, size) != 0 || end_and_sync(target, size) != 0)) return err;
  if (mode >= 0) ::fchmod(target, static_cast<mode_t>(mode));  // kept as it is when not ours
  kept.remove();
  return err;
}

// The kept copies the person answered for: taken back into a window (take_kept_copy) or declined
// (decline_kept_copy); the file each belongs to, by its volume and number, with the copy and its
// record.
struct AnsweredCopy {
  dev_t device;
  ino_t inode;
  KeptCopy kept;
  bool taken;
};
std::mutex answered_lock;
std::vector<AnsweredCopy>& answered_copies() {
  static std::vector<AnsweredCopy> answered;
  return answered;
}

// Notes the person's answer about the copy, in place of any earlier one.
void answer_kept_copy(const KeptCopy& kept, bool taken) {
  struct stat st {};
  if (::stat(kept.target.c_str(), &st) != 0) return;
  const std::lock_guard<std::mutex> hold(answered_lock);
  std::erase_if(answered_copies(), [&](const AnsweredCopy& a) { return a.kept.record == kept.record; });
  answered_copies().push_back(AnsweredCopy{st.st_dev, st.st_ino, kept, taken});
}

// A save of the file (`device`, `inode`) finished: the old bytes taken back into it are saved, and
// their copy and its record go; a copy the person declined is offered no more (its record goes)
// and stays where it is.
void saved_over(dev_t device, ino_t inode) {
  std::vector<AnsweredCopy> done;
  {
    const std::lock_guard<std::mutex> hold(answered_lock);
    std::erase_if(answered_copies(), [&](const AnsweredCopy& a) {
      if (a.device != device || a.inode != inode) return false;
      done.push_back(a);
      return true;
    });
  }
  for (const AnsweredCopy& a : done) {
    if (a.taken) static_cast<void>(remove_synced(a.kept.copy));
    static_cast<void>(remove_synced(a.kept.record));
  }
}

// Where a name of a record stands: there, proven gone (its folder is there and holds no such
// entry), or out of reach (its folder is away or cannot be looked in, or, with `follow`, it is a
// link to such a place). `st` gets what it is when it is there.
enum class Seen { Here, Gone, OutOfReach };
Seen seen(const std::string& path, struct stat& st, bool follow) {
  if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0) return Seen::Here;
  if (errno != ENOENT) return Seen::OutOfReach;
  struct stat link {};
  if (follow && ::lstat(path.c_str(), &link) == 0) return Seen::OutOfReach;
  struct stat folder {};
  return ::stat(folder_of(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) ? Seen::Gone : Seen::OutOfReach;
}

// Whether a whole kept copy (its digest `kept`) has nothing to offer beside its file (`now`; size
// -1 when the file is gone or cannot be read): the file holds exactly the copy's bytes, or the
// save finished (the file holds its new bytes) and the copy still holds the old ones it was made
// of. A copy the record says was never whole has nothing either: the file was not touched. Of a
// record that does not say, a copy that differs from the old bytes is taken for one cut off while
// it was made only when the file still holds those bytes and the copy is the start of them; one
// changed since (opened and saved by the person, or by another program) is offered.
bool useless(const Record& r, const Digest& kept, const Digest& now) {
  if (r.whole == Whole::No) return true;
  if (now == kept) return true;
  const bool digests = r.old_bytes.size >= 0;
  if (digests && kept == r.old_bytes && now == r.new_bytes) return true;
  if (r.whole == Whole::Unknown && kept != r.old_bytes && now == r.old_bytes && kept.size < now.size) {
    const int fd = ::open(r.target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const Digest start = fd >= 0 ? digest_of(fd, kept.size) : Digest{};
    if (fd >= 0) ::close(fd);
    return start == kept;
  }
  return false;
}

// Opens the existing target for writing in place, as an exclusive open of an existing file does.
int open_for_writing_in_place(const std::string& path, int& fd_out) {
  return open_native(path, Access::ReadWrite, Share::None, Disposition::OwnExisting, fd_out);
}

// Gives the file `from` the name `to` only while nothing has that name (a symbolic link there is
// not followed): EEXIST otherwise. On a file system without the no-replace rename, a new link
// (which fails when the name exists) and then the old name's removal; the new link goes again
// when the old name cannot be removed. 0 or the error; folders are not synced here.
int rename_to_free_name(const std::string& from, const std::string& to) {
  step();
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno_or(EIO);
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
  step();
  if (::link(from.c_str(), to.c_str()) != 0) return errno_or(EIO);
  step();
  if (::unlink(from.c_str()) != 0) {
    err = errno_or(EIO);
    static_cast<void>(::unlink(to.c_str()));
    return err;
  }
  return 0;
}
}  // namespace

void ignore_file_size_signal() { ::signal(SIGXFSZ, SIG_IGN); }

Replacement::~Replacement() {
  if (!temp_.empty()) static_cast<void>(remove_synced(temp_));
  release();
}

void Replacement::release() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
  if (target_fd_ >= 0) ::close(target_fd_);
  target_fd_ = -1;
}

int Replacement::begin(std::string_view target, File& file, int mode, int create_bits) {
  return start(native_path(target), file, mode, create_bits, {});
}

int Replacement::begin_native(std::string path, File& file, int mode, int create_bits) {
  return start(std::move(path), file, mode, create_bits, {});
}

int Replacement::begin_copy(std::string_view target, std::string_view source, File& file) {
  return start(native_path(target), file, KEEP_MODE, CREATE_BITS, native_path(source));
}

int Replacement::begin_in_place(File& file) {
  if (int err = open_for_writing_in_place(target_, target_fd_); err != 0) return err;
  struct stat st {};
  if (mode_ < 0 && ::fstat(target_fd_, &st) == 0) final_mode_ = static_cast<int>(st.st_mode & 07777);
  const int err = file.create_unnamed();
  if (err != 0) release();
  return err;
}

int Replacement::start(std::string path, File& file, int mode, int create_bits, std::string copy_of) {
  file.close();
  if (!temp_.empty()) static_cast<void>(remove_synced(temp_));
  release();
  temp_.clear();
  target_ = std::move(path);
  device_ = inode_ = 0;
  mode_ = mode;
  final_mode_ = mode >= 0 ? mode & 07777 : KEEP_MODE;
  new_file_ = !copy_of.empty();
  struct stat st {};
  if (new_file_) {
    // A copy is a new file of its own: whatever has its name already is neither followed nor
    // replaced.
    if (::lstat(target_.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno_or(EIO);
  } else if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      ::free(real);
    }
  }
  std::string_view base = last_component(target_);
  if (base.empty() || target_.back() == '/') return EISDIR;
  std::string folder = target_.substr(0, target_.size() - base.size());
  // A copy of another file's text is made readable by its owner alone, until it has the rights of
  // that file.
  const bool copy = !copy_of.empty();
  bool set_mode = mode >= 0 || copy;
  mode_t final_mode = mode >= 0 ? static_cast<mode_t>(mode) & 07777 : 0;
  struct stat target {};
  const bool exists = !new_file_ && ::stat(target_.c_str(), &target) == 0;
  if (exists) {
    device_ = target.st_dev;
    inode_ = target.st_ino;
    if (S_ISDIR(target.st_mode)) return EISDIR;
    if (!set_mode) final_mode = target.st_mode & 07777;
    set_mode = true;
    if (S_ISREG(target.st_mode) && needs_writing_in_place(target, folder)) return begin_in_place(file);
  }
  remove_stale_in(folder, base);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = folder + ".~" + std::string(base.substr(0, TEMP_BASE_CHARS)) + "." + random_hex();
    const mode_t bits = set_mode ? 0600 : static_cast<mode_t>(create_bits) & 0777;
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, bits);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      const int err = errno_or(EIO);
      // A folder that takes no new file may still let its file be written.
      return exists && S_ISREG(target.st_mode) ? begin_in_place(file) : err;
    }
    // Locked through a second descriptor, so that closing the file before the rename keeps the
    // temporary marked as in use.
    lock_fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lock_fd_ < 0 || ::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno_or(EIO);
      release();
      ::close(fd);
      static_cast<void>(remove_synced(temp));
      return err;
    }
    if (copy) {
      if (const int err = take_rights_of(copy_of, fd, final_mode); err != 0) {
        release();
        ::close(fd);
        static_cast<void>(remove_synced(temp));
        return err;
      }
    }
    // The owner and group first (a change of owner clears the set-id bits the mode then gives),
    // then every access right and attribute the target has; where any cannot be given, the
    // target is written in place.
    struct stat made {};
    if (!copy && exists && (::fstat(fd, &made) != 0 ||
                   ((made.st_uid != target.st_uid || made.st_gid != target.st_gid) &&
                    ::fchown(fd, target.st_uid, target.st_gid) != 0) ||
                   copy_attributes(AttributeSource{&target_}, fd) != 0)) {
      release();
      ::close(fd);
      static_cast<void>(remove_synced(temp));
      return S_ISREG(target.st_mode) ? begin_in_place(file) : EPERM;
    }
    // The mode is given once the bytes are written: the first write by a user without the
    // privilege to keep them would clear its set-id bits.
    final_mode_ = set_mode ? static_cast<int>(final_mode) : KEEP_MODE;
    temp_ = temp;
    File f;
    f.fd_ = fd;
    file = std::move(f);
    return 0;
  }
  return EEXIST;
}

int Replacement::commit(File& file) {
  if (!active()) return EINVAL;
  int err = 0;
  if (target_fd_ >= 0) {
    err = file.is_open() ? write_in_place(target_fd_, file.fd_, target_, final_mode_) : EBADF;
  } else {
    if (file.is_open() && final_mode_ >= 0 && ::fchmod(file.fd_, static_cast<mode_t>(final_mode_)) != 0)
      err = errno_or(EIO);
    if (err == 0 && file.is_open()) err = file.sync();
    if (err == 0 && new_file_) {
      // A new file takes its name only while the name is free; it is never written elsewhere.
      err = rename_to_free_name(temp_, target_);
      if (err == 0) {
        temp_.clear();
        err = sync_folder_of(target_, file.fd_);
      }
    } else if (err == 0) {
      step();
      if (::rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        err = sync_folder_of(target_, file.fd_);
      } else {
        err = errno_or(EIO);
        // A target that cannot be replaced (a mount point, a folder that refuses the rename) is
        // written in place from the temporary.
        if (file.is_open() && open_for_writing_in_place(target_, target_fd_) == 0) {
          struct stat st {};
          if (mode_ < 0 && ::fstat(target_fd_, &st) == 0) final_mode_ = static_cast<int>(st.st_mode & 07777);
          err = write_in_place(target_fd_, file.fd_, target_, final_mode_);
        }
      }
    }
  }
  if (file.fd_ >= 0 && ::close(file.fd_) != 0 && err == 0) err = errno_or(EIO);
  file.fd_ = -1;
  if (!temp_.empty()) static_cast<void>(remove_synced(temp_));
  release();
  temp_.clear();
  if (err == 0 && inode_ != 0) saved_over(static_cast<dev_t>(device_), static_cast<ino_t>(inode_));
  return err;
}

void Replacement::abandon(File& file) {
  file.close();
  if (!temp_.empty()) static_cast<void>(remove_synced(temp_));
  release();
  temp_.clear();
}

// ---- Names and folders -------------------------------------------------------------------

int make_folder(std::string_view name) {
  return ::mkdir(native_path(name).c_str(), 0777) != 0 ? errno_or(EIO) : 0;
}

int remove_folder(std::string_view name) {
  return ::rmdir(native_path(name).c_str()) != 0 ? errno_or(EIO) : 0;
}

int remove_file(std::string_view name) {
  return ::unlink(native_path(name).c_str()) != 0 ? errno_or(EIO) : 0;
}

namespace {

// Moves a regular file to another volume: a copy under a new name, then the old one removed. The
// copy has the file's mode, ACL, extended attributes and modification time, or the move fails (a
// volume that cannot hold them would give others rights the file did not give them, or lose
// some). A move that fails, the old name's removal included, leaves nothing at the new name.
int move_across(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0) return errno_or(ENOENT);
  if (!S_ISREG(st.st_mode)) return EXDEV;
  int in = -1;
  int err = open_native(from, Access::Read, Share::Read, Disposition::Existing, in);
  if (err != 0) return err;
  // Readable by the owner alone until it has every access right and attribute of the file.
  step();
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    err = errno_or(EIO);
    ::close(in);
    return err;
  }
  int64_t size = 0;
  err = copy_from_start(in, out, size);
  if (err == 0) err = copy_attributes(AttributeSource{nullptr, in}, out);
  // The mode once the bytes are in (a write would clear set-id bits), then the times.
  if (err == 0 && ::fchmod(out, st.st_mode & 07777) != 0) err = errno_or(EIO);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (err == 0 && ::futimens(out, times) != 0) err = errno_or(EIO);
  if (err == 0) {
    step();
    if (::fsync(out) != 0) err = errno_or(EIO);
  }
  if (err == 0) err = sync_folder_of(to, out);
  if (err == 0) {
    step();
    if (::unlink(from.c_str()) != 0)
      err = errno_or(EIO);
    else
      static_cast<void>(sync_folder_of(from, in));
  }
  ::close(out);
  ::close(in);
  if (err != 0) static_cast<void>(remove_synced(to));
  return err;
}

// Syncs the folders of both names of a file that was moved (one when they are the same).
void sync_both_folders(const std::string& from, const std::string& to) {
  static_cast<void>(sync_folder_of(to));
  if (folder_of(from) != folder_of(to)) static_cast<void>(sync_folder_of(from));
}

}  // namespace

int rename_no_replace(std::string_view from, std::string_view to) {
  std::string a = native_path(from);
  std::string b = native_path(to);
  const int err = rename_to_free_name(a, b);
  if (err == 0) {
    sync_both_folders(a, b);
    return 0;
  }
  if (err == EXDEV) return move_across(a, b);
  return err;
}

int set_current_folder(std::string_view name) {
  std::string path = native_path(name);
  return ::chdir(path.c_str()) != 0 ? errno_or(EIO) : 0;
}

std::string current_folder(int& error) {
  std::string buf(256, '\0');
  error = 0;
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) {
      buf.resize(std::char_traits<char>::length(buf.c_str()));
      // A folder out of this process's root is given as "(unreachable)...": no name reaches it.
      if (buf.empty() || buf[0] != '/') {
        error = ENOENT;
        return {};
      }
      return buf;
    }
    if (errno != ERANGE) {
      error = errno_or(EIO);
      return {};
    }
    buf.resize(buf.size() * 2);
  }
}

std::string current_folder() {
  int error = 0;
  return current_folder(error);
}

bool is_executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::string link_target(const std::string& path) {
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

namespace {
std::optional<std::string>& executable_override() {
  static std::optional<std::string> path;
  return path;
}
}  // namespace

std::string executable_path() {
  if (executable_override()) return *executable_override();
  return link_target("/proc/self/exe");
}

void set_executable_path(std::optional<std::string> path) { executable_override() = std::move(path); }

int set_read_only(std::string_view name, bool read_only) {
  std::string path = native_path(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno_or(ENOENT);
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = read_only ? (mode & ~mode_t{0222}) : ((mode & 0222) != 0 ? mode : (mode | S_IWUSR));
  if (wanted == mode) return 0;
  return ::chmod(path.c_str(), wanted) != 0 ? errno_or(EIO) : 0;
}

bool volume_serial(std::string_view name, uint32_t& serial) {
  serial = 0;
  std::string path = native_path(name);
  struct statvfs s {};
  if (path.empty() || ::statvfs(path.c_str(), &s) != 0) return false;
  serial = static_cast<uint32_t>(s.f_fsid);
  return true;
}

std::vector<KeptCopy> kept_copies(const std::string& target) {
  std::vector<KeptCopy> found;
  const std::string state = kept_folder(false);
  if (state.empty()) return found;
  struct stat wanted {};
  if (!target.empty() && ::stat(target.c_str(), &wanted) != 0) return found;
  std::vector<FolderEntry> entries;
  if (list_folder(state, entries) != 0) return found;
  for (const FolderEntry& entry : entries) {
    const std::string& name = entry.name;
    if (name.size() <= RECORD_SUFFIX.size() || name.compare(name.size() - RECORD_SUFFIX.size(), std::string::npos, RECORD_SUFFIX) != 0)
      continue;
    const std::string record = state + "/" + name;
    // A save still running holds its record locked.
    const int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    std::string text;
    struct stat st {};
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && read_from_start(fd, text) == 0;
    ::close(fd);
    if (!usable) continue;
    // A record cut off while it was written was made before its copy; one of another form names
    // nothing this environment made. Either way the record alone goes.
    const std::optional<Record> r = parse_record(text, state, name.substr(0, name.size() - RECORD_SUFFIX.size()));
    struct stat copy {};
    const Seen copy_seen = r ? seen(r->copy, copy, false) : Seen::Here;
    if (!r || (copy_seen == Seen::Here && (!S_ISREG(copy.st_mode) || copy.st_uid != ::geteuid()))) {
      static_cast<void>(remove_synced(record));
      continue;
    }
    // A copy or a file out of reach (its folder away: a share or a disk not mounted yet) is kept
    // as it is until both can be seen; only a folder that is there and holds no such copy ends
    // the record (the copy was never made, or is gone for good).
    if (copy_seen != Seen::Here) {
      if (copy_seen == Seen::Gone) static_cast<void>(remove_synced(record));
      continue;
    }
    struct stat of {};
    const Seen target_seen = seen(r->target, of, true);
    if (target_seen == Seen::OutOfReach) continue;
    const Digest kept = digest_of(r->copy, true);
    if (kept.size < 0) continue;  // a copy that cannot be read decides nothing
    const Digest now = target_seen == Seen::Here ? digest_of(r->target) : Digest{};
    if (useless(*r, kept, now)) {
      static_cast<void>(remove_synced(r->copy));
      static_cast<void>(remove_synced(record));
      continue;
    }
    if (!target.empty() && (target_seen != Seen::Here || of.st_dev != wanted.st_dev || of.st_ino != wanted.st_ino))
      continue;
    found.push_back(KeptCopy{r->target, r->copy, record,
                             static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
  }
  // The newest save first.
  std::stable_sort(found.begin(), found.end(), [](const KeptCopy& a, const KeptCopy& b) { return a.saved > b.saved; });
  return found;
}

void take_kept_copy(const KeptCopy& kept) { answer_kept_copy(kept, true); }

void decline_kept_copy(const KeptCopy& kept) { answer_kept_copy(kept, false); }

int discard_kept_copy(const KeptCopy& kept) {
  {
    const std::lock_guard<std::mutex> hold(answered_lock);
    std::erase_if(answered_copies(), [&](const AnsweredCopy& a) { return a.kept.record == kept.record; });
  }
  if (int err = remove_synced(kept.copy); err != 0 && !is_not_found(err)) return err;
  static_cast<void>(remove_synced(kept.record));
  return 0;
}

}  // namespace os

namespace os::detail {

std::string state_folder(bool make) { return kept_folder(make); }
std::string random_name_part() { return random_hex(); }
int write_new_synced(const std::string& path, std::string_view bytes, int& fd) {
  return write_new_file(path, -1, bytes, fd);
}
int remove_entry_synced(const std::string& path) { return remove_synced(path); }
Digest digest_of_own_file(const std::string& path) { return digest_of(path, true); }
int read_whole(int fd, std::string& out) { return read_from_start(fd, out); }
std::string folder_part(const std::string& path) { return folder_of(path); }
std::string_view name_part(std::string_view path) { return last_component(path); }

std::optional<std::vector<std::string>> nul_fields(const std::string& text) {
  std::vector<std::string> fields;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string::npos) return std::nullopt;
    fields.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

std::optional<uint64_t> record_number(const std::string& field, int base) {
  if (field.empty() || field.size() > (base == 16 ? 16u : 18u)) return std::nullopt;
  for (char c : field)
    if (!((c >= '0' && c <= '9') || (base == 16 && c >= 'a' && c <= 'f'))) return std::nullopt;
  return std::strtoull(field.c_str(), nullptr, base);
}

}  // namespace os::detail
