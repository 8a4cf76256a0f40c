// Lists as a person works them with the keys, on a real X server: in View - Function List of a
// class with 300 routines, Home, End, PageUp and PageDown go where they go whether or not a row
// was chosen first (End to the last routine, Home to the first, the page keys a page from where
// the list is, scrolled or not), and Enter then goes to that routine; a combo box's drop-down
// list opened with no row chosen takes them from no row too. The list chooser of the
// environment (the object listing of the Dialog window, F4, and the packager's installer script)
// opens with no row chosen, though its rows include empty ones: Enter does nothing until the
// person chooses a row, and then gives that row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "support/person_session.h"
#include "x_input/every_window.h"

namespace {

using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;
using test::XInput;

constexpr int ROUTINES = 300;

std::string routine(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "Func%03d", n);
  return name;
}

std::string class_text() {
  std::string text = "Quendrel class Many\n";
  for (int n = 1; n <= ROUTINES; ++n) text += "function " + routine(n) + "()\nend function\n";
  return text + "end class\n";
}

// The routine whose line the Code window has selected, as the `after` print shows it once a
// mark has been typed over the selection: what Enter in the function list went to; empty when
// the mark stands elsewhere.
std::string selected_routine(const Seen& seen) {
  const std::string text = Printed::of(seen.printed, "sdiedit").own("text");
  const size_t mark = text.find('@');
  if (mark == std::string::npos || text.compare(mark, 13, "@end function") != 0) return {};
  int before = 0;
  for (size_t at = text.find("function Func"); at < mark; at = text.find("function Func", at + 1)) ++before;
  return before < ROUTINES ? routine(before + 1) : std::string();
}

// Where Enter went after the keys, numbered as the routines are (0 when on none).
int routine_number(const std::string& name) { return name.size() == 7 ? std::atoi(name.c_str() + 4) : 0; }

// Presses Tab until the input log says the focus is on `want` ("WINDOW CONTROL"), each time
// waiting for the focus to move on before the next. The window first has the keyboard, and the
// input log names a control of it, so that no Tab meets the focus still coming in.
void focus_on(Person& p, Window w, const std::string& want) {
  const std::string window = want.substr(0, want.find(' ') + 1);
  EXPECT_TRUE(p.x.activate(w)) << "the window took no focus";
  XInput::until([&] {
    p.catch_up();
    return p.focused.rfind(window, 0) == 0;
  });
  for (int i = 0; i < 8 && p.focused != want; ++i) {
    const std::string before = p.focused;
    p.key(w, "Tab");
    XInput::until([&] {
      p.catch_up();
      return p.focused != before;
    });
  }
  if (p.focused != want) ADD_FAILURE() << "Tab never reaches " << want << " (the focus is on " << p.focused << ")";
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

// The Code window given the class's text again, and the function list opened.
const std::string kOpen = "fill sdiedit . \"" + escaped(class_text()) + "\"\nmenu main view_function_list\nprint gotofuncdlg\n";
// A mark typed over the Code window's selection, and the window printed.
const std::string kMark = "type sdiedit . \"@\"\nprint sdiedit\n";

// The person presses the keys in the function list, then Enter.
std::function<void(Person&)> keys_then_enter(std::vector<std::string> keys, int wheel_notches = 0) {
  return [=](Person& p) {
    const Window w = p.window("gotofuncdlg");
    ASSERT_NE(w, 0u);
    const Printed d = Printed::of(p.printed, "gotofuncdlg");
    ASSERT_EQ(d.items("listbox1").size(), static_cast<size_t>(ROUTINES));
    ASSERT_EQ(d.value("listbox1", "index"), "0") << "the list opens with a row chosen";
    focus_on(p, w, "gotofuncdlg listbox1");
    if (wheel_notches > 0) {
      const auto [x, y] = p.middle(w, "gotofuncdlg", "listbox1");
      for (int i = 0; i < wheel_notches; ++i) p.x.click(w, x, y, 5);
    }
    for (const std::string& key : keys) p.key(w, key);
    p.key(w, "Return");
    p.gone("gotofuncdlg", "Enter");
  };
}

TEST(Lists, HomeEndAndThePageKeysGoWhereTheyGoWhetherOrNotARowWasChosen) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  designer_scripts::with_tools(s.dir, s.ide);
  const std::string file = s.dir.file("Many.cls");
  test::write_file(file, class_text());
  // What PageDown and PageUp gave from the first and the last row, for the rows with no row
  // chosen to compare with.
  auto page_down_from_top = std::make_shared<int>(0);
  auto page_up_from_wheeled = std::make_shared<int>(0);
  auto went_to = [](int want, const char* what) {
    return [=](const Seen& seen) { EXPECT_EQ(selected_routine(seen), routine(want)) << what; };
  };
  const std::vector<PersonRow> rows = {
      {"End with no row chosen goes to the last routine", kOpen, keys_then_enter({"End"}), kMark,
       went_to(ROUTINES, "End")},
      {"Home with no row chosen goes to the first", kOpen, keys_then_enter({"End", "Home"}), kMark,
       went_to(1, "End, Home")},
      {"Home alone", kOpen, keys_then_enter({"Home"}), kMark, went_to(1, "Home")},
      {"Down, End", kOpen, keys_then_enter({"Down", "End"}), kMark, went_to(ROUTINES, "Down, End")},
      {"Down, PageDown: a page from the first row", kOpen, keys_then_enter({"Down", "Next"}), kMark,
       [page_down_from_top](const Seen& seen) {
         *page_down_from_top = routine_number(selected_routine(seen));
         EXPECT_GT(*page_down_from_top, 2) << "PageDown from the first row moved less than a page";
         EXPECT_LT(*page_down_from_top, ROUTINES);
       }},
      {"PageDown with no row chosen: a page from the top of the list", kOpen, keys_then_enter({"Next"}),
       kMark,
       [page_down_from_top](const Seen& seen) {
         EXPECT_EQ(routine_number(selected_routine(seen)), *page_down_from_top)
             << "PageDown with no row chosen and from the first row";
       }},
      {"PageUp with no row chosen, the list at its top", kOpen, keys_then_enter({"Prior"}), kMark,
       went_to(1, "PageUp")},
      {"PageDown twice with no row chosen", kOpen, keys_then_enter({"Next", "Next"}), kMark,
       [page_down_from_top](const Seen& seen) {
         EXPECT_GT(routine_number(selected_routine(seen)), *page_down_from_top) << "the second PageDown";
       }},
      // The list scrolled down with the wheel, nothing chosen: the page keys start where it shows.
      {"PageUp in a list scrolled down, no row chosen", kOpen, keys_then_enter({"Prior"}, 15), kMark,
       [page_up_from_wheeled](const Seen& seen) {
         *page_up_from_wheeled = routine_number(selected_routine(seen));
         EXPECT_GT(*page_up_from_wheeled, 1) << "PageUp went to the first row, not a page up from where the list shows";
       }},
      {"PageDown in a list scrolled down, no row chosen", kOpen, keys_then_enter({"Next"}, 15), kMark,
       [page_down_from_top, page_up_from_wheeled](const Seen& seen) {
         EXPECT_GT(routine_number(selected_routine(seen)), *page_down_from_top)
             << "PageDown went no further than from the top of the list";
         EXPECT_GT(routine_number(selected_routine(seen)), *page_up_from_wheeled);
       }},
      {"End in a list scrolled down, no row chosen", kOpen, keys_then_enter({"End"}, 15), kMark,
       went_to(ROUTINES, "End after the wheel")},
  };
  s.run("menu main file_open\nfile \"" + file + "\"\n", rows, designer_scripts::kQuit);
}

// The drop-down list of the caption combo box of Tools - Options - General, which opens with no
// row chosen: the keys go from no row as in the other lists, not from a first row made current
// unseen, whether the list was opened with the keys or the mouse. Enter takes the row.
TEST(Lists, ACombosDropDownListWithNoRowChosenTakesTheKeysFromNoRow) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  designer_scripts::with_tools(s.dir, s.ide);
  const std::string open = "menu main tools_options_gen\nprint genoptionsdlg\n";
  const std::string close = "print genoptionsdlg\nkey genoptionsdlg . 27\n";
  // The person opens the list (Alt+Down, or a click on its arrow), presses the key and Enter.
  auto in_drop_down = [](std::string chord, bool mouse) {
    return [=](Person& p) {
      const Window w = p.window("genoptionsdlg");
      ASSERT_NE(w, 0u);
      const Printed d = Printed::of(p.printed, "genoptionsdlg");
      ASSERT_EQ(d.items("combo1").size(), 2u);
      ASSERT_EQ(d.value("combo1", "index"), "0") << "the combo box opens with a row chosen";
      if (mouse) {
        const std::vector<Window> before = p.x.stacking();
        const auto box = d.controls.find("combo1");
        ASSERT_NE(box, d.controls.end());
        const int top = p.x.geometry(w).height - d.client.height;
        p.x.click(w, box->second.x + box->second.width - 4, top + box->second.middle_y());
        ASSERT_TRUE(XInput::until([&] { return p.x.stacking().size() > before.size(); })) << "no drop-down list";
      } else {
        focus_on(p, w, "genoptionsdlg combo1");
        ASSERT_TRUE(p.drop_down(w)) << "Alt+Down showed no drop-down list";
      }
      EXPECT_TRUE(p.x.key(chord)) << chord;
      EXPECT_TRUE(p.x.key("Return"));
    };
  };
  auto chose = [](const char* row, const char* what) {
    return [=](const Seen& seen) {
      EXPECT_EQ(Printed::of(seen.printed, "genoptionsdlg").value("combo1", "index"), row) << what;
    };
  };
  const std::vector<PersonRow> rows = {
      {"Down goes to the first row", open, in_drop_down("Down", false), close, chose("1", "Down")},
      {"Down in a list opened with the mouse", open, in_drop_down("Down", true), close,
       chose("1", "Down after a click on the arrow")},
      {"End goes to the last row", open, in_drop_down("End", false), close, chose("2", "End")},
      {"PageDown goes a page down, to the last of two", open, in_drop_down("Next", true), close,
       chose("2", "PageDown")},
  };
  s.run("", rows, designer_scripts::kQuit);
}

// The window that `cause` shows, waiting for it; 0 when none showed.
Window shown_by(Person& p, const std::function<void()>& cause) {
  const std::vector<Window> before = p.x.stacking();
  cause();
  Window shown = 0;
  XInput::until([&] {
    for (Window w : p.x.stacking())
      if (std::find(before.begin(), before.end(), w) == before.end()) shown = w;
    return shown != 0;
  });
  return shown;
}

// Whether the window has gone, waiting for it.
bool closed(const Person& p, Window w) {
  return XInput::until([&] {
    const std::vector<Window> now = p.x.stacking();
    return std::find(now.begin(), now.end(), w) == now.end();
  });
}

// The list box's answer as the box log tells it: the button, and the chosen item ("1 \"END\"").
std::string list_answer(const Seen& seen) {
  std::string answer;
  for (const std::string& b : seen.boxes)
    if (b.rfind("listbox ", 0) == 0) answer = b.substr(b.find("] -> ") + 5);
  return answer;
}

// The object listing of the Dialog window (F4): a list chooser whose rows include empty lines
// between the objects.
TEST(Lists, AChooserOpensWithNoRowChosenAndEnterWaitsForOne) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("designer");
  stage.prepare(s.dir, s.ide);
  auto open_chooser = [](Person& p) {
    const Window shown = shown_by(p, [&] { p.key(p.window("dialogdlg"), "F4"); });
    EXPECT_NE(shown, 0u) << "F4 showed no list";
    if (shown != 0) {
      EXPECT_EQ(p.x.title(shown), "Object properties");
    }
    return shown;
  };
  auto answered = [](std::string want) {
    return [want](const Seen& seen) { EXPECT_EQ(list_answer(seen), want); };
  };
  const std::vector<PersonRow> rows = {
      {"Enter in a chooser with no row chosen does nothing; End and Up choose the row before the last", "",
       [&](Person& p) {
         const Window w = open_chooser(p);
         if (w == 0) return;
         // Enter with no row chosen leaves the chooser up: the keys after it reach it (a window
         // that went takes no focus), and the box log's answer is the row they chose.
         p.key(w, "Return");
         p.key(w, "End");
         p.key(w, "Up");
         p.key(w, "Return");
         EXPECT_TRUE(closed(p, w)) << "Enter on the row before the last";
       },
       // The listing ends with the dialog's END and an empty line.
       "", answered("1 \"END\"")},
      {"Home chooses the first row", "",
       [&](Person& p) {
         const Window w = open_chooser(p);
         if (w == 0) return;
         p.key(w, "Home");
         p.key(w, "Return");
         EXPECT_TRUE(closed(p, w)) << "Enter on the first row";
       },
       "", answered("1 \"Probe:Dialog\"")},
  };
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

// Program - Copy EXE File, Create installer, OK in the program's properties, then Show Script in
// the box that says the installer was made: the installer script, line by line, with empty lines
// between its sections.
TEST(Lists, TheInstallerScriptOpensWithNoLineChosen) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("program");
  stage.prepare(s.dir, s.ide);
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/iscc.exe", s.dir.file("tools/iscc.exe"));
  // The program as built, which the packager lists.
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/program.bin", s.dir.file("work/App.exe"));
  test::write_file(s.dir.file("work/App.rcx"), "resources\r\n");
  const std::vector<PersonRow> rows = {
      {"Show Script: Enter does nothing until a line is chosen",
       "menu main program_copy_exe\nanswer No\nprint packagerdlg\n",
       [](Person& p) {
         p.click(p.window("packagerdlg"), "packagerdlg", "bitmapbutton4");
         const Window properties = p.window("propertiesdlg");
         ASSERT_NE(properties, 0u) << "Create installer showed no properties";
         // Their OK changes them: a box says the program is built again.
         const Window changed = shown_by(p, [&] { p.key(properties, "Return"); });
         ASSERT_NE(changed, 0u) << "no box after the properties";
         // Then the installer is made, and a box says so.
         const Window made = shown_by(p, [&] {
           p.key(changed, "Return");
           closed(p, changed);
         });
         ASSERT_NE(made, 0u) << "no box telling the installer was made";
         const Window script = shown_by(p, [&] {
           p.key(made, "Tab");  // from Close to Show Script
           p.key(made, "space");
         });
         ASSERT_NE(script, 0u) << "Show Script showed no list";
         // As in the chooser: Enter with no line chosen leaves the list up for the keys after it.
         p.key(script, "Return");
         p.key(script, "Home");
         p.key(script, "Return");
         EXPECT_TRUE(closed(p, script)) << "Enter on the first line";
         p.key(p.window("packagerdlg"), "Escape");
         p.gone("packagerdlg", "Escape");
       },
       "",
       // The first line of the script.
       [](const Seen& seen) { EXPECT_EQ(list_answer(seen), "1 \"[Setup]\""); }},
  };
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

}  // namespace
