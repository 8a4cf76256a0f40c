// Building with the make tool, compiling one class, and judging the class compiler's error
// file, against the tool chain's stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "build/run_session.h"
#include "dialogs/dlgutil.h"
#include "library/profstr.h"
#include "program/projedit.h"
#include "runtime/properties.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace {

using std::string;
using Lines = std::vector<string>;
using testing_build::RunSession;
namespace act = kesh::act;

// A name as written with a drive and backslashes ("C:\tmp\...\Main.cls").
string dos(string path) {
  // Slashes are swapped one for one and the drive is put in front, so "/tmp/x/Main.cls" becomes
  // "C:\tmp\x\Main.cls". The path must start with a slash: "prog/Main.cls" would give
  // "C:prog\Main.cls", which is relative to the drive's current folder.
  for (char& c : path)
    if (c == '/') c = '\\';
  return "C:" + path;
}

// Both lookups are made afresh on every call, so a test can compare the state before and after a
// build without holding on to an old answer.
class Build : public RunSession {
 protected:
  // The name is joined without a separator, so ide.tools() has to end in one. It is the same file
  // the tests write as "tools/clsmsgs.err".
  string errors_file() const { return ide.tools() + "clsmsgs.err"; }
  // Null while the window is not loaded, which the tests read as "no errors were shown".
  kesh::Window* error_window() const { return driver.window("viewdlg"); }
};

TEST_F(Build, QuickBuildRunsTheMakeToolOnTheMainFile) {
  const string main = dos(main_);
  const string lib = dos(ide.file("lib"));
  const string tools = dos(ide.tools());
  // Edit1 comes back behind "-i" and Edit3 behind "-o". "tessel.err" is joined straight to Edit3,
  // so that setting has to end in its own separator.
  setting("PathsOptionsDlg", "Edit1", lib);
  setting("PathsOptionsDlg", "Edit3", tools);
  string file = main;
  bool success = false;
  RUNMENU::RUN_BUILD("Run-Quickbuild", "-fm", file, success);
  EXPECT_TRUE(success);
  // Comparing the whole list also fails on an extra argument or a changed order, not just on a
  // wrong value.
  EXPECT_EQ(args("tessel"), (Lines{"-fm" + main, "-i" + lib, "-o" + tools + "tessel.err"}));
  EXPECT_TRUE(std::filesystem::exists(exe()));
  EXPECT_EQ(error_window(), nullptr);

  // A name with a blank is quoted right after the option; the make tool reads it as one word.
  const string spaced = ide.write("my prog/Main.cls", "class Main\nfunction main\nend function\nend\n");
  file = spaced;
  RUNMENU::RUN_BUILD("Run-Full Rebuild", "-fa", file, success);
  EXPECT_TRUE(success);
  // The recorded argument holds the blank but no quotes: they served to keep "-fa" and the path
  // together as one word and were gone when the tool got it.
  EXPECT_EQ(args("tessel").at(0), "-fa" + spaced);
}

TEST_F(Build, TheMenuCommandsSayWhenTheBuildSucceeded) {
  // The menu command is given no file name, so the class has to be in the Code window before it
  // runs.
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);
  // The answer is queued ahead of the command, because the message box comes up inside the call
  // and the test cannot act until it returns.
  driver.queue(act::answer("OK"));
  RUNMENU::DO_QUICKBUILD();
  ASSERT_EQ(screen().questions.size(), 1u);
  // A line break in a recorded question is a backslash followed by an n, hence "\\n" here. Tabs
  // are recorded as real tabs, as the "\t" in other expected messages shows.
  EXPECT_NE(screen().questions[0].find("Finished rebuilding '" + main_ + "'\\nThe class was rebuilt with no errors."),
            string::npos)
      << screen().questions[0];
  // The packager's quick build says nothing.
  bool success = false;
  RUNMENU::DO_QUICKBUILD(false, success);
  EXPECT_TRUE(success);
  // The list of questions grows through the whole test, so a size that stays at 1 proves that no
  // second message was shown.
  EXPECT_EQ(screen().questions.size(), 1u);
  // A failed full rebuild shows the errors, not the message.
  ide.write("prog/Util.cls", "class Util\n@error no such routine\nend\n");
  RUNMENU::DO_REBUILD();
  EXPECT_EQ(screen().questions.size(), 1u);
  ASSERT_NE(error_window(), nullptr);
  EXPECT_EQ(error_window()->self.caption, "View Errors");
  EXPECT_EQ(args("tessel").at(0), "-fa" + main_);
}

TEST_F(Build, AMissingOrEmptyMakeToolIsReportedWhereItWasLookedFor) {
  const string tessel = ide.tools() + "tessel.exe";
  // The file exists but has no bytes. It is reported like a missing one instead of being started.
  ide.write("tools/tessel.exe", "");
  driver.queue(act::answer("OK"));
  EXPECT_FALSE(build());
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("Cannot find the TESSEL program. It should be in the following file:\\n\\n\t'" +
                                       tessel +
                                       "'\\n\\nUse Tools-Options-Paths to make sure the Compiler File Path folder\\n"
                                       "contains the TESSEL.EXE program file.\\n"),
            string::npos)
      << screen().questions[0];
}

TEST_F(Build, TheErrorFileDecides) {
  // The table fixes what counts as success: no file, an empty file, or a last line with a count of
  // 0 in either letter case. A 0 for Util.cls does not help when Main.cls follows with 2, and
  // error lines without a closing count fail as well.
  struct Case {
    const char* text;  // nullptr: no file
    bool success;
  } cases[] = {
      {nullptr, true},
      {"", true},
      {"Main.cls: 0 ERRORS.\n", true},
      {"compiling...\nUtil.cls: 0 errors.\nMain.cls: 0 Errors.\n", true},
      {"Util.cls(2): error: no such routine\nMain.cls: 1 errors.\n", false},
      {"Util.cls(2): error: no such routine\n", false},
      {"Util.cls: 0 errors.\nMain.cls: 2 errors.\n", false},
      {"Util.cls: 0 errors.\nMain.cls: 1 error.\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "(no file)" : c.text);
    // Removing a file that is not there is no error for std::filesystem::remove, so this case does
    // not depend on what ran before.
    if (c.text == nullptr) std::filesystem::remove(errors_file());
    else ide.write("tools/clsmsgs.err", c.text);
    // Starts as the opposite of the expected verdict, so a call that left the variable alone would
    // fail the next check.
    bool success = !c.success;
    RUNMENU::UPDATEERRORWINDOW(ide.tools(), success);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(error_window() != nullptr, !c.success);
    if (error_window() != nullptr) {
      EXPECT_EQ(error_window()->self.caption, "View Errors");
      rt::Value open;
      DLGUTIL::GETWINDOW("viewdlg", open);
      EXPECT_EQ(rt::GETTEXT_WINDOW(open), c.text);
      // The window has to be closed before the next case. Left open, it would be filled again even
      // for a successful file, and the check that success shows no window would fail.
      rt::UNLOAD(open);
    }
  }
  // An open Error window shows a successful file again; a closed one stays closed.
  ide.write("tools/clsmsgs.err", "Main.cls(3): error: x\n");
  bool success = true;
  RUNMENU::UPDATEERRORWINDOW(ide.tools(), success);
  // Fatal on failure, because the rest of the test is about a window that is already open.
  ASSERT_NE(error_window(), nullptr);
  ide.write("tools/clsmsgs.err", "Main.cls: 0 errors.\n");
  RUNMENU::UPDATEERRORWINDOW(ide.tools(), success);
  EXPECT_TRUE(success);
  rt::Value open;
  DLGUTIL::GETWINDOW("viewdlg", open);
  EXPECT_EQ(rt::GETTEXT_WINDOW(open), "Main.cls: 0 errors.\n");
}

TEST_F(Build, ABuildWithErrorsShowsThemAndAToolThatCannotRunGivesNoVerdict) {
  ide.write("prog/Util.cls", "class Util\n@error no such routine\nend\n");
  EXPECT_FALSE(build());
  ASSERT_NE(error_window(), nullptr);
  rt::Value open;
  DLGUTIL::GETWINDOW("viewdlg", open);
  EXPECT_NE(rt::GETTEXT_WINDOW(open).find(util_ + "(2): error no such routine\n"), string::npos);
  EXPECT_NE(rt::GETTEXT_WINDOW(open).find("Main.cls: 1 errors.\n"), string::npos);
  rt::UNLOAD(open);

  // An earlier run's success is never read back: the file is gone before the tool runs.
  ide.write("tools/clsmsgs.err", "Main.cls: 0 errors.\n");
  // The file is not empty, so it passes the check for a missing tool and fails only when the
  // system is asked to start it.
  ide.write("tools/tessel.exe", "not a program");
  driver.queue(act::answer("OK"));
  EXPECT_FALSE(build());
  ASSERT_EQ(screen().questions.size(), 1u);
  // Only the first two digits are compared, so 901 and 907 would both match. What matters is that
  // the number belongs to a failed start.
  EXPECT_NE(screen().questions[0].find(" (error 90"), string::npos) << screen().questions[0];
  EXPECT_NE(screen().questions[0].find(").\\nCannot run external program."), string::npos) << screen().questions[0];
  EXPECT_FALSE(std::filesystem::exists(errors_file()));
  EXPECT_EQ(halts, 0);
}

TEST_F(Build, AToolThatEndsBadlyWithoutReportingHasFailed) {
  const string tessel = ide.tools() + "tessel.exe";
  std::filesystem::remove(tessel);
  std::filesystem::copy_file(string(IDE_FIXTURE_BIN) + "/launch_child", tessel);  // exits with 100
  // A leftover file that reports success is put in place on purpose. If it were still there to be
  // judged after the tool ended, build() would return true.
  ide.write("tools/clsmsgs.err", "Main.cls: 0 errors.\n");
  driver.queue(act::answer("OK"));
  EXPECT_FALSE(build());
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("The following program ended with exit code 100 without reporting its "
                                       "errors:\\n\\n\t'" + tessel + "'\\n"),
            string::npos)
      << screen().questions[0];
  // There is no error list to show, so the message with the exit code is the whole report.
  EXPECT_EQ(error_window(), nullptr);
}

TEST_F(Build, FilesThatCannotBeBuiltAreRefusedWithTheirReason) {
  const string text = ide.write("prog/Notes.txt", "class Notes\n");
  const string empty = ide.write("prog/Empty.cls", "");
  // A proper class with the right extension but without "function main", so it gets past the other
  // refusals and is turned down for that reason alone.
  const string plain = ide.write("prog/Plain.cls", "class Plain\nend\n");
  struct Case {
    string file, message;
  } cases[] = {
      {"", "It is not possible to use the 'Run-Quickbuild' command.\\nThere is no file to build or run.\\n"},
      {text, "It is not possible to use the 'Run-Quickbuild' command.\\n'" + text +
                 "' is not a class, it does not have the correct extension (*.cls).\\n"},
      {empty, "It is not possible to use the 'Run-Quickbuild' command.\\nThe following file:\\n\\n\t'" + empty +
                  "'\\n\\nis empty or does not exist.\\n"},
      {plain, "File '" + plain +
                  "' is not a main class.\\n'Run-Quickbuild' only works with main classes.\\n\\nInstead, compile this "
                  "class using the 'Run-Compile' command.\\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    driver.queue(act::answer("OK"));
    string file = c.file;
    // Starts as true so that RUN_BUILD has to set it to false. The first case calls
    // SHOWNOCLASSERROR, which is not given the variable, so the check below leaves out the empty
    // name.
    bool success = true;
    // The record of an earlier run is removed, so that finding one afterwards could only mean the
    // make tool was started in this case.
    std::filesystem::remove(ide.tools() + "tessel.args");
    if (c.file.empty()) RUNMENU::SHOWNOCLASSERROR("Run-Quickbuild", c.file);
    else RUNMENU::RUN_BUILD("Run-Quickbuild", "-fm", file, success);
    EXPECT_FALSE(success && !c.file.empty());
    ASSERT_FALSE(screen().questions.empty());
    // Questions pile up over the four cases, so the newest one is the one that belongs to this
    // case.
    EXPECT_NE(screen().questions.back().find(c.message), string::npos) << screen().questions.back();
    EXPECT_FALSE(std::filesystem::exists(ide.tools() + "tessel.args")) << "the make tool did not run";
  }
}

TEST_F(Build, AnOpenProgramIsSavedFirstAndAnUnsavedDialogStopsTheBuild) {
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);
  // The new text drops the "Uses Util" line, so it differs from the file on disk. Reading it back
  // from the file proves that the save took place.
  rt::SETTEXT(TEXTEDIT::sdiedit, "class Main\nfunction main\nend function\nend\n");
  rt::SETMODIFY(TEXTEDIT::sdiedit, true);
  EXPECT_TRUE(build());
  EXPECT_EQ(ide.read(main_), "class Main\nfunction main\nend function\nend\n") << "saved before the build";

  int saves = 0;
  // The first function goes on answering true after the second has run, so the dialog still counts
  // as unsaved after its save and the build has to stop.
  PROJEDIT::dialog_document() = {[] { return true; }, [&] { ++saves; }};
  driver.queue(act::answer("OK"));
  EXPECT_FALSE(build());
  // The second function refers to the local counter, so it must not stay installed once this test
  // has returned.
  PROJEDIT::dialog_document() = {};
  EXPECT_EQ(saves, 1) << "the dialog was offered its save";
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("You must save this dialog before using 'Run-Quickbuild'."), string::npos);
}

TEST_F(Build, CompileRunsTheClassCompilerOnTheFileShown) {
  // The two options turn up as switches below: "1" in Debug2 gives "/d2", and 3000 in Symbols
  // gives "/s3000".
  setting("CompOptionsDlg", "Debug2", "1");
  setting("CompOptionsDlg", "Symbols", "3000");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, util_, false, 0);
  RUNMENU::DO_COMPILE();
  const Lines seen = args("clsbuild");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), util_);
  // The switches are searched for instead of compared by position, so their order is left open.
  // Only the file name is required to come last.
  EXPECT_NE(std::find(seen.begin(), seen.end(), "/d2"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "/s3000"), seen.end());
  EXPECT_EQ(error_window(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(ide.file("prog/Util.sym")));

  // A class with errors opens the Error window.
  ide.write("prog/Util.cls", "class Util\n@error bad\nend\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, util_, true, 0);
  RUNMENU::DO_COMPILE();
  ASSERT_NE(error_window(), nullptr);

  // A text file is not swapped for the class of its name.
  const string notes = ide.write("prog/Util.txt", "class Util\nend\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, notes, false, 0);
  // Util.cls stands beside Util.txt, so a swap would quietly compile it. With the old record gone,
  // a new clsbuild.args would give that away.
  std::filesystem::remove(ide.tools() + "clsbuild.args");
  driver.queue(act::answer("OK"));
  RUNMENU::DO_COMPILE();
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("'" + notes + "' is not a class"), string::npos) << screen().questions[0];
  EXPECT_FALSE(std::filesystem::exists(ide.tools() + "clsbuild.args"));
}

TEST_F(Build, TheHandlerGoesOnAfterAFailedStartAndAsksOrEndsOtherwise) {
  // Failed starts (901, 907) let the program go on after OK. With 950 the user's answer decides,
  // and 652 halts even though the answer is OK.
  struct Case {
    int32_t number;
    const char* answer;
    const char* title;
    int halts;
  } cases[] = {
      {901, "OK", "Error", 0}, {907, "OK", "Error", 0},  {950, "Continue", "Error 950", 0},
      {950, "Halt", "Error 950", 1}, {652, "OK", "Error 652", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The expected count is per case, so the halt from one row must not be carried into the next.
    halts = 0;
    driver.queue(act::answer(c.answer));
    // The error is made pending first, as it would be when the handler is reached. The check below
    // can then tell whether the handler cleared it.
    rt::raise(c.number);
    RUNMENU::RUNMENU_ERRORHANDLER(c.number);
    ASSERT_FALSE(screen().questions.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The closing quote keeps the title "Error" from also matching "Error 950".
    EXPECT_EQ(screen().questions.back().rfind("msgbox \"" + string(c.title) + "\"", 0), 0u) << screen().questions.back();
    EXPECT_EQ(halts, c.halts);
    if (c.halts == 0) {
      EXPECT_EQ(rt::pending(), 0);
    }
    // A case that halts is not checked for a pending error, so it is cleared here. Together with
    // the handler's reset this gives the next row a fresh start.
    rt::clear();
    SYSTEM::reset_errorhandler();
  }
  EXPECT_NE(screen().questions[0].find("Executable file or path not found (error 901).\\nCannot run external program."),
            string::npos)
      << screen().questions[0];
}

}  // namespace
