// The Program window's rows by a person's own mouse and keys, on a resource script listed by
// Tools - Explore Resource File: Right opens a group and Left closes it, a double click opens or
// closes a group, Enter or a double click on a dialog's row opens the dialog in the Dialog window
// (a saved dialog is opened again by hand), Left on a dialog's row goes to its group, and a right
// click shows the row's details. On a program of classes: after Remove (Del and Enter), Program -
// Add - Class and Program - Refresh the list keeps the keyboard, with the row next to the removed
// one shown selected, so that Down and Del act on the row shown selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "support/person_session.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;
using test::XInput;

const char* const kForms =
    "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=10 10 160 80\n    CAPTION=\"Probe\"\n"
    "    CONTROL\n    BEGIN\n        NAME=label1\n        TYPEOF=Label\n        POSITION=8 8 120 12\n"
    "        CAPTION=\"Name\"\n    END\nEND\n";

// A point on a row of the list (from 1): rows are some 16 to 24 pixels high, below the list's
// frame; `dx` keeps the clicks of rows after each other apart.
std::pair<int, int> row_point(const Person& p, Window w, int row, int dx) {
  const auto [x, y] = p.middle(w, "projecteditordlg", "iconlist1");
  const Printed printed = Printed::of(p.printed, "projecteditordlg");
  const int top = y - printed.controls.at("iconlist1").height / 2;
  return {x - 100 + dx, top + (row == 1 ? 10 : 30)};
}

void click_row(const Person& p, int row, int dx) {
  const Window w = p.window("projecteditordlg");
  const auto [x, y] = row_point(p, w, row, dx);
  p.x.click(w, x, y);
}

std::function<void(Person&)> click_row_then(int row, int dx, std::string chord) {
  return [=](Person& p) {
    click_row(p, row, dx);
    p.key(p.window("projecteditordlg"), chord);
  };
}

std::function<void(Person&)> double_click_row(int row, int dx) {
  return [=](Person& p) {
    const Window w = p.window("projecteditordlg");
    const auto [x, y] = row_point(p, w, row, dx);
    p.x.double_click(w, x, y);
  };
}

Printed program_window(const Seen& s) { return Printed::of(s.printed, "projecteditordlg"); }

// The list's rows and its selected row.
std::function<void(const Seen&)> rows_are(std::vector<std::string> wanted, std::string index) {
  return [=](const Seen& s) {
    EXPECT_EQ(program_window(s).items("iconlist1"), wanted);
    EXPECT_EQ(program_window(s).value("iconlist1", "index"), index);
  };
}

// The Dialog window shows the dialog, titled with the resource script's name; the person closes it.
std::function<void(const Seen&)> dialog_opened(test::XInput& x, const std::string& rc) {
  return [&x, rc](const Seen&) {
    const Window w = x.wait_role("dialogdlg");
    ASSERT_NE(w, 0u) << "the dialog did not open";
    EXPECT_EQ(x.title(w), rc);
    EXPECT_TRUE(x.activate(w));
    x.key("alt+F4");
    EXPECT_TRUE(x.wait_role_gone("dialogdlg"));
  };
}

TEST(ProgramWindowByHand, RowsOpenAndCloseAndOpenTheirItems) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string rc = s.dir.file("Forms.rc");
  test::write_file(rc, kForms);
  with_tools(s.dir, s.ide);
  const std::string print = "print projecteditordlg\n";
  // Each row starts from its own state, which the script makes: the group closed (Left on its
  // row closes an open group and leaves a closed one), or open with its row selected.
  const std::string closed_group = "select projecteditordlg iconlist1 1\nkey projecteditordlg iconlist1 37\n" + print;
  const std::string open_group = "select projecteditordlg iconlist1 1\nkey projecteditordlg iconlist1 37\n"
                                 "key projecteditordlg iconlist1 39\nselect projecteditordlg iconlist1 1\n" + print;
  const std::vector<std::string> closed{"Dialogs (Forms.rc)"};
  // The dialog's name is bold: between two marks of code 2.
  const std::vector<std::string> open{"Dialogs (Forms.rc)", "DIALOG \x02Probe\x02 (Forms.rc)"};
  const std::vector<PersonRow> rows = {
      {"Right on a closed group opens it", closed_group, click_row_then(1, 0, "Right"), print, rows_are(open, "1")},
      {"Left on the open group closes it", open_group, click_row_then(1, 20, "Left"), print, rows_are(closed, "1")},
      {"a double click on the closed group opens it", closed_group, double_click_row(1, 40), print,
       rows_are(open, "1")},
      {"a double click on the open group closes it", open_group, double_click_row(1, 60), print,
       rows_are(closed, "1")},
      {"Left on a dialog's row goes to its group", open_group, click_row_then(2, 0, "Left"), print,
       rows_are(open, "1")},
      {"Right on the group row opens it, Right again goes to its first row", closed_group,
       [](Person& p) {
         click_row(p, 1, 80);
         p.key(p.window("projecteditordlg"), "Right");
         p.key(p.window("projecteditordlg"), "Right");
       },
       print, rows_are(open, "2")},
      {"a right click on a row shows its details", open_group,
       [](Person& p) {
         p.answer_new(
             [&] {
               const Window w = p.window("projecteditordlg");
               const auto [x, y] = row_point(p, w, 2, 100);
               p.x.right_click(w, x, y);
             },
             "Return");
       },
       "",
       [](const Seen& seen) {
         EXPECT_TRUE(seen.has_box("ItemType = DIALOG\\nItemName = Probe\\n")) << seen.boxes.size();
       }},
      {"Enter on a dialog's row opens the dialog", open_group, click_row_then(2, 20, "Return"), "",
       dialog_opened(s.x(), rc)},
      {"a double click on a dialog's row opens the dialog", open_group, double_click_row(2, 40), "",
       dialog_opened(s.x(), rc)},
  };
  s.run("menu main tools_explore_rcfile\nfile " + quoted(rc) + "\n", rows, kQuit);
}

// ---- The list keeps the keyboard after the commands that refresh it ---------------------------

// The person's key to whatever holds the keyboard: no window is brought forward for it.
void key_as_is(Person& p, const std::string& chord) { EXPECT_TRUE(p.x.key(chord)) << chord; }

// A key in the Program window, after a click on its list.
void key_in_list(Person& p, const std::string& chord) { p.key(p.window("projecteditordlg"), chord); }

// Presses Del (which the list, or the window without a control taking the keys, answers with the
// Remove dialog) until the Remove dialog shows, and closes it with Escape: the program takes the
// keys again. Keys pressed while the program waits for the make tool of a refresh go nowhere, as
// its windows take no input meanwhile.
void until_taking_keys(Person& p) {
  Window confirm = 0;
  EXPECT_TRUE(XInput::until([&] {
    key_as_is(p, "Delete");
    return XInput::until([&] { return (confirm = p.x.by_role("confirmremovedlg")) != 0; }, 500);
  })) << "Del opened no Remove dialog";
  if (confirm == 0) return;
  p.key(confirm, "Escape");
  EXPECT_TRUE(p.x.wait_role_gone("confirmremovedlg")) << "the Remove dialog stayed after Escape";
}

// Waits for the shown box and presses Enter in it.
void enter_in_box(Person& p) {
  Window box = 0;
  ASSERT_TRUE(XInput::until([&] { return (box = p.x.shown_box()) != 0; })) << "no box showed";
  p.key(box, "Return");
  EXPECT_TRUE(XInput::until([&] { return p.x.shown_box() == 0; })) << "the box stayed";
}

// Whether the Program window's list has the keyboard focus, waiting for it to come back there.
bool list_has_focus(Person& p) {
  return XInput::until([&] {
    p.catch_up();
    return p.focused == "projecteditordlg iconlist1";
  });
}

// Del on a row of the list, and the Remove dialog's default button by Enter: the class goes,
// and the box that says so is answered.
void remove_by_keys(Person& p) {
  key_in_list(p, "Delete");
  const Window confirm = p.window("confirmremovedlg");
  ASSERT_NE(confirm, 0u) << "Del opened no Remove dialog";
  p.key(confirm, "Return");
  EXPECT_TRUE(p.x.wait_role_gone("confirmremovedlg"));
  enter_in_box(p);
  until_taking_keys(p);
}

// Down moves from the row shown selected, and Del opens the Remove dialog of the row it reached.
void down_and_delete(Person& p, int downs) {
  for (int i = 0; i < downs; ++i) key_as_is(p, "Down");
  key_as_is(p, "Delete");
  EXPECT_NE(p.window("confirmremovedlg"), 0u) << "Del opened no Remove dialog";
}

// The program's classes, a row each after the main class: a class taken out of the program goes
// from the main class's Uses clause and so from the list.
const char* const kClasses[] = {"Alpha", "Beta", "Gamma", "Delta", "Omega"};

TEST(ProgramWindowByHand, TheListKeepsTheKeyboardAfterRemoveAddAndRefresh) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string app = s.dir.file("App.cls");
  std::string uses = "Uses";
  for (const char* name : kClasses) {
    uses += std::string(" ") + name;
    test::write_file(s.dir.file(name) + ".cls", std::string("Quendrel class ") + name + "\r\n\r\nEnd class\r\n");
  }
  test::write_file(app, "Quendrel class App\r\n" + uses + "\r\n\r\nfunction main()\r\nend function\r\n\r\nEnd class\r\n");
  test::write_file(s.dir.file("Extra.cls"), "Quendrel class Extra\r\n\r\nEnd class\r\n");
  const std::string print = "print projecteditordlg\n";

  // What the Remove dialog that Del opened names (it is cancelled), and the list then.
  const std::string named = "print confirmremovedlg\nclick confirmremovedlg pushbutton1\n" + print;
  auto offers = [](std::string klass, std::vector<std::string> rows, std::string selected) {
    return [=](const Seen& seen) {
      EXPECT_EQ(Printed::of(seen.printed, "confirmremovedlg").caption("label2"), "Class '" + klass + "'");
      EXPECT_EQ(program_window(seen).items("iconlist1"), rows);
      EXPECT_EQ(program_window(seen).value("iconlist1", "index"), selected);
    };
  };
  auto row = [](const char* name) { return "Class \x02" + std::string(name) + "\x02 (" + name + ".cls)"; };
  const std::string main_row = "Main Class \x02" "App\x02 (App.cls)";
  const std::vector<PersonRow> rows = {
      // Beta goes: Gamma takes its row and is shown selected; Down goes on to Delta, whose
      // removal Del then offers.
      {"Remove, then Down and Del act on the row shown selected", print,
       [](Person& p) {
         click_row(p, 2, 0);
         key_in_list(p, "Down");
         remove_by_keys(p);
         EXPECT_TRUE(list_has_focus(p)) << "after Remove the focus is on " << p.focused;
         down_and_delete(p, 1);
       },
       named, offers("Delta", {main_row, row("Alpha"), row("Gamma"), row("Delta"), row("Omega")}, "4")},
      // The last row goes: the row before it is shown selected, and Del offers that one.
      {"Remove of the last row, then Del acts on the row before it", print,
       [](Person& p) {
         click_row(p, 2, 20);
         key_in_list(p, "End");
         remove_by_keys(p);
         EXPECT_TRUE(list_has_focus(p)) << "after Remove the focus is on " << p.focused;
         down_and_delete(p, 0);
       },
       named, offers("Delta", {main_row, row("Alpha"), row("Gamma"), row("Delta")}, "4")},
      // Program - Add - Class by the menu's keys: Extra joins the end of the list, and the list
      // takes the keys again where they were.
      {"Add Class, then Down and Del act on the row shown selected", print,
       [&](Person& p) {
         click_row(p, 2, 40);
         // The main window's Program menu by Alt+P from the Program window, then its Add submenu.
         p.open_menu(p.window("projecteditordlg"), "alt+p");
         p.open_menu(0, "a");
         p.answer_new([&] { key_as_is(p, "c"); }, "Return", s.dir.file("Extra.cls"));
         until_taking_keys(p);
         EXPECT_TRUE(list_has_focus(p)) << "after Add Class the focus is on " << p.focused;
         down_and_delete(p, 1);
       },
       named, offers("Gamma", {main_row, row("Alpha"), row("Gamma"), row("Delta"), row("Extra")}, "3")},
      // Program - Refresh by the menu's keys.
      {"Refresh, then Down and Del act on the row shown selected", print,
       [](Person& p) {
         click_row(p, 2, 60);
         p.choose(p.window("projecteditordlg"), "alt+p", {"f"});
         until_taking_keys(p);
         EXPECT_TRUE(list_has_focus(p)) << "after Refresh the focus is on " << p.focused;
         down_and_delete(p, 2);
       },
       named, offers("Delta", {main_row, row("Alpha"), row("Gamma"), row("Delta"), row("Extra")}, "4")},
  };
  s.run("menu main file_open\nfile " + quoted(app) + "\n", rows, kQuit);
}

}  // namespace
