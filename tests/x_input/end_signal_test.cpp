// A logout (SIGTERM), a closed terminal (SIGHUP) or an interrupt (SIGINT) while the Code window
// holds unsaved text, on a real X server: while the environment waits for the person, and while a
// box waits for the person's answer. The environment ends by the signal, and the text is in an
// automatic backup of the file, as private as the file, which Edit - Undo lists at the next start
// (also when a second signal follows at once, as at a logout);
// the file itself and the settings file are as they were, and nothing else is left on disk.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "app/program_folders.h"
#include "support/mount.h"
#include "support/person_session.h"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::XInput;

const char kUtil[] = "Quendrel class Util\r\n\r\nfunction helper()\r\nend function\r\n\r\nEnd class\r\n";
const char kTyped[] = "' typed before the end";

// The backups beside the file, by name, with their bytes.
std::map<string, string> backups(const string& folder) {
  std::map<string, string> found;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".bak") found[e.path().string()] = test::read_file(e.path());
  return found;
}

TEST(EndSignal, LeavesTheUnsavedTextInABackupThatEditUndoOffersAndChangesNothingElse) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  // The program gets the signals as one started from a terminal does, whatever the test runner
  // ignores (a program started to ignore one keeps ignoring it).
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
  test::make_program_folders(s.ide, s.dir.path());
  XInput& x = s.x();
  const test::IdeProgram& ide = s.ide;
  const string work = s.dir.file("work");
  const string file = work + "/Util.cls";
  struct Case {
    int signal;
    bool box_up;   // the Save Changes? question waits for the person
    int then = 0;  // a signal sent right after it, as a logout and a closed terminal send them
  };
  const Case cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGINT, false},          {SIGTERM, true},
                        {SIGHUP, true},   {SIGINT, true},  {SIGTERM, false, SIGHUP}, {SIGHUP, true, SIGHUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(string(::strsignal(c.signal)) + (c.then != 0 ? string(" then ") + ::strsignal(c.then) : "") +
                 (c.box_up ? ", a box up" : ", waiting for the person"));
    for (const auto& [name, bytes] : backups(work)) fs::remove(name);
    test::write_file(file, kUtil);
    // A private file: its backup is private too.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    const string mark = s.dir.file("person");
    fs::remove(mark);
    // The person's turn comes with the text typed; closing the window first asks the question,
    // which is the person's to answer.
    const string script = "menu main file_open\nfile \"" + file + "\"\ntype sdiedit . \"" + kTyped + "\\n\"\n" +
                          (c.box_up ? "close sdiedit\n" : "") + "person " + mark + "\nmenu main file_exit\nanswer &Yes\n";
    auto running = ide.start(script, {}, s.display_environment(), work, "qt");
    // The question itself: the file dialog the script answers shows on the way to it.
    const bool waiting = XInput::until(
        [&] {
          const bool there = c.box_up ? x.title(x.shown_box()) == "Save Changes?" : fs::exists(mark);
          return there || running->child.wait(0) == os::Child::Wait::Ended;
        },
        60000);
    ASSERT_TRUE(waiting && running->child.wait(0) != os::Child::Wait::Ended)
        << "the program did not come to wait:\n" << test::read_file(running->err_file);
    if (c.box_up) {
      EXPECT_EQ(x.title(x.shown_box()), "Save Changes?");
    }
    const string ini = test::read_file(ide.ini());
    const std::map<string, string> before = test::files_below(work);
    ASSERT_EQ(::kill(running->child.pid(), c.signal), 0);
    if (c.then != 0) {
      ASSERT_EQ(::kill(running->child.pid(), c.then), 0);
    }
    const test::IdeRun run = test::IdeProgram::finish(*running, 60000);
    // Two signals pending at once are taken lowest first (SIGHUP before SIGTERM): either ends it.
    EXPECT_TRUE(run.exit_code == 128 + c.signal || (c.then != 0 && run.exit_code == 128 + c.then))
        << run.exit_code << "\n" << run.err << run.box_text();
    fs::remove(mark);

    // The backup holds the window's text; nothing else changed.
    const std::map<string, string> kept = backups(work);
    ASSERT_EQ(kept.size(), 1u) << "no backup, or more than one";
    const string& text = kept.begin()->second;
    EXPECT_NE(text.find(kTyped), string::npos) << text;
    EXPECT_NE(text.find("Quendrel class Util"), string::npos) << text;
    EXPECT_EQ(fs::status(kept.begin()->first).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    std::map<string, string> after = test::files_below(work);
    after.erase(fs::relative(kept.begin()->first, work).string());
    EXPECT_EQ(after, before) << "the signal changed files beside the backup";
    EXPECT_EQ(test::read_file(file), kUtil);
    EXPECT_EQ(test::read_file(ide.ini()), ini) << "the settings were written";

    // The next start offers it in Edit - Undo (restore from backup).
    const test::IdeRun next =
        ide.run("menu main file_open\nfile \"" + file + "\"\nprint main\nmenu main file_exit\nanswer &Yes\n", {}, {}, work);
    EXPECT_EQ(next.exit_code, 0) << next.err << next.box_text();
    const std::size_t item = next.out.find("menuitem edit_undo_01(2) ");
    ASSERT_NE(item, string::npos) << next.out;
    const string line = next.out.substr(item, next.out.find('\n', item) - item);
    EXPECT_NE(line.find("caption=\"" + kept.begin()->first + "\""), string::npos) << line;
  }
}

// A backup that cannot be made when the end comes (the file on a disk mounted read-only, or on a
// full disk) is told on the error output in a line that names the file and says why; the file
// stays as it was and no backup is left half-written.
TEST(EndSignal, ABackupThatCannotBeMadeIsToldOnTheErrorOutput) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
  test::make_program_folders(s.ide, s.dir.path());
  struct Case {
    string name;
    bool full;  // else read-only
    string opened;  // the answer to what opening the file says
    string said;
  };
  const Case cases[] = {
      // Opening it already warned that no backups can be made for it.
      {"read-only", false, "answer OK\n",
       "could not be kept in a backup: The file is read-only or is stored on a read-only disk."},
      {"full", true, "", "the unsaved text could not be kept in '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const string folder = s.dir.file(c.name);
    fs::create_directories(folder);
    const string file = folder + "/Util.cls";
    test::Mount disk;
    if (c.full) {
      ASSERT_TRUE(test::Mount::tmpfs(disk, folder, 64 * 1024)) << std::strerror(errno);
    }
    test::write_file(file, kUtil);
    if (c.full) {
      test::fill_up(folder);
    } else {
      ASSERT_TRUE(test::Mount::read_only(disk, folder)) << std::strerror(errno);
    }
    const std::map<string, string> before = test::files_below(folder);
    const string mark = s.dir.file("person");
    fs::remove(mark);
    const string script = "menu main file_open\nfile \"" + file + "\"\n" + c.opened + "type sdiedit . \"" + kTyped +
                          "\\n\"\nperson " + mark + "\nmenu main file_exit\nanswer &Yes\n";
    auto running = s.ide.start(script, {}, s.display_environment(), s.dir.path(), "qt");
    const bool waiting = XInput::until(
        [&] { return fs::exists(mark) || running->child.wait(0) == os::Child::Wait::Ended; }, 60000);
    ASSERT_TRUE(waiting && running->child.wait(0) != os::Child::Wait::Ended)
        << "the program did not come to wait:\n" << test::read_file(running->err_file);
    ASSERT_EQ(::kill(running->child.pid(), SIGTERM), 0);
    const test::IdeRun run = test::IdeProgram::finish(*running, 60000);
    fs::remove(mark);
    EXPECT_EQ(run.exit_code, 128 + SIGTERM) << run.err << run.box_text();
    EXPECT_NE(run.err.find(c.said), string::npos) << run.err;
    EXPECT_EQ(test::files_below(folder), before) << "a file changed or a backup was left";
  }
}

}  // namespace
