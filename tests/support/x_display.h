// A real X server for a test: Xvfb on a display number it picks itself, and, when asked, a window
// manager (openbox) that frames, titles and places the windows as on a person's desktop. Both
// are ended when the object goes. Where either is missing or does not start, `failure` says why
// and the test skips.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "os/process.h"

namespace test {

class XDisplay {
 public:
  // Screen size of the server, and how long the server and the window manager may take to
  // come up on a loaded machine.
  static constexpr int WIDTH = 1024, HEIGHT = 768;
  static constexpr int START_MS = 30000;

  XDisplay(const std::string& folder, bool window_manager) {
    const std::string xvfb = os::find_program("Xvfb", {});
    if (!std::filesystem::exists(xvfb)) {
      failure = "Xvfb is not installed";
      return;
    }
    // The server writes its display number on the pipe once it takes connections.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
      failure = "no pipe";
      return;
    }
    const int log = ::open((folder + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    os::SpawnOptions options;
    options.output = ready[1];
    options.error = log;
    options.own_group = true;
    const std::string size = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x24";
    const int started = server_.start(
        xvfb, {"Xvfb", "-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp", "-noreset"}, options);
    ::close(ready[1]);
    if (log >= 0) ::close(log);
    if (started != 0) {
      ::close(ready[0]);
      failure = "Xvfb did not start";
      return;
    }
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, START_MS) > 0) {
      char buffer[16];
      const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<size_t>(n));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
      failure = "Xvfb gave no display (see " + folder + "/xvfb.log)";
      return;
    }
    display = ":" + number.substr(0, number.find('\n'));
    if (window_manager && !start_window_manager(folder)) return;
  }

  ~XDisplay() {
    for (os::Child* c : {&manager_, &server_}) {
      if (!c->started() || c->ended()) continue;
      ::kill(c->pid(), SIGTERM);
      if (c->wait(START_MS) != os::Child::Wait::Ended) {
        ::kill(c->pid(), SIGKILL);
        c->wait(-1);
      }
    }
  }

  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool ready() const { return failure.empty(); }

  std::string display;  // ":N"
  std::string failure;

 private:
  // openbox runs its start-up command once it manages the screen: the command makes a file.
  bool start_window_manager(const std::string& folder) {
    const std::string openbox = os::find_program("openbox", {});
    if (!std::filesystem::exists(openbox)) {
      failure = "openbox is not installed";
      return false;
    }
    const std::string mark = folder + "/openbox.ready";
    const std::string touch = os::find_program("touch", {});
    const int log = ::open((folder + "/openbox.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    os::SpawnOptions options;
    options.output = log;
    options.error = log;
    options.own_group = true;
    const std::string was = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    ::setenv("DISPLAY", display.c_str(), 1);
    const int started =
        manager_.start(openbox, {"openbox", "--sm-disable", "--startup", touch + " " + mark}, options);
    if (was.empty())
      ::unsetenv("DISPLAY");
    else
      ::setenv("DISPLAY", was.c_str(), 1);
    if (log >= 0) ::close(log);
    if (started != 0) {
      failure = "openbox did not start";
      return false;
    }
    // A bounded wait for an outside program, not for time: it ends as soon as the mark exists.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_MS);
    while (!std::filesystem::exists(mark)) {
      if (std::chrono::steady_clock::now() > until || manager_.wait(0) == os::Child::Wait::Ended) {
        failure = "openbox did not take the screen (see " + folder + "/openbox.log)";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  os::Child server_;
  os::Child manager_;
};

}  // namespace test
