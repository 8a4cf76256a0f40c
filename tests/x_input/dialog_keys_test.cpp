// The keys of dialogs and boxes where a person meets them, on a real X server: Enter presses the
// push button that has the focus, not the default one (Program - Remove File with "Also delete
// file(s)" ticked and the focus moved to Cancel removes and deletes nothing; Edit - Undo's restore
// dialog, which opens with the focus on Cancel, restores nothing); the wizard's last step leaves
// the focus on a button Enter presses (Close); the standard Yes/No boxes answer the letters of
// their buttons (File - Exit's question, the Code window's class-name question).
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
using test::Seen;
using test::XInput;

constexpr int KEY_MS = 3000;

// Presses Tab until the focus (as the input log tells) is on `want` ("WINDOW CONTROL").
bool tab_to(Person& p, Window w, const std::string& want) {
  for (int i = 0; i < 40 && p.focused != want; ++i) {
    const std::string before = p.focused;
    p.key(w, "Tab");
    XInput::until(
        [&] {
          p.catch_up();
          return p.focused != before;
        },
        KEY_MS);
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
         EXPECT_EQ(p.next("command", KEY_MS), "confirmremovedlg checkbox2") << "Alt+D ticks Also delete file(s)";
         ASSERT_TRUE(tab_to(p, w, "confirmremovedlg pushbutton1")) << "the focus is on " << p.focused;
         p.key(w, "Return");
         EXPECT_EQ(p.next("command", KEY_MS), "confirmremovedlg pushbutton1") << "Enter presses Cancel";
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
         EXPECT_EQ(p.next("command", KEY_MS), p.focused) << "Enter presses the button with the focus";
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
         EXPECT_EQ(p.next("command", KEY_MS), W + " cancelbutton") << "Enter does not press Close";
         EXPECT_TRUE(p.x.wait_role_gone(W));
       },
       "", nullptr},
  };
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
