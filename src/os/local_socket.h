// Local sockets between processes of one user: the per-user runtime folder and a small
// request/reply exchange over Unix sockets in it.
//
// The folder is $XDG_RUNTIME_DIR/quendrel when XDG_RUNTIME_DIR names a folder of this user that
// nobody else may enter; else (su, ssh, cron) a folder under the user's own cache folder, which
// no other user can make first: $XDG_CACHE_HOME (else $HOME/.cache, else the home folder of the
// user's account entry) /quendrel-ide/run-<host name> (a home folder shared by several
// computers holds one for each). It is created with mode 0700 (so are the folders on its way
// that are missing) and refused when it is not a folder of this user or others may enter it. A
// server accepts only peers of its own user (SO_PEERCRED). A request and its reply are each one
// message of at most MAX_MESSAGE bytes; the server reads nothing more and a client never waits
// longer than its time-out, so a busy or dead peer cannot hang the caller.
//
// What a process makes there for itself (its socket, process_folder) goes when it ends
// (os/exit_files.h); what a process that was killed left behind is removed by the next process
// that looks (process_sockets, process_folder).
#pragma once

#include <cstddef>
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
// A folder of this process in the runtime folder, `prefix` followed by the process id, created
// with mode 0700 when missing and removed with the files in it when the process ends; empty when
// there is no runtime folder or the name is taken by anything but a folder of this user. The
// folders of this prefix whose process is gone are removed.
std::string process_folder(std::string_view prefix);
// The socket of this process in the runtime folder: `prefix`, the process id, `suffix`; empty
// when there is no runtime folder.
std::string process_socket(std::string_view prefix, std::string_view suffix);
// The sockets of the other processes of this user in the runtime folder, named as
// process_socket names them; a socket whose process is gone is removed and not listed.
std::vector<std::string> process_sockets(std::string_view prefix, std::string_view suffix);

class LocalServer {
 public:
  LocalServer() = default;
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Listens on `path` (a stale socket file left there is replaced). False on failure. The
  // socket file goes when the server is closed or the process ends.
  bool listen(const std::string& path);
  void close();
  bool listening() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Serves at most one request: waits up to `timeout_ms` (0: does not wait, -1: no limit) for a
  // peer, reads its request, and writes back what `answer` returns. True when one was served.
  bool serve_one(int timeout_ms, const std::function<std::string(std::string_view)>& answer);

 private:
  int fd_ = -1;
  std::string path_;
  int owner_ = 0;  // the process that created the socket file
};

// Sends `request` to the server at `path` and returns its reply; nothing when the server does
// not exist, belongs to another user or does not answer within `timeout_ms`.
std::optional<std::string> local_request(const std::string& path, std::string_view request,
                                         int timeout_ms);

}  // namespace os
