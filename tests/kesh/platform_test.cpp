// The window-system calls of the run-time and commands between processes.
#include <sys/wait.h>
#include <unistd.h>


#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

class PlatformTest : public KeshTest {
 protected:
  PlatformTest() {
    define("NAME=main;TYPEOF=Dialog;POSITION=0 0 200 100;CAPTION=Quendrel IDE",
           {"NAME=File_Open;TYPEOF=Pushbutton;POSITION=0 0 10 10;ID=1201"});
    define("NAME=tool;TYPEOF=Dialog;POSITION=0 0 50 50");
  }
};

TEST_F(PlatformTest, WindowsEnabledForegroundAndPlacement) {
  int32_t main = load("main");
  int32_t tool = load("tool");
  EXPECT_EQ(0, enable_window(main, 0));
  EXPECT_EQ(0, is_window_enabled(main));
  EXPECT_EQ(1, enable_window(main, 1));
  EXPECT_EQ(tool, get_window(main, 2));
  int32_t handles[4] = {};
  EXPECT_EQ(2, enum_windows(handles, 4));
  EXPECT_EQ(main, handles[0]);
  int32_t extra = 0, result = 0;
  Show(0, "tool", "", callback, &extra, 0, &result);
  EXPECT_EQ(1, set_foreground_window(main)) << "hidden windows are not activated";
  EXPECT_EQ(tool, get_active_window());
  EXPECT_EQ(1, set_window_pos(tool, -1, 0, 0, 0, 0, 1 + 2 + 0x10));
  EXPECT_TRUE(model().window(tool)->topmost);
  char cls[64] = {};
  get_class_name(main, cls, sizeof cls);
  EXPECT_STREQ("Dialog.1.3.1127", cls);
  EXPECT_EQ(1, destroy_window(tool));
  EXPECT_TRUE(of(CLOSE_EVENT).empty()) << "destroying sends no close event";
  EXPECT_EQ(0, is_window(tool));
}

TEST_F(PlatformTest, MetricsColoursFocusAndCursor) {
  EXPECT_EQ(1024, get_system_metrics(0));
  EXPECT_EQ(768, get_system_metrics(1));
  EXPECT_EQ(0, get_system_metrics(22));
  EXPECT_EQ(0xC0C0C0, get_sys_color(15));
  EXPECT_EQ(0, get_sys_color(99));
  load("main");
  int32_t button = GetHandle("main", 1201, 0);
  EXPECT_EQ(0, set_focus(button));
  EXPECT_EQ(button, get_focus());
  EXPECT_EQ(32512, set_cursor(load_cursor(32514)));
  EXPECT_EQ(32514, get_cursor());
}

TEST_F(PlatformTest, CommandsWithinTheProcessCarryTheirTextByNumber) {
  int32_t main = load("main");
  EXPECT_EQ(main, FindWindowHandle("Dialog.1.3.1127", "quendrel ide", 1, 0));
  EXPECT_EQ(0, FindWindowHandle("Dialog.1.3.1127", "quendrel ide", 0, 0));
  // A text longer than a command carries is refused whole: nothing of it is delivered.
  EXPECT_EQ(705, Command(main, 1201, std::string(1025, 'f').c_str()));
  EXPECT_EQ(0, Command(main, 1201, std::string(1024, 'f').c_str()));
  EXPECT_TRUE(of(COMMAND_EVENT).empty()) << "delivered by the event loop";
  DoEvents();
  auto commands = of(COMMAND_EVENT);
  ASSERT_EQ(1u, commands.size());
  EXPECT_EQ(1201, commands[0].id);
  char text[2048] = {};
  EXPECT_EQ(1024, command_text(commands[0].value, text, sizeof text));
  EXPECT_EQ(std::string(1024, 'f'), text);
  EXPECT_EQ(702, Command(4711, 1, "x"));
}

TEST_F(PlatformTest, AnotherProcessFindsTheWindowAndHandsItAFileName) {
  int32_t main = load("main");
  int32_t extra = 0, result = 0;
  Show(0, "main", "", callback, &extra, 0, &result);
  Show(0, "tool", "", callback, &extra, 0, &result);
  ASSERT_NE(main, get_active_window());
  ASSERT_TRUE(model().listen());

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A second instance: its own windows are gone, it looks for the running one.
    model().stop_listening();
    model().reset();
    int32_t found = FindWindowHandle("Dialog.1.3.1127", "QUENDREL IDE", 1, 0);
    // A text longer than a command carries is refused here, before anything is sent.
    int code = found == 0                                                    ? 1
               : Command(found, 1201, std::string(1025, 'x').c_str()) != 705 ? 4
               : Command(found, 1201, "C:\\work\\demo.cls") != 0             ? 2
               : set_foreground_window(found) != 1                           ? 3
                                                                             : 0;
    ::_exit(code);
  }
  // Serve the three requests; a child that never asks cannot keep this test waiting long.
  for (int served = 0; served < 3;)
    if (model().serve_one(10000)) ++served; else break;
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status));
  // A routine's DoEvents does not carry out what was handed over (a box or a modal show may be up
  // meanwhile): the main loop does, once the program is free again.
  DoEvents();
  EXPECT_TRUE(of(COMMAND_EVENT).empty());
  EXPECT_NE(main, get_active_window());
  while (model().deliver_handed_over()) {
  }
  auto commands = of(COMMAND_EVENT);
  ASSERT_EQ(1u, commands.size());
  EXPECT_EQ(main, commands[0].handle);
  char text[1025] = {};
  command_text(commands[0].value, text, sizeof text);
  EXPECT_STREQ("C:\\work\\demo.cls", text);
  EXPECT_EQ(main, get_active_window());
}

}  // namespace
}  // namespace kesh::testing
