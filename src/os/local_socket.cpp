#include "os/local_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "os/exit_files.h"
#include "os/private_folder.h"
#include "os/wait_clock.h"

namespace os {

namespace {


// The runtime folder's own name: one for each computer that shares the home folder.
std::string fallback_leaf() {
  char host[256] = {};
  std::string name = ::gethostname(host, sizeof host - 1) == 0 ? host : "";
  for (char& c : name)
    if (c == '/') c = '_';
  return name.empty() || name == "." || name == ".." ? "run" : "run-" + name;
}

// The entries of a folder named `prefix`, something and `suffix`, as complete paths.
std::vector<std::string> entries_named(const std::string& folder, std::string_view prefix, std::string_view suffix) {
  std::vector<std::string> out;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return out;
  while (dirent* e = ::readdir(dir)) {
    const std::string_view n = e->d_name;
    if (n.size() > prefix.size() + suffix.size() && n.substr(0, prefix.size()) == prefix &&
        n.substr(n.size() - suffix.size()) == suffix)
      out.push_back(folder + "/" + std::string(n));
  }
  ::closedir(dir);
  return out;
}

// Whether an entry is this user's and of the kind given (S_IFSOCK, S_IFDIR).
bool own_entry(const std::string& path, mode_t kind) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind && st.st_uid == ::geteuid();
}

// The names a process gives what it makes for itself in the runtime folder: `prefix`, its id and
// `suffix`; then, for when a process of the same id in another process-id namespace (a container
// sharing the folder) holds that name, with "-2", "-3"... after the id.
constexpr int NAME_TRIES = 100;
std::string own_name(const std::string& folder, std::string_view prefix, int attempt, std::string_view suffix) {
  std::string name = folder + "/" + std::string(prefix) + std::to_string(::getpid());
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name += suffix;
}

// The address of a socket file, whatever the length of its name: the name itself when it fits in
// a socket address, else the file reached through an open descriptor of its folder
// ("/proc/self/fd/<n>/<name>"), which is short for a folder of any name.
class SocketName {
 public:
  explicit SocketName(const std::string& path) {
    address_.sun_family = AF_UNIX;
    if (path.empty()) {
      problem_ = "a socket needs a name";
      return;
    }
    if (path.size() < sizeof address_.sun_path) {
      std::memcpy(address_.sun_path, path.data(), path.size());
      return;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    folder_ = slash == std::string::npos ? -1 : ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
      problem_ = "the folder '" + folder + "' cannot be opened (" + std::strerror(errno) + ")";
      return;
    }
    // Only where the descriptor's entry leads to that very folder.
    const std::string through = "/proc/self/fd/" + std::to_string(folder_);
    const std::string name = through + path.substr(slash);
    struct stat opened {}, reached {};
    if (::fstat(folder_, &opened) != 0 || ::stat(through.c_str(), &reached) != 0 || opened.st_dev != reached.st_dev ||
        opened.st_ino != reached.st_ino || name.size() >= sizeof address_.sun_path) {
      problem_ = "the name of a socket in the folder '" + folder + "' is longer than the " +
                 std::to_string(sizeof address_.sun_path - 1) +
                 " bytes a socket's name may hold, and no shorter name leads to it here (/proc/self/fd cannot "
                 "be used)";
      return;
    }
    std::memcpy(address_.sun_path, name.data(), name.size());
  }
  ~SocketName() {
    if (folder_ >= 0) ::close(folder_);
  }
  SocketName(const SocketName&) = delete;
  SocketName& operator=(const SocketName&) = delete;

  bool ok() const { return problem_.empty(); }
  // Why the socket cannot be named, as the end of a sentence; empty when it can.
  const std::string& problem() const { return problem_; }
  const sockaddr* address() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t size() const { return sizeof address_; }

 private:
  sockaddr_un address_{};
  int folder_ = -1;
  std::string problem_;
};

// A new socket (not waiting) connected to the socket file: its descriptor, or -1 with errno set.
// A server whose queue of peers is full is connected to all the same: it lives.
int connect_to(const SocketName& name) {
  if (!name.ok()) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, name.address(), name.size()) == 0 || errno == EAGAIN) return fd;
  const int err = errno;
  ::close(fd);
  errno = err;
  return -1;
}

// Whether the socket file was left by a process that is gone: connecting to it is refused. Only
// that tells: the process id in its name may be one of another process-id namespace sharing the
// folder, where no process of this one has it.
bool refused(const SocketName& name) {
  const int fd = connect_to(name);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == ECONNREFUSED;
}

// Whether the id of a name (own_name: digits, perhaps "-" and a number) is the id of a process in
// this process-id namespace.
bool process_runs_here(std::string_view id) {
  id = id.substr(0, id.find('-'));
  if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const long pid = std::strtol(std::string(id).c_str(), nullptr, 10);
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// This process's work folders (process_folder), by prefix. Each is held locked (shared) through a
// descriptor kept open until the process ends: a folder of that naming that nobody holds was left
// by a process that is gone, wherever its id was given.
std::mutex held_mutex;
std::vector<std::pair<std::string, std::string>> held_folders;

// Makes the folder and takes its lock; false when the name is taken, or the folder was taken
// away before it was locked.
bool make_held_folder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0) return false;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat locked {}, named {};
  if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 &&
      ::lstat(folder.c_str(), &named) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
    return true;  // the descriptor stays open: it holds the lock
  if (fd >= 0) ::close(fd);
  return false;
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

// The milliseconds left until `deadline` (wait_clock_ms), 0 when it has passed; -1 (no limit)
// stays -1.
int left_until(int64_t deadline) {
  if (deadline < 0) return -1;
  const int64_t left = deadline - wait_clock_ms();
  return left <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left, 1 << 30));
}

int64_t deadline_after(int timeout_ms) { return timeout_ms < 0 ? -1 : wait_clock_ms() + timeout_ms; }

// What one read of a peer's message found.
enum class Read { More, Whole, Failed };

// Reads what the peer has sent so far (without waiting) onto `message`: Whole once the peer has
// stopped writing, Failed on an error or a message longer than MAX_MESSAGE.
Read read_available(int fd, std::string& message) {
  char buf[1024];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0) return Read::Whole;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? Read::More : Read::Failed;
    }
    if (message.size() + static_cast<std::size_t>(n) > MAX_MESSAGE) return Read::Failed;
    message.append(buf, static_cast<std::size_t>(n));
  }
}

// Reads until the peer stops writing, at most MAX_MESSAGE bytes, all of it within `timeout_ms`.
std::optional<std::string> read_message(int fd, int timeout_ms) {
  const int64_t deadline = deadline_after(timeout_ms);
  std::string out;
  for (;;) {
    switch (read_available(fd, out)) {
      case Read::Whole: return out;
      case Read::Failed: return std::nullopt;
      case Read::More: break;
    }
    if (!wait_ready(fd, POLLIN, left_until(deadline))) return std::nullopt;
  }
}

// A peer has this long, from its connection, for the whole of its request.
constexpr int PEER_TIMEOUT_MS = 2000;
// The peers read at a time; the one connected longest goes to make room for another.
constexpr std::size_t MAX_PEERS = 16;

}  // namespace

std::string runtime_folder(std::string& problem) {
  problem.clear();
  // One place for every process of the user on this computer, whatever its shell names in
  // XDG_RUNTIME_DIR or XDG_CACHE_HOME (su, sudo, cron and remote shells set them or not, each
  // its own way): a second start finds the running environment there.
  const std::string home = home_folder();
  std::string why;
  if (home.empty()) {
    problem = "No folder of this user's own can be found for the program's runtime files: HOME names none, "
              "and the user has no home folder.";
  } else {
    const std::string base = home + "/.cache/quendrel-ide/" + fallback_leaf();
    const int err = make_private_folder(base, why);
    if (err == 0) return base;
    if (!why.empty())
      problem = "The runtime folder '" + base + "' cannot be used: " + why + ".";
    else
      problem = "The runtime folder '" + base + "' cannot be made: " + std::strerror(err) + ".";
  }
  // A user whose home cannot hold it (an account without a home) runs where the session's
  // runtime folder is, when one is named that is the user's alone; a start from a shell without
  // it then says why it cannot run, and never runs beside the first.
  const char* session = std::getenv("XDG_RUNTIME_DIR");
  std::string not_used;
  if (session == nullptr || session[0] != '/' || check_private_folder(session, not_used) != 0) return {};
  const std::string base = std::string(session) + "/quendrel";
  if (make_private_folder(base, not_used) != 0) return {};
  problem.clear();
  return base;
}

std::string runtime_folder() {
  std::string problem;
  return runtime_folder(problem);
}

std::string runtime_socket_problem() {
  std::string problem;
  const std::string base = runtime_folder(problem);
  if (base.empty()) return problem;
  // The folder's name decides; the socket's own name is short.
  const SocketName name(base + "/" + std::string(32, 'x'));
  return name.ok() ? std::string() : "Files cannot be handed to the running program: " + name.problem() + ".";
}

std::string process_folder(std::string_view prefix) {
  const std::string base = runtime_folder();
  if (base.empty()) return {};
  std::lock_guard<std::mutex> hold(held_mutex);
  for (const auto& [made_for, folder] : held_folders)
    if (made_for == prefix && folder.rfind(base + "/", 0) == 0 && own_entry(folder, S_IFDIR)) return folder;
  for (const std::string& left : entries_named(base, prefix, "")) {
    if (!own_entry(left, S_IFDIR)) continue;
    const int fd = ::open(left.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) remove_folder_with_files(left.c_str());
    ::close(fd);
  }
  for (int attempt = 1; attempt <= NAME_TRIES; ++attempt) {
    const std::string folder = own_name(base, prefix, attempt, "");
    if (!make_held_folder(folder)) continue;
    remove_at_exit(folder, true);
    held_folders.emplace_back(std::string(prefix), folder);
    return folder;
  }
  return {};
}

std::vector<std::string> process_sockets(std::string_view prefix, std::string_view suffix, const std::string& own) {
  std::vector<std::string> out;
  const std::string base = runtime_folder();
  if (base.empty()) return out;
  for (const std::string& path : entries_named(base, prefix, suffix)) {
    if (path == own || !own_entry(path, S_IFSOCK)) continue;
    // The id in its name is only a hint: a socket whose id is no process here is looked at, and
    // removed only when it refuses the connection.
    const std::string_view name = std::string_view(path).substr(base.size() + 1 + prefix.size());
    if (!process_runs_here(name.substr(0, name.size() - suffix.size())) && refused(SocketName(path)))
      ::unlink(path.c_str());
    else
      out.push_back(path);
  }
  return out;
}

LocalServer::~LocalServer() { close(); }

int LocalServer::open(const std::string& path) {
  close();
  const SocketName name(path);
  if (!name.ok()) return ENAMETOOLONG;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return errno;
  int err = ::bind(fd, name.address(), name.size()) == 0 ? 0 : errno;
  if (err == EADDRINUSE) {
    // A socket file left by a process that is gone: replace it; a live one stays.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid() && refused(name)) {
      ::unlink(path.c_str());
      err = ::bind(fd, name.address(), name.size()) == 0 ? 0 : errno;
    }
  }
  if (err == 0 && ::listen(fd, 8) != 0) {
    err = errno;
    ::unlink(path.c_str());
  }
  if (err != 0) {
    ::close(fd);
    return err;
  }
  const int watch = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.fd = fd;
  if (watch < 0 || ::epoll_ctl(watch, EPOLL_CTL_ADD, fd, &e) != 0) {
    err = errno;
    if (watch >= 0) ::close(watch);
    ::close(fd);
    ::unlink(path.c_str());
    return err;
  }
  ::chmod(path.c_str(), 0600);
  watch_ = watch;
  fd_ = fd;
  path_ = path;
  owner_ = ::getpid();
  remove_at_exit(path_, false);
  return 0;
}

bool LocalServer::listen(const std::string& path) { return open(path) == 0; }

bool LocalServer::listen_in_runtime_folder(std::string_view prefix, std::string_view suffix) {
  const std::string base = runtime_folder();
  if (base.empty()) return false;
  for (int attempt = 1; attempt <= NAME_TRIES; ++attempt) {
    const int err = open(own_name(base, prefix, attempt, suffix));
    if (err != EADDRINUSE) return err == 0;
  }
  return false;
}

void LocalServer::close() {
  if (fd_ < 0) return;
  while (!peers_.empty()) drop_peer(0);
  ::close(watch_);
  watch_ = -1;
  ::close(fd_);
  if (owner_ == ::getpid()) {  // a forked child leaves the file alone
    ::unlink(path_.c_str());
    keep_at_exit(path_);
  }
  fd_ = -1;
  path_.clear();
}

void LocalServer::drop_peer(std::size_t k) {
  ::epoll_ctl(watch_, EPOLL_CTL_DEL, peers_[k].fd, nullptr);
  ::close(peers_[k].fd);
  peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(k));
}

bool LocalServer::serve_ready(const std::function<std::string(std::string_view)>& answer) {
  for (;;) {
    const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;
    }
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = peer;
    if (!same_user(peer) || ::epoll_ctl(watch_, EPOLL_CTL_ADD, peer, &e) != 0) {
      ::close(peer);
      continue;
    }
    if (peers_.size() >= MAX_PEERS) drop_peer(0);
    peers_.push_back(Peer{peer, {}, wait_clock_ms() + PEER_TIMEOUT_MS});
  }
  bool served = false;
  for (std::size_t k = 0; k < peers_.size();) {
    Peer& p = peers_[k];
    const Read read = read_available(p.fd, p.request);
    if (read == Read::Whole) {
      // The reply is small and the peer waits for it: what the socket does not take at once is
      // not waited for.
      const std::string reply = answer(p.request);
      (void)::send(p.fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      served = true;
    }
    if (read != Read::More || left_until(p.deadline) == 0)
      drop_peer(k);
    else
      ++k;
  }
  return served;
}

bool LocalServer::serve_one(int timeout_ms,
                            const std::function<std::string(std::string_view)>& answer) {
  if (fd_ < 0) return false;
  const int64_t deadline = deadline_after(timeout_ms);
  for (;;) {
    if (serve_ready(answer)) return true;
    int wait = left_until(deadline);
    if (wait == 0) return false;
    // Woken in time to let a peer go at its deadline.
    for (const Peer& p : peers_) {
      const int until_peer = left_until(p.deadline) + 1;
      if (wait < 0 || until_peer < wait) wait = until_peer;
    }
    wait_ready(watch_, POLLIN, wait);
  }
}

std::optional<std::string> local_request(const std::string& path, std::string_view request,
                                         int timeout_ms) {
  const int fd = connect_to(SocketName(path));
  if (fd < 0) {
    // A socket file that refuses connections was left by a process that is gone.
    if (errno == ECONNREFUSED && own_entry(path, S_IFSOCK)) ::unlink(path.c_str());
    return std::nullopt;
  }
  std::optional<std::string> reply;
  if (same_user(fd) && request.size() <= MAX_MESSAGE && write_all(fd, request, timeout_ms) &&
      ::shutdown(fd, SHUT_WR) == 0)
    reply = read_message(fd, timeout_ms);
  ::close(fd);
  return reply;
}

}  // namespace os
