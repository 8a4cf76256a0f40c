// The tool windows of a new program by a person's own mouse and keys: the toolbox stays above the
// other windows after loading, after a click in the Code window (a second one included) and
// after Window - Arrange, and below every modal window opened while the Dialog window is edited
// (the window manager's stacking order read from the X server); a right click in the Code window
// shows File Information; the shortcuts the main window's menu shows act from the tool windows
// that have no use of their own for the key (Ctrl+S saves the Code window's file).
#include <gtest/gtest.h>

#include <cctype>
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
// title bars allowed for, above the bottom's scroll bar and status line, and at least 30 pixels
// from `apart` when given; (-1, -1) when there is none.
std::pair<int, int> free_point(const XInput& x, Window w, std::pair<int, int> apart = {-100, -100}) {
  const std::vector<Window> stack = x.stacking();
  const auto at = std::find(stack.begin(), stack.end(), w);
  const test::XRect g = x.geometry(w);
  for (int y = g.height - 70; y > 10; y -= 15)
    for (int dx = g.width - 20; dx > 20; dx -= 15) {
      if (std::abs(dx - apart.first) < 30 && std::abs(y - apart.second) < 30) continue;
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

// The modal window `shown` lies above the toolbox, and the toolbox above the tool windows: all of
// them, or, for a box of the toolkit, all but the one it was opened over (`owner`), which the
// window manager keeps right below it.
bool modal_on_top(const XInput& x, Window shown, const std::string& owner) {
  const std::vector<Window> stack = x.stacking();
  const auto modal = std::find(stack.begin(), stack.end(), shown);
  const int toolbox = level(x, "toolboxdlg");
  if (modal == stack.end() || static_cast<int>(modal - stack.begin()) <= toolbox) return false;
  for (const char* tool : {"main", "sdiedit", "projecteditordlg", "dialogdlg"})
    if (tool != owner && level(x, tool) > toolbox) return false;
  return true;
}

bool same_name(std::string a, std::string b) {
  for (std::string* s : {&a, &b})
    for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return a == b;
}

// Does what opens a modal window (none: the row's script opened the window `role`), sees it above
// the toolbox, and closes it with Escape (or, when it stays, with its frame's close button). A
// box of the toolkit has no role; `owner` is the window it is opened over.
std::function<void(Person&)> above_toolbox(std::function<void(Person&)> cause, std::string role,
                                           std::string owner = {}) {
  return [=](Person& p) {
    Window shown = 0;
    if (cause) {
      const std::vector<Window> before = p.x.stacking();
      cause(p);
      XInput::until([&] {
        for (Window w : p.x.stacking())
          if (std::find(before.begin(), before.end(), w) == before.end()) shown = w;
        return shown != 0;
      });
    } else {
      shown = p.window(role);
    }
    ASSERT_NE(shown, 0u) << "no window showed";
    EXPECT_TRUE(same_name(p.x.role(shown), role)) << p.x.role(shown) << ": " << p.x.title(shown);
    EXPECT_TRUE(XInput::until([&] { return modal_on_top(p.x, shown, owner); }))
        << "'" << p.x.title(shown) << "' is not above the toolbox: " << stack_text(p.x);
    p.key(shown, "Escape");
    const auto gone = [&] {
      const std::vector<Window> now = p.x.stacking();
      return std::find(now.begin(), now.end(), shown) == now.end();
    };
    if (XInput::until(gone)) return;
    p.key(shown, "alt+F4");
    EXPECT_TRUE(XInput::until(gone)) << "'" << p.x.title(shown) << "' stayed";
  };
}

std::function<void(Person&)> key_in(std::string window, std::string chord) {
  return [=](Person& p) { p.key(p.window(window), chord); };
}

TEST(ToolWindows, TheToolboxStaysAboveTheOtherWindowsAndUnderModalOnes) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  auto on_top = [](const std::string& when) {
    return [when](Person& p) {
      EXPECT_TRUE(XInput::until([&] { return toolbox_on_top(p.x); })) << when << ", " << stack_text(p.x);
    };
  };
  const std::string from_dialog_window = "activate dialogdlg\n";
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
      // The window manager raises the window at every click, the active one too.
      {"after a second click in the active Code window", "",
       [](Person& p) {
         const Window code = p.window("sdiedit");
         const std::pair<int, int> first = free_point(p.x, code);
         const std::pair<int, int> second = free_point(p.x, code, first);
         ASSERT_GE(second.first, 0) << "no two places of the Code window are free: " << stack_text(p.x);
         for (const auto& [x, y] : {first, second}) {
           p.x.click(code, x, y);
           EXPECT_TRUE(p.x.settle()) << "the mouse stayed held";
           EXPECT_EQ(p.x.focus(), code) << "the Code window is not active";
           EXPECT_TRUE(XInput::until([&] { return toolbox_on_top(p.x); }))
               << "after a click in the active Code window, " << stack_text(p.x);
         }
       },
       "", nullptr},
      {"after Window - Arrange", "menu main window_arrange", on_top("after Window - Arrange"), "", nullptr},
      // Modal windows opened from the Dialog window show above the toolbox.
      {"Properties (F2 in the Dialog window)", "", above_toolbox(key_in("dialogdlg", "F2"), "propertiesdlg"), "",
       nullptr},
      {"the property listing (F4 in the Dialog window)", "", above_toolbox(key_in("dialogdlg", "F4"), "", "dialogdlg"), "",
       nullptr},
      {"Program - Add Data Source", from_dialog_window + "menu main program_add_database\n",
       above_toolbox(nullptr, "createdatasourcedlg"), "", nullptr},
      {"Tools - Options - General", from_dialog_window + "menu main tools_options_gen\n",
       above_toolbox(nullptr, "genoptionsdlg"), "", nullptr},
      {"Tools - Test Dialog (on the dialog edited)", from_dialog_window + "menu main tools_test_dialog\n",
       above_toolbox(nullptr, "testdlg"), "", nullptr},
      {"after Window - Arrange with the Dialog window active", from_dialog_window + "menu main window_arrange",
       on_top("after Window - Arrange"), "", nullptr},
      // The toolbox's menu tool gives the edited dialog a menu and selects its bar, whose
      // properties are the Menu Editor's.
      {"the Menu Editor (the toolbox's menu tool, then F2)", "print toolboxdlg\n",
       above_toolbox(
           [](Person& p) {
             p.click(p.window("toolboxdlg"), "toolboxdlg", "menuitem_ctl");
             p.key(p.window("dialogdlg"), "F2");
           },
           "menueditdlg"),
       "", nullptr},
  };
  // The dialog edited is not saved.
  s.run(kNewProgram, rows, std::string(kQuit) + "answer &No\n");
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
