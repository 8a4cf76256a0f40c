// The Program window's rows by a person's own mouse and keys, on a resource script listed by
// Tools - Explore Resource File: Right opens a group and Left closes it, a double click opens or
// closes a group, Enter or a double click on a dialog's row opens the dialog in the Dialog window
// (a saved dialog is opened again by hand), Left on a dialog's row goes to its group, and a right
// click shows the row's details.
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

}  // namespace
