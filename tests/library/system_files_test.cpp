// SYSTEM's file copying, shortcuts and file times, in a temporary folder; replace prompts
// answered by the test driver.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/invariant.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "support/temp_folder.h"
#include "handled_errors.h"

namespace {

namespace act = kesh::act;
using std::string;

using testlib::handled;
using testlib::record_error;

class SystemFiles : public ::testing::Test {
 protected:
  SystemFiles() {
    SYSTEM::SYSTEM_UNITINIT();
    handled.clear();
    rt::set_default_handler(record_error);
  }

  static std::vector<string>& boxes() { return kesh::headless()->questions; }
  std::set<string> names_in(const string& folder) const {
    std::set<string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir / folder)) out.insert(e.path().filename().string());
    return out;
  }
  static string replace_box(const string& title, const string& name, const string& buttons, int32_t pressed) {
    return "msgbox \"" + title + "\" \"'" + name + "' already exists, do you want to replace it?\" [" + buttons +
           "] -> " + std::to_string(pressed);
  }

  testing_support::TempFolder dir;
  kesh::Driver driver;
};

TEST_F(SystemFiles, SingleCopy) {
  const string a = dir.write("a.cls", "new");
  const string b = dir / "b.cls";
  EXPECT_EQ(SYSTEM::FILECOPY(a, b, 0), 1);
  EXPECT_EQ(dir.read(b), "new");

  // An existing target is replaced without a question, unless the option asks for one.
  dir.write("b.cls", "old");
  EXPECT_EQ(SYSTEM::FILECOPY(a, b, 0), 1);
  EXPECT_EQ(dir.read(b), "new");
  EXPECT_TRUE(boxes().empty());

  dir.write("b.cls", "old");
  driver.queue(act::answer("Cancel"));
  EXPECT_EQ(SYSTEM::FILECOPY(a, b, SYSTEM::FILE_PROMPT), 0);
  EXPECT_EQ(dir.read(b), "old");
  driver.queue(act::dismiss());
  EXPECT_EQ(SYSTEM::FILECOPY(a, b, SYSTEM::FILE_PROMPT), 0);
  driver.queue(act::answer("Replace"));
  EXPECT_EQ(SYSTEM::FILECOPY(a, b, SYSTEM::FILE_PROMPT), 1);
  EXPECT_EQ(dir.read(b), "new");
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[2], replace_box("Copy File", b, "Replace|Cancel", 1));

  // A missing target is copied without a question.
  EXPECT_EQ(SYSTEM::FILECOPY(a, dir / "c.cls", SYSTEM::FILE_PROMPT), 1);
  EXPECT_EQ(boxes().size(), 3u);
  EXPECT_TRUE(driver.failures().empty());
  EXPECT_TRUE(handled.empty());
}

TEST_F(SystemFiles, NamesWithUtf8CharactersAreCopied) {
  const string a = dir.write("Übung.cls", "ü");
  EXPECT_EQ(SYSTEM::FILECOPY(a, dir / "Kopie é.cls", 0), 1);
  EXPECT_EQ(dir.read(dir / "Kopie é.cls"), "ü");
  dir.make_folder("Zielordner ñ");
  EXPECT_EQ(SYSTEM::FILECOPY(dir / "*.cls", dir / "Zielordner ñ/", 0), 2);
  EXPECT_EQ(names_in("Zielordner ñ"), (std::set<string>{"Kopie é.cls", "Übung.cls"}));
  EXPECT_TRUE(handled.empty());
}

TEST_F(SystemFiles, AFailedCopyIsLeftPendingAndCopiesNothing) {
  EXPECT_EQ(SYSTEM::FILECOPY(dir / "missing.cls", dir / "b.cls", 0), 0);
  EXPECT_EQ(rt::pending(), 651);
  rt::check();
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0], 651);
  EXPECT_FALSE(dir.exists(dir / "b.cls"));
}

TEST_F(SystemFiles, PatternCopyIntoAFolder) {
  dir.write("src/a.cls", "a");
  dir.write("src/b.cls", "b");
  dir.write("src/.hidden.cls", "h");
  const string ro = dir.write("src/ro.cls", "r");
  std::filesystem::permissions(ro, std::filesystem::perms::owner_read);
  dir.write("src/c.txt", "c");
  dir.make_folder("src/sub.cls");
  EXPECT_EQ(SYSTEM::FILECOPY(dir / "src/*.cls", dir / "dst/", 0), 4);
  EXPECT_EQ(names_in("dst"), (std::set<string>{"a.cls", "b.cls", ".hidden.cls", "ro.cls"}));
  EXPECT_EQ(dir.read(dir / "dst/b.cls"), "b");

  // The target folder without its separator is the same folder.
  dir.write("src/a.cls", "a2");
  EXPECT_EQ(SYSTEM::FILECOPY(dir / "src/a*", dir / "dst2/", 0), 1);
  EXPECT_EQ(dir.read(dir / "dst2/a.cls"), "a2");
  EXPECT_TRUE(handled.empty());
}

TEST_F(SystemFiles, PatternCopiesThatCopyNothing) {
  dir.write("src/a.cls", "a");
  const string drive_form = "c:" + testing_support::backslashed(dir.path());
  struct Case {
    string source, target;
  } cases[] = {
      {dir / "src/*.cls", dir / "dst"},            // a complete file name: a pattern is never one file
      {dir / "src/*.cls", dir / "src/"},           // the same folder
      {drive_form + "\\src\\*.cls", "C" + drive_form.substr(1) + "\\src\\"},  // only the drive's case differs
      {dir / "src/*.cls", dir / "no/dst/"},        // the parent is missing
      {dir / "none/*.cls", dir / "dst/"},          // the source folder is missing
      {dir / "src/a.cls", dir / "dst/"},           // no pattern and no complete target
      {"src/*.cls", dir / "dst/"},                 // a relative source
      {dir / "src/*.cls", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SYSTEM::FILECOPY(c.source, c.target, 0), 0) << c.source << " " << c.target;
  EXPECT_EQ(names_in(""), (std::set<string>{"src"}));
  EXPECT_EQ(names_in("src"), (std::set<string>{"a.cls"}));
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(rt::pending(), 0);

  // This file system tells folders apart by case: such folders are two folders.
  EXPECT_EQ(SYSTEM::FILECOPY(dir / "src/*.cls", dir / "SRC/", 0), 1);
  EXPECT_EQ(dir.read(dir / "SRC/a.cls"), "a");
}

TEST_F(SystemFiles, PatternCopyAsksPerFile) {
  for (const char* name : {"a.cls", "b.cls"}) {
    dir.write(string("src/") + name, "new");
    dir.write(string("dst/") + name, "old");
  }
  driver.queue(act::answer("No"));
  driver.queue(act::answer("Yes"));
  EXPECT_EQ(SYSTEM::FILECOPY(dir / "src/*.cls", dir / "dst/", SYSTEM::FILE_PROMPT), 1);
  ASSERT_EQ(boxes().size(), 2u);
  // The second file asked about is the one copied.
  const bool a_second = boxes()[1].find("a.cls") != string::npos;
  const string yes = dir / (a_second ? "dst/a.cls" : "dst/b.cls");
  const string no = dir / (a_second ? "dst/b.cls" : "dst/a.cls");
  EXPECT_EQ(boxes()[0], replace_box("Copy File", no, "Yes|No|Cancel", 2));
  EXPECT_EQ(boxes()[1], replace_box("Copy File", yes, "Yes|No|Cancel", 1));
  EXPECT_EQ(dir.read(yes), "new");
  EXPECT_EQ(dir.read(no), "old");

  // "Cancel" ends the copying; a closed box skips the file.
  dir.write("src/c.cls", "new");
  dir.write("dst/c.cls", "old");
  boxes().clear();
  driver.queue(act::dismiss());
  driver.queue(act::answer("Cancel"));
  EXPECT_EQ(SYSTEM::FILECOPY(dir / "src/*.cls", dir / "dst/", SYSTEM::FILE_PROMPT), 0);
  EXPECT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(SystemFiles, ShortcutsAreNeverWritten) {
  const string link = dir / "app.lnk";
  EXPECT_EQ(SYSTEM::FILECREATESHORTCUT("/bin/true", "", link, "App"), static_cast<int32_t>(0x80004001u));
  EXPECT_EQ(SYSTEM::FILECREATESHORTCUT("/bin/true", "-x", link, "", 1, "/tmp"), static_cast<int32_t>(0x80004001u));
  EXPECT_EQ(SYSTEM::FILECREATESHORTCUT("", "", link, "App"), static_cast<int32_t>(0x80070057u));
  EXPECT_EQ(SYSTEM::FILECREATESHORTCUT("/bin/true", "", "", "App"), static_cast<int32_t>(0x80070057u));
  EXPECT_EQ(SYSTEM::FILECREATESHORTCUT("/bin/true", "", link, "App", -1), static_cast<int32_t>(0x80070057u));
  EXPECT_FALSE(dir.exists(link));
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(SystemFiles, FileTimes) {
  const string file = dir.write("a.txt", "x");
  const string time = SYSTEM::FILETIME(file);
  ASSERT_EQ(time.size(), 24u);
  EXPECT_EQ(time.substr(19), ".0000");
  EXPECT_EQ(SYSTEM::FILETIME(dir.path()), "");
  EXPECT_EQ(SYSTEM::FILETIME(dir / "missing"), "");
}

TEST_F(SystemFiles, ValuesSavedAndLoadedBack) {
  const string text_file = dir / "a.txt";
  EXPECT_TRUE(SYSTEM::SAVEFILE(text_file, SYSTEM::FILE_TEXT, rt::Value::string("one\ntwo\n")));
  EXPECT_EQ(dir.read(text_file), "one\ntwo\n");
  rt::Value text = rt::Value::string("old");
  EXPECT_TRUE(SYSTEM::LOADFILE(text_file, SYSTEM::FILE_TEXT, text));
  EXPECT_EQ(text.as_str().str(), "one\ntwo\n");

  rt::Value list = rt::Value::list(rt::Value::string());
  EXPECT_TRUE(SYSTEM::LOADFILE(text_file, SYSTEM::FILE_TEXT, list));
  ASSERT_EQ(list.as_list().items.size(), 2u);
  EXPECT_EQ(list.as_list().items[1].as_str().str(), "two");
  EXPECT_TRUE(SYSTEM::SAVEFILE(dir / "b.txt", SYSTEM::FILE_TEXT, list));
  EXPECT_EQ(dir.read(dir / "b.txt"), dir.read(text_file));

  // A missing file leaves the value empty and raises nothing; so does an empty name.
  EXPECT_TRUE(SYSTEM::LOADFILE(dir / "missing.txt", SYSTEM::FILE_TEXT, text));
  EXPECT_EQ(text.as_str().str(), "");
  text = rt::Value::string("old");
  EXPECT_TRUE(SYSTEM::LOADFILE("", SYSTEM::FILE_TEXT, text));
  EXPECT_EQ(text.as_str().str(), "");
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(rt::pending(), 0);
}

// The routines run no handler: the error stays pending for the caller, whose own checkpoint
// reports it (here the default handler of the test).
TEST_F(SystemFiles, LoadAndSaveErrorsAreLeftPendingForTheCaller) {
  const string file = dir.write("a.txt", "1\n");
  rt::Value number = rt::Value::integer(0);
  EXPECT_FALSE(SYSTEM::LOADFILE(file, SYSTEM::FILE_TEXT, number));  // no value of a file is an Integer
  EXPECT_EQ(rt::pending(), 764);
  rt::check();
  EXPECT_FALSE(SYSTEM::SAVEFILE(dir / "no/such/folder/a.txt", SYSTEM::FILE_TEXT, rt::Value::string("x")));
  EXPECT_EQ(rt::pending(), 657);
  rt::check();
  SYSTEM::SAVEFILE("", SYSTEM::FILE_TEXT, "x", 0);
  EXPECT_EQ(SYSTEM::FILECOPY(dir / "missing.txt", dir / "b.txt", 0), 0);
  EXPECT_EQ(handled, (std::vector<int32_t>{764, 657}));
  EXPECT_EQ(rt::pending(), 657);  // the first error wins
  rt::check();
  EXPECT_EQ(handled, (std::vector<int32_t>{764, 657, 657}));

  // While an error is pending (a read that failed a moment ago), nothing is written or copied.
  rt::raise(SYSTEM::ERR_FILE_READ);
  EXPECT_FALSE(SYSTEM::SAVEFILE(file, SYSTEM::FILE_TEXT, rt::Value::string("")));
  SYSTEM::SAVEFILE(file, SYSTEM::FILE_TEXT, "", 0);
  EXPECT_EQ(SYSTEM::FILECOPY(dir / "missing.txt", file, 0), 0);
  EXPECT_EQ(dir.read(file), "1\n");
  EXPECT_EQ(rt::pending(), SYSTEM::ERR_FILE_READ);
  rt::clear();
}

// The three read their own error to give their result, which is no look of their caller's: a
// caller that drops the checkpoint after a load, a save or a copy that failed is stopped (the
// checked errors of the tests' build, runtime/errors.h); with the checkpoint it goes on.
TEST_F(SystemFiles, ACallerThatDropsTheCheckpointAfterAFailedLoadSaveOrCopyIsStopped) {
  ASSERT_TRUE(os::invariants_on) << "the tests' build checks the invariants (scripts/build)";
  const string file = dir.write("a.txt", "1\n");
  const string folder = dir.make_folder("folder");
  const string nowhere = dir / "no/such/folder/b.txt";
  const struct {
    const char* routine;
    int32_t error;
    std::function<void()> call;  // the result dropped
  } dropped[] = {
      {"LOADFILE", SYSTEM::ERR_FILE_READ,
       [&] {
         rt::Value text = rt::Value::string();
         static_cast<void>(SYSTEM::LOADFILE(folder, SYSTEM::FILE_TEXT, text));
       }},
      {"SAVEFILE", rt::ERR_FILE_NAME,
       [&] { static_cast<void>(SYSTEM::SAVEFILE(nowhere, SYSTEM::FILE_TEXT, rt::Value::string("x"))); }},
      {"FILECOPY", SYSTEM::ERR_FILE_WRITE, [&] { static_cast<void>(SYSTEM::FILECOPY(file, nowhere, 0)); }},
  };
  for (const auto& d : dropped) {
    {
      rt::Call caller("UNIT", "CALLER");
      d.call();
      EXPECT_TRUE(rt::check()) << d.routine;  // the checkpoint the caller should not drop
    }
    EXPECT_EQ(handled, std::vector<int32_t>{d.error}) << d.routine;
    handled.clear();
    rt::clear();
    EXPECT_DEATH(
        {
          rt::Call caller("UNIT", "CALLER");
          d.call();
        },
        "invariant failed: error " + std::to_string(d.error) + ", raised in a routine UNIT.CALLER called, was checked by "
                                                               "nothing before it ended")
        << d.routine;
  }
}

TEST_F(SystemFiles, AFailedWriteIsReportedWithItsFileAndTheWorkGoesOn) {
  EXPECT_FALSE(SYSTEM::report_not_saved(dir / "a.txt"));  // nothing pending
  rt::raise(SYSTEM::ERR_FILE_READ);
  EXPECT_FALSE(SYSTEM::report_not_saved(dir / "a.txt"));  // no write error: left for the caller
  EXPECT_EQ(rt::pending(), SYSTEM::ERR_FILE_READ);
  rt::clear();
  for (int32_t number : {652, 654, 657, 659}) {
    EXPECT_TRUE(SYSTEM::is_write_error(number));
    boxes().clear();
    rt::raise(number);
    driver.queue(act::answer("OK"));
    EXPECT_TRUE(SYSTEM::report_not_saved("/w/a.txt"));
    EXPECT_EQ(rt::pending(), 0);
    EXPECT_EQ(rt::last_handled(), number);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "msgbox \"Error\" \"'/w/a.txt'\\n" + string(rt::ERRORTEXT(number)) + " (error " +
                              std::to_string(number) +
                              ").\\nFile(s) were not saved, anther program is using the file, \\n"
                              "or the file or disk is read-only or the directory is full.\\n"
                              "Save to a different file or disk instead.\" [OK] -> 1");
  }
  EXPECT_FALSE(SYSTEM::is_write_error(SYSTEM::ERR_FILE_READ));
  EXPECT_TRUE(handled.empty());
}

// A name longer than the routines take is refused whole: cut to 255 characters it would name the
// file planted here, which must be neither read nor written.
TEST_F(SystemFiles, ANameTooLongIsRefusedNeverCut) {
  const string folder = dir.path() + "/";
  ASSERT_LT(folder.size(), 200u);
  const string planted = dir.write(string(255 - folder.size(), 'a'), "[s]\r\nk=planted\r\n");
  const string too_long = planted + string(332 - planted.size(), 'b');
  ASSERT_EQ(too_long.size(), 332u);
  rt::Value text = rt::Value::string("old");
  EXPECT_FALSE(SYSTEM::LOADFILE(too_long, SYSTEM::FILE_TEXT, text));
  EXPECT_EQ(text.as_str().str(), "");
  rt::check();
  EXPECT_FALSE(SYSTEM::SAVEFILE(too_long, SYSTEM::FILE_TEXT, rt::Value::string("new")));
  rt::check();
  EXPECT_EQ(handled, (std::vector<int32_t>{657, 657}));
  PROFSTR::PROFILESTRPUT(too_long, "s", "k", "new");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(too_long, "s", "k"), "");
  EXPECT_EQ(dir.read(planted), "[s]\r\nk=planted\r\n");
  EXPECT_EQ(names_in("").size(), 1u);
  EXPECT_EQ(rt::pending(), 0);
}

// Past the process's file-size limit a save fails like one on a full disk instead of ending the
// program: SYSTEM's start-up has the signal ignored. Run in a child process that starts with the
// signal's default action.
TEST_F(SystemFiles, ASaveBeyondTheFileSizeLimitIsADiskFullError) {
  const string file = dir.write("a.txt", "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    SYSTEM::unit = rt::UnitState{};
    SYSTEM::SYSTEM_UNITINIT();
    rt::set_default_handler(record_error);
    handled.clear();
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    const bool saved = SYSTEM::SAVEFILE(file, SYSTEM::FILE_TEXT, rt::Value::string(string(5000, 'x')));
    rt::check();
    ::_exit(!saved && handled == std::vector<int32_t>{SYSTEM::ERR_DISK_FULL} ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.read(file), "old");
  EXPECT_EQ(names_in(""), std::set<string>{"a.txt"});  // the temporary went with the failure
}

TEST_F(SystemFiles, SavingATextAsksBeforeReplacing) {
  const string file = dir.write("a.txt", "old");
  driver.queue(act::answer("Cancel"));
  SYSTEM::SAVEFILE(file, SYSTEM::FILE_TEXT, "new", SYSTEM::FILE_PROMPT);
  EXPECT_EQ(dir.read(file), "old");
  driver.queue(act::answer("Replace"));
  SYSTEM::SAVEFILE(file, SYSTEM::FILE_TEXT, "new", SYSTEM::FILE_PROMPT);
  EXPECT_EQ(dir.read(file), "new");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1], replace_box("Save File", file, "Replace|Cancel", 1));

  // A relative name of an existing file is asked about too.
  std::filesystem::current_path(dir.path());
  driver.queue(act::dismiss());
  SYSTEM::SAVEFILE("a.txt", SYSTEM::FILE_TEXT, "newer", SYSTEM::FILE_PROMPT);
  EXPECT_EQ(dir.read(file), "new");
  EXPECT_EQ(boxes().size(), 3u);

  // Without the option, or for a new file, nothing is asked.
  SYSTEM::SAVEFILE(file, SYSTEM::FILE_TEXT, "newest", 0);
  SYSTEM::SAVEFILE(dir / "b.txt", SYSTEM::FILE_TEXT, "b", SYSTEM::FILE_PROMPT);
  EXPECT_EQ(dir.read(file), "newest");
  EXPECT_EQ(dir.read(dir / "b.txt"), "b");
  EXPECT_EQ(boxes().size(), 3u);
  EXPECT_TRUE(driver.failures().empty());
}

}  // namespace
