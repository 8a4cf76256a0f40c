// Local sockets between processes of one user: the per-user runtime folder and a small
// request/reply exchange over Unix sockets in it.
//
// The folder is $XDG_RUNTIME_DIR/quendrel, else /tmp/quendrel-<uid>; it is created with mode
// 0700 and refused when another user owns it or others may enter it. A server accepts only
// peers of its own user (SO_PEERCRED). A request and its reply are each one message of at most
// MAX_MESSAGE bytes; the server reads nothing more and a client never waits longer than its
// time-out, so a busy or dead peer cannot hang the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace os {

inline constexpr std::size_t MAX_MESSAGE = 4096;

// The per-user runtime folder, created when missing; empty when it cannot be had safely.
std::string runtime_folder();
// A folder of this process in the runtime folder, `prefix` followed by the process id, created
// with mode 0700 when missing; empty when there is no runtime folder or the name is taken by
// anything but a folder of this user.
std::string process_folder(std::string_view prefix);

class LocalServer {
 public:
  LocalServer() = default;
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Listens on `path` (a stale socket file left there is replaced). False on failure.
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
