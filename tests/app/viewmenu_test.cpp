// The View menu driven from the main window: the Go to Function window over the Code window's
// text, the Error window on the compiler's error file, the Program window and the toolbar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/viewmenu.h"
#include "dlgedit/dlgedit.h"
#include "menu_session.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/items.h"
#include "runtime/reference.h"
#include "runtime/windows.h"

namespace {

using testing_app::MenuSession;

// Foo is closed, Bar only declared, MAINDLG has an event branch.
constexpr const char* CLASS_TEXT =
    "class Demo\n"                       // 1
    "\n"                                 // 2
    "function Foo(x)\n"                  // 3
    "  return x\n"                       // 4
    "end function\n"                     // 5
    "public function Bar(x : integer)\n" // 6
    "function MAINDLG(e)\n"              // 7
    "  case LOAD_EVENT =>\n"             // 8
    "    x = 1\n"                        // 9
    "end function\n"                     // 10
    "end class\n";                       // 11

class ViewMenu : public MenuSession {
 protected:
  void open_class() {
    setting("Gotofuncdlg", "Checkbox1", "0");
    setting("Gotofuncdlg", "Checkbox2", "0");
    start();
    open(write("Demo.cls", CLASS_TEXT));
    ASSERT_EQ(code_file(), file("Demo.cls"));
  }
  const VIEWMENU::GotoFuncControls& go() { return VIEWMENU::gotofunc_controls(); }
  std::vector<std::string> list_items() {
    std::vector<std::string> items;
    int32_t count = 0;
    rt::GETLISTCOUNT(go().listbox1, count);
    for (int32_t i = 1; i <= count; ++i) items.push_back(rt::GETLIST(go().listbox1, i));
    return items;
  }
};

TEST_F(ViewMenu, TheFunctionListFollowsTheCheckBoxes) {
  open_class();
  rt::Value window = go().gotofuncdlg;
  rt::SHOW(window, 0);  // modeless here, so that the test can read the list between clicks
  ASSERT_EQ(rt::pending(), 0);
  EXPECT_EQ(list_items(), (std::vector<std::string>{"Foo()", "MAINDLG()"}));
  ASSERT_TRUE(driver.click("gotofuncdlg", "checkbox1"));
  EXPECT_EQ(list_items(), (std::vector<std::string>{"Foo()", "MAINDLG.LOAD_EVENT()", "MAINDLG()"}));
  ASSERT_TRUE(driver.click("gotofuncdlg", "checkbox2"));
  EXPECT_EQ(list_items(), (std::vector<std::string>{"Foo()", "Bar()", "MAINDLG.LOAD_EVENT()", "MAINDLG()"}));
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ViewMenu, GoSelectsTheRoutinesFirstLineAndKeepsTheCheckBoxes) {
  open_class();
  // Event entries listed: item 3 is MAINDLG, whose header is line 7.
  driver.queue({kesh::act::click("gotofuncdlg", "checkbox1"), kesh::act::select("gotofuncdlg", "listbox1", 3),
                kesh::act::click("gotofuncdlg", "pushbutton1")});
  menu("view_function_list");
  EXPECT_FALSE(loaded("gotofuncdlg"));
  EXPECT_EQ(code_selection(), "function MAINDLG(e)\n");
  EXPECT_EQ(setting("Gotofuncdlg", "Checkbox1"), "1");
  EXPECT_EQ(setting("Gotofuncdlg", "Checkbox2"), "0");

  // The next time the window opens with the stored boxes; an event entry jumps to its case line.
  driver.queue({kesh::act::select("gotofuncdlg", "listbox1", 2), kesh::act::double_click("gotofuncdlg", "listbox1")});
  menu("view_function_list");
  EXPECT_EQ(code_selection(), "  case LOAD_EVENT =>\n");
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(ViewMenu, CancelEscapeAndAJumpWithoutSelectionMoveNothing) {
  open_class();
  rt::SETSELECTION(TEXTEDIT::sdiedit, 1, 0);
  struct Case {
    std::vector<kesh::Action> actions;
    std::string stored;  // Checkbox2 afterwards: saved only by a jump
  };
  const std::vector<Case> cases = {
      {{kesh::act::click("gotofuncdlg", "checkbox2"), kesh::act::click("gotofuncdlg", "pushbutton2")}, "0"},
      {{kesh::act::click("gotofuncdlg", "checkbox2"), kesh::act::key("gotofuncdlg", 27)}, "0"},
      {{kesh::act::click("gotofuncdlg", "checkbox2"), kesh::act::click("gotofuncdlg", "pushbutton1")}, "1"},
  };
  for (const Case& c : cases) {
    driver.queue(c.actions);
    menu("view_function_list");
    EXPECT_FALSE(loaded("gotofuncdlg"));
    EXPECT_EQ(code_selection(), "");
    EXPECT_EQ(setting("Gotofuncdlg", "Checkbox2"), c.stored);
  }
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(ViewMenu, ProgramWindowWithoutAMainClassSaysSo) {
  start();
  menu("file_new_textfile");
  driver.queue(kesh::act::answer("OK"));
  menu("view_program_window");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(says(boxes()[0], "It is not possible to view the Program window.\nNo Program window has been opened, "
                            "and the Code window does not contain a main class.\n"))
      << boxes()[0];
  EXPECT_FALSE(loaded("projecteditordlg"));

  // With a main class in the Code window it opens the Program window on it.
  const std::string demo = write("Demo.cls", "class Demo\nfunction main()\nend function\nend class\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, demo, true, 0);
  menu("view_program_window");
  EXPECT_EQ(PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg()), demo);
  EXPECT_EQ(rt::GETCAPTION(IDE::control("programlabel")), demo);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(ViewMenu, TheToolbarTogglesAndTheMainWindowsHeightFollows) {
  start();
  int32_t x = 0, y = 0, w = 0, h = 0;
  rt::GETPOSITION(IDE::control("codelabel"), 0, x, y, w, h);
  const int32_t shown_height = y + h + 1;
  rt::Value main = IDE::main_window();
  rt::SETPOSITION(main, 0, 30, 40, 300, 200);  // narrower than the smallest width
  bool checked = false;
  rt::GETCHECKED(IDE::control("view_std_toolbar"), checked);

  std::vector<std::string> stored;
  std::vector<int32_t> heights;
  for (int i = 0; i < 2; ++i) {
    menu("view_std_toolbar");
    int32_t mx = 0, my = 0, mw = 0, mh = 0;
    rt::GETPOSITION(main, 0, mx, my, mw, mh);
    EXPECT_EQ(std::make_tuple(mx, my, mw), std::make_tuple(30, 40, VIEWMENU::MAIN_MIN_WIDTH));
    heights.push_back(mh);
    stored.push_back(setting("Main", "VIEW_STD_TOOLBAR"));
    bool now = false;
    rt::GETCHECKED(IDE::control("view_std_toolbar"), now);
    EXPECT_EQ(now ? "1" : "0", stored.back()) << "the stored value matches the check mark";
  }
  if (checked) {
    EXPECT_EQ(heights, (std::vector<int32_t>{1, shown_height}));
  } else {
    EXPECT_EQ(heights, (std::vector<int32_t>{shown_height, 1}));
  }
  EXPECT_NE(stored[0], stored[1]);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ViewMenu, ToolboxOpensAndClosesWithItsCheckMark) {
  start();
  // The toolbox serves the Dialog window: its item can be chosen while that window shows.
  rt::SHOW(DLGEDIT::dialogdlg, 0);
  IDE::UPDATEMAINWINDOW();
  for (bool open : {true, false}) {
    menu("view_toolbox");
    bool checked = !open;
    rt::GETCHECKED(IDE::control("view_toolbox"), checked);
    EXPECT_EQ(checked, open);
    EXPECT_EQ(loaded("toolboxdlg"), open);
    if (open) {
      EXPECT_EQ(driver.control("toolboxdlg", "helpkey")->caption, "View_Visual Object Toolbox");
    }
  }
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
