// Text that another program offers on the clipboard and as the X selection, pasted by a person on
// a real X server: characters of the private-use range U+F700-U+F7FF (U+F780-U+F7FF is where the
// environment's own widgets hold a byte that starts no UTF-8 character), the replacement
// character a program gives for a lone surrogate, and ordinary UTF-8 arrive as the UTF-8 of those
// characters, by Ctrl+V and by the middle button, in the Code window, a field (Edit - Find) and
// the file dialog (File - Save As); the environment's own copy and paste still carries a lone
// byte whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "support/other_program_text.h"
#include "support/person_session.h"
#include "x_input/edit_menu.h"

namespace {

using edit_menu::handled;
using edit_menu::holds;
using edit_menu::kSave;
using edit_menu::open;
using edit_menu::shown;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;
using test::XInput;

// "P", U+F7E9, "Q"; U+F700, U+F77F, U+F780 and U+F7FF; "café €" and a face; U+FFFD.
const std::string kPrivate = "P\xEF\x9F\xA9Q";
const std::string kOffered = kPrivate + " \xEF\x9C\x80\xEF\x9D\xBF\xEF\x9E\x80\xEF\x9F\xBF caf\xC3\xA9 \xE2\x82\xAC" +
                             "\xF0\x9F\x98\x80 \xEF\xBF\xBD";

// The Code window's selection ("start length") as the `after` print shows it.
std::function<void(const Seen&)> selected(std::string selection) {
  return [selection](const Seen& seen) {
    EXPECT_EQ(Printed::of(seen.printed, "sdiedit").own("selection"), selection);
  };
}

// In the Find dialog shown: the clipboard pasted over its field with Ctrl+V, and the text found
// (Enter presses OK).
void paste_and_find(Person& p) {
  const Window find = p.window("finddlg");
  p.click(find, "finddlg", "edit1");
  p.key(find, "ctrl+a");
  p.key(find, "ctrl+v");
  p.key(find, "Return");
  p.gone("finddlg", "Return");
}

TEST(OtherProgramText, ArrivesAsTheOtherProgramGivesIt) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  test::OtherProgramText other(s.display_environment().front().second);
  ASSERT_TRUE(other.ready()) << other.failure;
  edit_menu::plain_code_window(s);
  // Find looks from the start, letter case matched, inside words too.
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"FindString", "zz"}, {"MatchWord", "0"}, {"MatchCase", "1"}, {"FromStart", "1"}})
    PROFSTR::PROFILESTRPUT(s.ide.ini(), "Edit_Find", key, value);
  const std::string pasted = s.file("pasted.txt", "start\r\n");
  const std::string middle = s.file("middle.txt", "start\r\n");
  // The lone byte E9 first, then the character U+F7E9: Find gives the second.
  const std::string found = s.file("found.txt", "one P\xE9Q two " + kPrivate + " three\r\n");
  const std::string own = s.file("own.txt", "caf\xC3\xA9 caf\xE9\r\n");
  const std::string named = s.file("named.txt", "named\r\n");

  const std::vector<PersonRow> rows = {
      {"Ctrl+V in the Code window", open(pasted),
       [&](Person& p) {
         ASSERT_TRUE(other.offer(kOffered));
         const Window code = p.window("sdiedit");
         p.key(code, "ctrl+End");
         p.key(code, "ctrl+v");
         handled(p);
       },
       kSave, holds(pasted, "start\r\n" + kOffered)},
      {"The middle button in the Code window", open(middle),
       [&](Person& p) {
         ASSERT_TRUE(other.offer(kOffered));
         const Window code = p.window("sdiedit");
         const test::XRect g = p.x.geometry(code);
         // Below the last line: the text goes in at the text's end.
         p.x.click(code, g.width / 2, g.height - 40, 2);
         EXPECT_TRUE(p.x.settle());
         handled(p);
       },
       kSave, holds(middle, "start\r\n" + kOffered)},
      {"Ctrl+V in Edit - Find's field: Find finds the character, not the byte",
       open(found) + "activate sdiedit\nmenu main edit_find\nprint finddlg\n",
       [&](Person& p) {
         ASSERT_TRUE(other.offer(kPrivate));
         paste_and_find(p);
       },
       "print sdiedit\n", selected("13 5")},
      {"The middle button in Edit - Find's field", "activate sdiedit\nmenu main edit_find\nprint finddlg\n",
       [&](Person& p) {
         const Window find = p.window("finddlg");
         p.click(find, "finddlg", "edit1");
         p.key(find, "ctrl+a");
         // Selecting in the field makes the field's text the X selection (once the environment,
         // behind the person on a busy machine, has taken the keys in): the other program takes it
         // back.
         EXPECT_TRUE(XInput::until([&] { return p.x.selection_owner() != other.window(); }))
             << "the environment did not take the X selection";
         p.key(find, "Delete");
         ASSERT_TRUE(other.offer(kPrivate));
         const auto [x, y] = p.middle(find, "finddlg", "edit1");
         p.x.click(find, x, y, 2);
         EXPECT_TRUE(p.x.settle());
         p.key(find, "Return");
         p.gone("finddlg", "Return");
       },
       "print sdiedit\n", selected("13 5")},
      {"The environment's own copy and paste keeps a lone byte: Find finds caf<E9>", open(own),
       [&](Person& p) {
         const Window code = p.window("sdiedit");
         for (const char* chord : {"ctrl+Home", "ctrl+Right", "shift+End", "ctrl+c"}) p.key(code, chord);
         handled(p);
       },
       "menu main edit_find\n", nullptr},
      {"Its Ctrl+V into Find's field", "print finddlg\n", paste_and_find,
       "print sdiedit\n", selected("7 4")},
      {"Ctrl+V in Save As names the file with the character", open(named),
       [&](Person& p) {
         ASSERT_TRUE(other.offer(kPrivate + ".txt"));
         p.choose(p.window("main"), "alt+f", {"a"});
         Window dialog = 0;
         XInput::until([&] { return (dialog = p.x.shown_box()) != 0; });
         ASSERT_NE(dialog, 0u) << "no file dialog showed";
         p.key(dialog, "ctrl+a");
         p.key(dialog, "ctrl+v");
         p.key(dialog, "Return");
         EXPECT_TRUE(XInput::until([&] { return p.x.shown_box() == 0; })) << "the file dialog stayed";
       },
       "",
       [&](const Seen&) {
         EXPECT_TRUE(std::filesystem::exists(s.dir.file(kPrivate + ".txt")));
         EXPECT_FALSE(std::filesystem::exists(s.dir.file("P\xE9Q.txt")));
       }},
  };
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

}  // namespace
