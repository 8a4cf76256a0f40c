// Local sockets between processes of one user: the per-user runtime folder and a small
// request/reply exchange over Unix sockets in it.
//
// The folder is <home>/.cache/quendrel-ide/run-<host name> (the home of $HOME, else of the
// user's account entry; a home folder shared by several computers holds one for each), the same
// for every process of the user on this computer whatever its shell sets in XDG_RUNTIME_DIR or
// XDG_CACHE_HOME (a shell of su, sudo, cron or ssh may set them or not), so that a second start
// finds the running one from any shell; no other user can make it first. A user whose home
// cannot hold it (an account without a home) has it in $XDG_RUNTIME_DIR/quendrel when that names
// a folder of the user's alone. It is created with mode
// 0700 (so are the folders on its way that are missing) and used only as a private folder
// (os/private_folder.h): a folder of this user that others may not enter, below folders no other
// user may change. A server accepts only
// peers of its own user (SO_PEERCRED). A request and its reply are each one message of at most
// MAX_MESSAGE bytes; the server reads nothing more and a client never waits longer than its
// time-out, so a busy or dead peer cannot hang the caller. A server reads its peers side by side
// without waiting for any: each has one deadline for its whole request, and a peer that sends
// slowly delays no other.
//
// A socket's name may be longer than a socket address holds (a long home folder): it is then
// reached through a descriptor of its folder (/proc/self/fd), so that sockets work in a folder
// of any name.
//
// What a process makes there for itself (its socket, process_folder) goes when it ends
// (os/exit_files.h); what a process that was killed left behind is removed by the next process
// that looks: a socket that refuses a request's connection, a work folder nobody holds locked.
// A process id alone never tells, since processes of other process-id namespaces (containers)
// may share the folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

inline constexpr std::size_t MAX_MESSAGE = 4096;

// The per-user runtime folder, created when missing; empty when it cannot be had safely, and
// `problem` then says which folder it is and why, as a sentence.
std::string runtime_folder(std::string& problem);
std::string runtime_folder();
// Why the sockets in the runtime folder cannot be reached (there is no runtime folder, or the
// folder's name is too long for a socket's and no shorter way leads to them), as a sentence;
// empty when they can.
std::string runtime_socket_problem();
// A folder of this process in the runtime folder, `prefix` followed by the process id (and
// "-<n>" when another process-id namespace's process of the same id holds that name), made with
// mode 0700 on the first call and removed with the files in it when the process ends; the same
// folder on later calls; empty when there is no runtime folder. The folders of this prefix that
// no process holds are removed.
std::string process_folder(std::string_view prefix);
// The sockets of the processes of this user in the runtime folder named `prefix`, something and
// `suffix`, but `own`. One whose id is no process here is connected to: when that is refused, it
// was left by a process that is gone, and is removed and not listed.
std::vector<std::string> process_sockets(std::string_view prefix, std::string_view suffix, const std::string& own);

class LocalServer {
 public:
  LocalServer() = default;
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Listens on `path` (a stale socket file left there is replaced). False on failure. The
  // socket file goes when the server is closed or the process ends.
  bool listen(const std::string& path);
  // Listens on a socket of this process in the runtime folder: `prefix`, the process id and
  // `suffix` (with "-<n>" after the id when a live socket of another process-id namespace's
  // process of the same id holds that name).
  bool listen_in_runtime_folder(std::string_view prefix, std::string_view suffix);
  void close();
  bool listening() const { return fd_ >= 0; }
  // Readable when a peer connects or sends: then serve_one(0) has something to do.
  int fd() const { return watch_; }
  const std::string& path() const { return path_; }

  // Takes in the peers that connected and what they sent, and answers each whole request with
  // what `answer` returns; waits up to `timeout_ms` (0: does not wait, -1: no limit) until one
  // was answered. True when one was. A peer whose request is not whole by its deadline is let go.
  bool serve_one(int timeout_ms, const std::function<std::string(std::string_view)>& answer);

 private:
  struct Peer {
    int fd = -1;
    std::string request;  // what it sent so far
    int64_t deadline = 0;  // for the whole request (wait_clock_ms)
  };
  // serve_one without waiting.
  bool serve_ready(const std::function<std::string(std::string_view)>& answer);
  void drop_peer(std::size_t k);

  // Listens on `path`: 0, EADDRINUSE when a live socket or another file holds the name, or the
  // error.
  int open(const std::string& path);

  int fd_ = -1;
  int watch_ = -1;  // the listening socket and the peers' (epoll)
  std::vector<Peer> peers_;
  std::string path_;
  int owner_ = 0;  // the process that created the socket file
};

// Sends `request` to the server at `path` and returns its reply; nothing when the server does
// not exist, belongs to another user or does not answer within `timeout_ms`. A socket file of
// this user that refuses the connection was left by a process that is gone: it is removed.
std::optional<std::string> local_request(const std::string& path, std::string_view request,
                                         int timeout_ms);

}  // namespace os
