// The resource file tester: picking files, testing every dialog of every file, the pictures,
// suffixes and status it leaves, and the messages of damaged scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlgedit/dlgedit_reload.h"
#include "kesh/headless/headless.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/windows.h"
#include "support/ide_folder.h"
#include "support/pty.h"
#include "tools_session.h"

namespace {

using std::string;
using Lines = std::vector<string>;

// A dialog with one label; the label's symbol is defined by the script's head (see script()).
string dialog(const string& name, const string& control = "label1") {
  return name + " DIALOG\nBEGIN\n    NAME=" + name + "\n    TYPEOF=Dialog\n    POSITION=10 10 160 80\n" +
         "    CAPTION=\"" + name + "\"\n    CONTROL\n    BEGIN\n        NAME=" + control +
         "\n        TYPEOF=Label\n        POSITION=5 5 50 10\n        CAPTION=\"Text\"\n    END\nEND\n\n";
}
// A script whose dialogs all pass: label1 has its #define.
string script(const Lines& dialogs) {
  string out = "#define label1 1100\n\n";
  for (const string& d : dialogs) out += d;
  return out;
}

class RcTester : public testtools::ToolsSession {
 protected:
  RcTester() {
    SYSTEM::set_help_service([this](int32_t, std::string_view, int32_t, std::string_view topic) {
      topics.emplace_back(topic);
    });
    // The environment's windows from its own file, every other window from the file named.
    kesh::model().set_reader([](const string& file, const string& name, kesh::rc::WindowDefinition& out) {
      const bool own = file.empty() || file.ends_with(".rcx");
      return kesh::rc::read_window(own ? testtools::kResources : file, name, out);
    });
    rt::SHOW(w().window, 0);
  }
  ~RcTester() override {
    EXPECT_EQ(halts, 0) << "last error " << rt::last_handled();
    if (SYSTEM::ISLOADED(w().window)) rt::UNLOAD(w().window);
    SYSTEM::set_help_service(nullptr);
  }
  TOOLMENU::RcFileTestDlg& w() { return TOOLMENU::bound().rcfiletestdlg; }
  string write(const string& name, const string& text) { return ide.write("work/" + name, text); }

  // Picks the files as the programmer does with the file button.
  void pick(const Lines& files) {
    string answer;
    for (const string& f : files) answer += f + "\n";
    driver.queue(kesh::act::file(answer));
    ASSERT_TRUE(driver.click("rcfiletestdlg", "pushbutton1"));
  }
  void test_all() { ASSERT_TRUE(driver.click("rcfiletestdlg", "pushbutton2")); }
  Lines items() {
    int32_t count = 0;
    rt::GETLISTCOUNT(w().iconlist1, count);
    Lines out;
    for (int32_t i = 1; i <= count; ++i) out.push_back(rt::GETLIST(w().iconlist1, i));
    return out;
  }
  // Each item's picture by name.
  Lines icons() {
    const TOOLMENU::Pictures& p = TOOLMENU::pictures();
    Lines out;
    for (int32_t i = 1; i <= static_cast<int32_t>(items().size()); ++i) {
      const string picture = rt::GETLIST_BITMAP(w().iconlist1, i);
      out.push_back(picture == p.passed     ? "passed"
                    : picture == p.failed   ? "failed"
                    : picture == p.untested ? "untested"
                                            : "other");
    }
    return out;
  }
  string status() { return rt::GETCAPTION(w().label4); }
  int32_t selected() {
    int32_t n = 0;
    rt::GETLISTINDEX(w().iconlist1, n);
    return n;
  }

  test::IdeFolder ide;
  test::ErrorTerminal terminal;
  std::vector<string> topics;
};

TEST_F(RcTester, PickedFilesReplaceTheListAndACancelKeepsIt) {
  const string a = write("a.rc", script({dialog("One")}));
  const string b = write("b.rc", script({dialog("Two")}));
  pick({a, b});
  EXPECT_EQ(items(), (Lines{a, b}));
  ASSERT_EQ(kesh::headless()->questions.size(), 1u);
  EXPECT_EQ(kesh::headless()->questions[0].rfind("open \"Tools-Test Resource File\" \"*.rc\"", 0), 0u)
      << kesh::headless()->questions[0];
  test_all();
  ASSERT_NE(status(), "");

  // A cancelled choice leaves list and status; a new one drops the earlier items and the status.
  const string shown = status();
  driver.queue(kesh::act::cancel());
  ASSERT_TRUE(driver.click("rcfiletestdlg", "pushbutton1"));
  EXPECT_EQ(items(), (Lines{a + " <1 window(s)>", b + " <1 window(s)>"}));
  EXPECT_EQ(status(), shown);
  pick({b});
  EXPECT_EQ(items(), Lines{b});
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(RcTester, EachFileGetsItsPictureWindowCountAndTheStatusOfTheLastOne) {
  const string missing = ide.file("work/gone.rc");
  const string failing = "The following controls have no #define statement:\nnodef\n";
  struct Case {
    const char* what;
    string file;
    const char* suffix;
    const char* icon;
    string status;
    int bells;
  } cases[] = {
      {"three dialogs that pass", write("three.rc", script({dialog("First"), dialog("Second"), dialog("Third")})),
       " <3 window(s)>", "passed", "Window: Third\nResult: OK\n", 0},
      {"no dialogs", write("none.rc", "#define label1 1100\n"), " <0 window(s)>", "passed",
       "No Windows\nResult: OK\n", 0},
      // The second of four fails: the third and fourth (which pass) are not tested, or the file
      // would pass; the suffix still counts all four.
      {"the second of four fails",
       write("four.rc", script({dialog("First"), dialog("Second", "nodef"), dialog("Third"), dialog("Fourth")})),
       " <4 window(s)>", "failed", "Window: Second\nResult: " + failing + "\n", 1},
      {"a file that cannot be read", missing, " <0 window(s)>", "failed",
       "Window: \nResult: Resource file '" + missing + "' is missing.\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pick({c.file});
    terminal.bells();
    test_all();
    EXPECT_EQ(items(), Lines{c.file + c.suffix});
    EXPECT_EQ(icons(), Lines{c.icon});
    EXPECT_EQ(status(), "File: " + c.file + "\n" + c.status);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(terminal.bells(), c.bells);
  }
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(RcTester, EveryFileIsTestedAndTwoRunsAgree) {
  const string bad = write("bad.rc", script({dialog("Main", "nodef")}));
  const string good = write("good.rc", script({dialog("First"), dialog("Last")}));
  const string none = write("none.rc", "");
  // "<" is an ordinary character of a file name here.
  const string odd = write("odd <1 window(s)>.rc", script({dialog("Only")}));
  pick({bad, none, good, odd});
  const Lines expected = {bad + " <1 window(s)>", none + " <0 window(s)>", good + " <2 window(s)>",
                          odd + " <1 window(s)>"};
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    terminal.bells();
    test_all();
    EXPECT_EQ(items(), expected);
    // A failed file does not stop the run, nor does it fail the files after it (not even one
    // without dialogs, which tests nothing).
    EXPECT_EQ(icons(), (Lines{"failed", "passed", "passed", "passed"}));
    EXPECT_EQ(status(), "File: " + odd + "\nWindow: Only\nResult: OK\n");
    EXPECT_EQ(terminal.bells(), 0) << "only a failure of the last file beeps";
    EXPECT_EQ(selected(), 4);
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(RcTester, DamagedScriptsAreReportedWithFileDialogAndLine) {
  const string first = script({dialog("First")});  // lines 1 to 17; the damaged dialog starts at 18
  const string head = "Second DIALOG\nBEGIN\n    NAME=Second\n";
  const string control = "    CONTROL\n    BEGIN\n        NAME=label1\n";
  struct Case {
    const char* what;
    string text;
    string status;  // after the file line; % stands for the file
  } cases[] = {
      {"cut in the middle of a dialog", first + head,
       "Window: \nResult: Syntax error in '%' at line 20: DIALOG Second ends without its END.\n"},
      {"a property line without a value", first + head + "    CAPTION\nEND\n",
       "Window: \nResult: Syntax error in '%' at line 21 (DIALOG Second): expected a property line KEY=value.\n"},
      {"an empty position", first + head + "    POSITION=\nEND\n",
       "Window: Second\nResult: DIALOG Second in '%' at line 18: Window 'Second' has no valid POSITION.\n"},
      {"an unknown control type", first + head + control + "        TYPEOF=Gizmo\n    END\nEND\n",
       "Window: Second\nResult: DIALOG Second in '%' at line 18: Control 'label1' of window 'Second' has the "
       "unknown type 'Gizmo'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const string file = write("damaged.rc", c.text);
    string expected = c.status;
    expected.replace(expected.find('%'), 1, file);
    pick({file});
    terminal.bells();
    test_all();
    EXPECT_EQ(icons(), Lines{"failed"});
    EXPECT_EQ(status(), "File: " + file + "\n" + expected);
    EXPECT_EQ(terminal.bells(), 1);
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(RcTester, KeysAndButtons) {
  ASSERT_TRUE(driver.press_key("rcfiletestdlg", SYSTEM::KEY_F1));
  ASSERT_TRUE(driver.click("rcfiletestdlg", "pushbutton4"));
  EXPECT_EQ(topics, (std::vector<string>{"Tools_Test Resource File", "Tools_Test Resource File"}));
  ASSERT_TRUE(driver.press_key("rcfiletestdlg", SYSTEM::KEY_ESCAPE));
  EXPECT_FALSE(SYSTEM::ISLOADED(w().window));
  rt::SHOW(w().window, 0);
  ASSERT_TRUE(driver.click("rcfiletestdlg", "pushbutton3"));
  EXPECT_FALSE(SYSTEM::ISLOADED(w().window));
  // Testing an empty list does nothing.
  rt::SHOW(w().window, 0);
  test_all();
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

}  // namespace
