// The windows of the Code window by a person's own mouse and keys, each with what its callback
// gives the mouse and keys: Find searches the typed text from where the person chose and beeps
// at an empty one, staying open; Replace replaces every occurrence at Replace All and asks at the
// first with Confirm each (Alt+R, its access key, pressing Replace); Go to Line puts the caret at
// the start of the typed line and takes six digits at most; the function list goes to a routine
// at a double click, or at Enter on the row the arrows chose, and lists event entries only while
// their box is ticked; the restore dialog shows its steps at Details...; the Error window
// opens the source at the line of a double-clicked error, asks for help on its number at F1 and
// goes with Escape; the About box copies its information, sends the person to the web site and
// closes with its buttons; File Information and the others ask for their help at F1.
//
// What the Code window holds after a row is read by typing a mark where its selection is: a
// jump selects a line or a word, which the mark then replaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "library/profstr.h"
#include "support/person_session.h"
#include "x_input/replace_dialog.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;
using test::box_shown;
using test::XInput;

// A class whose routines the function list shows: one, an event entry of two, and two.
const char* const kSource =
    "class Alpha\n"            // 1
    "function one()\n"         // 2
    "  x = 1\n"                // 3
    "end function\n"           // 4
    "function two(a)\n"        // 5
    "  select\n"               // 6
    "    case LOAD_EVENT =>\n"  // 7
    "      y = 2\n"            // 8
    "  end select\n"           // 9
    "end function\n"           // 10
    "end class\n";             // 11

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
  return out;
}

// The Code window given the class's text again, the caret at its end.
const std::string kReset = "fill sdiedit . \"" + escaped(kSource) + "\"\n";
// A mark typed over the Code window's selection, and the window printed.
const std::string kMark = "type sdiedit . \"@\"\nprint sdiedit\n";

// The Code window's text as the `after` print shows it.
std::string code_text(const Seen& seen) {
  std::istringstream lines(seen.printed);
  std::string text;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("window sdiedit ", 0) == 0) text = Printed::field(line, "text");
  return text;
}

// The source with line `n` (from 1), its line feed included, replaced by the mark: what a jump
// that selects the line shows.
std::string marked_line(int n) {
  std::istringstream lines(kSource);
  std::string out, line;
  for (int i = 1; std::getline(lines, line); ++i) out += i == n ? std::string("@") : line + "\n";
  return out;
}

// The source with the mark in place of the first `text`, or before it.
std::string marked(const std::string& text, bool over) {
  std::string out = kSource;
  return over ? out.replace(out.find(text), text.size(), "@") : out.insert(out.find(text), "@");
}

// A row's act: F1 in a window opens a box (help), which the person answers with Enter; the
// window stays and is closed with Escape.
std::function<void(Person&)> help_key(std::string window) {
  return [=](Person& p) {
    p.answer_new_in(window, [&] { p.key(p.window(window), "F1"); }, "Return");
    p.key(p.window(window), "Escape");
    p.gone(window, "Escape");
  };
}

// A point on the first row of the function list's list; `row` moves it right, so that clicks of
// rows after each other fall apart.
std::pair<int, int> list_row(const Person& p, Window w, int row) {
  const auto [x, y] = p.middle(w, "gotofuncdlg", "listbox1");
  const test::XRect list = Printed::of(p.printed, "gotofuncdlg").controls.at("listbox1");
  return {x - list.width / 4 + 10 * row, y - list.height / 2 + 9};
}

TEST(CodeWindowWindowsByHand, EachWindowTakesTheMouseAndKeysItsCallbackGives) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  // A help file is named (one that is not there): F1 and the Help buttons ask for it.
  PROFSTR::PROFILESTRPUT(s.ide.ini(), "PathsOptionsDlg", "Edit2", s.dir.file("help/"));
  PROFSTR::PROFILESTRPUT(s.ide.ini(), "GenOptionsDlg", "HelpFileTypes", "chm");
  const std::string alpha = s.dir.file("Alpha.cls");
  test::write_file(alpha, kSource);
  // A restore point of the class, and the compiler's error file naming its line 8 on every line.
  test::write_file(alpha + " (2026-01-02 10-00-00).bak", "class Alpha\nend class\n");
  std::string errors;
  for (int i = 0; i < 6; ++i) errors += "Alpha.cls(8): error 123 Unknown name\n";
  test::write_file(s.dir.file("tools/clsmsgs.err"), errors);

  const std::vector<PersonRow> rows = {
      // -- Edit - Find --------------------------------------------------------------------
      {"Find: Enter searches the typed text from the start the person chose", kReset + "menu main edit_find\nprint finddlg\n",
       [](Person& p) {
         p.fill("finddlg", "edit1", "two");
         p.click(p.window("finddlg"), "finddlg", "radio1");
         p.key(p.window("finddlg"), "Return");
         p.gone("finddlg", "Enter");
       },
       kMark, [](const Seen& seen) { EXPECT_EQ(code_text(seen), marked("two", true)); }},
      {"Find: the Find button with no text beeps and the dialog stays", kReset + "menu main edit_find\nprint finddlg\n",
       [](Person& p) {
         p.fill("finddlg", "edit1", "");
         p.click(p.window("finddlg"), "finddlg", "pushbutton1");
         EXPECT_TRUE(p.x.settle());
         EXPECT_NE(p.x.by_role("finddlg"), 0u) << "the dialog went at an empty search";
         p.key(p.window("finddlg"), "Escape");
         p.gone("finddlg", "Escape");
       },
       "", [](const Seen& seen) { EXPECT_FALSE(seen.has_box("Cannot find search string")); }},
      {"Find: F1 asks for the help", kReset + "menu main edit_find\n", help_key("finddlg"), "", box_shown("MultiHelp")},

      // -- Edit - Replace -----------------------------------------------------------------
      {"Replace: Replace All without Confirm each replaces every occurrence and says how many",
       kReset + "menu main edit_replace\nprint replacedlg\n",
       replace_dialog::replace("end function", "stop", false),
       // The count is told once the dialog has closed: the answer after the act takes it.
       "answer OK\nprint sdiedit\n",
       [](const Seen& seen) {
         EXPECT_TRUE(seen.has_box("2 replacements were made.")) << seen.boxes.size();
         const std::string text = code_text(seen);
         EXPECT_EQ(text.find("end function"), std::string::npos) << text;
         EXPECT_NE(text.find("stop\nfunction two"), std::string::npos) << text;
       }},
      {"Replace: with Confirm each, Alt+R presses Replace, which asks at the first occurrence",
       kReset + "menu main edit_replace\nprint replacedlg\n",
       replace_dialog::replace("one", "uno", true),
       // The question comes once the dialog has closed: the answer after the act takes it.
       "answer &Yes\nprint sdiedit\n",
       [](const Seen& seen) {
         EXPECT_TRUE(seen.has_box("Replace this occurrence of 'one'?")) << seen.boxes.size();
         EXPECT_FALSE(seen.has_box("replacement")) << "a count after one occurrence asked about";
         std::string replaced = kSource;
         EXPECT_EQ(code_text(seen), replaced.replace(replaced.find("one"), 3, "uno"));
       }},

      // -- View - Line ----------------------------------------------------------------------
      {"Go to Line: a number and Enter put the caret at the start of that line",
       kReset + "menu main view_line\nprint gotolinedlg\n",
       [](Person& p) {
         p.fill("gotolinedlg", "edit1", "3");
         p.key(p.window("gotolinedlg"), "Return");
         p.gone("gotolinedlg", "Enter");
       },
       kMark, [](const Seen& seen) { EXPECT_EQ(code_text(seen), marked("  x = 1", false)); }},
      {"Go to Line: the field takes six digits at most", kReset + "menu main view_line\nprint gotolinedlg\n",
       [](Person& p) { p.fill("gotolinedlg", "edit1", "12345678"); },
       "print gotolinedlg\nclick gotolinedlg pushbutton2\n",
       [](const Seen& seen) { EXPECT_EQ(Printed::of(seen.printed, "gotolinedlg").value("edit1", "text"), "123456"); }},
      {"Go to Line: F1 asks for the help", kReset + "menu main view_line\n", help_key("gotolinedlg"), "",
       box_shown("MultiHelp")},

      // -- View - Function List ----------------------------------------------------------------
      {"Function List: a double click on a routine goes to it", kReset + "menu main view_function_list\nprint gotofuncdlg\n",
       [](Person& p) {
         const Window w = p.window("gotofuncdlg");
         EXPECT_EQ(Printed::of(p.printed, "gotofuncdlg").items("listbox1").at(0).rfind("one", 0), 0u);
         const auto [x, y] = list_row(p, w, 0);
         p.x.double_click(w, x, y);
         p.gone("gotofuncdlg", "a double click");
       },
       kMark, [](const Seen& seen) { EXPECT_EQ(code_text(seen), marked_line(2)); }},
      {"Function List: Down and Enter go to the routine of the next row",
       kReset + "menu main view_function_list\nprint gotofuncdlg\n",
       [](Person& p) {
         const Window w = p.window("gotofuncdlg");
         const auto [x, y] = list_row(p, w, 1);
         p.x.click(w, x, y);
         p.key(w, "Down");
         p.key(w, "Return");
         p.gone("gotofuncdlg", "Enter");
       },
       kMark,
       // The second row is the event entry of two, on line 7.
       [](const Seen& seen) { EXPECT_EQ(code_text(seen), marked_line(7)); }},
      {"Function List: clearing 'List event entries' takes the event entries from the list",
       kReset + "menu main view_function_list\nprint gotofuncdlg\n",
       [](Person& p) {
         const Printed d = Printed::of(p.printed, "gotofuncdlg");
         ASSERT_EQ(d.value("checkbox1", "value"), "1");
         bool events = false;
         for (const std::string& item : d.items("listbox1")) events = events || item.find("LOAD_EVENT") != std::string::npos;
         EXPECT_TRUE(events) << "no event entry listed while its box is ticked";
         p.click(p.window("gotofuncdlg"), "gotofuncdlg", "checkbox1");
       },
       "print gotofuncdlg\nclick gotofuncdlg checkbox1\nclick gotofuncdlg pushbutton2\n",
       [](const Seen& seen) {
         const Printed d = Printed::of(seen.printed, "gotofuncdlg");
         EXPECT_EQ(d.value("checkbox1", "value"), "0");
         const std::vector<std::string> items = d.items("listbox1");
         EXPECT_FALSE(items.empty());
         for (const std::string& item : items) EXPECT_EQ(item.find("LOAD_EVENT"), std::string::npos) << item;
       }},

      // -- File Information -------------------------------------------------------------------
      {"File Information: F1 asks for the help", "menu main edit_properties\n", help_key("fileinfodlg"), "",
       box_shown("MultiHelp")},

      // -- Edit - Undo ------------------------------------------------------------------------
      {"Restore: Details... shows the steps, growing the dialog", kReset + "menu main edit_undo_01(2)\nprint undodlg\n",
       [](Person& p) {
         const Window w = p.window("undodlg");
         const int high = p.x.geometry(w).height;
         p.click(w, "undodlg", "pushbutton2");
         EXPECT_TRUE(XInput::until([&] { return p.x.geometry(w).height > high; })) << "the dialog did not grow";
       },
       "print undodlg\nclick undodlg pushbutton3\n",
       [](const Seen& seen) {
         const Printed d = Printed::of(seen.printed, "undodlg");
         EXPECT_EQ(d.caption("pushbutton2"), "Hide details");
         EXPECT_EQ(d.value("lblmoredetails", "visible"), "1");
         EXPECT_EQ(d.value("label4", "visible"), "1");
       }},

      // -- The Error window -------------------------------------------------------------------
      {"Error window: a double click on an error line opens the source at its line",
       kReset + "menu main view_errors\nprint viewdlg\n",
       [](Person& p) {
         const Window w = p.window("viewdlg");
         p.x.double_click(w, 60, 24);
       },
       kMark + "print main\n",
       [&](const Seen& seen) {
         EXPECT_EQ(code_text(seen), marked_line(8));
         EXPECT_EQ(Printed::of(seen.printed, "main").caption("codelabel"), alpha);
       }},
      {"Error window: F1 on an error line asks for the help on its number", "",
       [](Person& p) {
         const Window w = p.window("viewdlg");
         p.x.click(w, 90, 40);
         p.answer_new([&] { p.key(p.window("viewdlg"), "F1"); }, "Return");
       },
       "", [](const Seen& seen) {
         box_shown("MultiHelp")(seen);
         EXPECT_FALSE(seen.has_box("Cannot get help for the error."));
       }},
      {"Error window: Escape closes it", "",
       [](Person& p) {
         p.key(p.window("viewdlg"), "Escape");
         p.gone("viewdlg", "Escape");
       },
       "", nullptr},

      // -- Help - About -----------------------------------------------------------------------
      {"About: Copy Info puts the information on the clipboard", "menu main help_about\nprint aboutdlg\n",
       [](Person& p) { p.click(p.window("aboutdlg"), "aboutdlg", "pushbutton1(3)"); },
       "print aboutdlg\nclick aboutdlg pushbutton1(1)\nfill sdiedit . \"\"\nmenu main edit_paste\nprint sdiedit\n",
       [](const Seen& seen) {
         EXPECT_EQ(Printed::of(seen.printed, "aboutdlg").caption("pushbutton1(3)"), "Copy Info");
         EXPECT_NE(code_text(seen).find("Application name = ide"), std::string::npos) << code_text(seen);
       }},
      {"About: Visit website says where it would go, and Close closes the box", "menu main help_about\nprint aboutdlg\n",
       [](Person& p) {
         p.answer_new([&] { p.click(p.window("aboutdlg"), "aboutdlg", "pushbutton1(2)"); }, "Return");
         p.click(p.window("aboutdlg"), "aboutdlg", "pushbutton1(1)");
         p.gone("aboutdlg", "Close");
       },
       "", box_shown("It is not possible to visit the following website")},
      {"About: F1 asks for the help", "menu main help_about\n", help_key("aboutdlg"), "", box_shown("MultiHelp")},
  };
  s.run("menu main file_open\nfile " + quoted(alpha) + "\n", rows, kQuit);
}

}  // namespace
