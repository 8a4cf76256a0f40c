// The Error window (View - Errors on the class compiler's error file) by a person's own mouse and
// keys: a double click on an error line opens the class at that line in the Code window, and on a
// line without an error says it cannot; F1 asks for help on the line's error number, or says the
// line has none; Escape closes the window. F1 in the Code window, the other editor window, asks
// for help on the word at the caret.
#include <gtest/gtest.h>

#include <filesystem>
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

// The error line first, then lines without an error: the first line lies at the top of the window.
const char* const kErrors =
    "Util.cls(4): error 123 Unknown name\nCompiling...\nCompiling...\nCompiling...\nCompiling...\n"
    "Compiling...\nCompiling...\nCompiling...\nCompiling...\n";
const char* const kUtil = "class Util\nfunction A()\n  x = 1\n  y = 2\nend function\nend class\n";

// A point of the Error window's text (from the window's top-left corner): on its first line, or
// some lines below it; `dx` keeps the clicks of rows after each other apart.
std::pair<int, int> on_line(const Person& p, bool first, int dx) {
  const Window w = p.window("viewdlg");
  const int top = p.x.geometry(w).height - Printed::of(p.printed, "viewdlg").client.height;
  return {16 + dx, top + (first ? 5 : 70)};
}

std::function<void(Person&)> double_click(bool first, int dx, std::string answer = {}) {
  return [=](Person& p) {
    const auto [x, y] = on_line(p, first, dx);
    if (answer.empty()) {
      p.x.double_click(p.window("viewdlg"), x, y);
    } else {
      p.answer_new([&] { p.x.double_click(p.window("viewdlg"), x, y); }, answer);
    }
  };
}

std::function<void(Person&)> help(bool first, int dx) {
  return [=](Person& p) {
    const auto [x, y] = on_line(p, first, dx);
    p.x.click(p.window("viewdlg"), x, y);
    p.answer_new([&] { p.key(p.window("viewdlg"), "F1"); }, "Return");
  };
}

TEST(ErrorWindowByHand, ADoubleClickJumpsToTheErrorAndTheKeysAct) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string util = s.dir.file("prog/Util.cls"), notes = s.dir.file("prog/Notes.cls");
  std::filesystem::create_directories(s.dir.file("prog"));
  test::write_file(util, kUtil);
  test::write_file(notes, "class Notes\nend class\n");
  test::write_file(s.dir.file("tools/clsmsgs.err"), kErrors);
  const std::string print = "print viewdlg\n";
  const std::vector<PersonRow> rows = {
      {"a double click on a line without an error says so", print,
       double_click(false, 0, "Return"), "print sdiedit\n",
       [&](const Seen& seen) {
         EXPECT_TRUE(seen.has_box("Cannot jump to source code.")) << seen.boxes.size();
         EXPECT_EQ(Printed::of(seen.printed, "sdiedit").own("caption"), notes) << "the Code window moved";
       }},
      // The line is selected: what the script types next replaces it.
      {"a double click on an error line opens the class at that line", print, double_click(true, 20),
       "type sdiedit . \"<<\"\nprint sdiedit\nprint main\n",
       [&](const Seen& seen) {
         EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front();
         EXPECT_EQ(Printed::of(seen.printed, "sdiedit").own("caption"), util + " *");
         EXPECT_EQ(Printed::of(seen.printed, "sdiedit").own("text"),
                   "class Util\nfunction A()\n  x = 1\n<<end function\nend class\n");
         EXPECT_EQ(Printed::of(seen.printed, "main").caption("codelabel"), util);
         EXPECT_TRUE(s.x().by_role("viewdlg") != 0) << "the Error window went";
       }},
      {"F1 on an error line asks for help on its number", print, help(true, 40), "",
       [](const Seen& seen) {
         EXPECT_FALSE(seen.has_box("Cannot get help for the error.")) << seen.boxes.front();
         EXPECT_EQ(seen.boxes.size(), 1u);
       }},
      {"F1 on a line without an error says so", print, help(false, 60), "",
       [](const Seen& seen) { EXPECT_TRUE(seen.has_box("Cannot get help for the error.")) << seen.boxes.size(); }},
      {"F1 in the Code window asks for help on the word at the caret", "",
       [](Person& p) { p.answer_new([&] { p.key(p.window("sdiedit"), "F1"); }, "Return"); }, "",
       [](const Seen& seen) { EXPECT_EQ(seen.boxes.size(), 1u); }},
      {"Escape closes the Error window", "", [](Person& p) { p.key(p.window("viewdlg"), "Escape"); }, "",
       [&](const Seen&) { EXPECT_TRUE(s.x().wait_role_gone("viewdlg")); }},
  };
  // The Code window's changed class is not saved.
  s.run("menu main file_open\nfile " + quoted(notes) + "\nmenu main view_errors\n", rows,
        std::string(kQuit) + "answer &No\n");
}

}  // namespace
