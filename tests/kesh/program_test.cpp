// The `ide` program running a script without a display: the script acts on the environment's
// windows and on windows it loads itself, and ends with File - Exit.
#include <optional>
#include <string>

#include "kesh_fixture.h"
#include "support/run_ide.h"

namespace kesh::testing {
namespace {

// Runs the program (laid out in a folder of its own, in private places), driven by a script of the
// given lines when there is one.
test::IdeRun run_ide(const std::optional<std::string>& script) {
  // The folder is declared before the program object, so it is destroyed after it and outlives the
  // run.
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  if (script) return ide.run(*script);
  // An absent script differs from an empty one: only nullopt comes here, and an empty string would
  // still be run as a script.
  return ide.run("", {}, {{"KESH_SCRIPT", nullptr}, {"QT_QPA_PLATFORM", nullptr}});
}

const std::string FILE = std::string(IDE_FIXTURES) + "/kesh/testdlg.rc";

// The click on option(2) shows up in the print as value=1. The two closing script lines leave
// through File - Exit and answer its question, and the exit code is then 0.
TEST(ProgramTest, RunsAScriptAndPrintsAWindowsControls) {
  test::IdeRun r = run_ide("load testdlg from \"" + FILE + "\"\n"
                  "show testdlg\n"
                  "fill testdlg edit1 \"hello there\"\n"
                  "click testdlg option(2)\n"
                  "print testdlg\n"
                  "menu main file_exit\n"
                  "answer &Yes\n");
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("window testdlg type=Dialog")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("caption=\"Test dialog\"")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("  control pushbutton1 id=1001 type=Pushbutton caption=&OK")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("text=\"hello there\"")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("  control option(2) id=")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("caption=Two value=1")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("  menuitem file_open id=")) << r.out;
  EXPECT_EQ("", r.err);
}

TEST(ProgramTest, AModalShowWhoseScriptRunsOutEndsTheProgramWithAFailure) {
  // The script ends with the modal show itself, so no action is left that could close the window.
  // The exact comparison of the error text also rules out any other output there.
  test::IdeRun r = run_ide("load testdlg from \"" + FILE + "\"\nshow testdlg modal\n");
  EXPECT_EQ(3, r.exit_code);
  EXPECT_EQ("kesh: the script has no more actions while waiting for the modal show of 'testdlg'\n",
            r.err);
}

TEST(ProgramTest, CrLfLineEndsBlankLinesAndAByteOrderMarkRunAsPlainLines) {
  const std::string lines[] = {"load testdlg from \"" + FILE + "\"", "", "show testdlg", "  ",
                               "fill testdlg edit1 \"hello there\"", "\t", "click testdlg option(2)",
                               "print testdlg", "menu main file_exit", "answer &Yes"};
  // Only the CR LF variant starts with the UTF-8 byte order mark, so one run covers both
  // differences.
  std::string lf, crlf = "\xEF\xBB\xBF";
  for (const std::string& line : lines) lf += line + "\n", crlf += line + "\r\n";
  const test::IdeRun plain = run_ide(lf);
  const test::IdeRun windows = run_ide(crlf);
  EXPECT_EQ(0, windows.exit_code) << windows.err;
  EXPECT_EQ("", windows.err);
  EXPECT_NE(std::string::npos, windows.out.find("text=\"hello there\"")) << windows.out;
  // The handles aside, the same print.
  auto without_handle = [](std::string out) {
    // Cuts from the blank before "handle=" up to the next blank: "a handle=7 b" becomes "a b".
    // Handles may differ from run to run. Without a following blank, the rest of the text goes.
    const std::size_t at = out.find(" handle=");
    if (at != std::string::npos) out.erase(at, out.find(' ', at + 1) - at);
    return out;
  };
  EXPECT_EQ(without_handle(plain.out), without_handle(windows.out));
}

TEST(ProgramTest, AScriptThatClicksAHiddenWindowFailsWithAMessage) {
  test::IdeRun r = run_ide("load testdlg from \"" + FILE + "\"\nclick testdlg pushbutton1\n");
  EXPECT_EQ(3, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("script line 2: 'click testdlg pushbutton1': the window 'testdlg' is not shown"))
      << r.err;
}

TEST(ProgramTest, AScriptThatCannotBeReadIsAFailure) {
  test::IdeRun r = run_ide("click testdlg\njump\n");
  EXPECT_EQ(3, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("script line 2: unknown action 'jump'")) << r.err;
}

TEST(ProgramTest, WithoutAScriptOrADisplayItSaysSoAndEnds) {
  test::IdeRun r = run_ide(std::nullopt);
  // Exit code 2 sets this case apart from a failing script, which ends with 3.
  EXPECT_EQ(2, r.exit_code);
  // No display is named here: none is offered as if one were.
  EXPECT_EQ("ide: nobody can see the windows here (KESH_BACKEND 'headless') and no script of actions is named "
            "(KESH_SCRIPT); set KESH_SCRIPT to run one without a display, or name a display (DISPLAY or "
            "WAYLAND_DISPLAY) and leave KESH_BACKEND and QT_QPA_PLATFORM unset to show the windows there (see the "
            "README)\n",
            r.err);
}

}  // namespace
}  // namespace kesh::testing
