// The tool windows of a new program by a person's own mouse and keys: the toolbox stays above the
// other windows after loading, after a click in the Code window and after Window - Arrange (the
// window manager's stacking order read from the X server); a right click in the Code window shows
// File Information; the shortcuts the main window's menu shows act from the tool windows that
// have no use of their own for the key (Ctrl+S saves the Code window's file).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "support/person_session.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Seen;
using test::XInput;

const char* const kNewProgram = "menu main file_new_program\nclick propertiesdlg pushbutton1\n";

// Where the window whose role is `role` lies in the stack (0 the bottom), -1 when it is not shown.
int level(const XInput& x, const std::string& role) {
  const std::vector<Window> stack = x.stacking();
  for (size_t i = 0; i < stack.size(); ++i)
    if (x.role(stack[i]) == role) return static_cast<int>(i);
  return -1;
}

std::string stack_text(const XInput& x) {
  std::string text = "bottom to top:";
  for (Window w : x.stacking()) text += " " + x.role(w);
  return text;
}

bool toolbox_on_top(const XInput& x) {
  const int toolbox = level(x, "toolboxdlg");
  return toolbox >= 0 && toolbox > level(x, "sdiedit") && toolbox > level(x, "dialogdlg") &&
         toolbox > level(x, "projecteditordlg") && toolbox > level(x, "main");
}

// A point of the window (from its top-left corner) that no window above it covers, frames and
// title bars allowed for, above the bottom's scroll bar and status line; (-1, -1) when there is
// none.
std::pair<int, int> free_point(const XInput& x, Window w) {
  const std::vector<Window> stack = x.stacking();
  const auto at = std::find(stack.begin(), stack.end(), w);
  const test::XRect g = x.geometry(w);
  for (int y = g.height - 70; y > 10; y -= 15)
    for (int dx = g.width - 20; dx > 20; dx -= 15) {
      const int sx = g.x + dx, sy = g.y + y;
      bool covered = false;
      for (auto above = at + 1; above < stack.end() && !covered; ++above) {
        const test::XRect o = x.geometry(*above);
        covered = sx >= o.x - 10 && sx < o.x + o.width + 10 && sy >= o.y - 40 && sy < o.y + o.height + 10;
      }
      if (!covered) return {dx, y};
    }
  return {-1, -1};
}

TEST(ToolWindows, TheToolboxStaysAboveTheOtherWindows) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  auto on_top = [](const std::string& when) {
    return [when](Person& p) {
      EXPECT_TRUE(XInput::until([&] { return toolbox_on_top(p.x); })) << when << ", " << stack_text(p.x);
    };
  };
  const std::vector<PersonRow> rows = {
      {"after loading", "", on_top("after loading"), "", nullptr},
      {"after a click in the Code window", "",
       [](Person& p) {
         const Window code = p.window("sdiedit");
         const auto [x, y] = free_point(p.x, code);
         ASSERT_GE(x, 0) << "no place of the Code window is free: " << stack_text(p.x);
         p.x.click(code, x, y);
         EXPECT_TRUE(XInput::until([&] { return level(p.x, "sdiedit") > level(p.x, "dialogdlg"); }))
             << "the click did not raise the Code window: " << stack_text(p.x);
         EXPECT_TRUE(XInput::until([&] { return toolbox_on_top(p.x); }))
             << "after a click in the Code window, " << stack_text(p.x);
       },
       "", nullptr},
      {"after Window - Arrange", "menu main window_arrange", on_top("after Window - Arrange"), "", nullptr},
  };
  s.run(kNewProgram, rows, kQuit);
}

// Does what opens a window and closes it again with Escape; the new window's title.
std::function<void(Person&)> opens(std::string window, std::string chord, std::string title) {
  return [=](Person& p) {
    const Window w = p.window(window);
    const auto [shown, role] = p.answer_new([&] { p.key(w, chord); }, "Escape");
    EXPECT_EQ(shown, title) << chord << " in " << window;
  };
}

TEST(ToolWindows, ARightClickAndTheMenusShortcutsReachTheEnvironment) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string main_class = s.ide.root() + "/App1.cls";
  const std::vector<PersonRow> rows = {
      // The Code window's right click is its own: File Information, not the editor's menu.
      {"right click in the Code window", "",
       [](Person& p) {
         const Window code = p.window("sdiedit");
         const auto [x, y] = free_point(p.x, code);
         ASSERT_GE(x, 0) << "no place of the Code window is free: " << stack_text(p.x);
         const auto [title, role] = p.answer_new([&] { p.x.click(code, x, y, 3); }, "Escape");
         EXPECT_EQ(role, "fileinfodlg") << title;
       },
       "", nullptr},
      // Shortcuts of the main window's menu, pressed in tool windows that leave the key.
      {"Ctrl+F in the Code window", "", opens("sdiedit", "ctrl+f", "Edit-Find"), "", nullptr},
      {"Ctrl+H in the Code window", "", opens("sdiedit", "ctrl+h", "Edit-Replace"), "", nullptr},
      {"Ctrl+G in the Code window", "", opens("sdiedit", "ctrl+g", "View-Line"), "", nullptr},
      {"Ctrl+F in the Program window", "", opens("projecteditordlg", "ctrl+f", "Edit-Find"), "", nullptr},
      {"Ctrl+G in the Dialog window", "", opens("dialogdlg", "ctrl+g", "View-Line"), "", nullptr},
      {"Ctrl+S in the Code window", "type sdiedit . \"// changed\\n\"",
       [](Person& p) { p.key(p.window("sdiedit"), "ctrl+s"); }, "",
       [main_class](const Seen& seen) {
         EXPECT_EQ(test::read_file(main_class).rfind("// changed\n", 0), 0u) << "the Code window's file is not saved";
         EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front();
       }},
  };
  s.run(std::string(kNewProgram) + "close toolboxdlg\n", rows, kQuit);
}

}  // namespace
