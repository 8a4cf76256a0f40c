// The Code window as it draws long lines for a person: scrolled sideways with the mouse wheel and
// enlarged by Window - Arrange, every line is drawn in one piece. Read from the X server: a line
// of bars ("| | | ...") in the fixed-pitch font shows its bars at one even step from end to end,
// with no place where the rest of the line starts over the end of what came before.
//
// And the lines a person types: Enter, its new line indented like the one above, and the editor's
// own line command (Ctrl+D, the line duplicated) end a line as the class's own lines end, and in
// CR LF in a new class; File - Save writes the lines the class came with as they were. With
// auto-indent on, the line Enter begins starts with the very blanks and TABs of the line above
// (the nearest that is not empty), however many and however mixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "support/person_session.h"

namespace {

using test::Person;
using test::PersonRow;
using test::Seen;
using test::XInput;

// Of the rows of the window's pixels that cross a line of bars, those where the steps between
// the bars' left edges are not all one step (give or take the pixel a fractional advance rounds
// to): how many, and the first with its steps.
std::string uneven_bars(const XInput::Pixels& p, int& rows_with_bars) {
  std::string uneven;
  int uneven_rows = 0;
  rows_with_bars = 0;
  // Left of 60 lie the frame and the line numbers; the right end holds the scroll bar.
  for (int y = 0; y < p.height; ++y) {
    std::vector<int> edges;
    bool dark = false;
    for (int x = 60; x < p.width - 30; ++x) {
      const uint32_t c = p.at(x, y);
      const int grey = static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
      if (grey < 140 && !dark) edges.push_back(x);
      dark = grey < 140;
    }
    if (edges.size() < 20) continue;
    std::vector<int> steps;
    for (size_t i = 1; i < edges.size(); ++i) steps.push_back(edges[i] - edges[i - 1]);
    std::vector<int> sorted = steps;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const int step = sorted[sorted.size() / 2];
    if (step < 10) continue;  // letters (the status line), not bars
    ++rows_with_bars;
    if (std::all_of(steps.begin(), steps.end(), [&](int s) { return std::abs(s - step) <= 1; })) continue;
    if (uneven_rows++ > 0) continue;
    uneven = "row " + std::to_string(y) + ":";
    for (int s : steps) uneven += " " + std::to_string(s);
  }
  return uneven_rows == 0 ? std::string() : std::to_string(uneven_rows) + " rows, the first " + uneven;
}

TEST(CodeWindow, LongLinesScrolledSidewaysAndArrangedAreDrawnInOnePiece) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  // A class whose comment lines are bars, each some 800 characters long.
  std::string bars = "//";
  for (int i = 0; i < 400; ++i) bars += " |";
  std::string source = "Quendrel class Wide\n";
  for (int i = 0; i < 30; ++i) source += bars + "\n";
  source += "end\n";
  const std::string file = s.ide.root() + "/Wide.cls";
  test::write_file(file, source);

  // The person turns the wheel sideways over the text: the view scrolls right, the caret stays.
  auto scroll_right = [](Person& p) {
    const Window code = p.window("sdiedit");
    ASSERT_TRUE(p.x.activate(code));
    for (int i = 0; i < 40; ++i) p.x.click(code, 200, 100, 7);
  };
  auto drawn_in_one_piece = [](const std::string& when) {
    return [when](Person& p) {
      const Window code = p.window("sdiedit");
      EXPECT_TRUE(p.x.settle());
      // The window draws in its own time: what it shows is read until it is right, or the wait
      // ends.
      int rows = 0;
      std::string uneven;
      XInput::until([&] {
        uneven = uneven_bars(p.x.pixels(code), rows);
        return rows > 100 && uneven.empty();
      });
      EXPECT_GT(rows, 100) << when << ": the bars are not on the screen";
      EXPECT_EQ(uneven, "") << when << ": lines drawn in pieces that do not meet";
    };
  };
  const std::vector<PersonRow> rows = {
      {"scrolled sideways", "resize sdiedit 420 260", scroll_right, "", nullptr},
      {"arranged", "menu main window_arrange", drawn_in_one_piece("after Window - Arrange"), "", nullptr},
      {"scrolled further", "", [&](Person& p) {
         scroll_right(p);
         drawn_in_one_piece("scrolled further")(p);
       },
       "", nullptr},
  };
  s.run("menu main file_open\nfile " + file + "\n", rows, "menu main file_exit\nanswer &Yes\n");
}

TEST(CodeWindow, TypedLinesEndAsTheClassesOwnLinesEndAndInCrLfInANewClass) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  PROFSTR::PROFILESTRPUT(s.ide.ini(), "Editoroptionsdlg", "AutoIndentOn", "1");
  const std::string crlf = s.dir.file("Crlf.cls"), lf = s.dir.file("Lf.cls"), fresh = s.dir.file("Fresh.cls");
  test::write_file(crlf, "Quendrel class Crlf\r\n\r\nEnd class\r\n");
  test::write_file(lf, "Quendrel class Lf\n\nEnd class\n");

  // At the end of the class: a line, that line duplicated, and two lines by Enter, the second
  // indented as the first.
  auto add_lines = [](Person& p) {
    const Window code = p.window("sdiedit");
    p.key(code, "ctrl+End");
    EXPECT_TRUE(p.x.type("// a"));
    p.key(code, "ctrl+d");
    p.key(code, "ctrl+End");
    p.key(code, "Return");
    EXPECT_TRUE(p.x.type("  // b"));
    p.key(code, "Return");
    EXPECT_TRUE(p.x.type("// c"));
  };
  auto saved_as = [](std::string file, std::string text) {
    return [file, text](const Seen&) { EXPECT_EQ(test::read_file(file), text) << file; };
  };
  const std::string save = "activate sdiedit\nmenu main file_save\n";
  const std::vector<PersonRow> rows = {
      {"a class of CR LF lines", "menu main file_open\nfile " + crlf + "\n", add_lines, save,
       saved_as(crlf, "Quendrel class Crlf\r\n\r\nEnd class\r\n// a\r\n// a\r\n  // b\r\n  // c")},
      {"a class of LF lines", "menu main file_open\nfile " + lf + "\n", add_lines, save,
       saved_as(lf, "Quendrel class Lf\n\nEnd class\n// a\n// a\n  // b\n  // c")},
      {"a new class", "menu main file_new_textfile\n",
       [](Person& p) {
         const Window code = p.window("sdiedit");
         for (const char* line : {"Quendrel class Fresh", "", "End class"}) {
           EXPECT_TRUE(p.x.type(line)) << line;
           p.key(code, "Return");
         }
       },
       save + "file " + fresh + "\n", saved_as(fresh, "Quendrel class Fresh\r\n\r\nEnd class\r\n")},
  };
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

TEST(CodeWindow, AutoIndentCopiesTheBlanksAndTabsOfTheLineAbove) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  PROFSTR::PROFILESTRPUT(s.ide.ini(), "Editoroptionsdlg", "AutoIndentOn", "1");
  struct Case {
    const char* name;
    std::string text;                // the file, the caret put at its end
    std::vector<std::string> keys;  // then pressed, a text typed as "type:TEXT"
    std::string saved;
  };
  const std::vector<Case> cases = {
      {"eight blanks", "        x = 1", {"Return", "type:y"}, "        x = 1\r\n        y"},
      {"nine blanks", "         x", {"Return", "type:y"}, "         x\r\n         y"},
      {"sixteen blanks", "                x", {"Return", "type:y"}, "                x\r\n                y"},
      {"three blanks", "   x", {"Return", "type:y"}, "   x\r\n   y"},
      {"a TAB", "\tx", {"Return", "type:y"}, "\tx\r\n\ty"},
      {"two TABs", "\t\tx", {"Return", "type:y"}, "\t\tx\r\n\t\ty"},
      {"a TAB and four blanks", "\t    x", {"Return", "type:y"}, "\t    x\r\n\t    y"},
      {"four blanks and a TAB", "    \tx", {"Return", "type:y"}, "    \tx\r\n    \ty"},
      {"blanks and TABs mixed", "  \t  \t x", {"Return", "type:y"}, "  \t  \t x\r\n  \t  \t y"},
      {"LF lines, under an empty line", "        x\n", {"Return", "type:y"}, "        x\n\n        y"},
      {"Enter before blanks in a line", "        a    b", {"Left", "Left", "Left", "Left", "Left", "Return"},
       "        a\r\n        b"},
      {"Enter twice", "\t  x", {"Return", "Return", "type:y"}, "\t  x\r\n\t  \r\n\t  y"},
      // The line end and the indentation are one change: one Ctrl+Z takes both back.
      {"Enter, then Ctrl+Z", "\t  x", {"Return", "ctrl+z"}, "\t  x"},
      {"Enter over a selection, then Ctrl+Z", "\t  xyz", {"shift+Left", "shift+Left", "Return", "ctrl+z"},
       "\t  xyz"},
  };
  std::vector<PersonRow> rows;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string file = s.dir.file("indent" + std::to_string(i) + ".cls");
    test::write_file(file, c.text);
    rows.push_back({c.name, "menu main file_open\nfile " + file + "\n",
                    [keys = c.keys](Person& p) {
                      const Window code = p.window("sdiedit");
                      p.key(code, "ctrl+End");
                      for (const std::string& k : keys)
                        if (k.rfind("type:", 0) == 0)
                          EXPECT_TRUE(p.x.type(k.substr(5))) << k;
                        else
                          p.key(code, k);
                    },
                    "activate sdiedit\nmenu main file_save\n",
                    [file, saved = c.saved](const Seen&) {
                      EXPECT_EQ(::testing::PrintToString(test::read_file(file)), ::testing::PrintToString(saved));
                    }});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

}  // namespace
