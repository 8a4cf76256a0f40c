// The Code window as a person edits it with the keyboard and the mouse, on a real X server, each
// row checked by the bytes of the file saved after it: a selection made backwards grows backwards
// (Shift with the arrows, a mouse drag up); Delete, and a letter typed in overwrite mode, take a
// byte that starts no UTF-8 character (a single-byte system's accent) alone; text cut, copied,
// pasted and dragged keeps its bytes and its line ends; a block of lines indented or outdented
// with Tab or Shift+Tab stays selected; the keys the Edit menu shows run its items (Ctrl+C copies
// CR LF lines as Edit - Copy does, Ctrl+V puts lines in unchanged and asks about example code as
// Edit - Paste does); Ctrl+Z
// takes an Edit menu command back whole, however much of the text it changed (six of ten lines
// deleted, all of it deleted, cut or pasted over, every line commented, a Replace All of 40,000
// occurrences), and the steps before it stay to be undone, and Ctrl+Y does it again; and keys
// pressed at once after the person opened a file all count.
//
// And the word keys and the double click on single-byte accents: Ctrl with Left and Right (with
// Shift too), BackSpace and Delete, and a double click take a word that holds bytes of a
// single-byte system (No<EB>l) whole, as they take the same word in UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "support/person_session.h"
#include "x_input/edit_menu.h"
#include "x_input/replace_dialog.h"

namespace {

using test::Person;
using test::PersonRow;
using test::Seen;
using test::XInput;

using edit_menu::handled;
using edit_menu::holds;
using edit_menu::kSave;
using edit_menu::open;
using edit_menu::shown;

// Keys pressed in the Code window, each a chord as XInput names it, a text typed as "type:TEXT".
std::function<void(Person&)> keys(std::vector<std::string> chords) {
  return [chords](Person& p) {
    const Window code = p.window("sdiedit");
    for (const std::string& chord : chords) {
      if (chord.rfind("type:", 0) == 0)
        EXPECT_TRUE(p.x.type(chord.substr(5))) << chord;
      else
        p.key(code, chord);
    }
  };
}

// The same keys pressed at a person's pace: each changes the selection, and the program has done
// with it before the next.
std::function<void(Person&)> paced_keys(std::vector<std::string> chords) {
  return [chords](Person& p) {
    for (const std::string& chord : chords) {
      p.catch_up();
      keys({chord})(p);
      handled(p);
    }
  };
}

// A mouse drag at a person's pace: the button pressed at the first point, the mouse moved to
// each further point in turn, the program having done with each move before the next, and the
// button let go at the last point.
void paced_drag(Person& p, Window w, const std::vector<std::pair<int, int>>& points) {
  p.catch_up();
  p.x.move(w, points.front().first, points.front().second);
  p.x.button(true);
  handled(p);
  for (size_t i = 1; i < points.size(); ++i) {
    p.x.move(w, points[i].first, points[i].second);
    handled(p);
  }
  p.x.button(false);
}

// Points of the Code window's text for the mouse: its first line's start (the window's top left
// corner), and the end of its last line (the bottom right corner, below the last line and right
// of its end; above the horizontal scroll bar).
std::pair<int, int> first_line_start() { return {2, 3}; }
std::pair<int, int> last_line_end(Person& p, Window code) {
  const test::XRect g = p.x.geometry(code);
  return {g.width - 40, g.height - 40};
}

TEST(CodeWindowEditing, WordKeysTakeASingleByteSystemsAccentsAsLetters) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  edit_menu::plain_code_window(s);
  // A double click on the first character of the text, and at the end of its last line (two rows
  // after each other click at different points: clicks at one point would make a triple click).
  auto double_click_at_start = [](Person& p) {
    const auto [x, y] = first_line_start();
    p.x.double_click(p.window("sdiedit"), x + 2, y);
    EXPECT_TRUE(p.x.settle());
  };
  auto double_click_at_end = [](Person& p) {
    const Window code = p.window("sdiedit");
    const auto [x, y] = last_line_end(p, code);
    p.x.double_click(code, x, y);
    EXPECT_TRUE(p.x.settle());
  };
  struct Case {
    const char* name;
    std::string text;
    std::function<void(Person&)> act;  // then "X" typed
    std::string saved;
  };
  const std::string mixed = "caf\xE9 cr\xC3\xA8me br\xFBl\xE9" "e";
  const std::vector<Case> cases = {
      {"Shift+Ctrl+Left at the end of No<EB>l selects the word", "No\xEBl", keys({"ctrl+End", "ctrl+shift+Left"}), "X"},
      {"Shift+Ctrl+Left at the end of the word in UTF-8", "No\xC3\xABl", keys({"ctrl+End", "ctrl+shift+Left"}), "X"},
      {"Shift+Ctrl+Left over a word of both", "x = d\xE9j\xC3\xA0", keys({"ctrl+End", "ctrl+shift+Left"}), "x = X"},
      {"Ctrl+Left at the end of a word that starts with an accent", "x \xC9t\xE9", keys({"ctrl+End", "ctrl+Left"}),
       "x X\xC9t\xE9"},
      {"Ctrl+Right twice over Latin-1 and UTF-8 words", mixed, keys({"ctrl+Home", "ctrl+Right", "ctrl+Right"}),
       "caf\xE9 cr\xC3\xA8me Xbr\xFBl\xE9" "e"},
      {"Shift+Ctrl+Right selects a word and the blank after it", "\xE9l\xE8ve = 1", keys({"ctrl+Home", "ctrl+shift+Right"}),
       "X= 1"},
      {"Ctrl+BackSpace deletes the word before the caret", "abc \xE9t\xE9", keys({"ctrl+End", "ctrl+BackSpace"}), "abc X"},
      {"Ctrl+Delete deletes the word after the caret", "\xC9t\xE9 next", keys({"ctrl+Home", "ctrl+Delete"}), "Xnext"},
      {"A double click on a word that starts with an accent", "\xE9t\xE9 one", double_click_at_start, "X one"},
      {"A double click at the end of a word of both", "one \xC3\xA9t\xE9", double_click_at_end, "one X"},
      {"A double click on a word with an accent inside", "d\xE9j\xE0 one", double_click_at_start, "X one"},
  };
  std::vector<PersonRow> rows;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string file = s.dir.file("words" + std::to_string(i) + ".txt");
    test::write_file(file, c.text);
    rows.push_back({c.name, open(file),
                    [act = c.act](Person& p) {
                      act(p);
                      EXPECT_TRUE(p.x.type("X"));
                    },
                    kSave, holds(file, c.saved)});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

TEST(CodeWindowEditing, EveryKeyAndDragChangesTheBytesThePersonSelected) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  edit_menu::plain_code_window(s);
  const std::string backwards = s.file("backwards.txt", "abcdef");
  const std::string up = s.file("up.txt", "one\r\ntwo\r\nthree");
  const std::string dragged_up = s.file("dragged_up.txt", "first\r\nsecond\r\nthird");
  const std::string deleted = s.file("deleted.txt", "abc\xE9 def\r\ncaf\xE9\r\nnext\r\n");
  const std::string over = s.file("over.txt", "mno\xF3pq rst");
  const std::string accents = "// caf\xE9 cr\xE8me \xA3 5";
  const std::string cut_keys = s.file("cut_keys.txt", accents + "\r\nline two\r\nline three\r\n");
  const std::string cut_menu = s.file("cut_menu.txt", accents + "\r\nline two\r\nline three\r\n");
  const std::string dropped = s.file("dropped.txt", "second line\r\ncaf\xE9 cr\xE8me");
  const std::string dropped_lines = s.file("dropped_lines.txt", "one\r\ntwo\nthree\r\nend");
  const std::string tabbed = s.file("tabbed.txt", "a\r\nb\r\nx = 1\r\ny = 2\r\nz = 3\r\nc\r\n");
  const std::string untabbed = s.file("untabbed.txt", "\t\tx\r\n\t\ty\r\n\t\tz\r\nw");
  const std::string kept_blanks = s.file("kept_blanks.txt", "        a\r\n    \tb\r\n  c\r\nd");
  const std::string one_level = s.file("one_level.txt", " \t  x\r\n        y\r\n\t\tz\r\nw");
  const std::string copied = s.file("copied.txt", "aa\nbb\ncc");
  const std::string cut = s.file("cut.txt", "aa\nbb\ncc\n");
  const std::string pasted = s.file("pasted.txt", "x\ny\naa\r\nbb\r\n");
  const std::string other_keys = s.file("other_keys.txt", "aa\nbb\ncc");
  const std::string example = s.file("example.txt", "// Ex.cls\r\nQuendrel class Ex\r\nEnd class\r\n");
  const std::string undone = s.file("undone.txt", "X bb\ncc\ndd\nee\nff");
  const std::string burst = s.file("burst.txt", "abcdef\r\nghijkl");
  const std::string ten = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven\r\neight\r\nnine\r\nten\r\n";
  const std::string six_deleted = s.file("six_deleted.txt", ten), all_deleted = s.file("all_deleted.txt", ten),
                    all_cut = s.file("all_cut.txt", ten), pasted_over = s.file("pasted_over.txt", ten),
                    commented = s.file("commented.txt", ten), redone = s.file("redone.txt", ten);
  std::string many;
  for (int i = 0; i < 40000; ++i) many += "ab\r\n";
  const std::string replaced = s.file("replaced.txt", many);

  const std::vector<PersonRow> rows = {
      // A selection made backwards grows backwards, by the keys and by the mouse.
      {"Shift+Left three times from the end of abcdef selects def", open(backwards),
       paced_keys({"ctrl+End", "shift+Left", "shift+Left", "shift+Left", "type:X"}), kSave, holds(backwards, "abcX")},
      {"Shift+Up twice from the end of the third line selects up to the first line's end", open(up),
       paced_keys({"ctrl+End", "shift+Up", "shift+Up", "type:X"}), kSave, holds(up, "oneX")},
      {"A mouse drag from the end of the third line up to the start of the first selects the three lines",
       open(dragged_up),
       [](Person& p) {
         const Window code = p.window("sdiedit");
         const auto [ex, ey] = last_line_end(p, code);
         const auto [sx, sy] = first_line_start();
         // Up to the end of the first line, then left along it.
         paced_drag(p, code, {{ex, ey}, {ex, sy}, {20, sy}, {sx, sy}});
         EXPECT_TRUE(p.x.settle());
         EXPECT_TRUE(p.x.type("X"));
       },
       kSave, holds(dragged_up, "X")},
      // Delete and overwrite mode take a lone byte alone; the bytes around it stay.
      {"Delete before a lone byte, in a line and at a line's end, removes that byte alone", open(deleted),
       keys({"ctrl+Home", "Right", "Right", "Right", "Delete", "Down", "Home", "Right", "Right", "Right", "Delete"}),
       kSave, holds(deleted, "abc def\r\ncaf\r\nnext\r\n")},
      {"A letter typed in overwrite mode over a lone byte replaces that byte alone", open(over),
       keys({"ctrl+Home", "Right", "Right", "Right", "Insert", "type:o", "Insert"}), kSave, holds(over, "mnoopq rst")},
      // Text moved keeps its bytes and its line ends.
      {"A line of lone bytes cut with Ctrl+X and pasted with Ctrl+V keeps its bytes", open(cut_keys),
       keys({"ctrl+Home", "shift+End", "ctrl+x", "Down", "Down", "ctrl+v"}), kSave,
       holds(cut_keys, "\r\nline two\r\n" + accents + "line three\r\n")},
      {"A line of lone bytes cut and pasted with the Edit menu keeps its bytes", open(cut_menu),
       [](Person& p) {
         keys({"ctrl+Home", "shift+End"})(p);
         edit_menu::choose(p, "t");
         keys({"Down", "Down"})(p);
         edit_menu::choose(p, "p");
       },
       kSave, holds(cut_menu, "\r\nline two\r\n" + accents + "line three\r\n")},
      {"A line of lone bytes dragged with the mouse to the start of the text keeps its bytes", open(dropped),
       [](Person& p) {
         const Window code = p.window("sdiedit");
         keys({"ctrl+End", "shift+Home"})(p);
         // From the selected last line (the mouse below it) to the first line's start.
         const test::XRect g = p.x.geometry(code);
         const auto [sx, sy] = first_line_start();
         p.x.drag(code, 30, g.height - 40, sx, sy);
         EXPECT_TRUE(p.x.settle());
       },
       kSave, holds(dropped, "caf\xE9 cr\xE8mesecond line\r\n")},
      {"Lines dragged with the mouse keep their own line ends", open(dropped_lines),
       [](Person& p) {
         const Window code = p.window("sdiedit");
         keys({"ctrl+Home", "shift+Down", "shift+Down", "shift+End"})(p);
         const auto [ex, ey] = last_line_end(p, code);
         p.x.drag(code, 10, 3, ex, ey);
         EXPECT_TRUE(p.x.settle());
       },
       kSave, holds(dropped_lines, "\r\nendone\r\ntwo\nthree")},
      // A block of lines stays selected after Tab and Shift+Tab: a second Tab or Shift+Tab, and
      // Edit - Comment Block, act on the whole block.
      {"Tab twice on three selected lines, then Edit - Comment Block", open(tabbed),
       [](Person& p) {
         keys({"ctrl+Home", "Down", "Down", "shift+Down", "shift+Down", "shift+Down", "Tab", "Tab"})(p);
         edit_menu::choose(p, "m");
       },
       kSave, holds(tabbed, "a\r\nb\r\n//\t\tx = 1\r\n//\t\ty = 2\r\n//\t\tz = 3\r\nc\r\n")},
      {"Shift+Tab twice on three selected lines, then Edit - Comment Block", open(untabbed),
       [](Person& p) {
         keys({"ctrl+Home", "shift+Down", "shift+Down", "shift+Down", "shift+Tab", "shift+Tab"})(p);
         edit_menu::choose(p, "m");
       },
       kSave, holds(untabbed, "//x\r\n//y\r\n//z\r\nw")},
      // Tab puts one level (a TAB) before what each line has, and Shift+Tab takes one away from
      // its start (a TAB, or the blanks and TABs up to the first tab stop): the blanks and TABs
      // the lines have otherwise stay as they are.
      {"Tab on three lines indented by blanks, a TAB and both", open(kept_blanks),
       keys({"ctrl+Home", "shift+Down", "shift+Down", "shift+Down", "Tab"}), kSave,
       holds(kept_blanks, "\t        a\r\n\t    \tb\r\n\t  c\r\nd")},
      {"Shift+Tab on three lines indented by blanks and TABs", open(one_level),
       keys({"ctrl+Home", "shift+Down", "shift+Down", "shift+Down", "shift+Tab"}), kSave,
       holds(one_level, "  x\r\ny\r\n\tz\r\nw")},
      // The keys the Edit menu shows run its items.
      {"Ctrl+C copies lines as Edit - Copy does, in CR LF", open(copied),
       keys({"ctrl+Home", "shift+Down", "shift+Down", "ctrl+c", "ctrl+End", "ctrl+v"}), kSave,
       holds(copied, "aa\nbb\nccaa\r\nbb\r\n")},
      {"Ctrl+X cuts lines as Edit - Cut does, in CR LF", open(cut),
       keys({"ctrl+Home", "shift+Down", "shift+Down", "ctrl+x", "ctrl+End", "ctrl+v"}), kSave,
       holds(cut, "cc\naa\r\nbb\r\n")},
      {"Ctrl+V puts CR LF lines into a text of LF lines unchanged, as Edit - Paste does", open(pasted),
       [](Person& p) {
         keys({"ctrl+Home", "Down", "Down", "shift+Down", "shift+Down"})(p);
         edit_menu::choose(p, "c");
         keys({"ctrl+Home", "ctrl+v"})(p);
       },
       kSave, holds(pasted, "aa\r\nbb\r\nx\ny\naa\r\nbb\r\n")},
      {"The editor's other keys of cut and paste run the same items", open(other_keys),
       keys({"ctrl+Home", "shift+Down", "shift+Down", "shift+Delete", "ctrl+End", "shift+Insert", "ctrl+Home",
             "shift+End", "ctrl+Insert", "ctrl+End", "shift+Insert"}),
       kSave, holds(other_keys, "ccaa\r\nbb\r\nccaa")},
      {"Ctrl+V of example code asks whether to save it as a new program, as Edit - Paste does", open(example),
       [](Person& p) {
         const Window code = p.window("sdiedit");
         keys({"ctrl+a", "ctrl+c", "ctrl+End"})(p);
         const auto [title, role] = p.answer_new([&] { p.key(code, "ctrl+v"); }, "Escape");
         EXPECT_EQ(title, "Edit-Paste");
       },
       kSave, holds(example, "// Ex.cls\r\nQuendrel class Ex\r\nEnd class\r\n")},
      // Ctrl+Z takes an Edit menu command back whole.
      {"Ctrl+Z after a paste over a selection, and after Comment Block, gives the text back", open(undone),
       [](Person& p) {
         keys({"ctrl+Home", "shift+Right", "ctrl+c", "End", "shift+Left", "shift+Left", "ctrl+v", "ctrl+z"})(p);
         keys({"ctrl+Home", "Down", "shift+Down", "shift+Down"})(p);
         edit_menu::choose(p, "m");
         keys({"ctrl+z"})(p);
       },
       kSave, holds(undone, "X bb\ncc\ndd\nee\nff")},
      // However much of the text an edit changes, Ctrl+Z takes it back whole, and then the letter
      // typed before it.
      {"Six of ten lines selected and deleted, then Ctrl+Z twice", open(six_deleted),
       keys({"ctrl+End", "type:Q", "ctrl+Home", "shift+Down", "shift+Down", "shift+Down", "shift+Down", "shift+Down",
             "shift+Down", "Delete", "ctrl+z", "ctrl+z"}),
       kSave, holds(six_deleted, ten)},
      {"Ctrl+A and Delete, then Ctrl+Z twice", open(all_deleted),
       keys({"ctrl+End", "type:Q", "ctrl+a", "Delete", "ctrl+z", "ctrl+z"}), kSave, holds(all_deleted, ten)},
      {"Ctrl+A and Ctrl+X, then Ctrl+Z twice", open(all_cut),
       keys({"ctrl+End", "type:Q", "ctrl+a", "ctrl+x", "ctrl+z", "ctrl+z"}), kSave, holds(all_cut, ten)},
      {"A line pasted over the whole text, then Ctrl+Z twice", open(pasted_over),
       keys({"ctrl+Home", "shift+End", "ctrl+c", "ctrl+End", "type:Q", "ctrl+a", "ctrl+v", "ctrl+z", "ctrl+z"}), kSave,
       holds(pasted_over, ten)},
      {"Edit - Comment Block on every line, then Ctrl+Z twice", open(commented),
       [](Person& p) {
         keys({"ctrl+End", "type:Q", "ctrl+a"})(p);
         edit_menu::choose(p, "m");
         keys({"ctrl+z", "ctrl+z"})(p);
       },
       kSave, holds(commented, ten)},
      {"All of the text deleted and undone, then Ctrl+Y does the letter typed again", open(redone),
       keys({"ctrl+End", "type:Q", "ctrl+a", "Delete", "ctrl+z", "ctrl+z", "ctrl+y"}), kSave, holds(redone, ten + "Q")},
      {"A letter typed into 40,000 lines", open(replaced), keys({"ctrl+End", "type:Q"}), "", nullptr},
      {"Edit - Replace All of their 40,000 occurrences of ab", "menu main edit_replace\nprint replacedlg\n",
       replace_dialog::replace("ab", "c", false),
       // The count is told once the dialog has closed: the answer after the act takes it.
       "answer OK\n", test::box_shown("40000 replacements were made.")},
      {"Ctrl+Z twice takes the Replace All back, then the letter", "", keys({"ctrl+z", "ctrl+z"}), kSave,
       holds(replaced, many)},
      // Keys pressed at once after the person opened a file, each without waiting for the one
      // before to be done with.
      {"A burst of keys right after File - Open", "",
       [&](Person& p) {
         const Window code = p.window("sdiedit");
         p.answer_new([&] { p.key(code, "ctrl+o"); }, "Return", burst);
         // Once the program has opened the file and the keyboard is the Code window's again.
         EXPECT_EQ(p.next("command"), "main file_open");
         bool idle = false;
         EXPECT_TRUE(XInput::until([&] {
           while (const std::optional<std::string> line = p.next_line()) idle = idle || *line == "idle";
           return idle && p.x.focused(code);
         })) << "the Code window took no focus";
         for (const char* chord : {"ctrl+End", "shift+Left", "shift+Left", "shift+Up", "shift+Right"}) p.x.key(chord);
         EXPECT_TRUE(p.x.type("X"));
       },
       kSave, holds(burst, "abcdeX")},
  };
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

}  // namespace

namespace {

// A text two bytes short of the Code window's limit: letters typed and a selection dragged with
// Ctrl (a copy) go in as far as the limit, and a box says the rest did not; the file saved holds
// the text at the limit, whole.
TEST(CodeWindowEditing, TypingAndDropsStopAtTheLimitWithABox) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  edit_menu::plain_code_window(s);
  constexpr std::size_t kLimit = 4000000;
  // A short first line to edit, then lines of x up to two bytes short of the limit.
  std::string text = "abcdefgh\r\n";
  const std::string line = std::string(62, 'x') + "\r\n";
  while (text.size() + line.size() <= kLimit - 2) text += line;
  text += std::string(kLimit - 2 - text.size(), 'x');
  const std::string big = s.dir.file("big.txt");
  test::write_file(big, text);
  const std::string rest = text.substr(8);
  auto saved_as = [&](std::string first) {
    return [&, first](const Seen& seen) {
      const std::string saved = test::read_file(big);
      EXPECT_EQ(saved.size(), kLimit);
      EXPECT_EQ(shown(saved.substr(0, first.size() + 2)), shown(first + "\r\n"));
      EXPECT_TRUE(saved.substr(first.size()) == rest) << "the lines after the first";
      test::box_shown("4000000")(seen);
    };
  };
  const std::vector<PersonRow> rows = {
      {"Three letters typed where two fit", open(big),
       [](Person& p) {
         const Window code = p.window("sdiedit");
         keys({"ctrl+Home", "End"})(p);
         const auto [title, role] = p.answer_new([&] { EXPECT_TRUE(p.x.type("XYZ")); }, "Return");
         EXPECT_TRUE(role.empty()) << "no box: " << title;
         p.x.activate(code);
       },
       kSave, saved_as("abcdefghXY")},
      {"Five letters dragged with Ctrl where three fit", "",
       [](Person& p) {
         const Window code = p.window("sdiedit");
         keys({"ctrl+Home", "End", "BackSpace", "BackSpace", "BackSpace", "shift+Home"})(p);
         handled(p);
         const test::XRect g = p.x.geometry(code);
         const auto [title, role] = p.answer_new(
             [&] {
               // From inside the selected line to past its end: a copy dropped at its end.
               p.x.hold_key("Control_L", true);
               p.x.drag(code, 12, 3, g.width - 40, 3);
               p.x.hold_key("Control_L", false);
               EXPECT_TRUE(p.x.settle());
             },
             "Return");
         EXPECT_TRUE(role.empty()) << "no box: " << title;
       },
       kSave, saved_as("abcdefgabc")},
  };
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}


// A key or a command at the Code window's limit, and with a byte of room: it goes in whole, is cut
// as a paste is cut, or changes nothing. A key refused changes nothing at all: the text, the
// selection it would have replaced, the change mark and the steps to undo stay as they were, and
// the box says that nothing was put in (a paste by the Edit menu's keys, that nothing was
// changed). Auto-indent is on.
TEST(CodeWindowEditing, AKeyAtTheLimitGoesInWholeOrChangesNothing) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  edit_menu::plain_code_window(s);
  PROFSTR::PROFILESTRPUT(s.ide.ini(), "Editoroptionsdlg", "AutoIndentOn", "1");
  constexpr std::size_t kLimit = 4000000;
  const std::string head = "\tx = 1\r\n        y = 2\r\nabc\r\n";
  // The lines to edit, then lines of x up to `room` bytes short of the limit.
  auto text_with_room = [&](std::size_t room) {
    std::string text = head;
    const std::string line = std::string(62, 'x') + "\r\n";
    while (text.size() + line.size() <= kLimit - room) text += line;
    return text + std::string(kLimit - room - text.size(), 'x');
  };
  const std::string full = text_with_room(0), one = text_with_room(1);
  const std::string rest = full.substr(head.size()), rest_one = one.substr(head.size());
  struct Case {
    const char* name;
    std::size_t room;
    std::vector<std::string> setup;       // keys that put the caret or the selection
    std::function<void(Person&)> act;     // the key or command
    std::string box;                      // a part of the box it shows, empty for none
    std::string head_after;               // the edited lines afterwards
    std::vector<std::string> then = {};   // keys that put the window back as it was (overwrite mode)
  };
  auto press = [](std::vector<std::string> chords) { return std::function<void(Person&)>(keys(chords)); };
  auto symbol = [](std::string name) {
    return std::function<void(Person&)>([name](Person& p) { EXPECT_TRUE(p.x.type_symbol(name)) << name; });
  };
  const std::string nothing = "Nothing was put in.";
  const std::vector<Case> cases = {
      {"a euro sign typed over a selected letter", 0, {"ctrl+Home", "Down", "Down", "shift+Right"},
       symbol("EuroSign"), nothing, head},
      {"e acute typed over a letter in overwrite mode", 0, {"ctrl+Home", "Down", "Down", "Insert"}, symbol("eacute"),
       nothing, head, {"Insert"}},
      {"a letter typed at a line's end", 0, {"ctrl+Home", "Down", "Down", "End"}, press({"type:x"}), nothing, head},
      {"Enter after an indented line", 0, {"ctrl+Home", "Down", "End"}, press({"Return"}), nothing, head},
      {"Tab on two lines", 0, {"ctrl+Home", "shift+Down", "shift+Down"}, press({"Tab"}), nothing, head},
      {"Shift+Tab on two lines", 0, {"ctrl+Home", "shift+Down", "shift+Down"}, press({"shift+Tab"}), "",
       "x = 1\r\ny = 2\r\nabc\r\n"},
      {"Delete, then two letters where one fits", 0, {"ctrl+Home", "Down", "Down"}, press({"Delete", "type:xy"}), nothing,
       "\tx = 1\r\n        y = 2\r\nxbc\r\n"},
      {"BackSpace over a selection, then Enter where a line end fits", 0,
       {"ctrl+Home", "Down", "Down", "End", "shift+Left", "shift+Left"}, press({"BackSpace", "Return"}), "",
       "\tx = 1\r\n        y = 2\r\na\r\n\r\n"},
      {"Ctrl+V of a line", 0, {"ctrl+Home", "Down", "Down", "shift+End", "ctrl+c", "End"}, press({"ctrl+v"}),
       "Nothing was changed.", head},
      {"Edit - Paste of a line", 0, {"ctrl+Home", "Down", "Down", "shift+End", "ctrl+c", "End"},
       [](Person& p) { edit_menu::choose(p, "p"); }, "Nothing was changed.", head},
      {"the middle button with a line selected", 0, {"ctrl+Home", "Down", "Down", "shift+End"},
       [](Person& p) {
         const Window code = p.window("sdiedit");
         p.x.click(code, 300, 200, 2);
         EXPECT_TRUE(p.x.settle());
       },
       nothing, head},
      {"a TAB dragged with Ctrl", 0, {"ctrl+Home", "shift+Right"},
       [](Person& p) {
         const Window code = p.window("sdiedit");
         const test::XRect g = p.x.geometry(code);
         p.x.hold_key("Control_L", true);
         p.x.drag(code, 3, 3, g.width - 40, 3);
         p.x.hold_key("Control_L", false);
         EXPECT_TRUE(p.x.settle());
       },
       nothing, head},
      {"a euro sign typed with a byte of room", 1, {"ctrl+Home", "Down", "Down", "End"}, symbol("EuroSign"), nothing,
       head},
      {"Enter after an indented line with a byte of room", 1, {"ctrl+Home", "Down", "End"}, press({"Return"}), nothing,
       head},
      {"Enter in a line without indentation with a byte of room", 1, {"ctrl+Home", "Down", "Down", "End"},
       press({"Return"}), nothing, head},
      {"Tab on two lines with a byte of room", 1, {"ctrl+Home", "shift+Down", "shift+Down"}, press({"Tab"}), nothing,
       head},
      {"a letter typed with a byte of room, then another", 1, {"ctrl+Home", "Down", "Down", "End"}, press({"type:xy"}),
       nothing, "\tx = 1\r\n        y = 2\r\nabcx\r\n"},
  };
  std::vector<PersonRow> rows;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string file = s.dir.file("limit" + std::to_string(i) + ".txt");
    test::write_file(file, c.room == 0 ? full : one);
    const bool unchanged = c.head_after == head;
    rows.push_back(
        {c.name, open(file),
         [c, unchanged](Person& p) {
           const Window code = p.window("sdiedit");
           keys(c.setup)(p);
           handled(p);
           if (c.box.empty()) {
             c.act(p);
           } else {
             const auto [title, role] = p.answer_new([&] { c.act(p); }, "Return");
             EXPECT_TRUE(role.empty()) << "no box: " << title;
             p.x.activate(code);
           }
           keys(c.then)(p);
           handled(p);
           // The change mark follows the text.
           const std::string title = p.x.title(code);
           const bool marked = title.size() > 2 && title.compare(title.size() - 2, 2, " *") == 0;
           EXPECT_EQ(marked, !unchanged) << "the Code window's title is '" << title << "'";
         },
         kSave,
         [c, file, &rest, &rest_one](const Seen& seen) {
           const std::string saved = test::read_file(file);
           const std::string& tail = c.room == 0 ? rest : rest_one;
           EXPECT_EQ(shown(saved.substr(0, std::min(saved.size(), c.head_after.size()))), shown(c.head_after));
           EXPECT_EQ(saved.size(), c.head_after.size() + tail.size());
           EXPECT_TRUE(saved.size() >= tail.size() && saved.compare(saved.size() - tail.size(), tail.size(), tail) == 0)
               << "the lines after the edited ones";
           if (!c.box.empty()) test::box_shown(c.box)(seen);
           EXPECT_FALSE(seen.has_box("Only what fits")) << "a box said that something was put in";
           if (c.box.empty()) {
             EXPECT_FALSE(seen.has_box("4000000")) << "a box about the limit";
           }
         }});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

}  // namespace
