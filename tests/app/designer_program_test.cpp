// The dialog editor, the window tester, the menu editor and the Program window as a person uses
// them in the built ide program (headless), each task a script: the keys that end a test, what a
// save keeps of the user's script, the sizes the editor stores, what Program - Remove File refuses
// while the Dialog window edits a file, and the names a window may not take.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "designer_scripts.h"

namespace {

using namespace designer_scripts;

const char* const kTestWindowHint = "This is a test window. Press Escape to close it.";

// A dialog as most real ones are: an edit, an OK button that is the default and a Cancel button.
const char* const kProbeScript =
    "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=10 10 160 80\n    CAPTION=\"Probe\"\n"
    "    CONTROL\n    BEGIN\n        NAME=edit1\n        TYPEOF=Edit\n        POSITION=8 8 100 12\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=idok\n        TYPEOF=Pushbutton\n        POSITION=8 50 50 14\n"
    "        CAPTION=\"OK\"\n        DEFAULT=1\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=idcancel\n        TYPEOF=Pushbutton\n        POSITION=64 50 50 14\n"
    "        CAPTION=\"Cancel\"\n    END\nEND\n";

// Tools - Test Dialog on the Probe dialog of `rc`, then `keys` in the test window.
std::string test_probe(const std::string& rc, const std::string& keys) { return test_dialog(rc, "Probe") + keys + kQuit; }

TEST(DesignerProgram, EscapeAndEnterEndTheTestOfADialogWithDefaultAndCancelButtons) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const std::string rc = dir.file("Forms.rc");
  test::write_file(rc, kProbeScript);
  struct Case {
    const char* what;
    const char* keys;
  };
  for (const Case& c : {Case{"Escape on the window", "key testdlg 27\n"}, Case{"Enter on the window", "key testdlg 13\n"},
                        Case{"Escape in the edit", "key testdlg edit1 27\n"},
                        Case{"Enter in the edit", "key testdlg edit1 13\n"}}) {
    const test::IdeRun run = ide.run(test_probe(rc, c.keys));
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.err << run.box_text();
    EXPECT_EQ(run.count(kTestWindowHint), 0) << c.what << "\n" << run.box_text();
  }
  // A click on a button still only says how to close the window.
  const test::IdeRun run = ide.run(test_probe(rc, "click testdlg idok\nanswer OK\nkey testdlg 27\n"));
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count(kTestWindowHint), 1) << run.box_text();
}

TEST(DesignerProgram, ASaveKeepsTheCommentsOfTheScriptWhereTheyStood) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  with_tools(dir, ide);
  const std::string rc = dir.file("Forms.rc");
  const std::string before =
      "// Forms of the order program.\n\n"
      "Probe DIALOG // the order form\n"
      "BEGIN\n"
      "    // the window itself\n"
      "    NAME=Probe\n"
      "    TYPEOF=Dialog\n"
      "    POSITION=10 10 160 80\n"
      "    CAPTION=\"Probe\"\n"
      "\n"
      "    // the name field\n"
      "    CONTROL\n"
      "    BEGIN\n"
      "        NAME=edit1\n"
      "        TYPEOF=Edit\n"
      "        // keep this wide enough for long names\n"
      "        POSITION=8 8 100 12\n"
      "    END\n"
      "    CONTROL\n"
      "    BEGIN\n"
      "        NAME=idok\n"
      "        TYPEOF=Pushbutton\n"
      "        POSITION=8 50 50 14\n"
      "        CAPTION=\"OK\"\n"
      "    END // OK\n"
      "    // no Cancel button yet\n"
      "END\n";
  test::write_file(rc, before);
  // The window made larger by the user, then saved on closing.
  const test::IdeRun run = ide.run(open_dialog(rc, 2) + "resize dialogdlg 420 300\nclose dialogdlg\nanswer &Yes\n" + kQuit);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  const std::string after = test::read_file(rc);
  EXPECT_EQ(after.find("POSITION=10 10 160 80"), std::string::npos) << after;
  // Every comment and blank line is still there, before the same line as before.
  const std::vector<std::pair<std::string, std::string>> placed{
      {"// Forms of the order program.\n\n", "Probe DIALOG // the order form\nBEGIN\n"},
      {"BEGIN\n    // the window itself\n", "    NAME=Probe\n"},
      {"\n\n    // the name field\n", "    CONTROL\n    BEGIN\n        NAME=edit1\n"},
      {"        // keep this wide enough for long names\n", "        POSITION=8 8 100 12\n"},
      {"    END // OK\n", "    // no Cancel button yet\nEND\n"},
  };
  for (const auto& [note, next] : placed) EXPECT_NE(after.find(note + next), std::string::npos) << note << "\n" << after;
}

// The numbers of a POSITION line of a script.
std::vector<int> position_of(const std::string& text, const std::string& name) {
  const std::size_t at = text.find("NAME=" + name + "\n");
  const std::size_t pos = text.find("POSITION=", at);
  int x = 0, y = 0, w = 0, h = 0;
  if (at == std::string::npos || pos == std::string::npos) return {};
  if (std::sscanf(text.c_str() + pos, "POSITION=%d %d %d %d", &x, &y, &w, &h) != 4) return {};
  return {x, y, w, h};
}

TEST(DesignerProgram, TheSmallestDialogWindowStoresASizeThatHoldsItsFrame) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  with_tools(dir, ide);
  const std::string rc = dir.file("Forms.rc");
  test::write_file(rc, kProbeScript);
  // Shrunk to almost nothing; then a menu added (which makes the frame higher) and shrunk again.
  for (const char* steps : {"resize dialogdlg 32 32\n", "resize dialogdlg 1 1\n",
                            "click toolboxdlg menuitem_ctl\nresize dialogdlg 32 32\n"}) {
    test::write_file(rc, kProbeScript);
    const test::IdeRun run = ide.run(open_dialog(rc, 2) + steps + "close dialogdlg\nanswer &Yes\n" + kQuit);
    ASSERT_EQ(run.exit_code, 0) << steps << run.err << run.box_text();
    const std::vector<int> p = position_of(test::read_file(rc), "Probe");
    ASSERT_EQ(p.size(), 4u) << test::read_file(rc);
    EXPECT_EQ(p[0], 10) << steps;
    EXPECT_EQ(p[1], 10) << steps;
    EXPECT_GT(p[2], 0) << steps << test::read_file(rc);
    EXPECT_GT(p[3], 0) << steps << test::read_file(rc);
  }
}

TEST(DesignerProgram, TheMenuEditorStoresEveryCaptionInOneForm) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  with_tools(dir, ide);
  const std::string rc = dir.file("Forms.rc");
  test::write_file(rc, kProbeScript);
  // A menu made in the menu editor: two items added, the first then edited.
  const test::IdeRun run = ide.run(open_dialog(rc, 2) +
                                   "click toolboxdlg menuitem_ctl\nkey dialogdlg 113\n"
                                   "fill menueditdlg edit1 &Open\nfill menueditdlg edit4 open\nclick menueditdlg addbutton\n"
                                   "fill menueditdlg edit1 E&xit\nfill menueditdlg edit4 quit\nclick menueditdlg addbutton\n"
                                   "select menueditdlg listbox1 1\nfill menueditdlg edit1 \"&Quit now\"\n"
                                   "select menueditdlg listbox1 2\nclick menueditdlg pushbutton1\n"
                                   "close dialogdlg\nanswer &Yes\n" +
                                   kQuit);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  const std::string text = test::read_file(rc);
  const std::size_t menu = text.find(" MENU\n");
  ASSERT_NE(menu, std::string::npos) << text;
  // Every caption that is not empty is in double quotes, edited or not.
  int captions = 0;
  for (std::size_t at = text.find("CAPTION=", menu); at != std::string::npos; at = text.find("CAPTION=", at + 1)) {
    if (text[at + 8] == '\n') continue;
    ++captions;
    EXPECT_EQ(text.substr(at, 9), "CAPTION=\"") << text.substr(at, text.find('\n', at) - at);
  }
  EXPECT_EQ(captions, 2) << text;
  EXPECT_NE(text.find("CAPTION=\"&Quit now\""), std::string::npos) << text;
}

TEST(DesignerProgram, WindowsMayNotTakeTheNamesOfTheStandardReferences) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  for (const std::string name : {"Printer", "screen", "CLIPBOARD"}) {
    const std::string script = test::replaced(kProbeScript, "Probe", name);
    const std::string rc = dir.file(name + ".rc");
    test::write_file(rc, script);
    const test::IdeRun run = ide.run("load " + name + " from " + quoted(rc) + "\n" + kQuit);
    EXPECT_EQ(run.exit_code, 3) << name << "\n" << run.err;
    EXPECT_NE(run.err.find("Window '" + name + "' cannot be loaded: the name '" + name +
                           "' belongs to the standard reference of that name."),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
