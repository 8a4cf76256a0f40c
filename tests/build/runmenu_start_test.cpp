// Starting a built program with and without the debugger, its arguments, and the program
// information window, against the tool chain's stand-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build/run_session.h"
#include "editor/symbols.h"
#include "runtime/text.h"
#include "library/profstr.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"

namespace {

using std::string;
using Lines = std::vector<string>;
using testing_build::RunSession;
namespace act = kesh::act;

// A start can be followed by what it leaves behind: the make tool's last option, the "debug"
// settings handed over, the levels in the browse files and the file the program writes. The tests
// compare these instead of looking into RUN_START.
class Start : public RunSession {
 protected:
  // The class compiler's switches the make tool stand-in compiles with, as the stored line gives
  // them.
  void compile_with(const string& debug_switch) {
    // The quotes keep the program's path one word even if the tools folder has a blank in its
    // name. With "/d1" the stored line is the quoted path, then /d1, then ^.cls.
    setting("tessel", "CLS", "\"" + ide.tools() + "clsbuild.exe\" " + debug_switch + " ^.cls ");
  }
  void start(bool debugger) { RUNMENU::RUN_START(debugger ? "Run-Start in Debugger" : "Run-Start", debugger, main_); }
  // The option of the make tool's last run ("-fm", "/fq" ...).
  string last_make_option() {
    const Lines seen = args("tessel");
    // The file name follows the option without a gap, so three characters cut "-fm/tmp/Main.cls"
    // down to "-fm". Without a recorded run the result is empty, as element 0 would not exist.
    return seen.empty() ? string() : seen[0].substr(0, 3);
  }
  // The level comes from the class's browse file, so it tells how the class was really compiled,
  // whatever the options say now.
  int32_t level_of(const string& cls) { return SYMBOLS::SYMGETDEBUGLEVEL(ide.file("prog/" + cls + ".sym")); }
};

TEST_F(Start, AnEmptyProgramFileIsRebuiltBeforeTheStart) {
  ASSERT_TRUE(build());
  // The program file is emptied while the sources stay as they were. The two checks that follow
  // therefore differ: the classes are up to date, yet the start still has to build.
  ide.write("prog/Main.exe", "");
  bool up_to_date = false;
  RUNMENU::ISUPTODATE(main_, up_to_date);
  EXPECT_TRUE(up_to_date) << "the sources did not change";
  start(false);
  EXPECT_EQ(last_make_option(), "-fq");
  EXPECT_EQ(ran(), "");
  EXPECT_EQ(setting("debug", "SingleStep"), "0");
  EXPECT_EQ(setting("debug", "TraceProgram"), "0");

  // Up to date with a program file: started at once, the make tool only asked.
  std::filesystem::remove(exe() + ".ran");
  start(false);
  // The first character tells the two uses apart: "-fq" was the build above, "/fq" is the query
  // alone. Seeing the query as the last run proves that no build came after it.
  EXPECT_EQ(last_make_option(), "/fq");
  EXPECT_EQ(ran(), "");
}

TEST_F(Start, UnsavedWorkInTheCodeWindowIsNotUpToDate) {
  ASSERT_TRUE(build());
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);
  // Only the flag is set and the file on disk is untouched, so the answer "not up to date" has to
  // come from the Code window and not from file dates.
  rt::SETMODIFY(TEXTEDIT::sdiedit, true);
  // Starts as true, so ISUPTODATE has to change it for the check to pass.
  bool up_to_date = true;
  RUNMENU::ISUPTODATE(main_, up_to_date);
  EXPECT_FALSE(up_to_date);
  start(false);
  EXPECT_EQ(last_make_option(), "-fq");
  bool modified = true;
  rt::GETMODIFY(TEXTEDIT::sdiedit, modified);
  EXPECT_FALSE(modified) << "saved before the build";
  EXPECT_EQ(ran(), "");
}

TEST_F(Start, TheDebuggerStartsAFullyDebuggableProgramAtOnce) {
  compile_with("/d2");
  setting("CompOptionsDlg", "Debug2", "1");
  ASSERT_TRUE(build());
  // Fatal on failure: unless the browse file records level 2, the start below would have a reason
  // to build and would prove nothing.
  ASSERT_EQ(level_of("Main"), 2);
  std::filesystem::remove(exe() + ".ran");
  start(true);
  EXPECT_EQ(last_make_option(), "/fq") << "no build";
  EXPECT_EQ(setting("debug", "SingleStep"), "1");
  EXPECT_EQ(ran(), "");
}

TEST_F(Start, TheDebuggerStartChecksThatTheProgramFileExists) {
  compile_with("/d2");
  setting("CompOptionsDlg", "Debug2", "1");
  ASSERT_TRUE(build());
  std::filesystem::remove(exe());
  start(true);
  // The debugger start makes up for the lost program file with "-fm", where the plain start above
  // used "-fq" for an empty one.
  EXPECT_EQ(last_make_option(), "-fm");
  EXPECT_EQ(ran(), "");
  EXPECT_EQ(halts, 0);
}

TEST_F(Start, StaleClassesWithoutFullDebuggingForceItAndAQuickBuild) {
  // " 1" is not "1": the option is set again either way.
  for (const char* debug2 : {"0", " 1"}) {
    SCOPED_TRACE(debug2);
    compile_with("/d2");
    // Each round begins with a full rebuild at "/d2", so both classes are at level 2 whatever the
    // round before left behind.
    ASSERT_TRUE(build("-fa"));
    // The stored line now asks for level 1. If the start did not force full debugging, the changed
    // Util would be compiled with it and the level check below would fail.
    compile_with("/d1");
    ide.write("prog/Util.cls", "class Util\n' changed\nend\n");
    // Newer than its browse file even when both were written within one clock tick.
    age(ide.file("prog/Util.cls"), -5);
    setting("CompOptionsDlg", "Debug2", debug2);
    start(true);
    EXPECT_EQ(setting("CompOptionsDlg", "Debug2"), "1");
    EXPECT_NE(setting("tessel", "CLS").find("/d2"), string::npos) << setting("tessel", "CLS");
    // A quick build is enough here: Main still has level 2 from the full rebuild, and Util is
    // stale and so gets compiled again.
    EXPECT_EQ(last_make_option(), "-fm");
    EXPECT_EQ(level_of("Util"), 2);
    EXPECT_EQ(ran(), "");
    // Without this the next round's ran() would find the old file at once and not wait for its own
    // program.
    std::filesystem::remove(exe() + ".ran");
  }
}

TEST_F(Start, NoClassWithFullDebuggingAsksFirst) {
  compile_with("/d0");
  ASSERT_TRUE(build("-fa"));
  // The option agrees with the "/d0" classes, so nothing yet asks for full debugging and the user
  // has to decide.
  setting("CompOptionsDlg", "Debug2", "0");
  driver.queue(act::answer("&Cancel"));
  start(true);
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("The following program:\\n\\n\t" + main_ +
                                       "\\n\\nmust be compiled with 'Full debugging' information before using the "
                                       "debugger.\\nDo you want to compile with 'Full debugging' information and "
                                       "debug it?\\n"),
            string::npos)
      << screen().questions[0];
  EXPECT_EQ(setting("CompOptionsDlg", "Debug2"), "0") << "Cancel leaves the options";
  // The file is looked for directly, because ran() would wait for a program that is not meant to
  // start.
  EXPECT_FALSE(std::filesystem::exists(exe() + ".ran"));

  driver.queue(act::answer("&OK"));
  start(true);
  EXPECT_EQ(setting("CompOptionsDlg", "Debug2"), "1");
  // The sources have not changed since the build, so a quick build would find nothing to compile.
  // Only a full one raises both classes from level 0 to 2.
  EXPECT_EQ(last_make_option(), "-fa");
  EXPECT_EQ(level_of("Main"), 2);
  EXPECT_EQ(level_of("Util"), 2);
  EXPECT_EQ(ran(), "");
}

TEST_F(Start, TheProgramGetsTheStoredArgumentsAndTheHandOver) {
  ASSERT_TRUE(build());
  // A stored trace choice must not reach a run without the debugger: "2" is set here, and "0" is
  // expected in the hand-over below.
  setting("DebugOptionsDlg", "Traceprogram", "2");
  setting("ArgumentsDlg", "Edit1", "\"C:\\My Files\\a b.txt\" -x \"\"");
  std::filesystem::remove(exe() + ".ran");
  RUNEXE::RUNEXEFILE(exe(), 0, false);
  EXPECT_EQ(setting("debug", "TraceProgram"), "0");
  EXPECT_EQ(setting("debug", "SingleStep"), "0");
  // Split by the one command-line rule: the quoted path is one argument, "" an empty one.
  EXPECT_EQ(ran(), "C:\\My Files\\a b.txt\n-x\n\n");
  EXPECT_EQ(setting("ArgumentsDlg", "Edit1"), "\"C:\\My Files\\a b.txt\" -x \"\"") << "stored as typed";

  // A program file that is no program: the start's own message, and the work goes on. (The
  // program started above may still be ending: its file is replaced, not written into.)
  std::filesystem::remove(exe());
  // The text makes the file non-empty, so the failure comes from the system's attempt to start it.
  ide.write("prog/Main.exe", "not a program");
  driver.queue(act::answer("OK"));
  RUNEXE::RUNEXEFILE(exe(), 1, true);
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find(").\\nThere is something wrong with the EXE file and it cannot be run.\\n"
                                       "If running under Windows XP, the manifest file may be incorrect.\\n"
                                       "Rebuild the program and run the EXE file again."),
            string::npos)
      << screen().questions[0];
  EXPECT_EQ(halts, 0);
}

TEST_F(Start, UnsuitableFilesAreRefused) {
  TEXTEDIT::EDITWNDNEW(TEXTEDIT::sdiedit, "just some notes\n");
  // Three kinds of unsuitable name: none at all, that of a text not yet saved, and one with the
  // wrong extension. The reasons may differ, so only the shared first sentence is compared.
  for (const char* file : {"", "<untitled>", "notes.txt"}) {
    SCOPED_TRACE(file);
    driver.queue(act::answer("OK"));
    RUNMENU::RUN_START("Run-Start", false, file);
    ASSERT_FALSE(screen().questions.empty());
    EXPECT_NE(screen().questions.back().find("It is not possible to use the 'Run-Start' command.\\n"), string::npos);
  }
  // Exactly one message for each of the three names, so a refusal is not reported twice.
  EXPECT_EQ(screen().questions.size(), 3u);
  // Clears the flag so that the session does not end with unsaved text in the Code window.
  rt::SETMODIFY(TEXTEDIT::sdiedit, false);
}

// ---- The arguments and information windows ----------------------------------------------

class RunWindows : public Start {
 protected:
  // The control is used without a null check, so the information window has to be loaded first, as
  // load_info does.
  string caption(const string& control) { return driver.control("runinfodlg", control)->caption; }
  Lines items(const string& control) {
    Lines out;
    for (const kesh::Item& item : driver.control("runinfodlg", control)->items) out.push_back(item.text);
    return out;
  }
  // The information window as its load event fills it.
  void load_info() {
    // Loading alone fills the controls and returns, so they can be read at leisure. DO_INFO stays
    // in its call until the window is closed.
    rt::LOAD(RUNMENU::runinfo.window);
    // A fatal check in a helper leaves only the helper, not the test that called it.
    ASSERT_NE(driver.window("runinfodlg"), nullptr);
  }
};

TEST_F(RunWindows, InformationShowsTheFilesAndTheDebugLevels) {
  ide.write("prog/Main.cls", "class Main\nUses Util Other\nfunction main\nend function\nend\n");
  const string other = ide.write("prog/Other.cls", "class Other\nend\n");
  compile_with("/d2");
  ASSERT_TRUE(build("-fa"));
  const string sym = ide.file("prog/Other.sym");
  string text = ide.read(sym);
  // Level 2 is turned into 1 in the browse file itself, which gives mixed levels without another
  // compile. If "-d2" were not found, replace would throw because its position lies past the end.
  text.replace(text.find("-d2"), 3, "-d1");
  ide.write("prog/Other.sym", text);
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);

  load_info();
  EXPECT_EQ(caption("lblclassfile"), main_);
  // The text is compared only up to "saved ", because the date after it changes from run to run.
  EXPECT_EQ(caption("lblclassdetails").rfind(std::to_string(std::filesystem::file_size(main_)) + " byte(s), saved ", 0), 0u);
  EXPECT_EQ(caption("lblexefile"), exe());
  EXPECT_EQ(caption("lblexedetails").rfind(std::to_string(std::filesystem::file_size(exe())) + " byte(s), built ", 0), 0u);
  EXPECT_EQ(caption("lbldebuglevel"), "Classes compiled with mixed debug levels");
  // Main and Util are at level 2 and carry the mark. Other, lowered to 1 above, is listed without
  // it, and this mixture is what the caption reports.
  EXPECT_EQ(items("lstinherit"), (Lines{"Main (+debug info)", "Util (+debug info)", "Other"}));
  EXPECT_EQ(items("lstrecompile"), (Lines{"(none)"}));
  EXPECT_EQ(caption("lblresourcefile"), "(none required)");
  EXPECT_EQ(caption("lblresourcedetails"), "(none required)");
  rt::UNLOAD(RUNMENU::runinfo.window);

  // A make tool that cannot tell what is out of date: nothing says the program is up to date.
  {
    // The variable is set only until the end of this block, so the query gets its answer again in
    // the part that follows.
    test::ScopedEnv failing("TESSEL_QUERIES_FAIL", "q");
    load_info();
    EXPECT_EQ(caption("lbldebuglevel"), "Not available, EXE file is not up to date");
    EXPECT_EQ(items("lstrecompile"),
              (Lines{"The make tool '" + ide.tools() + "tessel.exe' gave no answer to the query '/fq'."}));
    // The window is unloaded before the next load_info, so that its load event runs again and
    // fills the controls from the changed files.
    rt::UNLOAD(RUNMENU::runinfo.window);
  }

  // A browse file gone, a resource script never compiled, the program file gone.
  std::filesystem::remove(ide.file("prog/Util.sym"));
  std::filesystem::remove(exe());
  ide.write("prog/Main.rc", testing_program::dialog("First"));
  load_info();
  EXPECT_EQ(caption("lbldebuglevel"), "Not available, EXE file is not up to date");
  // Util is listed because its browse file is gone, although its source did not change. The
  // uncompiled resource script is not in this list; it shows in the resource captions below.
  EXPECT_EQ(items("lstrecompile"), (Lines{util_}));
  EXPECT_EQ(caption("lblexedetails"), "(missing or empty)");
  // The name is derived from Main.rc and shown even though the compiled file does not exist.
  // Before the script was written, the same label said that none was required.
  EXPECT_EQ(caption("lblresourcefile"), ide.file("prog/Main.rcx"));
  EXPECT_EQ(caption("lblresourcedetails"), "(missing or empty)");
  rt::UNLOAD(RUNMENU::runinfo.window);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(RunWindows, InformationOnAFileThatIsNoProgramShowsNoWindow) {
  const string notes = ide.write("prog/Notes.txt", "notes\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, notes, false, 0);
  driver.queue(act::answer("OK"));
  RUNMENU::DO_INFO();
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("It is not possible to see the program information.\\n'" + notes + "'"),
            string::npos)
      << screen().questions[0];
  EXPECT_EQ(driver.window("runinfodlg"), nullptr);

  // A class that is no main class.
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, util_, false, 0);
  driver.queue(act::answer("OK"));
  RUNMENU::DO_INFO();
  ASSERT_EQ(screen().questions.size(), 2u);
  EXPECT_NE(screen().questions[1].find("File '" + util_ + "' is not a main class.\\nIt is only possible to see "
                                       "program information for a main class."),
            string::npos)
      << screen().questions[1];
  EXPECT_EQ(driver.window("runinfodlg"), nullptr);

  // A main class: shown until closed.
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);
  // The click that closes the window is queued first, because DO_INFO does not return while the
  // window is open.
  driver.queue(act::click("runinfodlg", "pushbutton1"));
  RUNMENU::DO_INFO();
  EXPECT_EQ(driver.window("runinfodlg"), nullptr);
  // Steps the driver could not carry out are collected here. The first one is read for the message
  // only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(RunWindows, ArgumentsAreStoredAsTypedOnOkOnly) {
  driver.queue({act::fill("argumentsdlg", "edit1", "\"a b\" c"), act::click("argumentsdlg", "pushbutton1")});
  RUNMENU::DO_ARGUMENTS();
  // The quotes are kept in the setting. Splitting into arguments happens when the program is
  // started, not when the line is stored.
  EXPECT_EQ(setting("ArgumentsDlg", "Edit1"), "\"a b\" c");
  EXPECT_EQ(driver.window("argumentsdlg"), nullptr);

  // The new text is typed in before Escape, so the old value found afterwards proves that the
  // entry was dropped and not merely left unchanged.
  driver.queue({act::fill("argumentsdlg", "edit1", "other"), act::key("argumentsdlg", SYSTEM::KEY_ESCAPE)});
  RUNMENU::DO_ARGUMENTS();
  EXPECT_EQ(setting("ArgumentsDlg", "Edit1"), "\"a b\" c");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

}  // namespace
