// The test driver's scripts: reading them and running them.
#include <sstream>

#include "kesh/wait_look.h"
#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

// The round trip works only for lines already in the form describe writes: verbs in lower case,
// and quotes just around texts that hold blanks, with inner quotes and newlines escaped.
TEST(ScriptTest, LinesReadIntoActionsAndBackIntoTheSameLines) {
  const char* lines[] = {
      "load main from \"/tmp/my dialogs.rcx\"",
      "show finddlg modal",
      "click finddlg pushbutton1",
      "click main",
      "dblclick main list1",
      "menu main file_mru_1(3)",
      "select main list1 2",
      "type main edit1 \"say \\\"hi\\\"\\n\"",
      "fill main edit1 x",
      "key main . 27",
      "resize main 640 480",
      "advance 60000",
      "print main",
      "shot main \"/tmp/shots/main window.png\"",
      "answer Halt",
      "answer 2",
      "dismiss",
      "input \"a name\"",
      "choose beta Select",
      "file /tmp/a.cls",
      "cancel",
      "font Mono 12 bold italic",
      "colour 16711935",
      "printer PDF",
      "track 1 2 3 4",
      "close main",
  };
  for (const char* line : lines) {
    std::vector<Action> actions;
    ASSERT_EQ("", parse_script(line, actions)) << line;
    ASSERT_EQ(1u, actions.size()) << line;
    EXPECT_EQ(line, actions[0].describe());
  }
}

TEST(ScriptTest, CommentsBlankLinesAndElements) {
  std::vector<Action> actions;
  ASSERT_EQ("", parse_script("# a comment\n\n   \nKEY main list1 13\nclick main push1(2)\n", actions));
  ASSERT_EQ(2u, actions.size());
  EXPECT_EQ("list1", actions[0].control);
  EXPECT_EQ(13, actions[0].number);
  EXPECT_EQ(4, actions[0].line);
  EXPECT_EQ("push1", actions[1].control);
  EXPECT_EQ(2, actions[1].element);
}

// Lines count from 1. A word that is absent and one that cannot be read, such as "two" for a
// number or "heavy" for a font style, give the same message, which quotes the whole line.
TEST(ScriptTest, LinesThatCannotBeReadSayWhereAndWhy) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"click main\njump main", "script line 2: unknown action 'jump'"},
      {"type main edit1 \"open", "script line 1: a text has no closing double quote"},
      {"select main list1 two", "script line 1: 'select main list1 two' lacks a word or a number"},
      {"load main", "script line 1: 'load main' lacks a word or a number"},
      {"shot main", "script line 1: 'shot main' lacks a word or a number"},
      {"font Mono 12 heavy", "script line 1: 'font Mono 12 heavy' lacks a word or a number"},
  };
  for (const Case& c : cases) {
    std::vector<Action> actions;
    EXPECT_EQ(c.error, parse_script(c.script, actions));
  }
}

class RunTest : public KeshTest {
 protected:
  // Only defines the dialog; each test must load or show it before acting on it.
  RunTest() {
    define("NAME=main;TYPEOF=Dialog;POSITION=0 0 100 50;CAPTION=Main",
           {"NAME=edit1;TYPEOF=Edit;POSITION=0 0 40 10;ID=5",
            "NAME=list1;TYPEOF=Listbox;POSITION=0 20 40 20;ID=6"},
           {"NAME=file_exit;CAPTION=E&xit;POSITION=1;ID=9"});
  }
};

TEST_F(RunTest, RunPerformsTheQueuedActionsAndPrintsWindows) {
  std::ostringstream out;
  driver.output = &out;
  std::vector<Action> actions;
  ASSERT_EQ("", parse_script("show main\nfill main edit1 \"hello world\"\nprint main\n", actions));
  driver.queue(actions);
  EXPECT_TRUE(driver.run());
  // Read after the run, because the window gets its handle when the script shows it.
  const std::string h = std::to_string(GetHandle("main", 0, 0));
  // Positions are printed in converted units: the defined 100 by 50 comes out as 150 by 81, and
  // the edit's 40 by 10 as 60 by 16. Filling leaves the selection at 12 with length 0, just past
  // the 11 characters of "hello world", and marks the edit as modified.
  EXPECT_EQ("window main type=Dialog handle=" + h +
                " shown state=0 caption=Main enabled=1 position=\"0 0 150 81\" back=0xC0C0C0"
                " fore=0x000000 font=\"Sans Serif\" 8\n"
                "  control edit1 id=5 type=Edit caption=\"\" text=\"hello world\" value=0 checked=0"
                " enabled=1 visible=1 position=\"0 0 60 16\" selection=\"12 0\" modified=1\n"
                "  control list1 id=6 type=Listbox caption=\"\" value=0 checked=0 enabled=1"
                " visible=1 position=\"0 32 60 32\" items=\"\" index=0\n"
                "  menuitem file_exit id=9 type=Menuitem level=1 caption=E&xit value=0 checked=0"
                " enabled=1 visible=1\n",
            out.str());
}

// Looking may print while the window is disabled, but must not act on it. The queue keeps its
// order, so an action that has to wait also holds back the harmless ones behind it.
TEST_F(RunTest, WhileTheProgramWaitsForAnotherTheScriptOnlyLooks) {
  std::ostringstream out;
  driver.output = &out;
  const int32_t main = load("main");
  int32_t extra = 0, result = 0;
  ASSERT_EQ(Show(0, "main", "", callback, &extra, 0, &result), 0);
  enable_window(main, 0);  // as the wait leaves it
  driver.queue({act::print("main"), act::click("main", "edit1"), act::print("main")});
  // Performs the first print and takes it off the queue, leaving the click and the second print.
  EXPECT_TRUE(look_while_waiting());
  EXPECT_NE(out.str().find(" input=off"), std::string::npos) << out.str();
  // A click waits for the user's turn, and what follows it with it.
  EXPECT_FALSE(look_while_waiting());
  EXPECT_EQ(driver.pending(), 2u);
  enable_window(main, 1);
  // Emptied so that the last check sees only what is printed after the window is enabled again.
  out.str("");
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(out.str().find(" input=off"), std::string::npos) << out.str();
}

TEST_F(RunTest, WhatCannotBeDoneIsAFailure) {
  // The window main is loaded but not shown, which is why type and close fail on it. The click
  // reports the missing control rather than the hidden window.
  struct Case {
    Action action;
    const char* says;
  } cases[] = {
      {act::click("nowindow", "x"), "the window 'nowindow' is not loaded"},
      {act::click("main", "nocontrol"), "the window has no control 'nocontrol'"},
      {act::answer("OK"), "answers nothing: no box or dialog is open"},
      {act::type("main", "edit1", "x"), "the window 'main' is not shown"},
      {act::close("main"), "the window 'main' is not shown"},
      {act::load("other", "/nonexistent/file.rcx"), "cannot load 'other' from '/nonexistent/file.rcx'"},
  };
  load("main");
  for (const Case& c : cases) {
    // Failures pile up over the loop, so each case must add exactly one, and the text is looked
    // for in the newest.
    std::size_t before = driver.failures().size();
    EXPECT_FALSE(driver.perform(c.action));
    ASSERT_EQ(before + 1, driver.failures().size());
    EXPECT_NE(std::string::npos, driver.failures().back().find(c.says)) << driver.failures().back();
  }
}

}  // namespace
}  // namespace kesh::testing
