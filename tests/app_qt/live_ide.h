// The ide program running on a real X server while a test acts on it as a person does: started
// on the "qt" back-end with a script that ends in a picture of the screen (after which the program
// waits for the person), the X clients the test runs (xdotool sends clicks and keys through the
// server, XTEST; xprop reads the window manager's stack), and the windows as the server has them.
// The program is killed when the object goes.
#pragma once

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "os/process.h"
#include "support/run_ide.h"
#include "support/scoped_env.h"
#include "support/x_display.h"

namespace test {

// Runs an X client program to its end (DISPLAY is set) and gives what it printed.
inline std::string x_client(const std::string& folder, const std::string& program, const std::vector<std::string>& args) {
  const std::string out = folder + "/x-client.txt";
  const int fd = os::open_redirection(out, os::Redirect::Write);
  os::SpawnOptions options;
  options.output = fd;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  os::Child child;
  const bool ran = child.start(os::find_program(program, {}), argv, options) == 0 &&
                   child.wait(30000) == os::Child::Wait::Ended;
  os::close_descriptor(fd);
  return ran ? test::read_file(out) : std::string();
}

struct XWindow {
  std::string id, title;
  int x = 0, y = 0, width = 0, height = 0;
};

// The managed windows from the bottom of the stack to its top, with their titles and places.
inline std::vector<XWindow> stacking(const std::string& folder) {
  std::vector<XWindow> windows;
  std::string ids = x_client(folder, "xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  const size_t hash = ids.find('#');
  if (hash == std::string::npos) return windows;
  std::replace(ids.begin(), ids.end(), ',', ' ');
  std::istringstream list(ids.substr(hash + 1));
  for (std::string id; list >> id;) {
    XWindow w{id, {}};
    const std::string name = x_client(folder, "xprop", {"-id", id, "WM_NAME"});
    const size_t open = name.find('"'), close = name.rfind('"');
    if (open != std::string::npos && close > open) w.title = name.substr(open + 1, close - open - 1);
    std::istringstream geometry(x_client(folder, "xdotool", {"getwindowgeometry", "--shell", id}));
    for (std::string line; std::getline(geometry, line);) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X") w.x = value;
      if (key == "Y") w.y = value;
      if (key == "WIDTH") w.width = value;
      if (key == "HEIGHT") w.height = value;
    }
    windows.push_back(w);
  }
  return windows;
}

// Where a window whose title ends with `end` lies in the stack, -1 when it is not there.
inline int level(const std::vector<XWindow>& stack, const std::string& end) {
  for (size_t i = 0; i < stack.size(); ++i)
    if (stack[i].title.size() >= end.size() && stack[i].title.compare(stack[i].title.size() - end.size(), end.size(), end) == 0)
      return static_cast<int>(i);
  return -1;
}

// Waits (bounded) until the stack read from the server fulfils `wanted`; the last stack read.
template <typename Wanted>
std::vector<XWindow> stack_once(const std::string& folder, Wanted wanted) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::vector<XWindow> stack = stacking(folder);
  while (!wanted(stack) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stack = stacking(folder);
  }
  return stack;
}

inline std::string titles(const std::vector<XWindow>& stack) {
  std::string all;
  for (const XWindow& w : stack) all += "  " + w.title + "\n";
  return "bottom to top:\n" + all;
}

// The ide program of `ide` on the display, its script run: `ready()` says whether the script's
// last picture was taken, `log()` what the program printed.
class LiveIde {
 public:
  LiveIde(const IdeProgram& ide, const XDisplay& x, const std::string& script) : root_(ide.root()) {
    ready_ = root_ + "/ready.png";
    write_file(root_ + "/live-script.txt", script + "shot screen " + ready_ + "\n");
    ScopedEnv display("DISPLAY", x.display.c_str());
    ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
    ScopedEnv script_file("KESH_SCRIPT", (root_ + "/live-script.txt").c_str());
    ScopedEnv backend("KESH_BACKEND", "qt");
    ScopedEnv runtime("XDG_RUNTIME_DIR", (root_ + "/run").c_str());
    ScopedEnv store("IDE_SETTINGS_STORE", (root_ + "/store").c_str());
    const int log = os::open_redirection(root_ + "/live.log", os::Redirect::Write);
    os::SpawnOptions options;
    options.output = log;
    options.error = log;
    options.folder = root_;
    options.own_group = true;
    program_.start(ide.bin() + "ide", {"ide"}, options);
    os::close_descriptor(log);
    // A bounded wait for the program's own picture, not for time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program_.started() && !std::filesystem::exists(ready_) &&
           program_.wait(0) != os::Child::Wait::Ended && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~LiveIde() {
    if (!program_.started()) return;
    ::kill(-program_.pid(), SIGKILL);
    program_.wait(-1);
  }
  LiveIde(const LiveIde&) = delete;
  LiveIde& operator=(const LiveIde&) = delete;

  bool ready() const { return std::filesystem::exists(ready_); }
  std::string log() const { return read_file(root_ + "/live.log"); }

 private:
  std::string root_, ready_;
  os::Child program_;
};

// The X clients a test runs find the display in DISPLAY.
class OnDisplay {
 public:
  explicit OnDisplay(const XDisplay& x) : display_("DISPLAY", x.display.c_str()) {}

 private:
  ScopedEnv display_;
};

}  // namespace test
