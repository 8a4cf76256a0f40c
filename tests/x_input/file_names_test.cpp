// File names as a person picks and types them in the file dialogs, on a real X server: a name
// holding a byte of a single-byte system (caf<E9>.cls), names with "[", "]", "*", "?" and
// blanks, and names in UTF-8 go through File - Open, Save As and the Program window's Add File
// as their own bytes, both ways: the dialog lists them, gives back the name chosen or typed, and
// offers a file's own name; Window - Windows brings the Code window of such a file forward, and
// its title shows the byte as the Code window marks it.
//
// And the file dialogs by keys alone, with names typed: "..", "." and relative names are made
// whole and plain before they are gone into, opened or shown (Up then goes to the folder above
// the one shown); Shift+Tab into the list and Enter open the row the keyboard is on; a name in a
// folder that is not there is refused by the dialog with a box that says so.
#include <gtest/gtest.h>

#include <filesystem>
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

// The person chooses a command of the main window's menus by its keys: Alt and the title's
// access key, then the items' keys, each once its menu shows.
void command(Person& p, const std::string& title, const std::vector<std::string>& items) {
  p.choose(p.window("main"), "alt+" + title, items);
}

// The file dialog (or box) that shows next, waiting for it; 0 when none shows.
Window dialog_of(Person& p) {
  Window d = 0;
  XInput::until([&] { return (d = p.x.shown_box()) != 0; });
  EXPECT_NE(d, 0u) << "no file dialog showed";
  return d;
}

// Waits for the dialog to go after `key`; a box it shows meanwhile (Save As asks before it
// replaces a file) is answered with `answer`.
void close_with(Person& p, Window dialog, const std::string& key, const std::string& answer = {}) {
  p.key(dialog, key);
  Window asked = 0;
  XInput::until([&] {
    const std::vector<Window> shown = p.x.stacking();
    if (std::find(shown.begin(), shown.end(), dialog) == shown.end()) return true;
    for (Window w : shown)
      if (w != dialog && p.x.role(w).empty() && !p.x.title(w).empty()) asked = w;
    return asked != 0;
  });
  if (asked != 0 && !answer.empty()) {
    p.key(asked, answer);
    XInput::until([&] {
      const std::vector<Window> shown = p.x.stacking();
      return std::find(shown.begin(), shown.end(), dialog) == shown.end();
    });
  }
}

// In the file dialog: goes to `folder` (typed in the name field, which has the focus), then
// chooses the first row of the list that begins with `start` (typed in the list) and takes it.
void choose_in(Person& p, const std::string& folder, const std::string& start, const std::string& answer = {}) {
  const Window d = dialog_of(p);
  if (d == 0) return;
  p.key(d, "ctrl+a");
  EXPECT_TRUE(p.x.type(folder));
  p.key(d, "Return");
  p.key(d, "shift+Tab");
  EXPECT_TRUE(p.x.type(start));
  close_with(p, d, "Return", answer);
}

// In the file dialog: the name typed over what the name field holds, and taken.
void type_in(Person& p, const std::string& name, const std::string& answer = {}) {
  const Window d = dialog_of(p);
  if (d == 0) return;
  p.key(d, "ctrl+a");
  EXPECT_TRUE(p.x.type(name));
  close_with(p, d, "Return", answer);
}

// The Code window's file, as its caption names it (without the mark of unsaved changes).
std::string code_file(const Seen& seen) {
  std::string caption = Printed::of(seen.printed, "sdiedit").own("caption");
  if (caption.size() > 2 && caption.substr(caption.size() - 2) == " *") caption.resize(caption.size() - 2);
  return caption;
}

TEST(FileNamesByHand, NamesGoThroughTheFileDialogsAsTheirOwnBytes) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("program");
  stage.prepare(s.dir, s.ide);
  const std::string work = s.dir.file("work");
  const std::string cafe = work + "/caf\xE9.cls", bracketed = work + "/[a] b.cls", starred = work + "/what*?.cls",
                    utf8 = work + "/cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e.cls", text = work + "/menu \xE9t\xE9.txt";
  for (const std::string& f : {cafe, bracketed, starred, utf8, text}) test::write_file(f, "// " + f + "\r\n");
  const std::string fresh = work + "/[new] one*?.cls";
  const auto opened = [](const std::string& file) {
    return [file](const Seen& seen) { EXPECT_EQ(code_file(seen), file) << ::testing::PrintToString(code_file(seen)); };
  };
  const std::vector<PersonRow> rows = {
      {"File - Open lists caf<E9>.cls and opens it", "",
       [&](Person& p) {
         command(p, "f", {"o"});
         choose_in(p, work, "caf");
       },
       "print sdiedit\n", opened(cafe)},
      {"Its title shows the byte as [xE9]; Save As of it with the name offered writes that file",
       "menu main file_open\nfile \"" + cafe + "\"\ntype sdiedit . \"// saved \"\n",
       [&](Person& p) {
         const std::string title = p.x.title(p.window("sdiedit"));
         EXPECT_NE(title.find("caf[xE9].cls"), std::string::npos) << title;
         command(p, "f", {"a"});
         const Window d = dialog_of(p);
         if (d != 0) close_with(p, d, "Return", "alt+y");
       },
       "print sdiedit\nprint main\n",
       [&](const Seen& seen) {
         EXPECT_EQ(test::read_file(cafe).rfind("// saved ", 0), 0u) << ::testing::PrintToString(test::read_file(cafe));
         EXPECT_FALSE(std::filesystem::exists(work + "/caf\xEF\xBF\xBD.cls"));
         EXPECT_EQ(code_file(seen), cafe);
         EXPECT_NE(Printed::of(seen.printed, "main").window_line.size(), 0u);
         EXPECT_NE(seen.printed.find("caf\xE9.cls"), std::string::npos) << "the recent files name caf<E9>.cls";
       }},
      {"File - Open of a name with [ ] and a blank, typed", "",
       [&](Person& p) {
         command(p, "f", {"o"});
         type_in(p, bracketed);
       },
       "print sdiedit\n", opened(bracketed)},
      {"File - Open of a name with * and ?, typed, opens that file", "",
       [&](Person& p) {
         command(p, "f", {"o"});
         type_in(p, starred);
       },
       "print sdiedit\n", opened(starred)},
      {"File - Open of a name in UTF-8, chosen in the list", "",
       [&](Person& p) {
         command(p, "f", {"o"});
         choose_in(p, work, "cr");
       },
       "print sdiedit\n", opened(utf8)},
      {"Save As a new name with [ ] * ? and blanks, typed", "",
       [&](Person& p) {
         command(p, "f", {"a"});
         type_in(p, fresh);
       },
       "print sdiedit\n",
       [&](const Seen& seen) {
         EXPECT_TRUE(std::filesystem::exists(fresh));
         EXPECT_EQ(code_file(seen), fresh);
       }},
      {"Program - Add File names the file chosen whole", "menu main file_open\nfile \"" + work + "/App.cls\"\n",
       [&](Person& p) {
         command(p, "p", {"a", "f"});
         choose_in(p, work, "menu");
       },
       "", test::box_shown(text)},
      {"Window - Windows brings the Code window of caf<E9>.cls forward",
       "menu main file_open\nfile \"" + cafe + "\"\n",
       [&](Person& p) {
         command(p, "w", {"w"});
         const Window list = dialog_of(p);
         if (list == 0) return;
         EXPECT_TRUE(p.x.activate(list));
         EXPECT_TRUE(p.x.type(work + "/caf"));
         close_with(p, list, "Return");
         EXPECT_TRUE(XInput::until([&] { return p.x.role(p.x.focus()) == "sdiedit"; }))
             << "the window with the focus is '" << p.x.title(p.x.focus()) << "'";
       },
       "", nullptr},
  };
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

TEST(FileNamesByHand, TheFileDialogsByKeysTakeTypedNamesMadePlain) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("text");
  stage.prepare(s.dir, s.ide);
  const std::string base = s.dir.file("keys"), above = s.dir.file("above.cls"), top = base + "/top.cls",
                    inner = base + "/inner/in.cls", deeper = base + "/inner/deeper.cls";
  std::filesystem::create_directories(base + "/inner");
  for (const std::string& f : {above, top, inner, deeper}) test::write_file(f, "// " + f + "\r\n");
  const auto opened = [](const std::string& file) {
    return [file](const Seen& seen) { EXPECT_EQ(code_file(seen), file) << ::testing::PrintToString(code_file(seen)); };
  };
  // File - Open by its keys, and in its dialog each of `typed` (a name, or a key as "key:CHORD")
  // typed over the name field and taken with Enter, or the key pressed. The last should open a
  // file: a box the dialog shows instead is answered, and the dialog then cancelled. (Up is
  // pressed with Space where the keyboard reaches it: its access key clicks it a moment later,
  // after the keys typed at once after it.)
  const auto open_typing = [](std::vector<std::string> typed) {
    return [typed](Person& p) {
      command(p, "f", {"o"});
      const Window d = dialog_of(p);
      if (d == 0) return;
      for (size_t i = 0; i < typed.size(); ++i) {
        const bool is_key = typed[i].rfind("key:", 0) == 0;
        const std::string key = is_key ? typed[i].substr(4) : "Return";
        if (!is_key) {
          p.key(d, "ctrl+a");
          EXPECT_TRUE(p.x.type(typed[i])) << typed[i];
        }
        if (i + 1 < typed.size()) {
          p.key(d, key);
          continue;
        }
        close_with(p, d, key, "Return");
        const std::vector<Window> shown = p.x.stacking();
        if (std::find(shown.begin(), shown.end(), d) == shown.end()) return;
        ADD_FAILURE() << "the dialog opened nothing";
        close_with(p, d, "Escape");
      }
    };
  };
  // Save As or Open of a name in a folder that is not there: the dialog says so and stays.
  const auto refused = [](const char* item, std::string name) {
    return [item, name](Person& p) {
      command(p, "f", {item});
      const Window d = dialog_of(p);
      if (d == 0) return;
      p.key(d, "ctrl+a");
      EXPECT_TRUE(p.x.type(name));
      p.answer_new([&] { p.key(d, "Return"); }, "Return");
      const std::vector<Window> shown = p.x.stacking();
      EXPECT_NE(std::find(shown.begin(), shown.end(), d), shown.end()) << "the dialog went";
      close_with(p, d, "Escape");
    };
  };
  const auto folder_missing = [base](const Seen& seen) {
    test::box_shown("The folder " + base + "/nosuch does not exist.")(seen);
    EXPECT_FALSE(seen.has_box("657"));
    EXPECT_FALSE(std::filesystem::exists(base + "/nosuch"));
  };
  const std::vector<PersonRow> rows = {
      {"'..' goes to the folder above, and Up from there to the one above it", "",
       open_typing({base + "/inner", "..", "key:shift+Tab", "key:shift+Tab", "key:space", "key:alt+n", "above.cls"}),
       "print sdiedit\n", opened(above)},
      {"A name with '..' opens the file by its plain name", "", open_typing({base + "/inner", "../top.cls"}),
       "print sdiedit\n", opened(top)},
      {"Shift+Tab into the list and Enter open the row the keyboard is on", "",
       open_typing({base, "key:shift+Tab", "key:Return", "key:Tab", "key:shift+Tab", "key:Return"}), "print sdiedit\n",
       opened(deeper)},
      {"'.' stays in the folder", "", open_typing({base, ".", "top.cls"}), "print sdiedit\n", opened(top)},
      {"A name with '.' steps", "", open_typing({base + "/./inner/.", "./in.cls"}), "print sdiedit\n", opened(inner)},
      {"A relative name into a folder", "", open_typing({base, "inner/deeper.cls"}), "print sdiedit\n", opened(deeper)},
      {"Save As into a folder that is not there", "menu main file_open\nfile \"" + top + "\"\n",
       refused("a", "nosuch/x.txt"), "", folder_missing},
      {"Open in a folder that is not there", "", refused("o", base + "/nosuch/x.cls"), "", folder_missing},
  };
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

}  // namespace
