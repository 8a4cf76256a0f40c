// The keys of dialogs and boxes where a person meets them, on a real X server: Enter presses the
// push button that has the focus, not the default one (Program - Remove File with "Also delete
// file(s)" ticked and the focus moved to Cancel removes and deletes nothing; Edit - Undo's restore
// dialog, which opens with the focus on Cancel, restores nothing); the wizard's last step leaves
// the focus on a button Enter presses (Close); the menus' disabled items look disabled; the
// standard Yes/No boxes answer the letters of their buttons (File - Exit's question, the Code
// window's class-name question).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "support/person_session.h"
#include "x_input/every_window.h"

namespace {

using test::Person;
using test::PersonRow;
using test::Seen;
using test::XInput;

// Presses Tab until the focus (as the input log tells) is on `want` ("WINDOW CONTROL").
bool tab_to(Person& p, Window w, const std::string& want) {
  for (int i = 0; i < 40 && p.focused != want; ++i) {
    const std::string before = p.focused;
    p.key(w, "Tab");
    XInput::until(
        [&] {
          p.catch_up();
          return p.focused != before;
        });
  }
  return p.focused == want;
}

// Does what opens a box, and answers it with a key; the box's title.
std::string answer_box(Person& p, const std::function<void()>& cause, const std::string& chord) {
  return p.answer_new(cause, chord).first;
}

TEST(DialogKeys, EnterPressesTheFocusedButtonNotTheDefault) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("program");
  stage.prepare(s.dir, s.ide);
  const std::string part3 = s.dir.file("work/Part3.cls"), app = s.dir.file("work/App.cls");
  const std::string app_text = test::read_file(app);
  const std::string remove = every_window::in_dir(every_window::opening("confirmremovedlg")->open, s.dir);
  const std::vector<PersonRow> rows = {
      {"Remove File: Also delete ticked, Tab to Cancel, Enter", remove,
       [](Person& p) {
         const Window w = p.window("confirmremovedlg");
         ASSERT_NE(w, 0u);
         p.key(w, "alt+d");
         EXPECT_EQ(p.next("command"), "confirmremovedlg checkbox2") << "Alt+D ticks Also delete file(s)";
         ASSERT_TRUE(tab_to(p, w, "confirmremovedlg pushbutton1")) << "the focus is on " << p.focused;
         p.key(w, "Return");
         EXPECT_EQ(p.next("command"), "confirmremovedlg pushbutton1") << "Enter presses Cancel";
         EXPECT_TRUE(p.x.wait_role_gone("confirmremovedlg"));
       },
       "", [&](const Seen& seen) {
         EXPECT_TRUE(std::filesystem::exists(part3)) << "the class's file was deleted";
         EXPECT_EQ(test::read_file(app), app_text) << "the class was taken out of the program";
         EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front();
       }},
      {"the restore dialog opens with the focus on Cancel: Enter restores nothing",
       every_window::opening("undodlg")->open + "print undodlg\n",
       [](Person& p) {
         const Window w = p.window("undodlg");
         ASSERT_NE(w, 0u);
         EXPECT_EQ(p.focused, "undodlg pushbutton3") << "the dialog opens with the focus on Cancel";
         p.key(w, "Return");
         EXPECT_EQ(p.next("command"), p.focused) << "Enter presses the button with the focus";
         EXPECT_TRUE(p.x.wait_role_gone("undodlg"));
       },
       "print sdiedit\n", [](const Seen& seen) {
         EXPECT_NE(seen.printed.find("Uses System Part1"), std::string::npos)
             << "the Code window's text was restored from the backup:\n" << seen.printed;
       }},
  };
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

TEST(DialogKeys, TheWizardsLastStepLeavesEnterToClose) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("program");
  stage.prepare(s.dir, s.ide);
  const std::string W = "createdatasourcedlg", C = "chooseitemsdlg";
  // Steps 1 to 4 by the script; step 5 by the person, from the keyboard.
  const std::string steps = "menu main program_add_database\nclick " + W + " pushbutton1\nfile \"{DIR}/data/Sales.tab\"\n" +
                            "click " + W + " pushbutton2\nclick " + C + " btnallright\nselect " + C + " lstright 1\n" +
                            "click " + C + " btnkey\nclick " + C + " btnok\n" + "click " + W +
                            " pushbutton3\nclose dialogdlg\nanswer &Yes\n" + "click " + W +
                            " pushbutton4\nclose dialogdlg\nanswer &Yes\nprint " + W + "\n";
  const std::vector<PersonRow> rows = {
      {"step 5 by Space, then Enter", every_window::in_dir(steps, s.dir),
       [&](Person& p) {
         const Window w = p.window(W);
         ASSERT_NE(w, 0u);
         ASSERT_TRUE(tab_to(p, w, W + " pushbutton5")) << "the focus is on " << p.focused;
         p.key(w, "space");
         EXPECT_EQ(p.next("command", 20000), W + " pushbutton5");
         // The step disables its button: the focus goes on to Close, which Enter presses.
         EXPECT_TRUE(XInput::until([&] {
           p.catch_up();
           return p.focused != W + " pushbutton5";
         })) << "the focus stayed on the disabled step button";
         p.key(w, "Return");
         EXPECT_EQ(p.next("command"), W + " cancelbutton") << "Enter does not press Close";
         EXPECT_TRUE(p.x.wait_role_gone(W));
       },
       "", nullptr},
  };
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

// The items of a menu of the main window's bar as `print main` shows them: (shown with text,
// enabled) for each visible item of the title whose caption is `title`, separators left out.
std::vector<bool> menu_items(const std::string& printed, const std::string& title) {
  std::vector<bool> enabled;
  std::istringstream lines(printed);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  menuitem ", 0) != 0) continue;
    const std::string level = test::Printed::field(line, "level");
    if (level == "1") {
      inside = test::Printed::field(line, "caption") == title;
    } else if (inside && level == "2" && test::Printed::field(line, "visible") == "1" &&
               !test::Printed::field(line, "caption").empty() && test::Printed::field(line, "caption") != "-") {
      enabled.push_back(test::Printed::field(line, "enabled") == "1");
    }
  }
  return enabled;
}

// The rows of a shown menu's pixels that hold an item's text, top to bottom: for each, the darkest
// pixel as its lightest channel, and whether the row is the highlighted item (its background not
// the menu's). A separator's thin line is no row of text.
struct TextRow {
  uint32_t darkest;
  bool highlighted;
};
std::vector<TextRow> text_rows(const test::XInput& x, Window menu) {
  const test::XInput::Pixels px = x.pixels(menu);
  std::vector<TextRow> rows;
  if (px.width < 10 || px.height < 10) return rows;
  // The menu's background: its most frequent colour.
  std::map<uint32_t, size_t> count;
  for (uint32_t c : px.rgb) ++count[c];
  const uint32_t back =
      std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  auto lightest = [](uint32_t c) { return std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF}); };
  int from = -1;
  uint32_t dark = 0xFF;
  size_t other = 0, all = 0;
  // Inside the frame: a few pixels in from each edge; the last row, past them, ends a row of text.
  for (int y = 3; y <= px.height - 3; ++y) {
    const bool inside = y < px.height - 3;
    size_t differ = 0;
    uint32_t row_dark = 0xFF;
    for (int across = 4; inside && across < px.width - 4; ++across) {
      const uint32_t c = px.at(across, y);
      differ += c != back ? 1 : 0;
      row_dark = std::min(row_dark, lightest(c));
    }
    const bool filled = inside && differ * 2 >= static_cast<size_t>(px.width);
    const bool inked = inside && differ > 0 && !filled;
    if ((inked || filled) && from < 0) {
      from = y;
      dark = 0xFF;
      other = all = 0;
    }
    if (inked || filled) {
      if (inked) dark = std::min(dark, row_dark);
      other += filled ? 1 : 0;
      ++all;
    } else if (from >= 0) {
      if (y - from >= 5) rows.push_back({dark, other * 2 >= all});
      from = -1;
    }
  }
  return rows;
}

// Each menu of the main window's bar, opened by its Alt key: its enabled items show their text in
// dark pixels, its disabled ones (Run - Quick Build ... with no program open) in grey only.
TEST(DialogKeys, DisabledMenuItemsLookDisabled) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("text");
  stage.prepare(s.dir, s.ide);
  std::vector<PersonRow> rows;
  for (const std::string title : {"&File", "&Edit", "&View", "&Program", "&Run", "&Tools", "&Window", "&Help"})
    rows.push_back(
        {"the menu " + title, "print main\n",
         [title](Person& p) {
           const std::vector<bool> items = menu_items(p.printed, title);
           ASSERT_FALSE(items.empty()) << title;
           const std::string chord = "alt+" + std::string(1, static_cast<char>(std::tolower(title[1])));
           p.key(p.window("main"), chord);
           Window menu = 0;
           XInput::until([&] {
             for (Window m : p.x.popups())
               if (p.x.geometry(m).width >= 40 && p.x.geometry(m).height >= 30) menu = m;
             return menu != 0;
           });
           ASSERT_NE(menu, 0u) << chord << " opened no menu";
           // Once drawn: as many rows of text as items.
           std::vector<TextRow> shown;
           XInput::until([&] { return (shown = text_rows(p.x, menu)).size() == items.size(); });
           EXPECT_EQ(shown.size(), items.size()) << title << ": rows of text and items";
           for (size_t i = 0; i < std::min(shown.size(), items.size()); ++i) {
             if (shown[i].highlighted) continue;
             if (items[i]) {
               EXPECT_LT(shown[i].darkest, 0x50u) << title << " item " << i + 1 << " (enabled) shows no dark text";
             } else {
               EXPECT_GE(shown[i].darkest, 0x60u) << title << " item " << i + 1 << " is disabled but looks enabled";
             }
           }
           p.x.key("Escape");
           XInput::until([&] { return p.x.popups().empty(); });
         },
         "", nullptr});
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

TEST(DialogKeys, YesNoBoxesAnswerTheirButtonsLetters) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("text");
  stage.prepare(s.dir, s.ide);
  const std::string copy = s.dir.file("Copy1.cls");
  test::write_file(copy, "Quendrel class App\r\n\r\nfunction main\r\nend function\r\n\r\nEnd class\r\n");
  // Typed at the top, the class's header stays its first line.
  const std::string open = "menu main file_open\nfile \"" + copy + "\"\ntype sdiedit . \"Quendrel class App\\n\"\n";
  // Saving it in the Code window asks whether the class name is to match the file's.
  auto save_then = [](std::string letter) {
    return [letter](Person& p) {
      const std::string title = answer_box(p, [&] { p.key(p.window("sdiedit"), "ctrl+s"); }, letter);
      EXPECT_NE(title, "");
    };
  };
  const std::vector<PersonRow> rows = {
      {"File - Exit's question: N", "",
       [](Person& p) {
         answer_box(
             p,
             [&] {
               p.key(p.window("main"), "alt+f");
               p.x.key("x");
             },
             "n");
       },
       "", [](const Seen& seen) {
         ASSERT_EQ(seen.boxes.size(), 1u);
         EXPECT_NE(seen.boxes[0].find("Exit now?"), std::string::npos) << seen.boxes[0];
         EXPECT_NE(seen.boxes[0].find("[&Yes|&No] -> 2"), std::string::npos) << seen.boxes[0];
       }},
      {"the class-name question: N keeps the name", open, save_then("n"), "",
       [copy](const Seen& seen) {
         ASSERT_EQ(seen.boxes.size(), 1u);
         EXPECT_NE(seen.boxes[0].find("does not match the file being saved"), std::string::npos) << seen.boxes[0];
         EXPECT_NE(seen.boxes[0].find("-> 2"), std::string::npos) << seen.boxes[0];
         EXPECT_EQ(test::read_file(copy).rfind("Quendrel class App", 0), 0u) << test::read_file(copy);
         EXPECT_EQ(test::read_file(copy).find("Copy1"), std::string::npos) << test::read_file(copy);
       }},
      {"the class-name question: Y changes it", "type sdiedit . \"Quendrel class App\\n\"\n", save_then("y"), "",
       [copy](const Seen& seen) {
         ASSERT_EQ(seen.boxes.size(), 1u);
         EXPECT_NE(seen.boxes[0].find("-> 1"), std::string::npos) << seen.boxes[0];
         EXPECT_NE(test::read_file(copy).find("class Copy1"), std::string::npos) << test::read_file(copy);
       }},
  };
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

}  // namespace
