/*
 * Reads files whole up to a size limit, replaces them through Replacement and creates chains of
 * folders, giving each outcome as 0 or an errno value.
 */
#include "os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace os {

int read_whole_file(const std::string& path, std::size_t limit, std::string& out) {
  out.clear();
  // Opened without waiting (a FIFO would wait for a writer) and read only when it is a regular
  // file: a pipe or a device planted at the path is refused, never waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return error;
  }
  int error = 0;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      // A signal may interrupt the read before any data arrives; that is no failure, so it is
      // tried again.
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (n == 0) break;
    // Tested before appending, so `out` never exceeds the limit, and a file of exactly `limit`
    // bytes still passes.
    if (out.size() + static_cast<std::size_t>(n) > limit) {
      error = EFBIG;
      break;
    }
    out.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (error != 0) out.clear();
  return error;
}

int replace_file(const std::string& path, std::string_view data, int mode) {
  Replacement replacement;
  File file;
  if (int error = replacement.begin_native(path, file, mode); error != 0) return error;
  int64_t written = 0;
  if (int error = file.write(data.data(), static_cast<int64_t>(data.size()), written); error != 0) {
    replacement.abandon(file);
    return error;
  }
  return replacement.commit(file);
}

int make_folders(const std::string& path, unsigned mode) {
  if (path.empty()) return ENOENT;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    // Parents come first: with only /a present, /a/b/c recurses to /a/b, then /a, and creates
    // folders on the way back. The slash > 0 test keeps "/x" from recursing into an empty path,
    // which would give ENOENT.
    int error = make_folders(path.substr(0, slash), mode);
    if (error != 0) return error;
  }
  // EEXIST covers a folder that another process created after the stat above.
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace os
