// Starting programs (with the stand-in program tests/fixtures/bin/launch_child), the command
// processor's "/c" step, the program's command line, the environment and the pause.
#include "runtime/launch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kesh/kesh_fixture.h"
#include "kesh/recorder.h"
#include "os/clock.h"
#include "os/command_line.h"
#include "os/process.h"
#include "os/wait_clock.h"
#include "runtime/command_processor.h"
#include "runtime/errors.h"
#include "runtime/program_wait.h"
#include "support/processes.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string CHILD = IDE_LAUNCH_CHILD;

// The NUL-separated words the stand-in's "args" wrote.
std::vector<std::string> words_in(const std::string& file) {
  // A word is pushed when its NUL is met, so an empty argument, written as a lone NUL, comes back
  // as "". Text after the last NUL is dropped.
  std::vector<std::string> words;
  std::string text = test::read_file(file), word;
  for (char c : text) {
    if (c == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// Both texts go on as C strings, so a null name cannot be passed this way; the test of a null name
// calls RUNPROCESS itself.
int32_t run(const std::string& name, const std::string& args, int32_t mode, int32_t& exit_code) {
  return rt::RUNPROCESS(name.c_str(), args.c_str(), mode, exit_code);
}

class Launch : public ::testing::Test {
 protected:
  testing_support::TempFolder dir;

  // A copy of the stand-in at `name` inside the test folder.
  std::string child_copy(const std::string& name) const {
    // copy_file throws if the target is already there, so a test can use each name once. It
    // carries the file's permissions along, which keeps the copy executable.
    std::string path = dir / name;
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(CHILD, path);
    return path;
  }
};

TEST_F(Launch, TheCommandLineQuotesANameWithABlankOnce) {
  // A name that comes with its quotes gets no second pair, empty arguments leave no blank at the
  // end, and the two blanks inside "a  b" stay as they are.
  struct Case {
    std::string name, args, line;
  } cases[] = {
      {"C:\\Program Files\\x.exe", "/a", "\"C:\\Program Files\\x.exe\" /a"},
      {"\"C:\\Program Files\\x.exe\"", "/a", "\"C:\\Program Files\\x.exe\" /a"},
      {"C:\\tools\\x.exe", "", "C:\\tools\\x.exe"},
      {"x", "a  b", "x a  b"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::launch_command_line(c.name, c.args), c.line) << c.name;
  // Only a quoted name of 254 characters with 2,047 characters of arguments is cut.
  std::string line = rt::launch_command_line(std::string(120, 'n') + " " + std::string(133, 'n'), std::string(2047, 'a'));
  EXPECT_EQ(line.size(), 2303u);
  EXPECT_EQ(std::count(line.begin(), line.end(), 'a'), 2046) << "the arguments lose their last character";
  // Without a blank in the name there are no quotes: 254 + 1 + 2,047 = 2,302, which fits uncut.
  EXPECT_EQ(rt::launch_command_line(std::string(254, 'n'), std::string(2047, 'a')).size(), 2302u);
}

TEST_F(Launch, AProgramWhosePathHoldsABlankRunsWithItsArguments) {
  // The blank is in the folder's name, so the start fails or the arguments shift if the path is
  // not quoted as a whole.
  std::string program = child_copy("with blank/child");
  std::string out = dir / "args.out";
  int32_t code = -1;
  ASSERT_EQ(run(program, "args " + out + " one \"two three\"", 0, code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(words_in(out), (std::vector<std::string>{"one", "two three"}));
  // Already quoted by the caller: the same.
  ASSERT_EQ(run("\"" + program + "\"", "args " + out + " four", 0, code), 0);
  // The same output file is used again and now holds "four" alone, so words of the first run
  // cannot hide a failure of the second.
  EXPECT_EQ(words_in(out), (std::vector<std::string>{"four"}));
}

TEST_F(Launch, ArgumentsReachTheProgramAsTextNoShellReads) {
  std::string out = dir / "args.out";
  // The touch inside the quoted argument would create this file if a shell ever expanded the line,
  // so its absence is checked at the end.
  std::string marker = dir / "made-by-a-shell";
  int32_t code = -1;
  ASSERT_EQ(run(CHILD, "args " + out + " a;b \"x $(touch " + marker + ") `id`\" $HOME %PATH% 'q' C:\\x\\ \"\"", 0, code), 0);
  // Double quotes group words and are taken away, while single quotes are ordinary characters. A
  // backslash before a blank stays a backslash, and the closing pair of quotes still counts as an
  // empty argument.
  EXPECT_EQ(words_in(out), (std::vector<std::string>{"a;b", "x $(touch " + marker + ") `id`", "$HOME", "%PATH%",
                                                     "'q'", "C:\\x\\", ""}));
  EXPECT_FALSE(dir.exists(marker));
}

TEST_F(Launch, StartFailuresAndLimitsGiveTheirErrors) {
  std::string plain = dir.write("plain.txt", "not a program\n");
  // The literal is split after \x7f because the E that follows is a hexadecimal digit and would be
  // read as part of the escape. The length is 1 + 27 = 28 characters.
  std::string garbage = dir.write("garbage", std::string("\x7f" "ELF?? nothing runnable here", 28));
  ::chmod(garbage.c_str(), 0755);
  fs::create_directories(dir / "folder");
  // The rows stand on both sides of each limit: a name of 254 characters is looked for and one of
  // 255 is refused, and arguments of 2,047 characters run ("exit 0 " is 7, plus 2,040) while 2,048
  // are refused.
  struct Case {
    std::string name, args;
    int32_t error;
  } cases[] = {
      {dir / "missing", "", rt::ERR_EXE_NOT_FOUND},
      {dir / "no-such-folder/child", "", rt::ERR_EXE_NOT_FOUND},
      {"no-such-program-anywhere", "", rt::ERR_EXE_NOT_FOUND},
      {plain, "", rt::ERR_EXE_INVALID},    // no execute permission
      {garbage, "", rt::ERR_EXE_INVALID},  // executable but no program
      {dir / "folder", "", rt::ERR_EXE_INVALID},
      {"", "", rt::ERR_COMMAND_LINE},
      {std::string(255, 'p'), "", rt::ERR_COMMAND_LINE},
      {std::string(254, 'p'), "", rt::ERR_EXE_NOT_FOUND},  // long enough to be tried
      {CHILD, std::string(2048, 'a'), rt::ERR_COMMAND_LINE},
      {CHILD, "exit 0 " + std::string(2040, 'a'), 0},  // 2,047 characters run
  };
  for (const Case& c : cases) {
    int32_t code = -1;
    EXPECT_EQ(run(c.name, c.args, 0, code), c.error) << c.name.substr(0, 60) << " " << c.args.size();
    // A failed start must overwrite the -1 with 0, so a caller never reads an exit code left from
    // an earlier run.
    if (c.error != 0) {
      EXPECT_EQ(code, 0);
    }
  }
  int32_t code = -1;
  EXPECT_EQ(rt::RUNPROCESS(nullptr, "", 0, code), rt::ERR_STRING_TYPE);
}

TEST_F(Launch, RunProgramLeavesTheStartFailurePending) {
  rt::RUNPROGRAM(rt::Value::string(dir / "missing"), rt::Value::string(""), 0);
  EXPECT_EQ(rt::pending(), rt::ERR_EXE_NOT_FOUND);
  // Called through RUNPROCESS, this name gives ERR_COMMAND_LINE. Here the earlier error is still
  // pending and is not replaced, so clear() has to come before the next case.
  rt::RUNPROGRAM(rt::Value::string(std::string(255, 'p')), rt::Value::string(""), 0);
  EXPECT_EQ(rt::pending(), rt::ERR_EXE_NOT_FOUND) << "the first error stays";
  rt::clear();
  // The arguments are an integer instead of a string, which is reported as a type error although
  // the program itself exists.
  rt::RUNPROGRAM(rt::Value::string(CHILD), rt::Value::integer(1), 0);
  EXPECT_EQ(rt::pending(), rt::ERR_STRING_TYPE);
  rt::clear();
  rt::RUNPROGRAM(CHILD, "exit 9", 0);
  EXPECT_EQ(rt::pending(), 0) << "a program that fails after starting is no error";
}

TEST_F(Launch, WaitingModesGiveTheExitCode) {
  // None of these modes contains 16, the value the next test uses to start a program without
  // waiting, so each has to wait and deliver the real exit code.
  for (int32_t mode : {0, 1, 7, 32, 33, 256, 288}) {
    int32_t code = -1;
    ASSERT_EQ(run(CHILD, "exit 7", mode, code), 0) << mode;
    EXPECT_EQ(code, 7) << mode;
  }
}

TEST_F(Launch, StartOnlyReturnsWhileTheProgramRunsOn) {
  int32_t code = -1;
  // The program sleeps far longer than the test takes, so it is certainly alive when the checks
  // below look at it.
  ASSERT_EQ(run(CHILD, "sleep 30", 16 + 1, code), 0);
  EXPECT_EQ(code, os::STILL_ACTIVE);
  std::vector<pid_t> running = os::released_programs();
  ASSERT_EQ(running.size(), 1u);
  // Signal 0 delivers nothing; kill merely reports whether the process exists.
  EXPECT_EQ(::kill(running[0], 0), 0) << "still running";
  // Ending the program also takes it off the list of released programs. Without this the sleeper
  // would outlive the test and later tests would find it in that list.
  os::end_program(running[0]);
  EXPECT_TRUE(os::released_programs().empty());
}

// ---- The command processor ---------------------------------------------------------------------

TEST(CommandProcessor, RedirectionsAreTakenApart) {
  // The redirections are cut out but the blanks around them stay, so "p <in.txt >>... 2>..."
  // leaves "p" and three blanks. A 2 counts as the error stream when it starts a word: in "x2>y"
  // it belongs to x2, and y receives the normal output. Inside double quotes the special
  // characters are plain text.
  struct Case {
    std::string text;
    std::string command, input, output, error;
    bool append_output, append_error, error_to_output;
  } cases[] = {
      {"unzip.exe -Z -s --t --h \"a b.zip\" > unzip.err", "unzip.exe -Z -s --t --h \"a b.zip\" ", "",
       "unzip.err", "", false, false, false},
      {"p <in.txt >>\"out put.txt\" 2>err.txt", "p   ", "in.txt", "out put.txt", "err.txt", true, false, false},
      {"p 2>>e.txt x2>y", "p  x2", "", "y", "e.txt", false, true, false},
      {"p > o.txt 2>&1", "p  ", "", "o.txt", "", false, false, true},
      {"p \"a|b&c^d>e\"", "p \"a|b&c^d>e\"", "", "", "", false, false, false},
  };
  // Pipes, command chains and the ^ escape are refused, not passed on as arguments. A redirection
  // without a file, or a line without a command, is refused too.
  for (std::string refused : {"p | q", "p && q", "p ^& q", "p >", "> o.txt", ""}) {
    rt::ProcessorCommand got;
    EXPECT_FALSE(rt::parse_processor_command(refused, got)) << refused;
  }
  for (const Case& c : cases) {
    rt::ProcessorCommand got;
    ASSERT_TRUE(rt::parse_processor_command(c.text, got)) << c.text;
    EXPECT_EQ(got.command, c.command) << c.text;
    EXPECT_EQ(got.input, c.input) << c.text;
    EXPECT_EQ(got.output, c.output) << c.text;
    EXPECT_EQ(got.error, c.error) << c.text;
    EXPECT_EQ(got.append_output, c.append_output) << c.text;
    EXPECT_EQ(got.append_error, c.append_error) << c.text;
    EXPECT_EQ(got.error_to_output, c.error_to_output) << c.text;
  }
}

TEST(CommandProcessor, IsNamedByComspecOrCmd) {
  // The value of COMSPEC matches as a whole, so one more character at its end makes another
  // program. cmd and cmd.exe count beside it, in any case and with any folder before them.
  test::ScopedEnv comspec("COMSPEC", "/opt/tools/processor");
  EXPECT_TRUE(rt::is_command_processor("/opt/tools/processor"));
  EXPECT_TRUE(rt::is_command_processor("C:\\WINDOWS\\system32\\CMD.EXE"));
  EXPECT_TRUE(rt::is_command_processor("cmd"));
  EXPECT_FALSE(rt::is_command_processor("/opt/tools/processor2"));
  EXPECT_FALSE(rt::is_command_processor("cmd.com"));
  std::string_view command;
  // Blanks before the switch are skipped and its case is ignored. The text after it is handed over
  // unchanged, including its leading blank.
  EXPECT_TRUE(rt::processor_command_text("  /C dir", command));
  EXPECT_EQ(command, " dir");
  EXPECT_FALSE(rt::processor_command_text("/k dir", command));
}

TEST_F(Launch, TheCommandProcessorRunsTheProgramDirectlyAndRedirects) {
  child_copy("tools/unzip.exe");
  // The commands below name the program and the redirected files without a folder, so both have to
  // be found from the current folder.
  fs::current_path(dir / "tools");
  int32_t code = -1;
  ASSERT_EQ(run("cmd.exe", " /c unzip.exe echo -Z \"a b.zip\" > unzip.err", 7, code), 0);
  EXPECT_EQ(code, 0);
  // The quotes are gone and the redirection is not among the words echoed, so it was taken out
  // before the program started.
  EXPECT_EQ(test::read_file(dir / "tools/unzip.err"), "-Z a b.zip\n");

  // The name without its extension still finds the copy called unzip.exe, and >> keeps the line
  // written by the first run.
  ASSERT_EQ(run("cmd.exe", "/c unzip warn more >> unzip.err 2>&1", 0, code), 0);
  EXPECT_EQ(test::read_file(dir / "tools/unzip.err"), "-Z a b.zip\nmore\n");

  dir.write("tools/in.txt", "copied");
  ASSERT_EQ(run("cmd", "/c unzip.exe copy <in.txt >out.txt", 0, code), 0);
  EXPECT_EQ(test::read_file(dir / "tools/out.txt"), "copied");

  // What a command processor reports in its exit code.
  EXPECT_EQ(run("cmd.exe", "/c missing.exe -Z > unzip.err", 0, code), 0);
  EXPECT_EQ(code, 9009);
  EXPECT_EQ(run("cmd.exe", "/c unzip.exe echo x > no-such-folder/out.txt", 0, code), 0);
  EXPECT_EQ(code, 1);
  // What it does not do.
  EXPECT_EQ(run("cmd.exe", "/c unzip.exe echo x | unzip.exe copy", 0, code), rt::ERR_COMMAND_LINE);
  EXPECT_EQ(run("cmd.exe", "", 0, code), rt::ERR_COMMAND_LINE);
  EXPECT_EQ(run("cmd.exe", "/k unzip.exe", 0, code), rt::ERR_COMMAND_LINE);
}

// ---- The modal wait ------------------------------------------------------------------------------

// Notes what the windows look like each time the wait dispatches events.
class WaitWatcher : public kesh::Recorder {
 public:
  // Handles of the windows to look at. A test has to set them before the wait starts, since each
  // snapshot asks for their state.
  int32_t main = 0, tool = 0;
  std::vector<std::vector<int32_t>> seen;  // main enabled, tool enabled, focus, cursor
  int32_t DoEvents() override {
    // The snapshot is taken before the events are passed on, so it shows the state the wait itself
    // set up and not what a handler changed.
    seen.push_back({is_window_enabled(main), is_window_enabled(tool), get_focus(), get_cursor()});
    return Recorder::DoEvents();
  }
};

class ModalWait : public kesh::testing::KeshTest {
 protected:
  ModalWait() {
    define("NAME=main;TYPEOF=Dialog;POSITION=0 0 200 100",
           {"NAME=edit1;TYPEOF=Edit;POSITION=0 0 50 10;ID=101"});
    define("NAME=tool;TYPEOF=Dialog;POSITION=0 0 50 50");
    define("NAME=other;TYPEOF=Dialog;POSITION=0 0 50 50");
  }
};

TEST_F(ModalWait, WindowsAreDisabledWhileTheProgramRunsAndRestoredAfterwards) {
  WaitWatcher watch;
  watch.main = load("main");
  watch.tool = load("tool");
  int32_t other = load("other");
  int32_t extra = 0, result = 0;
  ASSERT_EQ(kesh::Show(0, "main", "", callback, &extra, 0, &result), 0);
  ASSERT_EQ(kesh::get_active_window(), watch.main);
  int32_t edit = kesh::get_dlg_item(watch.main, 101);
  kesh::set_focus(edit);
  // This window is disabled beforehand so the test can tell restoring the old state from simply
  // enabling everything.
  kesh::enable_window(other, 0);
  kesh::set_cursor(7);
  // The watcher is put in place after the preparations, so the calls counted further down come
  // from the wait and not from the set-up above.
  kesh::ScopedApi use(watch);

  int32_t code = -1;
  ASSERT_EQ(run(CHILD, "exit 3", 1, code), 0);
  EXPECT_EQ(code, 3);
  // front() on an empty vector is undefined, so the test has to stop here if no events were
  // dispatched during the wait.
  ASSERT_FALSE(watch.seen.empty());
  // During the wait both windows are disabled, no window has the focus and the cursor is 32514
  // instead of the 7 set above.
  EXPECT_EQ(watch.seen.front(), (std::vector<int32_t>{0, 0, 0, 32514}));
  EXPECT_EQ(kesh::is_window_enabled(watch.main), 1);
  EXPECT_EQ(kesh::is_window_enabled(watch.tool), 1);
  EXPECT_EQ(kesh::is_window_enabled(other), 0) << "a window disabled before stays so";
  EXPECT_EQ(kesh::get_focus(), edit);
  EXPECT_EQ(kesh::get_cursor(), 7);
  EXPECT_EQ(watch.count("set_foreground_window"), 1);
  EXPECT_EQ(watch.count("set_window_pos"), 1);
  EXPECT_EQ(kesh::get_active_window(), watch.main);

  // The dispatching wait leaves every window usable.
  watch.seen.clear();
  // Mode 33 is the 1 of the first run plus 32. With the 32 added the windows stay enabled, and
  // focus and cursor are left alone.
  ASSERT_EQ(run(CHILD, "exit 4", 33, code), 0);
  EXPECT_EQ(code, 4);
  ASSERT_FALSE(watch.seen.empty());
  EXPECT_EQ(watch.seen.front(), (std::vector<int32_t>{1, 1, edit, 7}));
}

TEST_F(ModalWait, DisablingRecordsAtMostAHundredEnabledWindows) {
  for (int i = 0; i < 102; ++i) {
    define("NAME=w" + std::to_string(i) + ";TYPEOF=Dialog;POSITION=0 0 10 10");
    load("w" + std::to_string(i));
  }
  std::vector<int32_t> windows;
  int32_t count = 0;
  // There are 102 windows loaded and enabled, two more than the list takes. The list filled here
  // is what ENABLETHREADWINDOWS needs to bring the same windows back.
  rt::DISABLETHREADWINDOWS(windows, count);
  EXPECT_EQ(count, 100);
  EXPECT_EQ(kesh::is_window_enabled(windows[0]), 0);
  rt::ENABLETHREADWINDOWS(windows);
  EXPECT_EQ(kesh::is_window_enabled(windows[0]), 1);
}

// ---- Time limits -----------------------------------------------------------------------------------

// The zip tool's stand-in in its never-ending mode (it and a helper it starts write their ids to
// "hold.pid"), on a wait clock that moves only once both run, so the limit passes while they do.
class TimeLimit : public ModalWait {
 protected:
  TimeLimit() {
    // The time stands still until the file holds two lines, then each reading adds 500. So however
    // slowly the processes start, the limit cannot pass before both have written their ids. now_
    // is not set back between runs, so a limit has to count from the start of its own wait.
    os::set_wait_clock([this] { return test::lines_of(pids_).size() >= 2 ? (now_ += 500) : now_; });
  }
  ~TimeLimit() override {
    // The clock's function holds a pointer to this object, so it has to be removed before the
    // object goes. The limits and the pending error are shared as well and would reach the next
    // test.
    os::set_wait_clock(nullptr);
    rt::set_time_limits(nullptr);
    rt::clear();
  }
  const std::string tool_ = IDE_FIXTURE_BIN "/ziptool";
  // Members are initialised in the order they are declared, so the folder has to stand before the
  // two members that build their paths from it.
  testing_support::TempFolder dir;
  const std::string pids_ = dir / "hold.pid";
  test::ScopedEnv hold_{"STANDIN_HOLD", (dir / "hold").c_str()};
  int64_t now_ = 0;
};

TEST_F(TimeLimit, AProgramRunningAtTheLimitIsStoppedWithWhatItStarted) {
  // The two kinds get different limits, so the number in the error text shows which kind was
  // applied.
  rt::set_time_limits([](rt::ProgramKind kind) { return kind == rt::ProgramKind::Build ? 3 : 2; });
  const int32_t main = load("main");
  int32_t code = 0;
  for (int32_t mode : {0, 32}) {
    SCOPED_TRACE(mode);
    // An old file with two lines would set the clock going before the new processes are running.
    // On the first round there is nothing to remove, which is no error.
    fs::remove(pids_);
    EXPECT_EQ(run(tool_, "", mode, code), rt::ERR_PROGRAM_TIME_LIMIT);
    const std::vector<std::string> pids = test::lines_of(pids_);
    ASSERT_EQ(pids.size(), 2u);
    // Both ids are checked, because stopping the tool alone would leave its helper running.
    for (const std::string& pid : pids) EXPECT_TRUE(test::process_ends(pid)) << pid;
    EXPECT_TRUE(os::released_programs().empty());
    // A wait that ends by its limit has to give the windows back just like one that ends normally.
    EXPECT_EQ(kesh::is_window_enabled(main), 1);
  }

  // The error box names the program and the limit of its kind; the line goes with that error.
  fs::remove(pids_);
  {
    rt::Call call("TOOLS", "WAIT");
    // While this object lives, waits count as build tools and get 3 seconds instead of 2. The
    // block ends before the error text is read, so the text has to remember the limit.
    const rt::BuildToolWaits build;
    rt::RUNPROGRAM(tool_, "", 0);
  }
  EXPECT_EQ(rt::pending(), rt::ERR_PROGRAM_TIME_LIMIT);
  // The error arose in WAIT, but the text names AFTER, the function that is current when the box
  // is made up.
  rt::Call call("TOOLS", "AFTER");
  EXPECT_EQ(rt::ERRORBOXTEXT(), "File loaded but won't run\nFile TOOLS, function AFTER, line 0\nThe program '" + tool_ +
                                    "' did not end within 3 seconds and was stopped.\n");
  rt::clear();
  // The same error raised by hand has no program behind it, so the line about the stopped program
  // must not reappear from the earlier failure.
  rt::raise(rt::ERR_PROGRAM_TIME_LIMIT);
  EXPECT_EQ(rt::ERRORBOXTEXT(), "File loaded but won't run\nFile TOOLS, function AFTER, line 0\n");
}

TEST_F(TimeLimit, ProgramsEndingInTimeAndProgramsNotWaitedForAreLeftAlone) {
  rt::set_time_limits([](rt::ProgramKind) { return 2; });
  int32_t code = -1;
  EXPECT_EQ(run(CHILD, "exit 3", 0, code), 0);
  EXPECT_EQ(code, 3);
  // Not waited for: no limit, it runs on.
  EXPECT_EQ(run(tool_, "", 16, code), 0);
  EXPECT_EQ(code, os::STILL_ACTIVE);
  EXPECT_EQ(rt::pending(), 0);
  const std::vector<pid_t> running = os::released_programs();
  EXPECT_FALSE(running.empty());
  // The loop runs over a copy of the list, because ending a program takes it out of the original.
  for (pid_t pid : running) os::end_program(pid);
}

// ---- Command line --------------------------------------------------------------------------------

struct Words {
  // The two arrays run in parallel: values[k] is the value of the switch in words[k], or empty if
  // there is none.
  rt::CommandWords words, values;
  explicit Words(std::string_view line) { rt::command_line_words(line, words, values); }
};

TEST(CommandLineWords, WordsAndTheValuesOfSwitches) {
  // A value follows its switch after "=" or a blank, but a next word that starts with / or - is a
  // switch of its own, and a word that is no switch takes no value. Quotes are kept, a doubled
  // quote inside quotes becomes one without ending the word, an open quote runs to the end, and a
  // tab does not separate words.
  struct Case {
    std::string line;
    std::vector<std::pair<std::string, std::string>> expected;
  } cases[] = {
      {"prog.exe /a \"b c\" -d=x y", {{"/a", "\"b c\""}, {"-d", "x"}, {"y", ""}}},
      {"\"C:\\My Tools\\p.exe\"  /out=x.txt", {{"/out", "x.txt"}}},
      {"p /out x.txt", {{"/out", "x.txt"}}},
      {"p -out x.txt", {{"-out", "x.txt"}}},
      {"p /a /b", {{"/a", ""}, {"/b", ""}}},
      {"p a b", {{"a", ""}, {"b", ""}}},
      {"p \"a\"\"b\" c", {{"\"a\"b\"", ""}, {"c", ""}}},
      {"p \"open", {{"\"open", ""}}},
      {"p a\tb", {{"a\tb", ""}}},
      {"p", {}},
      {"p   ", {}},
  };
  for (const Case& c : cases) {
    Words w(c.line);
    // All slots are compared, not just the expected ones, so words left over in the unused slots
    // would be noticed.
    for (std::size_t k = 0; k < rt::COMMAND_WORDS_MAX; ++k) {
      auto want = k < c.expected.size() ? c.expected[k] : std::pair<std::string, std::string>{};
      EXPECT_EQ(w.words[k], want.first) << c.line << " word " << k + 1;
      EXPECT_EQ(w.values[k], want.second) << c.line << " value " << k + 1;
    }
  }
}

TEST(CommandLineWords, FiftyWordsOfAtMost255CharactersAreKept) {
  std::string line = "p";
  for (int i = 1; i <= 60; ++i) line += " w" + std::to_string(i);
  Words w(line);
  EXPECT_EQ(w.words[0], "w1");
  EXPECT_EQ(w.words[49], "w50");
  // The switch has 301 characters and is cut to 255, its slash and 254 x. The value is cut from
  // 300 to 255. What is cut off is dropped and does not become a word, so "next" follows directly.
  Words l("p /" + std::string(300, 'x') + " " + std::string(300, 'v') + " next");
  EXPECT_EQ(l.words[0], "/" + std::string(254, 'x'));
  EXPECT_EQ(l.values[0], std::string(255, 'v'));
  EXPECT_EQ(l.words[1], "next");
}

TEST(CommandLineWords, SwitchesAreFoundByName) {
  Words w("prog.exe /a \"b c\" -d=x /Out 'q r' y");
  // The name may be given with or without its / or -, but a bare mark or an empty name finds
  // nothing. Case is ignored for 1 and not for 2. Stripping removes double quotes; the single
  // quote in 'q stays. y is a word but no switch, so it is not found.
  struct Case {
    std::string name;
    int32_t ignore_case, strip;
    bool found;
    std::string value;
  } cases[] = {
      {"a", 0, 0, true, "\"b c\""},  {"/a", 0, 1, true, "b c"}, {"-d", 0, 0, true, "x"},
      {"-D", 0, 0, false, ""},       {"D", 1, 0, true, "x"},    {"out", 1, 1, true, "'q"},
      {"OUT", 0, 0, false, ""},      {"y", 0, 0, false, ""},    {"", 1, 0, false, ""},
      {"-", 0, 0, false, ""},        {"D", 2, 0, false, ""},    {"/OUT", 1, 0, true, "'q"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::COMMANDLINEHASSWITCH(w.words, c.name, c.ignore_case), c.found) << c.name;
    // The old text has to disappear even when the switch is not found; the caller then gets an
    // empty value.
    std::string value = "old";
    rt::COMMANDLINESWITCHVALUE(value, w.words, w.values, c.name, c.ignore_case, c.strip);
    EXPECT_EQ(value, c.value) << c.name;
  }
  Words single("p /s 'a b'");
  std::string value;
  rt::COMMANDLINESWITCHVALUE(value, single.words, single.values, "s", 0, 1);
  EXPECT_EQ(value, "'a") << "only a double quote keeps blanks in a value";
}

// A command line rebuilt from argument words reads back into the same words, through the
// language's command-line words and through the splitter that starts programs.
TEST(CommandLineWords, ARebuiltLineReadsBackIntoTheSameWords) {
  // After the program name come four pairs of switch and value, then one plain word. The values
  // hold what is hard to quote: blanks, a quote, a tab, and a backslash at the end, which would
  // otherwise escape the closing quote.
  const std::vector<std::string> argv = {"/opt/my ide/ide", "/open", "C:\\out dir\\", "/name", "say \"hi\"",
                                         "-x",              "a\"b\\", "/t",              "tab\tin", "plain\\"};
  const std::string line = os::join_command_line(argv);
  EXPECT_EQ(os::split_command_line(line), argv);
  rt::set_command_line(line);
  rt::CommandWords words, values;
  rt::COMMANDLINEWORDS(words, values);
  // The words have been copied out by now, so the set command line can be dropped before the
  // checks; a failing check cannot leave it behind.
  rt::set_command_line(std::nullopt);
  // The step of 2 goes from switch to switch: 1, 3, 5 and 7. The last word, at 9, has no partner
  // and is looked up below as the fifth word.
  for (std::size_t k = 1; k + 1 < argv.size(); k += 2) {
    std::string value;
    rt::COMMANDLINESWITCHVALUE(value, words, values, argv[k], 0, 1);
    EXPECT_EQ(value, argv[k + 1]) << argv[k];
  }
  EXPECT_EQ(words[4], "plain\\");
}

TEST(CommandLine, IsTheTailAfterTheProgramName) {
  // The blanks between the program name and the first argument are dropped, but a blank at the
  // very end stays.
  struct Case {
    std::string line, tail;
  } cases[] = {
      {"\"C:\\My Tools\\ide.exe\"   \"a b.cls\" x", "\"a b.cls\" x"},
      {"ide  a.cls ", "a.cls "},
      {"ide", ""},
  };
  for (const Case& c : cases) {
    rt::set_command_line(c.line);
    EXPECT_EQ(rt::COMMANDLINE(), c.tail) << c.line;
  }
  rt::set_command_line("prog.exe /a \"b c\" -d=x y");
  rt::CommandWords words, values;
  rt::COMMANDLINEWORDS(words, values);
  EXPECT_EQ(words[1], "-d");
  // From here on the command line is the test program's own again, and its tail must not contain
  // the program's name.
  rt::set_command_line(std::nullopt);
  EXPECT_EQ(rt::COMMANDLINE().find("test_runtime"), std::string::npos);
}

// ---- Environment, pause, shell -----------------------------------------------------------------

TEST(Environment, VariablesAndEntries) {
  test::ScopedEnv set("IDE_LAUNCH_TEST", "value");
  test::ScopedEnv unset("IDE_LAUNCH_MISSING", nullptr);
  // 1,023 characters are the longest value handed over. One more gives an empty text, not a cut
  // one.
  std::string fits(1023, 'f'), too_long(1024, 'l');
  test::ScopedEnv long_one("IDE_LAUNCH_FITS", fits.c_str());
  test::ScopedEnv longer("IDE_LAUNCH_LONG", too_long.c_str());
  EXPECT_EQ(rt::GETENVIRONMENT("IDE_LAUNCH_TEST"), "value");
  EXPECT_EQ(rt::GETENVIRONMENT("IDE_LAUNCH_MISSING"), "");
  EXPECT_EQ(rt::GETENVIRONMENT("IDE_LAUNCH_FITS"), fits);
  EXPECT_EQ(rt::GETENVIRONMENT("IDE_LAUNCH_LONG"), "");
  // The target holds 3 characters, so "value" arrives as "val" and the cut is reported as an
  // error.
  rt::Str out(3);
  rt::GETENVIRONMENT(rt::Value::string("IDE_LAUNCH_TEST"), out);
  EXPECT_EQ(out.str(), "val");
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_STRING);
  rt::clear();
  rt::GETENVIRONMENT(rt::Value::integer(1), out);
  EXPECT_EQ(rt::pending(), rt::ERR_STRING_TYPE);

  EXPECT_EQ(rt::GETENVIRONMENTENTRY(0), "");
  bool listed = false;
  int32_t n = 1;
  // Entries count from 1 and the first empty one marks the end, so n stops one past the last
  // variable. Asking further on stays empty.
  for (; !rt::GETENVIRONMENTENTRY(n).empty(); ++n) listed = listed || rt::GETENVIRONMENTENTRY(n) == "IDE_LAUNCH_TEST=value";
  EXPECT_TRUE(listed);
  EXPECT_EQ(rt::GETENVIRONMENTENTRY(n + 1), "");
}

TEST(Pause, SleepsTheMillisecondsAndOneMore) {
  std::vector<int64_t> slept;
  // The replacement sleep records instead of waiting. It holds a reference to slept, so it has to
  // be removed before the test returns.
  os::set_sleep([&slept](int64_t ms) { slept.push_back(ms); });
  // The argument counts ten-thousandths of a second: 10000 becomes 1,000 ms and one more, 1001. A
  // negative pause counts as 0 and still sleeps the one extra millisecond.
  rt::PAUSE(10000);  // 1 s
  rt::PAUSE(0);
  rt::PAUSE(15);     // 1.5 ms rounds to 2
  rt::PAUSE(-30000);
  os::set_sleep(nullptr);
  EXPECT_EQ(slept, (std::vector<int64_t>{1001, 1, 3, 1}));
}

TEST_F(Launch, ShellOpensProgramsAndRefusesWhatItCannotDo) {
  int32_t result = -1;
  auto text = [](std::string s) { return rt::Value::string(s); };
  // The program exists, so it is the verb that is refused. The empty verb in the next call gets as
  // far as looking for the file, just as "open" does.
  rt::SHELLEXECUTE_RT(0, text("print"), text(CHILD), text(""), text(""), 1, result);
  EXPECT_EQ(result, rt::SE_ERR_NOASSOC);
  rt::SHELLEXECUTE_RT(0, text(""), text(dir / "missing"), text(""), text(""), 1, result);
  EXPECT_EQ(result, rt::SE_ERR_FNF);
  // The program is there but its start folder is not, which has an error of its own.
  rt::SHELLEXECUTE_RT(0, text("open"), text(CHILD), text(""), text(dir / "missing"), 1, result);
  EXPECT_EQ(result, rt::SE_ERR_PNF);
  rt::SHELLEXECUTE_RT(0, text("open"), rt::Value::integer(0), text(""), text(""), 1, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(rt::pending(), rt::ERR_STRING_TYPE);
  rt::clear();

  // The output file is named without a folder and is later read from the test folder, so the start
  // folder must have reached the program.
  rt::SHELLEXECUTE_RT(0, text("open"), text(CHILD), text("args written.out \"x y\""), text(dir.path()), 1, result);
  ASSERT_EQ(result, rt::SE_STARTED);
  // Opening does not wait, so the output might still be unwritten; waiting for the process to end
  // makes the file complete before it is read.
  for (pid_t pid : os::released_programs()) ::waitpid(pid, nullptr, 0);  // the program's end
  EXPECT_EQ(words_in(dir / "written.out"), (std::vector<std::string>{"x y"}));
}

TEST_F(Launch, NothingIsDownloaded) {
  int32_t result = 0;
  std::string target = dir / "page.html";
  rt::URLDOWNLOADTOFILE_RT(0, rt::Value::string("http://example.invalid/"), rt::Value::string(target), 0, 0, result);
  // The refusal is given in the result alone: no file appears and no error is left pending.
  EXPECT_EQ(result, rt::DOWNLOAD_E_NOTIMPL);
  EXPECT_FALSE(dir.exists(target));
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace

namespace {

TEST(ProcessGroup, AProgramLeftToRunOnLeadsAGroupOfItsOwn) {
  for (bool own : {true, false}) {
    os::Child child;
    os::SpawnOptions options;
    options.own_group = own;
    ASSERT_EQ(child.start(CHILD, {CHILD, "sleep", "30"}, options), 0);
    // A process leads its group when the group's id equals its own. Without the option the child
    // stays in the test's group, which the next line checks.
    EXPECT_EQ(::getpgid(child.pid()) == child.pid(), own);
    EXPECT_EQ(::getpgid(child.pid()) == ::getpgrp(), !own);
    ::kill(child.pid(), SIGKILL);
    // The child would sleep for 30 seconds, but it has been killed just before, so this wait
    // without a limit returns at once and collects it.
    EXPECT_EQ(child.wait(-1), os::Child::Wait::Ended);
  }
}

}  // namespace
