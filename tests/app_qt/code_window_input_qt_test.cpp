// A person's right click and the menus' shortcut keys in the tool windows, on a real X server with
// a window manager, sent through the server (XTEST) to the ide program on the "qt" back-end. A
// right click in the Code window shows File Information and no menu of the editor's own; a
// shortcut the main window's menu shows acts from a tool window that has no use of its own for it.
//
// They need the back-end's input filter to hand a real key or click on to the window's callback;
// until it does they are disabled.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "live_ide.h"
#include "support/compiler_folder.h"
#include "support/temp_dir.h"

namespace {


// Whether a popup menu (a window of the popup-menu type) is shown on the screen.
bool popup_menu_shown(const std::string& folder) {
  std::istringstream tree(test::x_client(folder, "xwininfo", {"-root", "-children"}));
  for (std::string line; std::getline(tree, line);) {
    const size_t at = line.find("0x");
    if (at == std::string::npos || line.find("child") != std::string::npos) continue;
    const std::string id = line.substr(at, line.find(' ', at) - at);
    if (test::x_client(folder, "xprop", {"-id", id, "_NET_WM_WINDOW_TYPE"}).find("POPUP_MENU") == std::string::npos)
      continue;
    if (test::x_client(folder, "xwininfo", {"-id", id}).find("IsViewable") != std::string::npos) return true;
  }
  return false;
}

// A point of the window whose title ends with `end`, in its middle.
std::pair<std::string, std::string> middle_of(const std::vector<test::XWindow>& stack, const std::string& end) {
  const test::XWindow& w = stack.at(static_cast<size_t>(test::level(stack, end)));
  return {std::to_string(w.x + w.width / 2), std::to_string(w.y + w.height / 2)};
}

TEST(CodeWindowOnADisplay, DISABLED_ARightClickShowsFileInformation) {
  test::TempDir dir;
  test::XDisplay x(dir.path(), true);
  if (!x.ready()) GTEST_SKIP() << "no X server for this test: " << x.failure;
  test::IdeProgram ide(dir.path() + "/ide");
  test::LiveIde live(ide, x, "menu main file_new_textfile\ntype sdiedit . \"hello\"\n");
  ASSERT_TRUE(live.ready()) << live.log();
  test::OnDisplay on(x);
  std::vector<test::XWindow> stack = test::stacking(dir.path());
  ASSERT_GE(test::level(stack, "<untitled> *"), 0) << test::titles(stack);
  const auto [cx, cy] = middle_of(stack, "<untitled> *");
  test::x_client(dir.path(), "xdotool", {"mousemove", cx, cy, "click", "3"});
  stack = test::stack_once(dir.path(), [](const auto& s) { return test::level(s, "File Information") >= 0; });
  EXPECT_GE(test::level(stack, "File Information"), 0) << test::titles(stack);
  EXPECT_FALSE(popup_menu_shown(dir.path())) << "the editor's own menu is shown";
}

TEST(ToolWindowsOnADisplay, DISABLED_TheMenusShortcutsActWhereTheWindowLeavesThem) {
  struct Case {
    const char* script;  // what opens the tool window
    const char* window;  // the end of its title
    const char* keys;    // as xdotool names them
    const char* shows;   // the window the shortcut opens, or empty
    const char* saved;   // the text of notes.txt afterwards, or empty
  };
  // "{root}": the program's folder.
  const char* const note = "menu main file_open\nfile {root}/notes.txt\ntype sdiedit . \"more \"\n";
  const char* const program = "menu main file_new_program\nclick propertiesdlg pushbutton1\nclose toolboxdlg\n";
  const Case cases[] = {
      {note, "/notes.txt *", "ctrl+s", "", "more notes\n"},
      {note, "/notes.txt *", "ctrl+f", "Edit-Find", ""},
      {note, "/notes.txt *", "ctrl+h", "Edit-Replace", ""},
      {note, "/notes.txt *", "ctrl+g", "View-Line", ""},
      {program, "Program Window", "ctrl+f", "Edit-Find", ""},
      {program, "/App1.rc", "ctrl+g", "View-Line", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.keys);
    test::TempDir dir;
    test::XDisplay x(dir.path(), true);
    if (!x.ready()) GTEST_SKIP() << "no X server for this test: " << x.failure;
    test::IdeProgram ide(dir.path() + "/ide");
    test::use_compiler_folder(ide);
    test::write_file(ide.root() + "/notes.txt", "notes\n");

    std::string script = c.script;
    if (const size_t root = script.find("{root}"); root != std::string::npos) script.replace(root, 6, ide.root());
    test::LiveIde live(ide, x, script);
    ASSERT_TRUE(live.ready()) << live.log();
    test::OnDisplay on(x);
    std::vector<test::XWindow> stack = test::stacking(dir.path());
    const int here = test::level(stack, c.window);
    ASSERT_GE(here, 0) << test::titles(stack);
    test::x_client(dir.path(), "xdotool", {"windowactivate", "--sync", stack[static_cast<size_t>(here)].id});
    test::x_client(dir.path(), "xdotool", {"key", "--clearmodifiers", c.keys});
    if (*c.shows != '\0') {
      stack = test::stack_once(dir.path(), [&](const auto& s) { return test::level(s, c.shows) >= 0; });
      EXPECT_GE(test::level(stack, c.shows), 0) << test::titles(stack);
    }
    if (*c.saved != '\0') {
      // Saved: the Code window's title loses its mark of changes.
      stack = test::stack_once(dir.path(), [](const auto& s) { return test::level(s, "/notes.txt") >= 0; });
      EXPECT_GE(test::level(stack, "/notes.txt"), 0) << test::titles(stack);
      EXPECT_EQ(test::read_file(ide.root() + "/notes.txt"), c.saved);
    }
  }
}

}  // namespace
