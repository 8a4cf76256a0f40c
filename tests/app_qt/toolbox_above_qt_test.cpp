// The toolbox stays above the environment's other windows on a real display: the ide program on
// the "qt" back-end, on an X server of its own with a window manager (openbox). A new program
// opens the Code window, the Program window, the Dialog window and the toolbox; the order in which
// the window manager stacks them is read from the X server after loading, after a person's click
// in the Code window (sent through the server, XTEST) and after Window - Arrange (Alt+W, A).
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "os/process.h"
#include "support/run_ide.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;

// Runs an X client program to its end (DISPLAY is set) and gives what it printed.
std::string x_client(const std::string& folder, const std::string& program, const std::vector<std::string>& args) {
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
std::vector<XWindow> stacking(const std::string& folder) {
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
int level(const std::vector<XWindow>& stack, const std::string& end) {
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

std::string titles(const std::vector<XWindow>& stack) {
  std::string all;
  for (const XWindow& w : stack) all += "  " + w.title + "\n";
  return "bottom to top:\n" + all;
}

TEST(ToolboxOnADisplay, StaysAboveTheOtherWindows) {
  test::TempDir dir;
  test::XDisplay x(dir.path(), true);
  if (!x.ready()) GTEST_SKIP() << "no X server for this test: " << x.failure;
  test::IdeProgram ide(dir.path() + "/ide");
  const std::string tools = ide.root() + "/tools/";
  fs::create_directories(tools);
  for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
    fs::copy_file(std::string(IDE_FIXTURE_BIN) + "/" + tool, tools + tool);
  std::string ini = test::read_file(ide.ini());
  const size_t at = ini.find("\nEdit3=");
  ASSERT_NE(at, std::string::npos);
  ini.replace(at, ini.find('\n', at + 1) - at, "\nEdit3=" + tools);
  test::write_file(ide.ini(), ini);

  // The script opens a new program and ends with a picture; then the program waits for the person.
  const std::string ready = ide.root() + "/ready.png";
  test::write_file(ide.root() + "/script.txt",
                   "menu main file_new_program\nclick propertiesdlg pushbutton1\nshot screen " + ready + "\n");
  test::ScopedEnv display("DISPLAY", x.display.c_str());
  test::ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  test::ScopedEnv script("KESH_SCRIPT", (ide.root() + "/script.txt").c_str());
  test::ScopedEnv backend("KESH_BACKEND", "qt");
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", (ide.root() + "/run").c_str());
  test::ScopedEnv store("IDE_SETTINGS_STORE", (ide.root() + "/store").c_str());
  const int log = os::open_redirection(ide.root() + "/ide.log", os::Redirect::Write);
  os::SpawnOptions options;
  options.output = log;
  options.error = log;
  options.folder = ide.root();
  options.own_group = true;
  os::Child program;
  ASSERT_EQ(program.start(ide.bin() + "ide", {"ide"}, options), 0);
  os::close_descriptor(log);
  struct End {
    os::Child& child;
    ~End() {
      ::kill(-child.pid(), SIGKILL);
      child.wait(-1);
    }
  } end{program};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(ready) && program.wait(0) != os::Child::Wait::Ended && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(ready)) << test::read_file(ide.root() + "/ide.log");

  const std::string code = "/App1.cls", dialog = "/App1.rc", toolbox = "Toolbox";
  auto toolbox_on_top = [&](const std::vector<XWindow>& s) {
    return level(s, toolbox) > level(s, code) && level(s, toolbox) > level(s, dialog) &&
           level(s, toolbox) > level(s, "Program Window");
  };
  // After loading.
  std::vector<XWindow> stack = stack_once(dir.path(), toolbox_on_top);
  ASSERT_GE(level(stack, code), 0) << titles(stack);
  ASSERT_GE(level(stack, dialog), 0) << titles(stack);
  EXPECT_TRUE(toolbox_on_top(stack)) << "after loading, " << titles(stack);

  // A click in the Code window, where no other window covers it: the window manager raises it.
  const XWindow editor = stack[static_cast<size_t>(level(stack, code))];
  int cx = -1, cy = -1;
  for (int y = editor.y + editor.height - 40; y > editor.y + 10 && cx < 0; y -= 20)
    for (int xx = editor.x + editor.width - 20; xx > editor.x + 40 && cx < 0; xx -= 20) {
      bool covered = false;
      for (size_t i = static_cast<size_t>(level(stack, code)) + 1; i < stack.size(); ++i) {
        const XWindow& o = stack[i];
        covered = covered || (xx >= o.x - 10 && xx < o.x + o.width + 10 && y >= o.y - 40 && y < o.y + o.height + 10);
      }
      if (!covered) cx = xx, cy = y;
    }
  ASSERT_GE(cx, 0) << "no place of the Code window is free to click: " << titles(stack);
  x_client(dir.path(), "xdotool", {"mousemove", std::to_string(cx), std::to_string(cy), "click", "1"});
  stack = stack_once(dir.path(), [&](const std::vector<XWindow>& s) {
    return level(s, code) > level(s, dialog) && toolbox_on_top(s);
  });
  EXPECT_GT(level(stack, code), level(stack, dialog)) << "the click did not raise the Code window: " << titles(stack);
  EXPECT_TRUE(toolbox_on_top(stack)) << "after a click in the Code window, " << titles(stack);

  // Window - Arrange from the main window's menu, by its keys.
  const XWindow main = stack[static_cast<size_t>(level(stack, "Quendrel Development Environment"))];
  x_client(dir.path(), "xdotool", {"windowactivate", "--sync", main.id});
  x_client(dir.path(), "xdotool", {"key", "--clearmodifiers", "alt+w", "a"});
  stack = stack_once(dir.path(), [&](const std::vector<XWindow>& s) {
    const int c = level(s, code);
    return c >= 0 && (s[static_cast<size_t>(c)].x != editor.x || s[static_cast<size_t>(c)].y != editor.y) &&
           toolbox_on_top(s);
  });
  const XWindow arranged = stack[static_cast<size_t>(level(stack, code))];
  EXPECT_TRUE(arranged.x != editor.x || arranged.y != editor.y) << "the windows were not arranged";
  EXPECT_TRUE(toolbox_on_top(stack)) << "after Window - Arrange, " << titles(stack);
}

}  // namespace
