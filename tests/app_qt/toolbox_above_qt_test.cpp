// The toolbox stays above the environment's other windows on a real display: the ide program on
// the "qt" back-end, on an X server of its own with a window manager (openbox). A new program
// opens the Code window, the Program window, the Dialog window and the toolbox; the order in which
// the window manager stacks them is read from the X server after loading, after a person's click
// in the Code window (sent through the server, XTEST) and after Window - Arrange (Alt+W, A).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "live_ide.h"
#include "support/compiler_folder.h"
#include "support/temp_dir.h"

namespace {

using test::level;
using test::stack_once;
using test::titles;
using test::x_client;
using test::XWindow;

TEST(ToolboxOnADisplay, StaysAboveTheOtherWindows) {
  test::TempDir dir;
  test::XDisplay x(dir.path(), true);
  if (!x.ready()) GTEST_SKIP() << "no X server for this test: " << x.failure;
  test::IdeProgram ide(dir.path() + "/ide");
  test::use_compiler_folder(ide);

  // The script opens a new program; then the program waits for the person.
  test::LiveIde live(ide, x, "menu main file_new_program\nclick propertiesdlg pushbutton1\n");
  ASSERT_TRUE(live.ready()) << live.log();
  test::OnDisplay on(x);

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
