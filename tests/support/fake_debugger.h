// A stand-in for the language run-time's debugger window: another "process" of the user (a
// socket in the runtime folder, served by a thread of the test) that answers the window lookup
// for the debugger's window class and one of its titles, as a running debugger would.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "os/local_socket.h"

namespace test {

class FakeDebugger {
 public:
  // Serves in `runtime_folder` (the folder of os::runtime_folder() for the process that looks)
  // a window of the class `window_class` titled `title`.
  FakeDebugger(const std::string& runtime_folder, std::string window_class, std::string title)
      : class_(std::move(window_class)), title_(std::move(title)) {
    std::filesystem::create_directories(runtime_folder);
    ::chmod(runtime_folder.c_str(), 0700);
    // The id of a process that runs as long as the system does (the first one), and is never the
    // one that looks: the lookup takes the socket for a running peer's (one of a process that is
    // gone it would remove).
    server_.listen(runtime_folder + "/kesh-1.sock");
    thread_ = std::thread([this] {
      while (!stop_) server_.serve_one(50, [this](std::string_view request) { return answer(request); });
    });
  }
  ~FakeDebugger() {
    stop_ = true;
    thread_.join();
  }
  FakeDebugger(const FakeDebugger&) = delete;
  FakeDebugger& operator=(const FakeDebugger&) = delete;

  bool listening() const { return server_.listening(); }

 private:
  // "FIND", class, title, mode: a handle when both match, else 0; nothing else is served.
  std::string answer(std::string_view request) const {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < request.size();) {
      std::size_t end = request.find('\0', start);
      if (end == std::string_view::npos) end = request.size();
      fields.push_back(request.substr(start, end - start));
      start = end + 1;
    }
    const bool found = fields.size() >= 3 && fields[0] == "FIND" && fields[1] == class_ && fields[2] == title_;
    return found ? "7" : "0";
  }

  std::string class_, title_;
  os::LocalServer server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace test
