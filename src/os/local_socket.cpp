#include "os/local_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "os/exit_files.h"

namespace os {

namespace {

// Why a folder is not safe, as the end of a sentence; empty when it is: a directory (not a link)
// of this user that nobody else may enter.
std::string folder_problem(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::string("it cannot be looked at (") + std::strerror(errno) + ")";
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != ::geteuid()) return "it belongs to another user";
  if ((st.st_mode & 077) != 0) return "other users may open it";
  return {};
}

bool private_folder(const std::string& path) { return folder_problem(path).empty(); }

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The user's home folder: $HOME, else the one of the user's account entry; empty when neither
// names one.
std::string home_folder() {
  if (const char* home = std::getenv("HOME"); absolute(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      absolute(found->pw_dir))
    return found->pw_dir;
  return {};
}

// The runtime folder's own name under the cache folder: one for each computer.
std::string fallback_leaf() {
  char host[256] = {};
  std::string name = ::gethostname(host, sizeof host - 1) == 0 ? host : "";
  for (char& c : name)
    if (c == '/') c = '_';
  return name.empty() || name == "." || name == ".." ? "run" : "run-" + name;
}

// Makes the folder and the missing folders on its way, each with mode 0700: 0, or the errno of
// the first that could not be made.
int make_folders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) return 0;
  }
}

// Whether the process of an id is gone (an id no process has).
bool process_gone(const std::string& id) {
  if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) return false;
  const long pid = std::strtol(id.c_str(), nullptr, 10);
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The entries of the runtime folder named `prefix`, an id and `suffix`, with their ids, but the
// one of this process.
std::vector<std::pair<std::string, std::string>> process_entries(const std::string& folder, std::string_view prefix,
                                                                 std::string_view suffix) {
  std::vector<std::pair<std::string, std::string>> out;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return out;
  const std::string own = std::to_string(::getpid());
  while (dirent* e = ::readdir(dir)) {
    const std::string_view n = e->d_name;
    if (n.size() <= prefix.size() + suffix.size() || n.substr(0, prefix.size()) != prefix ||
        n.substr(n.size() - suffix.size()) != suffix)
      continue;
    std::string id(n.substr(prefix.size(), n.size() - prefix.size() - suffix.size()));
    if (id != own) out.emplace_back(folder + "/" + std::string(n), std::move(id));
  }
  ::closedir(dir);
  return out;
}

// Whether an entry is this user's and of the kind given (S_IFSOCK, S_IFDIR).
bool own_entry(const std::string& path, mode_t kind) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind && st.st_uid == ::geteuid();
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

std::string runtime_folder(std::string& problem) {
  problem.clear();
  std::string base;
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); absolute(xdg) && private_folder(xdg)) {
    base = std::string(xdg) + "/quendrel";
  } else {
    std::string cache;
    if (const char* own = std::getenv("XDG_CACHE_HOME"); absolute(own))
      cache = own;
    else if (const std::string home = home_folder(); !home.empty())
      cache = home + "/.cache";
    if (cache.empty()) {
      problem = "No folder of this user's own can be found for the program's runtime files: neither "
                "XDG_RUNTIME_DIR, XDG_CACHE_HOME nor HOME names one, and the user has no home folder.";
      return {};
    }
    base = cache + "/quendrel-ide/" + fallback_leaf();
  }
  if (const int err = make_folders(base); err != 0) {
    problem = "The runtime folder '" + base + "' cannot be made: " + std::strerror(err) + ".";
    return {};
  }
  if (const std::string why = folder_problem(base); !why.empty()) {
    problem = "The runtime folder '" + base + "' cannot be used: " + why + ".";
    return {};
  }
  return base;
}

std::string runtime_folder() {
  std::string problem;
  return runtime_folder(problem);
}

std::string process_folder(std::string_view prefix) {
  const std::string base = runtime_folder();
  if (base.empty()) return {};
  for (const auto& [path, id] : process_entries(base, prefix, ""))
    if (process_gone(id) && own_entry(path, S_IFDIR)) remove_folder_with_files(path.c_str());
  const std::string folder = base + "/" + std::string(prefix) + std::to_string(::getpid());
  const bool made = ::mkdir(folder.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) return {};
  if (!own_entry(folder, S_IFDIR)) return {};
  if (made) remove_at_exit(folder, true);
  return folder;
}

std::string process_socket(std::string_view prefix, std::string_view suffix) {
  const std::string base = runtime_folder();
  if (base.empty()) return {};
  return base + "/" + std::string(prefix) + std::to_string(::getpid()) + std::string(suffix);
}

std::vector<std::string> process_sockets(std::string_view prefix, std::string_view suffix) {
  std::vector<std::string> out;
  const std::string base = runtime_folder();
  if (base.empty()) return out;
  for (const auto& [path, id] : process_entries(base, prefix, suffix)) {
    if (!own_entry(path, S_IFSOCK)) continue;
    if (process_gone(id))
      ::unlink(path.c_str());
    else
      out.push_back(path);
  }
  return out;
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
  remove_at_exit(path_, false);
  return true;
}

void LocalServer::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  if (owner_ == ::getpid()) {  // a forked child leaves the file alone
    ::unlink(path_.c_str());
    keep_at_exit(path_);
  }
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
