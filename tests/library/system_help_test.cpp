// SYSTEM's help, web browser and registry routines: boxes answered by the test driver, programs
// started through a recording runner, the registry in a settings store of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "kesh/recorder.h"
#include "library/system.h"
#include "os/command_line.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/launch.h"
#include "runtime/registry.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

namespace act = kesh::act;
using std::string;

// Drives SYSTEM's help, browser and registry routines and checks what each call leaves behind:
// boxes shown, programs started, values returned and the pending error. The fixture diverts
// program starts into a list and keeps the settings store in a temporary folder, so a test saves a
// browser command there, calls a routine and reads the list. A box needs its answer queued on the
// driver before the call that shows it. The lists of boxes and starts grow from call to call, so
// tests clear them before they look at the next result.
const string BROWSER_KEY = "Software\\Classes\\htmlfile\\shell\\open\\command";

// The runner is handed string views, so the two strings are copies that outlive the call. Joining
// program and arguments into a command line and splitting it again lets tests compare argument
// boundaries, whatever quoting was used on the way.
struct Started {
  string program, arguments;
  int32_t mode;
  // The words the started program gets.
  std::vector<string> words() const { return os::split_command_line(rt::launch_command_line(program, arguments)); }
};

class SystemHelp : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so the environment is already set when
  // SYSTEM_UNITINIT is called, and the list exists when the runner captures this object.
  SystemHelp() {
    SYSTEM::SYSTEM_UNITINIT();
    SYSTEM::set_program_runner([this](std::string_view p, std::string_view a, int32_t m) {
      started.push_back({string(p), string(a), m});
    });
    // Tests pass bare names such as "c.txt" to MULTIHELP; they resolve against the working
    // directory, which therefore has to be the folder the files are written to.
    std::filesystem::current_path(dir.path());
  }
  // The installed runner holds a pointer to this object, so it has to be removed before the object
  // is gone.
  ~SystemHelp() override { SYSTEM::set_program_runner(nullptr); }

  // The boxes shown, as the headless back-end records them.
  static std::vector<string>& boxes() { return kesh::headless()->questions; }
  // A box with OK under the program's default title.
  static string ok_box(const string& text) {
    // Builds the whole record line of a box. The title is the program name with a first letter
    // from a to z raised by subtracting 32, so 'd' (100) becomes 'D' (68).
    string title = rt::PROGRAMNAME();
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 32);
    string shown;
    // A line break is recorded as a backslash and an "n". Other characters are copied as they are,
    // so a text with quotes in it would need kesh::quote_text instead.
    for (char c : text) shown += c == '\n' ? string("\\n") : string(1, c);
    return "msgbox \"" + title + "\" \"" + shown + "\" [OK] -> 1";
  }
  // Writes the unnamed value of the browser key. The result starts at -1, so a save that never
  // sets it fails the check. ASSERT_EQ leaves only this helper; the calling test goes on.
  void save_browser(const string& command, int32_t type = SYSTEM::REG_SZ) {
    int32_t result = -1;
    rt::REGSAVESETTING_TYPED(SYSTEM::HKEY_LOCAL_MACHINE, BROWSER_KEY, "", command, type, result);
    ASSERT_EQ(result, 0);
  }

  // Has to stay ahead of the store variable, whose initialiser asks it for a path; members are
  // built in this order and destroyed in reverse.
  testing_support::TempFolder dir;
  test::ScopedEnv store{"IDE_SETTINGS_STORE", dir.file("settings-store").c_str()};
  // Null for both viewers is the starting point that the tests without a viewer count on; tests
  // that need one set it in their own scope.
  test::ScopedEnv no_hlp{"IDE_HLP_VIEWER", nullptr};
  test::ScopedEnv no_chm{"IDE_CHM_VIEWER", nullptr};
  kesh::Driver driver;
  std::vector<Started> started;
};

// With no help file named, the box says where the environment sets one.
const char* const kNoHelpFile =
    "MultiHelp\nNo help file is set.\nSet the help folder in Tools-Options-Paths and the help file types in "
    "Tools-Options-General.";

TEST_F(SystemHelp, RefusedHelpFilesAreReportedInABox) {
  // These three files have content so that they pass the check for empty files and are refused for
  // their type. "b.HTML" shows that the case of the extension does not matter.
  dir.write("a.htm", "<html/>");
  dir.write("b.HTML", "<html/>");
  dir.write("c.txt", "text");
  dir.write("empty.hlp", "");
  struct Case {
    const char *file, *text;
  } cases[] = {
      {"", kNoHelpFile},
      {"missing.chm", "MultiHelp\nHelp file 'missing.chm' was empty or not found."},
      {"empty.hlp", "MultiHelp\nHelp file 'empty.hlp' was empty or not found."},
      {"a.htm", "MultiHelp\nWeb file type 'a.htm' is not supported."},
      {"b.HTML", "MultiHelp\nWeb file type 'b.HTML' is not supported."},
      {"c.txt", "MultiHelp\nHelp file type 'c.txt' is not supported."},
  };
  for (const Case& c : cases) {
    boxes().clear();
    // One answer for the one box expected in this round.
    driver.queue(act::answer("OK"));
    SYSTEM::MULTIHELP(0, c.file, SYSTEM::HELP_KEY, "topic");
    // Stops the test here if no box came up, since the next line reads the first entry.
    ASSERT_EQ(boxes().size(), 1u) << c.file;
    EXPECT_EQ(boxes()[0], ok_box(c.text));
  }
  // The file check comes first, also for closing help.
  boxes().clear();
  driver.queue(act::answer("OK"));
  SYSTEM::MULTIHELP(0, "", SYSTEM::HELP_QUIT, "");
  EXPECT_EQ(boxes(), std::vector<string>{ok_box(kNoHelpFile)});
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(driver.failures().empty());
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(SystemHelp, HelpFilesOpenWithTheConfiguredViewer) {
  // The upper-case extension must still select the .hlp viewer, and the blank in the second name
  // shows whether a file name stays one argument.
  const string hlp = dir.write("demo.HLP", "help");
  const string chm = dir.write("My Help.chm", "help");
  test::ScopedEnv hlp_viewer{"IDE_HLP_VIEWER", "hlpview"};
  test::ScopedEnv chm_viewer{"IDE_CHM_VIEWER", "/opt/chm/view"};
  struct Case {
    const string& file;
    int32_t command;
    const char* program;  // nullptr: nothing is started
  } cases[] = {
      {hlp, SYSTEM::HELP_KEY, "hlpview"},       {hlp, SYSTEM::HELP_CONTEXT, "hlpview"},
      {hlp, SYSTEM::HELP_QUIT, nullptr},        {chm, SYSTEM::HELP_KEY, "/opt/chm/view"},
      {chm, SYSTEM::HELP_TOC, "/opt/chm/view"}, {chm, SYSTEM::HELP_CONTENTS, "/opt/chm/view"},
      {chm, SYSTEM::HELP_PARTIALKEY, "/opt/chm/view"},
      {chm, SYSTEM::HELP_CONTEXT, nullptr},     {chm, SYSTEM::HELP_QUIT, nullptr},
      {chm, 12345, nullptr},
  };
  // What may start a viewer depends on the file type: HELP_CONTEXT opens the .hlp file but does
  // nothing for the .chm file, and the unknown command 12345 is ignored without a box.
  for (const Case& c : cases) {
    started.clear();
    SYSTEM::MULTIHELP(0, c.file, c.command, "keyword");
    if (c.program == nullptr) {
      EXPECT_TRUE(started.empty()) << c.file << " " << c.command;
      continue;
    }
    ASSERT_EQ(started.size(), 1u) << c.file << " " << c.command;
    // Exactly two words are expected, so the keyword given to MULTIHELP is not passed on to the
    // viewer.
    EXPECT_EQ(started[0].words(), (std::vector<string>{c.program, c.file}));
    EXPECT_EQ(started[0].mode, SYSTEM::EXEC_NOWAIT + SYSTEM::SW_SHOWNORMAL);
  }
  EXPECT_TRUE(kesh::headless()->questions.empty());
}

// The files exist and are not empty, so the missing viewer is the only reason for the box. The
// text is the same one that an unknown file type gets.
TEST_F(SystemHelp, WithoutAViewerTheFileTypeCannotBeShown) {
  const string hlp = dir.write("demo.hlp", "help");
  const string chm = dir.write("demo.chm", "help");
  for (const string& file : {hlp, chm}) {
    boxes().clear();
    driver.queue(act::answer("OK"));
    SYSTEM::MULTIHELP(0, file, SYSTEM::HELP_KEY, "keyword");
    EXPECT_EQ(boxes(), std::vector<string>{ok_box("MultiHelp\nHelp file type '" + file + "' is not supported.")});
    // Closing help, and commands that have no meaning for the file, show nothing.
    boxes().clear();
    SYSTEM::MULTIHELP(0, file, SYSTEM::HELP_QUIT, "");
    EXPECT_TRUE(boxes().empty());
  }
  // No answer is queued here because no box may appear: a command without meaning for a .chm file
  // is dropped before the missing viewer matters.
  SYSTEM::MULTIHELP(0, chm, SYSTEM::HELP_CONTEXT, "");
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(SystemHelp, HelpOnHelp) {
  test::ScopedEnv chm_viewer{"IDE_CHM_VIEWER", "chmview"};
  test::ScopedEnv windir{"WINDIR", "/opt/win"};
  const string chm = dir.write("doc/x.chm", "help");
  // No viewhlp.chm lies beside x.chm yet, so the file under WINDIR is taken. The second call finds
  // one in the same folder as x.chm and prefers it.
  SYSTEM::MULTIHELP(0, chm, SYSTEM::HELP_HELPONHELP, "");
  dir.write("doc/viewhlp.chm", "help");
  SYSTEM::MULTIHELP(0, chm, SYSTEM::HELP_HELPONHELP, "");
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].words()[1], "/opt/win/help/nthelp.chm");
  EXPECT_EQ(started[1].words()[1], dir / "doc/viewhlp.chm");

  // The separator follows the style of the folder: "/opt/win" was continued with "/", while this
  // one is continued with backslashes.
  test::ScopedEnv windows_folder{"WINDIR", "C:\\WINDOWS"};
  started.clear();
  dir.write("doc/viewhlp.chm", "");  // empty: not used
  SYSTEM::MULTIHELP(0, chm, SYSTEM::HELP_HELPONHELP, "");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].words()[1], "C:\\WINDOWS\\help\\nthelp.chm");
}

// A quoted program runs to its closing quote, blanks included, after leading blanks are skipped;
// an unquoted one ends at the blank before "%1". A value of type REG_EXPAND_SZ gives nothing even
// though its program exists. For a saved command that cannot be used the table expects an empty
// result, not the desktop's opener.
TEST_F(SystemHelp, TheBrowserIsTheSavedCommandsProgram) {
  const string quoted = dir.write("My Browser/b.exe", "program");
  const string plain = dir.write("browser", "program");
  dir.write("empty", "");
  struct Case {
    string command;
    int32_t type;
    string want;
  } cases[] = {
      {"  \"" + quoted + "\" -nohome \"%1\" ", SYSTEM::REG_SZ, quoted},
      {plain + " %1", SYSTEM::REG_SZ, plain},
      {plain, SYSTEM::REG_SZ, plain},
      {"\"" + plain + "\"", SYSTEM::REG_SZ, plain},
      {plain + " %1", SYSTEM::REG_EXPAND_SZ, ""},
      {dir / "missing %1", SYSTEM::REG_SZ, ""},
      {dir / "empty", SYSTEM::REG_SZ, ""},
      {"", SYSTEM::REG_SZ, ""},
  };
  for (const Case& c : cases) {
    // Each round overwrites the same registry value, so the cases do not add up.
    save_browser(c.command, c.type);
    EXPECT_EQ(SYSTEM::REGGETBROWSER(), c.want) << c.command;
  }
}

TEST_F(SystemHelp, WithNoBrowserSavedTheDesktopsOpenerIsUsed) {
  const string opener = dir.write("bin/xdg-open", "#!/bin/sh\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // PATH is cut down to a single folder, so an opener installed on the machine cannot be found in
  // place of this one.
  test::ScopedEnv path{"PATH", (dir / "bin").c_str()};
  EXPECT_EQ(SYSTEM::REGGETBROWSER(), opener);
  test::ScopedEnv no_path{"PATH", (dir / "nothing").c_str()};
  EXPECT_EQ(SYSTEM::REGGETBROWSER(), "");
}

TEST_F(SystemHelp, TheAddressReachesTheBrowserAsOneArgument) {
  const string browser = dir.write("My Browser/b.exe", "program");
  save_browser("\"" + browser + "\" %1");
  // The blank, quotes, semicolon, $(...) and backquotes must arrive unchanged in one word. The
  // empty address still counts as a word of its own, and the saved "%1" must not turn up as an
  // extra one.
  for (const string address : {"http://example.invalid/", "http://x.invalid/a b?q=\"1\";$(rm -rf x)&y=`z`", ""}) {
    started.clear();
    SYSTEM::OPENBROWSER("About", address);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].words(), (std::vector<string>{browser, address}));
    EXPECT_EQ(started[0].mode, 17);
  }
  EXPECT_TRUE(boxes().empty());
}

// gone.exe is never written, so the lookup of the browser yields nothing. The user learns of it
// from the box alone: no program is started and no error stays pending.
TEST_F(SystemHelp, AMissingBrowserIsReported) {
  save_browser(dir / "gone.exe");
  driver.queue(act::answer("OK"));
  SYSTEM::OPENBROWSER("About", "http://example.invalid/");
  const string text =
      "It is not possible to visit the following website: http://example.invalid/\nThe default browser cannot be found.\n";
  // Titled with the caption given; without one, the default title.
  EXPECT_EQ(boxes(), std::vector<string>{"msgbox \"About\" " + kesh::quote_text(text) + " [OK] -> 1"});
  boxes().clear();
  driver.queue(act::answer("OK"));
  SYSTEM::OPENBROWSER("", "http://example.invalid/");
  EXPECT_EQ(boxes(), std::vector<string>{ok_box(text)});
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(SystemHelp, ABrowserThatCannotBeStartedLeavesItsError) {
  // Takes the recorder out so that the start is really attempted. The text file is not empty, so
  // it passes as the saved browser and the failure comes only at the start, as a pending error
  // from 901 to 907.
  SYSTEM::set_program_runner(nullptr);
  const string not_a_program = dir.write("browser.txt", "not a program");
  save_browser(not_a_program);
  SYSTEM::OPENBROWSER("About", "http://example.invalid/");
  EXPECT_GE(rt::pending(), 901);
  EXPECT_LE(rt::pending(), 907);
}

TEST_F(SystemHelp, RegistryValuesAndTheVersionKey) {
  int32_t result = -1;
  rt::REGSAVESETTING_TYPED(SYSTEM::HKEY_CURRENT_USER, "Software\\Test", "Name", "hello", SYSTEM::REG_SZ, result);
  rt::Str data;
  int32_t type = 0;
  SYSTEM::REGGETSETTINGINFO(SYSTEM::HKEY_CURRENT_USER, "Software\\Test", "Name", data, type);
  EXPECT_EQ(data.str(), "hello");
  EXPECT_EQ(type, SYSTEM::REG_SZ);
  // The variable still holds "hello" from the call before, so this shows that a missing value
  // empties it. The type argument may be left out.
  SYSTEM::REGGETSETTINGINFO(SYSTEM::HKEY_CURRENT_USER, "Software\\Test", "None", data);
  EXPECT_EQ(data.str(), "");
  // A string created with length 5, which "hello" fills exactly.
  rt::Str five(5);
  SYSTEM::REGGETSETTINGINFO(SYSTEM::HKEY_CURRENT_USER, "Software\\Test", "Name", five);
  EXPECT_EQ(five.str(), "hello");
  EXPECT_EQ(rt::pending(), 0);

  // Answers the system query with a chosen name, cut to the caller's buffer by snprintf. The
  // version numbers are left untouched, so the choice of key has to rest on the name.
  struct Names : kesh::Recorder {
    const char* name = "";
    int32_t SystemInfo(char* buf, int32_t size, int32_t* major, int32_t* minor, int32_t* patch) override {
      std::snprintf(buf, static_cast<std::size_t>(size), "%s", name);
      return 0;
    }
  } names;
  kesh::ScopedApi use(names);
  struct Case {
    const char* system;
    bool nt;
  } cases[] = {{"Windows 98", false}, {"windows me", false}, {"WINDOWS 95", false},
               {"Windows 2000", true}, {"", true},          {"Linux", true}};
  // Windows 95, 98 and Me are recognised in any case and get the plain Windows key; other names,
  // the empty one included, get the NT key.
  for (const Case& c : cases) {
    names.name = c.system;
    EXPECT_EQ(SYSTEM::REGGETCURRENTVERSION(), c.nt ? "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"
                                                   : "SOFTWARE\\Microsoft\\Windows\\CurrentVersion")
        << c.system;
  }
}

}  // namespace
