// What a file is and what it holds (see file_identity.h).
#include "os/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "os/files.h"

namespace os {

namespace {

// The file a name names now, its link followed; false when it names nothing.
bool stat_of(std::string_view name, struct stat& st) {
  const std::string path = native_path(name);
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Whether the open file still holds the bytes of `then`: read whole (one byte past its old
// length, which tells a longer file) and summed. Bytes that cannot be read tell nothing: taken as
// changed.
bool holds(int fd, const FileStamp& then) { return digest_of(fd, then.size + 1) == Digest{then.size, then.sum}; }

}  // namespace

Digest digest_of(int fd, int64_t limit) {
  Digest d{0, BYTES_SUM_START};
  char chunk[65536];
  for (;;) {
    const std::size_t want =
        limit < 0 ? sizeof chunk : static_cast<std::size_t>(std::min<int64_t>(sizeof chunk, limit - d.size));
    if (want == 0) return d;
    const ssize_t n = ::pread(fd, chunk, want, static_cast<off_t>(d.size));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    if (n == 0) return d;
    d.sum = bytes_sum(std::string_view(chunk, static_cast<std::size_t>(n)), d.sum);
    d.size += n;
  }
}

Digest digest_of_file(std::string_view name) {
  const std::string path = native_path(name);
  if (path.empty()) return {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  const Digest d = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? digest_of(fd) : Digest{};
  ::close(fd);
  return d;
}

uint64_t bytes_sum(std::string_view bytes, uint64_t sum) {
  for (char c : bytes) {
    sum ^= static_cast<unsigned char>(c);
    sum *= 1099511628211ULL;
  }
  return sum;
}

bool same_file(std::string_view a, std::string_view b) {
  struct stat sa {}, sb {};
  return stat_of(a, sa) && stat_of(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string leads_to(std::string_view name) {
  const std::string path = native_path(name);
  if (path.empty()) return {};
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string whole(real);
  ::free(real);
  return whole;
}

bool is_link(std::string_view name) {
  const std::string path = native_path(name);
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

FileStamp file_stamp(std::string_view name, std::string_view bytes) {
  struct stat st {};
  if (!stat_of(name, st) || !S_ISREG(st.st_mode)) return {};
  FileStamp stamp;
  stamp.leads_to = leads_to(name);
  stamp.known = true;
  stamp.size = static_cast<int64_t>(bytes.size());
  stamp.sum = bytes_sum(bytes);
  return stamp;
}

FileChange change_since(const FileStamp& then, std::string_view name) {
  if (!then.known) return FileChange::None;
  const std::string path = native_path(name);
  struct stat named {};
  if (path.empty() || ::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return FileChange::Gone;
  if (!then.leads_to.empty() && leads_to(name) != then.leads_to) return FileChange::Elsewhere;
  if (static_cast<int64_t>(named.st_size) != then.size) return FileChange::Changed;
  // A file of the same length, the same one or one written in its place: its bytes tell, since a
  // time may lie and a new file may hold the very bytes of the old. Opened without waiting, and
  // only when it is still the file the name named a moment ago.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FileChange::Changed;
  struct stat opened {};
  const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
                    holds(fd, then);
  ::close(fd);
  return same ? FileChange::None : FileChange::Changed;
}

}  // namespace os
