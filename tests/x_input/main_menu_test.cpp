// The main window's menu bar by a person's own mouse and keys, from each tool window (the Code,
// Program, Dialog and Error windows and the toolbox): every title opens its menu at a single
// click and by its Alt key, fifteen times in a row each, with and without restore points beside
// the open class. A click on the main window activates it, and each activation refreshes the
// main window's menus (the Edit - Undo items are taken out and put back from the class's restore
// points) while the menu the click opens is being shown. In the Code window Alt with a letter
// types nothing, and F10 reaches the menu bar. A command chosen in the main window with the mouse
// (a toolbar button, a menu item) or by the menu's keys while the Code window was active gives the
// keyboard back to the Code window.
//
// A click's menu counts as opened when it is still shown once the program has taken in what the
// click made it do: each click is a row, whose check runs after the program has handed back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/designer_scripts.h"
#include "library/profstr.h"
#include "support/person_session.h"
#include "x_input/edit_menu.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;
using test::XInput;
using test::XRect;

constexpr int kRounds = 15;

// The titles of the main window's menu bar, in order; each one's access key is its first letter.
const std::vector<std::string> kTitles = {"File", "Edit", "View", "Program", "Run", "Tools", "Window", "Help"};

std::string alt_key(size_t title) {
  return "alt+" + std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(kTitles[title][0]))));
}

// The menu shown, 0 when none is.
Window shown_menu(const XInput& x) {
  const std::vector<Window> menus = test::menus_shown(x);
  return menus.empty() ? 0 : menus.front();
}

// Closes the menu shown with Escape; whether it went.
bool close_menu(XInput& x) {
  if (shown_menu(x) == 0) return true;
  x.key("Escape");
  return XInput::until([&] { return shown_menu(x) == 0; });
}

// Where the titles lie on the main window's bar: the left edges of their menus (from the window's
// left edge), learned from the menus that open at their Alt keys in the main window itself.
struct Bar {
  Window main = 0;
  std::vector<int> left;
  int y = 0;  // the middle of the bar, from the window's top
  // A point inside title i, from the window's left edge.
  int middle(size_t i) const { return i + 1 < left.size() ? (left[i] + left[i + 1]) / 2 : left[i] + 12; }
  // Which title's menu `menu` is (its left edge at the title's), -1 when none.
  int title_of(const XInput& x, Window menu) const {
    const int at = x.geometry(menu).x - x.geometry(main).x;
    for (size_t i = 0; i < left.size(); ++i)
      if (std::abs(at - left[i]) <= 2) return static_cast<int>(i);
    return -1;
  }
};

// Learns the bar (the row's `before` printed the main window).
void learn_bar(Person& p, Bar& bar) {
  const Window main = bar.main = p.window("main");
  bar.y = (p.x.geometry(main).height - Printed::of(p.printed, "main").client.height) / 2;
  for (size_t i = 0; i < kTitles.size(); ++i) {
    p.key(main, alt_key(i));
    Window menu = 0;
    XInput::until([&] { return (menu = shown_menu(p.x)) != 0; });
    ASSERT_NE(menu, 0u) << alt_key(i) << " in the main window opened no menu";
    bar.left.push_back(p.x.geometry(menu).x - p.x.geometry(main).x);
    ASSERT_TRUE(close_menu(p.x)) << "the " << kTitles[i] << " menu stayed after Escape";
  }
  // The titles lie where no window covers them.
  const std::vector<Window> stack = p.x.stacking();
  const XRect g = p.x.geometry(main);
  for (size_t i = 0; i < kTitles.size(); ++i)
    for (auto above = std::find(stack.begin(), stack.end(), main) + 1; above < stack.end(); ++above) {
      const XRect o = p.x.geometry(*above);
      const int x = g.x + bar.middle(i), y = g.y + bar.y;
      EXPECT_FALSE(x >= o.x - 10 && x < o.x + o.width + 10 && y >= o.y - 40 && y < o.y + o.height + 10)
          << "'" << p.x.title(*above) << "' covers the title " << kTitles[i];
    }
}

// The state of one way of opening the menus (by clicks or by Alt keys, with or without restore
// points): the menu the last act opened, and the first failure, which ends the way's rounds.
struct Way {
  explicit Way(std::string way) : name(std::move(way)) {}
  std::string name;
  Window menu = 0;
  std::string failed;
  void fail(const std::string& why) {
    if (!failed.empty()) return;
    failed = why;
    ADD_FAILURE() << name << ": " << why;
  }
};

// Opens title i's menu from the window `from` (by a click on the title, or by its Alt key); the
// menu that showed, 0 when none did.
Window open_from(Person& p, Window from, const Bar& bar, size_t i, bool click) {
  if (!p.x.activate(from)) {
    ADD_FAILURE() << "the window '" << p.x.title(from) << "' took no focus";
    return 0;
  }
  if (click)
    p.x.click(bar.main, bar.middle(i), bar.y);
  else
    p.x.key(alt_key(i));
  Window menu = 0;
  XInput::until([&] { return (menu = shown_menu(p.x)) != 0; });
  return menu;
}

// The rows of one tool window: every title by clicks (one row each, so that the menu is looked at
// once the program has taken in the click) and by Alt keys (the menu shows only once the program
// has taken in the key), fifteen rounds each; without restore points and then with them.
std::vector<PersonRow> rows_from(const std::string& tool, const std::string& main_class, XInput& x) {
  auto bar = std::make_shared<Bar>();
  auto from = std::make_shared<Window>(0);
  std::vector<PersonRow> rows = {{"the bar's titles", "print main\n",
                                  [bar, from, tool](Person& p) {
                                    learn_bar(p, *bar);
                                    *from = p.window(tool);
                                  },
                                  "", nullptr}};
  for (const bool restore : {false, true}) {
    const std::string when = restore ? " with restore points" : " without restore points";
    if (restore)
      rows.push_back({"restore points beside the open class", "",
                      [main_class](Person&) {
                        for (const char* stamp : {"2026-12-14 09-00-00", "2026-12-15 10-00-00", "2026-12-15 11-30-00"})
                          test::write_file(main_class + " (" + stamp + ").bak", "// restored\n");
                      },
                      "", nullptr});
    auto clicks = std::make_shared<Way>("clicks from " + tool + when);
    for (int round = 1; round <= kRounds; ++round)
      for (size_t i = 0; i < kTitles.size(); ++i) {
        const std::string how = "round " + std::to_string(round) + ", a click on " + kTitles[i];
        rows.push_back({how + when, "",
                        [=](Person& p) {
                          if (!clicks->failed.empty() || bar->left.size() != kTitles.size()) return;
                          clicks->menu = open_from(p, *from, *bar, i, true);
                          if (clicks->menu == 0) clicks->fail(how + " opened nothing");
                        },
                        "",
                        [=, &x](const Seen&) {
                          if (!clicks->failed.empty()) return;
                          if (shown_menu(x) != clicks->menu)
                            clicks->fail(how + ": the menu closed again");
                          else if (bar->title_of(x, clicks->menu) != static_cast<int>(i))
                            clicks->fail(how + " opened another menu");
                          if (!close_menu(x)) clicks->fail(how + ": the menu stayed after Escape");
                        },
                        true});
      }
    rows.push_back({"every title by its Alt key" + when, "",
                    [=](Person& p) {
                      Way keys("Alt keys in " + tool + when);
                      for (int round = 1; round <= kRounds && keys.failed.empty(); ++round)
                        for (size_t i = 0; i < kTitles.size() && keys.failed.empty(); ++i) {
                          const std::string how = "round " + std::to_string(round) + ", " + alt_key(i);
                          const Window menu = open_from(p, *from, *bar, i, false);
                          if (menu == 0)
                            keys.fail(how + " opened nothing");
                          else if (bar->title_of(p.x, menu) != static_cast<int>(i))
                            keys.fail(how + " opened another menu");
                          if (!close_menu(p.x)) keys.fail(how + ": the menu stayed after Escape");
                        }
                    },
                    "", nullptr});
  }
  return rows;
}

class MainMenuFrom : public ::testing::TestWithParam<const char*> {};

TEST_P(MainMenuFrom, EveryTitleOpensAtOneClickAndByItsAltKey) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string tool = GetParam();
  s.run(std::string(kNewProgram) + "menu main view_errors\nactivate " + tool + "\n",
        rows_from(tool, s.ide.root() + "/App1.cls", s.x()), kQuit);
}

INSTANTIATE_TEST_SUITE_P(ToolWindows, MainMenuFrom,
                         ::testing::Values("sdiedit", "projecteditordlg", "dialogdlg", "viewdlg", "toolboxdlg"),
                         [](const ::testing::TestParamInfo<const char*>& tool) { return std::string(tool.param); });

// The bands of rows of a shown menu that hold its items' text, top to bottom (a separator's line
// is lighter than text), as the middle row of each, from the menu's top.
std::vector<int> item_rows(const XInput& x, Window menu) {
  const XInput::Pixels p = x.pixels(menu);
  std::vector<int> rows;
  int first = -1;
  // The frame's rows and columns left out; the last row looked at ends a band.
  for (int y = 2; y <= p.height - 2; ++y) {
    bool dark = false;
    for (int at = 8; at < p.width - 8 && !dark && y < p.height - 2; ++at) {
      const uint32_t c = p.at(at, y);
      dark = static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3 < 110;
    }
    if (dark && first < 0) first = y;
    if (!dark && first >= 0) {
      if (y - first >= 4) rows.push_back((first + y) / 2);
      first = -1;
    }
  }
  return rows;
}

// A command chosen with the mouse in the main window while the Code window was active, from the
// toolbar and from the menu bar, gives the keyboard back to the Code window, each time: also when
// the command before gave it back, or opened the class (the Code window was made active by the
// program, not by the person); so does one chosen by the menu's keys in the Code window.
TEST(MainMenuMouse, ACommandChosenWithTheMouseGivesTheKeyboardBackToTheCodeWindow) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  PROFSTR::PROFILESTRPUT(s.ide.ini(), "Main", "VIEW_STD_TOOLBAR", "1");
  const std::string cls = s.dir.file("Plain.cls");
  test::write_file(cls, "Quendrel class Plain\r\n\r\nEnd class\r\n");
  XInput& x = s.x();
  auto bar = std::make_shared<Bar>();
  // The act starts in the Code window, which has the keyboard (as the row before left it, or
  // given it by the person).
  auto from_code = [](Person& p) {
    const Window code = p.window("sdiedit");
    EXPECT_TRUE(p.x.activate(code));
    return code;
  };
  auto toolbar_save = [&](Person& p) {
    from_code(p);
    const Window main = p.window("main");
    const auto [bx, by] = p.middle(main, "main", "btnfile_save");
    p.x.click(main, bx, by);
  };
  auto menu_save = [&](Person& p) {
    from_code(p);
    p.x.click(bar->main, bar->middle(0), bar->y);
    Window menu = 0;
    XInput::until([&] { return (menu = shown_menu(p.x)) != 0; });
    ASSERT_NE(menu, 0u) << "a click on File opened no menu";
    // New, Open, Open Examples and Save (the separator before Save is no item).
    std::vector<int> items;
    XInput::until([&] { return (items = item_rows(p.x, menu)).size() > 4; });
    ASSERT_GT(items.size(), 4u) << "the File menu's items were not found";
    p.x.click(menu, 30, items[3]);
    EXPECT_TRUE(XInput::until([&] { return shown_menu(p.x) == 0; })) << "the menu stayed";
  };
  auto back_in_code = [&x](const Seen& seen) {
    const Window code = x.wait_role("sdiedit");
    EXPECT_TRUE(XInput::until([&] { return x.focused(code); }))
        << "the keyboard is in '" << x.title(x.focus()) << "'";
    // The toolbar's button or the menu item.
    EXPECT_TRUE(std::any_of(seen.inputs.begin(), seen.inputs.end(), [](const std::string& line) {
      return line == "command main btnfile_save" || line == "command main file_save";
    })) << "no File - Save";
  };
  const std::vector<PersonRow> rows = {
      {"the toolbar's Save button after the class opened", "print main\n", toolbar_save, "", back_in_code},
      {"the toolbar's Save button again", "print main\n", toolbar_save, "", back_in_code},
      {"the bar's titles", "print main\n", [bar](Person& p) { learn_bar(p, *bar); }, "", nullptr},
      {"File - Save chosen with the mouse", "", menu_save, "", back_in_code},
      {"File - Save chosen with the mouse again", "", menu_save, "", back_in_code},
      {"File - Save chosen by the menu's keys", "",
       [&](Person& p) { p.choose(from_code(p), "alt+f", {"s"}); },
       "", back_in_code},
  };
  s.run("menu main file_open\nfile " + cls + "\n", rows, kQuit);
}

// In the Code window Alt with a letter is no text: with a title's letter it opens that menu, with
// another it does nothing; F10 opens the first menu, from which the arrows go on along the bar.
TEST(MainMenuKeys, AltChordsAndF10InTheCodeWindowReachTheMenusAndTypeNothing) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string main_class = s.ide.root() + "/App1.cls";
  XInput& x = s.x();
  auto unchanged = [main_class, &x](const Seen& seen) {
    EXPECT_EQ(shown_menu(x), 0u) << "a menu is open";
    const Printed code = Printed::of(seen.printed, "sdiedit");
    EXPECT_EQ(code.own("text"), test::read_file(main_class)) << "the class was changed";
    EXPECT_EQ(code.own("modified"), "0");
  };
  auto bar = std::make_shared<Bar>();
  auto opens = [bar](const std::string& chord, size_t title) {
    return [=](Person& p) {
      p.key(p.window("sdiedit"), chord);
      Window menu = 0;
      XInput::until([&] { return (menu = shown_menu(p.x)) != 0; });
      ASSERT_NE(menu, 0u) << chord << " in the Code window opened no menu";
      EXPECT_EQ(bar->title_of(p.x, menu), static_cast<int>(title)) << chord << " opened another menu";
      if (title == 0) {  // on along the bar
        p.x.key("Right");
        EXPECT_TRUE(XInput::until([&] {
          const Window next = shown_menu(p.x);
          return next != 0 && bar->title_of(p.x, next) == 1;
        })) << "Right in the menu opened by " << chord << " did not go on to the Edit menu";
      }
      EXPECT_TRUE(close_menu(p.x)) << "the menu stayed after Escape";
    };
  };
  const std::string print = "print sdiedit\n";
  const std::vector<PersonRow> rows = {
      {"the bar's titles", "print main\n", [bar](Person& p) { learn_bar(p, *bar); }, "", nullptr},
      {"Alt+F opens the File menu", "", opens("alt+f", 0), print, unchanged},
      {"Alt+W opens the Window menu", "", opens("alt+w", 6), print, unchanged},
      {"Alt+H opens the Help menu", "", opens("alt+h", 7), print, unchanged},
      {"Alt+W, A arranges the windows", "",
       [](Person& p) { p.choose(p.window("sdiedit"), "alt+w", {"a"}); },
       print, unchanged},
      {"Alt with a letter no title has does nothing", "",
       [](Person& p) {
         for (const char* chord : {"alt+q", "alt+z", "alt+shift+k", "alt+1"}) p.key(p.window("sdiedit"), chord);
       },
       print, unchanged},
      {"F10 opens the first menu", "", opens("F10", 0), print, unchanged},
  };
  s.run(std::string(kNewProgram) + "close toolboxdlg\n", rows, kQuit);
}


// Keys typed ahead of a busy program after a menu's access key wait until that menu is open and
// reach it, as they would had the program kept up: Ctrl+A, Alt+E and M on a class of a megabyte
// select the text and comment every line (Edit - Comment Block), and type nothing.
TEST(MainMenuKeys, KeysTypedAheadAfterAnAccessKeyReachItsMenu) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  edit_menu::plain_code_window(s);
  std::string text, commented;
  for (int i = 0; text.size() < 1000000; ++i) {
    const std::string line = "x" + std::to_string(i) + " = " + std::to_string(i % 97) + "\r\n";
    text += line;
    commented += "//" + line;
  }
  const std::string big = s.file("Big.cls", text);
  const std::vector<PersonRow> rows = {
      {"Ctrl+A, Alt+E and M typed ahead", edit_menu::open(big),
       [](Person& p) {
         const Window code = p.window("sdiedit");
         p.key(code, "ctrl+Home");
         edit_menu::handled(p);
         p.ahead([&] {
           for (const char* chord : {"ctrl+a", "alt+e", "m"}) p.x.key(chord);
         });
         // Comment Block marks the text changed.
         EXPECT_TRUE(XInput::until([&] {
           const std::string title = p.x.title(code);
           return title.size() > 2 && title.compare(title.size() - 2, 2, " *") == 0;
         })) << "the text was not changed";
         edit_menu::handled(p);
         EXPECT_EQ(shown_menu(p.x), 0u) << "a menu is open";
       },
       edit_menu::kSave,
       [big, commented](const Seen&) {
         const std::string saved = test::read_file(big);
         EXPECT_EQ(saved.size(), commented.size());
         EXPECT_TRUE(saved == commented) << "the class saved begins " << edit_menu::shown(saved.substr(0, 60));
       }},
  };
  s.run("", rows, kQuit);
}

}  // namespace
