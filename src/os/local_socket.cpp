#include "os/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace os {

namespace {

// A safe folder: a directory (not a link) of this user that nobody else may enter.
bool private_folder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool make_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

bool same_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::geteuid();
}

// Waits until `fd` is ready for `events`; false on time-out or error.
bool wait_ready(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeout_ms);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool write_all(int fd, std::string_view data, int timeout_ms) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(fd, POLLOUT, timeout_ms))
      continue;
    return false;
  }
  return true;
}

// Reads until the peer stops writing, at most MAX_MESSAGE bytes.
std::optional<std::string> read_message(int fd, int timeout_ms) {
  std::string out;
  char buf[1024];
  for (;;) {
    if (!wait_ready(fd, POLLIN, timeout_ms)) return std::nullopt;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n == 0) return out;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return std::nullopt;
    }
    if (out.size() + static_cast<std::size_t>(n) > MAX_MESSAGE) return std::nullopt;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

// Whether a server listens on the socket file (a file left by a process that is gone refuses).
bool alive(const sockaddr_un& addr) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return true;
  bool live = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ||
              errno == EAGAIN;
  ::close(fd);
  return live;
}

// A peer that connected but sends nothing is given this long.
constexpr int PEER_TIMEOUT_MS = 2000;

}  // namespace

std::string runtime_folder() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && xdg[0] == '/' &&
                                                        private_folder(xdg))
    base = std::string(xdg) + "/quendrel";
  else
    base = "/tmp/quendrel-" + std::to_string(::geteuid());
  if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return private_folder(base) ? base : std::string();
}

std::string process_folder(std::string_view prefix) {
  const std::string base = runtime_folder();
  if (base.empty()) return {};
  const std::string folder = base + "/" + std::string(prefix) + std::to_string(::getpid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
  return folder;
}

LocalServer::~LocalServer() { close(); }

bool LocalServer::listen(const std::string& path) {
  close();
  sockaddr_un addr{};
  if (!make_address(path, addr)) return false;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == EADDRINUSE) {
    // A socket file left by a process that is gone: replace it; a live one stays.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid() &&
        !alive(addr)) {
      ::unlink(path.c_str());
      if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
      }
    } else {
      ::close(fd);
      return false;
    }
  }
  if (::listen(fd, 8) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  ::chmod(path.c_str(), 0600);
  fd_ = fd;
  path_ = path;
  owner_ = ::getpid();
  return true;
}

void LocalServer::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  if (owner_ == ::getpid()) ::unlink(path_.c_str());  // a forked child leaves the file alone
  fd_ = -1;
  path_.clear();
}

bool LocalServer::serve_one(int timeout_ms,
                            const std::function<std::string(std::string_view)>& answer) {
  if (fd_ < 0 || !wait_ready(fd_, POLLIN, timeout_ms)) return false;
  int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (peer < 0) return false;
  if (same_user(peer)) {
    if (auto request = read_message(peer, PEER_TIMEOUT_MS)) {
      std::string reply = answer(*request);
      write_all(peer, reply, PEER_TIMEOUT_MS);
    }
  }
  ::close(peer);
  return true;
}

std::optional<std::string> local_request(const std::string& path, std::string_view request,
                                         int timeout_ms) {
  sockaddr_un addr{};
  if (!make_address(path, addr)) return std::nullopt;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && same_user(fd) &&
      request.size() <= MAX_MESSAGE && write_all(fd, request, timeout_ms) &&
      ::shutdown(fd, SHUT_WR) == 0)
    reply = read_message(fd, timeout_ms);
  ::close(fd);
  return reply;
}

}  // namespace os
