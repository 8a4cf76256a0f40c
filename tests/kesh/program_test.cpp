// The `ide` program running a script without a display: the script acts on the environment's
// windows and on windows it loads itself, and ends with File - Exit.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "kesh_fixture.h"
#include "support/private_ide.h"

extern char** environ;

namespace kesh::testing {
namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the program, with KESH_SCRIPT naming a script of the given lines when there is one.
Outcome run_ide(const std::optional<std::string>& script) {
  test::TempDir dir;
  if (script) test::write_file(dir.file("script.txt"), *script);
  test::ScopedEnv env("KESH_SCRIPT", script ? dir.file("script.txt").c_str() : nullptr);
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = test::place_ide(dir.path());
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  Outcome run;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0)
    ::waitpid(pid, &run.status, 0);
  posix_spawn_file_actions_destroy(&actions);
  run.out = test::read_file(dir.file("out"));
  run.err = test::read_file(dir.file("err"));
  return run;
}

const std::string FILE = std::string(IDE_FIXTURES) + "/kesh/testdlg.rc";

TEST(ProgramTest, RunsAScriptAndPrintsAWindowsControls) {
  Outcome r = run_ide("load testdlg from \"" + FILE + "\"\n"
                  "show testdlg\n"
                  "fill testdlg edit1 \"hello there\"\n"
                  "click testdlg option(2)\n"
                  "print testdlg\n"
                  "menu main file_exit\n"
                  "answer &Yes\n");
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(0, WEXITSTATUS(r.status)) << r.err;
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
  Outcome r = run_ide("load testdlg from \"" + FILE + "\"\nshow testdlg modal\n");
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(3, WEXITSTATUS(r.status));
  EXPECT_EQ("kesh: the script has no more actions while waiting for the modal show of 'testdlg'\n",
            r.err);
}

TEST(ProgramTest, CrLfLineEndsBlankLinesAndAByteOrderMarkRunAsPlainLines) {
  const std::string lines[] = {"load testdlg from \"" + FILE + "\"", "", "show testdlg", "  ",
                               "fill testdlg edit1 \"hello there\"", "\t", "click testdlg option(2)",
                               "print testdlg", "menu main file_exit", "answer &Yes"};
  std::string lf, crlf = "\xEF\xBB\xBF";
  for (const std::string& line : lines) lf += line + "\n", crlf += line + "\r\n";
  const Outcome plain = run_ide(lf);
  const Outcome windows = run_ide(crlf);
  ASSERT_TRUE(WIFEXITED(windows.status));
  EXPECT_EQ(0, WEXITSTATUS(windows.status)) << windows.err;
  EXPECT_EQ("", windows.err);
  EXPECT_NE(std::string::npos, windows.out.find("text=\"hello there\"")) << windows.out;
  // The handles aside, the same print.
  auto without_handle = [](std::string out) {
    const std::size_t at = out.find(" handle=");
    if (at != std::string::npos) out.erase(at, out.find(' ', at + 1) - at);
    return out;
  };
  EXPECT_EQ(without_handle(plain.out), without_handle(windows.out));
}

TEST(ProgramTest, AScriptThatClicksAHiddenWindowFailsWithAMessage) {
  Outcome r = run_ide("load testdlg from \"" + FILE + "\"\nclick testdlg pushbutton1\n");
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(3, WEXITSTATUS(r.status));
  EXPECT_NE(std::string::npos, r.err.find("script line 2: 'click testdlg pushbutton1': the window 'testdlg' is not shown"))
      << r.err;
}

TEST(ProgramTest, AScriptThatCannotBeReadIsAFailure) {
  Outcome r = run_ide("click testdlg\njump\n");
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(3, WEXITSTATUS(r.status));
  EXPECT_NE(std::string::npos, r.err.find("script line 2: unknown action 'jump'")) << r.err;
}

TEST(ProgramTest, WithoutAScriptOrADisplayItSaysSoAndEnds) {
  Outcome r = run_ide(std::nullopt);
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ("kesh: nobody is at the display and no script acts while waiting for the main window to close\n", r.err);
}

}  // namespace
}  // namespace kesh::testing
