// The runtime folder (the single-instance lock, the sockets, the work folders) through the ide
// program itself. Whatever a shell sets in XDG_RUNTIME_DIR or XDG_CACHE_HOME (su, sudo, ssh and
// cron set them or not), the program keeps its runtime files in the cache folder of the user's
// home, which no other user can make first, so that two starts of one user from any shells meet
// there and the second hands its file over: a folder another user made in /tmp keeps nobody out,
// and a folder that cannot be used is named with the reason, never taken for another running
// environment. However the program ends, its socket and work folder go with it; a socket a killed
// program left behind is removed by the next look-up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "library/profstr.h"
#include "os/instance_lock.h"
#include "os/process.h"
#include "app/sql_login_script.h"
#include "support/processes.h"
#include "support/run_ide.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::string;

constexpr const char* EXIT = "menu main file_exit\nanswer &Yes\n";
constexpr uid_t OTHER_USER = 65534;  // nobody

string host_name() {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  return host;
}

// The names in a folder.
std::set<string> entries(const string& folder) {
  std::set<string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
  return names;
}

// Each case runs the program in a /tmp of its own, in which another user has made the folder the
// program once fell back to (/tmp/quendrel-<uid>), with HOME pointing into the test's folder.
class WithoutRuntimeFolder : public ::testing::Test {
 protected:
  WithoutRuntimeFolder() : ide_(dir_.file("ide")) {
    fs::create_directories(tmp_);
    fs::permissions(tmp_, fs::perms::all | fs::perms::sticky_bit);
    const string squatted = tmp_ + "/quendrel-" + std::to_string(::geteuid());
    fs::create_directory(squatted);
    fs::permissions(squatted, fs::perms::owner_all);
    EXPECT_EQ(::chown(squatted.c_str(), OTHER_USER, OTHER_USER), 0);
    ide_.launch_through({IDE_FIXTURE_BIN "/private_tmp", tmp_, dir_.path()});
  }

  // Runs the script with these variables (a null value: not set); false when no /tmp of its own
  // can be made here.
  bool run(const string& script, std::vector<std::pair<const char*, const char*>> env, test::IdeRun& out) {
    out = ide_.run(script, {}, env);
    return !(out.exit_code == 125 && out.err.rfind("private_tmp:", 0) == 0);
  }

  test::TempDir dir_;
  const string tmp_ = dir_.file("tmp");
  test::IdeProgram ide_;
};

TEST_F(WithoutRuntimeFolder, TheProgramUsesAFolderOfItsUsersOwnOrSaysWhyItCannot) {
  const string root = dir_.path(), leaf = "/quendrel-ide/run-" + host_name();
  // What is in the folder's place before the program starts.
  enum class Before { Nothing, OtherUsersFolder, OpenFolder, Link };
  struct Case {
    string name;
    string home, xdg_runtime, xdg_cache;  // empty: not set
    Before before;
    string folder;  // the runtime folder the program uses
    string why;     // empty: it starts; else why it cannot, at the end of its box
    std::function<void()> lay_out = {};  // what else is there before the program starts
  };
  auto other_users_folder = [](const string& folder, fs::perms perms) {
    fs::create_directories(folder);
    fs::permissions(folder, perms);
    EXPECT_EQ(::chown(folder.c_str(), OTHER_USER, OTHER_USER), 0);
  };
  const string others = root + "/others";  // the runtime folder of another user (su keeps the variable)
  fs::create_directory(others);
  fs::permissions(others, fs::perms::owner_all);
  ASSERT_EQ(::chown(others.c_str(), OTHER_USER, OTHER_USER), 0);
  test::write_file(root + "/a-file", "");
  auto unusable = [](const string& folder, const string& why) {
    return "The runtime folder '" + folder + "' cannot be used: " + why + ".";
  };
  const std::vector<Case> cases = {
      {"no XDG_RUNTIME_DIR", root + "/h1", "", "", Before::Nothing, root + "/h1/.cache" + leaf, ""},
      {"another user's XDG_RUNTIME_DIR", root + "/h2", others, "", Before::Nothing, root + "/h2/.cache" + leaf, ""},
      {"XDG_CACHE_HOME elsewhere", root + "/h3", "", root + "/cache3", Before::Nothing, root + "/h3/.cache" + leaf, ""},
      {"another user's folder", root + "/h4", "", "", Before::OtherUsersFolder, root + "/h4/.cache" + leaf,
       unusable(root + "/h4/.cache" + leaf, "it belongs to another user")},
      {"a folder others may open", root + "/h5", "", "", Before::OpenFolder, root + "/h5/.cache" + leaf,
       unusable(root + "/h5/.cache" + leaf, "other users may open it")},
      {"a link", root + "/h6", "", "", Before::Link, root + "/h6/.cache" + leaf,
       unusable(root + "/h6/.cache" + leaf, "it is a symbolic link")},
      {"a home that is a file", root + "/a-file", "", "", Before::Nothing, root + "/a-file/.cache" + leaf,
       "The runtime folder '" + root + "/a-file/.cache" + leaf + "' cannot be made: Not a directory."},
      // Where the home cannot hold it, the session's own runtime folder does.
      {"a home that is a file, XDG_RUNTIME_DIR of the user's own", root + "/a-file", root + "/own-run", "",
       Before::Nothing, root + "/own-run/quendrel", "",
       [&] {
         fs::create_directory(root + "/own-run");
         fs::permissions(root + "/own-run", fs::perms::owner_all);
       }},
      // A folder on the way that another user may rename entries in: he could move the runtime
      // folder aside while the program runs, and a second one would start beside it.
      {"a cache folder of another user's (sudo -E)", root + "/h7", "", "", Before::Nothing,
       root + "/h7/.cache" + leaf,
       unusable(root + "/h7/.cache" + leaf, "the folder '" + root + "/h7/.cache' above it belongs to another user"),
       [&] { other_users_folder(root + "/h7/.cache", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec); }},
      {"a home others may write in", root + "/h8", "", "", Before::Nothing, root + "/h8/.cache" + leaf,
       unusable(root + "/h8/.cache" + leaf, "other users may write in the folder '" + root + "/h8' above it"),
       [&] {
         fs::create_directory(root + "/h8");
         fs::permissions(root + "/h8", fs::perms::all);
       }},
      {"a cache folder that links to another user's", root + "/h9", "", "", Before::Nothing, root + "/h9/.cache" + leaf,
       unusable(root + "/h9/.cache" + leaf, "the folder '" + root + "/others-cache' above it belongs to another user"),
       [&] {
         other_users_folder(root + "/others-cache", fs::perms::all | fs::perms::sticky_bit);
         fs::create_directory(root + "/h9");
         fs::create_directory_symlink(root + "/others-cache", root + "/h9/.cache");
       }},
      // In a folder open to all with the sticky bit only the owner of an entry may rename it.
      {"a cache folder open to all with the sticky bit", root + "/h10", "", "", Before::Nothing,
       root + "/h10/.cache" + leaf, "",
       [&] {
         fs::create_directories(root + "/h10/.cache");
         fs::permissions(root + "/h10/.cache", fs::perms::all | fs::perms::sticky_bit);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.lay_out) c.lay_out();
    if (c.before != Before::Nothing) fs::create_directories(fs::path(c.folder).parent_path());
    if (c.before == Before::Link) {
      fs::create_directory(root + "/elsewhere");
      fs::permissions(root + "/elsewhere", fs::perms::owner_all);
      fs::create_directory_symlink(root + "/elsewhere", c.folder);
    } else if (c.before != Before::Nothing) {
      fs::create_directory(c.folder);
      fs::permissions(c.folder, c.before == Before::OpenFolder ? fs::perms::owner_all | fs::perms::others_read |
                                                                     fs::perms::others_exec
                                                               : fs::perms::owner_all);
      if (c.before == Before::OtherUsersFolder) {
        ASSERT_EQ(::chown(c.folder.c_str(), OTHER_USER, OTHER_USER), 0);
      }
    }
    test::IdeRun r;
    if (!run(c.why.empty() ? EXIT : "answer OK\n",
             {{"HOME", c.home.c_str()},
              {"XDG_RUNTIME_DIR", c.xdg_runtime.empty() ? nullptr : c.xdg_runtime.c_str()},
              {"XDG_CACHE_HOME", c.xdg_cache.empty() ? nullptr : c.xdg_cache.c_str()}},
             r))
      GTEST_SKIP() << "no /tmp of its own can be made here: " << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
    EXPECT_EQ(r.count("807"), 0) << r.box_text();
    if (c.why.empty()) {
      // Only File - Exit's question, and the lock in a folder nobody else may enter.
      EXPECT_EQ(r.boxes.size(), 1u) << r.box_text();
      EXPECT_EQ(entries(c.folder), std::set<string>{"IDE.lock"});
      EXPECT_EQ(fs::status(c.folder).permissions(), fs::perms::owner_all);
      continue;
    }
    EXPECT_EQ(r.boxes.size(), 1u) << r.box_text();
    if (r.boxes.empty()) continue;  // the other cases are still tried
    if (c.before == Before::Nothing) {
      EXPECT_FALSE(fs::exists(c.folder)) << "nothing is made in a folder that cannot be trusted";
    }
    EXPECT_EQ(r.boxes[0].rfind("msgbox \"Error 805\" \"Cannot initialize program\\n", 0), 0u) << r.box_text();
    EXPECT_NE(r.boxes[0].find("\\n" + c.why + "\\n\" [OK] -> 1"), string::npos) << r.box_text();
  }
  // The folder another user made in /tmp was never used.
  EXPECT_TRUE(entries(tmp_ + "/quendrel-" + std::to_string(::geteuid())).empty());
}

// The program waits for a query tool that does not end (its stand-in's never-ending mode) while
// the test ends it one way or another; its socket and its work folder (which holds the tool's
// statement) are in the runtime folder meanwhile, and nothing but the lock stays there after.
class EndingTheProgram : public ::testing::Test {
 protected:
  EndingTheProgram() : ide_(dir_.path()) {
    fs::copy_file(IDE_FIXTURE_BIN "/sqltool", ide_.bin() + "tabsql.exe");
    fs::create_directories(run_folder());
    fs::permissions(run_folder(), fs::perms::owner_all);
  }
  // The runtime folder of the program's runs, in their home.
  string run_folder() const { return ide_.places().run_folder(); }
  std::vector<string> holders() const { return test::lines_of(hold_ + ".pid"); }
  // Waits until the tool and its helper wait; true when they do.
  bool tool_waits() const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (holders().size() < 2 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return holders().size() >= 2;
  }

  test::TempDir dir_;
  test::IdeProgram ide_;
  const string hold_ = dir_.file("hold");
};

TEST_F(EndingTheProgram, EveryWayOutTakesTheSocketAndTheWorkFolderAlong) {
  const string after_test = "answer OK\nclick odbc btncancel\nclick choosedatasourcedlg idcancel\n" + string(EXIT);
  struct Case {
    string name;
    int signal;      // sent while the tool waits; 0: none
    string limit;    // the tools' time limit in seconds
    string script;   // after the login test
    int exit_code;
  };
  const std::vector<Case> cases = {
      {"File - Exit", 0, "300", after_test, 0},
      // At the limit the tool is stopped, and the box answered "Halt".
      {"Halt", 0, "3", "answer Halt\n", 0},
      {"SIGTERM", SIGTERM, "300", after_test, 128 + SIGTERM},
      {"SIGINT", SIGINT, "300", after_test, 128 + SIGINT},
      {"SIGHUP", SIGHUP, "300", after_test, 128 + SIGHUP},
      {"a processor fault's fatal box", SIGSEGV, "300", after_test, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A signal this test was started to ignore (nohup, a background job) the program ignores too.
    struct sigaction now {};
    if (c.signal != 0 && ::sigaction(c.signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    fs::remove(hold_);
    fs::remove(hold_ + ".pid");
    PROFSTR::PROFILESTRPUT(ide_.ini(), "Tools", "ProgramTimeLimit", c.limit);
    auto started =
        ide_.start(SQL_LOGIN_TEST + c.script, {}, {{"STANDIN_HOLD", hold_.c_str()}, {"SQLTOOL_DIR", dir_.path().c_str()}});
    const pid_t program = started->child.pid();
    const bool waiting = tool_waits();
    const std::set<string> during = entries(run_folder());
    if (c.signal != 0) ::kill(program, c.signal);
    // The tool ends now, but where the program is to stop it at its limit.
    if (c.name != "Halt") test::write_file(hold_, "");
    const test::IdeRun r = test::IdeProgram::finish(*started);
    test::write_file(hold_, "");
    ASSERT_TRUE(waiting) << r.err << r.box_text();
    EXPECT_EQ(during.count("kesh-" + std::to_string(program) + ".sock"), 1u) << "the program listened";
    EXPECT_EQ(during.count("sql-" + std::to_string(program)), 1u) << "the work folder was made";
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err << r.box_text();
    EXPECT_EQ(r.count("fatalbox"), c.signal == SIGSEGV ? 1 : 0) << r.box_text();
    EXPECT_EQ(entries(run_folder()), std::set<string>{"IDE.lock"});
    for (const string& pid : holders()) EXPECT_TRUE(test::process_ends(pid)) << pid;
  }
}

// A socket whose program is gone (it was killed) is passed over and removed by the look-up of the
// next second start, which hands its file to the program that runs.
TEST_F(EndingTheProgram, ASocketLeftByAKilledProgramIsRemovedByTheNextLookUp) {
  PROFSTR::PROFILESTRPUT(ide_.ini(), "Tools", "ProgramTimeLimit", "300");
  // The id of a process that has ended, and a socket under its name as a killed program leaves it.
  os::Child gone;
  ASSERT_EQ(gone.start("/bin/true", {"true"}), 0);
  const pid_t dead = gone.pid();
  gone.wait(-1);
  const string stale = run_folder() + "/kesh-" + std::to_string(dead) + ".sock";
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  const string file = dir_.file("Handed.cls");
  test::write_file(file, "Quendrel class Handed\r\n\r\nEnd class\r\n");
  auto running = ide_.start(
      SQL_LOGIN_TEST "answer OK\nclick odbc btncancel\nclick choosedatasourcedlg idcancel\nprint main\n" + string(EXIT), {},
      {{"STANDIN_HOLD", hold_.c_str()}, {"SQLTOOL_DIR", dir_.path().c_str()}});
  const bool waiting = tool_waits();
  const test::IdeRun second = ide_.run(EXIT, {file});
  const bool stale_left = fs::exists(fs::symlink_status(stale));
  test::write_file(hold_, "");
  const test::IdeRun first = test::IdeProgram::finish(*running);
  ASSERT_TRUE(waiting) << first.err;
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_TRUE(second.boxes.empty()) << second.box_text();
  EXPECT_FALSE(stale_left) << "the socket of a program that is gone was left";
  EXPECT_EQ(first.exit_code, 0) << first.err << first.box_text();
  EXPECT_NE(first.out.find("Handed.cls"), string::npos) << first.out;
  EXPECT_EQ(entries(run_folder()), std::set<string>{"IDE.lock"});
}

// A second start hands its file to a program that waits for its query tool: the second start
// ends without a box, the first opens the file (its script prints the main window's caption).
class HandOver : public EndingTheProgram {
 protected:
  HandOver() { PROFSTR::PROFILESTRPUT(ide_.ini(), "Tools", "ProgramTimeLimit", "300"); }

  struct Runs {
    test::IdeRun first, second;
    std::set<string> during, after;  // the sockets in the runtime folder while the first waits, and after the second
    bool waiting = false;
  };
  // Runs the two, each through its launcher (none: directly), with the variables given (the
  // second with `second_env` where it has any), and looks at the runtime folder `folder`.
  Runs hand_over(const string& file, const std::vector<string>& first_launcher, const std::vector<string>& second_launcher,
                 const std::vector<std::pair<const char*, const char*>>& env, const string& folder,
                 const std::vector<std::pair<const char*, const char*>>& second_env = {}) {
    Runs runs;
    fs::remove(hold_);
    fs::remove(hold_ + ".pid");
    auto with_tool = env;
    with_tool.emplace_back("STANDIN_HOLD", hold_.c_str());
    with_tool.emplace_back("SQLTOOL_DIR", dir_.path().c_str());
    ide_.launch_through(first_launcher);
    auto running = ide_.start(
        SQL_LOGIN_TEST "answer OK\nclick odbc btncancel\nclick choosedatasourcedlg idcancel\nprint main\n" + string(EXIT),
        {}, with_tool);
    runs.waiting = tool_waits();
    runs.during = sockets(folder);
    ide_.launch_through(second_launcher);
    runs.second = ide_.run(EXIT, {file}, second_env.empty() ? env : second_env);
    runs.after = sockets(folder);
    test::write_file(hold_, "");
    runs.first = test::IdeProgram::finish(*running);
    ide_.launch_through({});
    return runs;
  }
  static std::set<string> sockets(const string& folder) {
    std::set<string> out;
    for (const string& name : entries(folder))
      if (name.rfind("kesh-", 0) == 0) out.insert(name);
    return out;
  }
  // Checks that the file went over and the first program's socket outlived the second start.
  static void expect_handed_over(const Runs& runs) {
    ASSERT_TRUE(runs.waiting) << runs.first.err << runs.first.box_text();
    EXPECT_EQ(runs.second.exit_code, 0) << runs.second.err;
    EXPECT_TRUE(runs.second.boxes.empty()) << runs.second.box_text();
    EXPECT_EQ(runs.first.exit_code, 0) << runs.first.err << runs.first.box_text();
    EXPECT_NE(runs.first.out.find("Handed.cls"), string::npos) << runs.first.out;
    EXPECT_EQ(runs.during.size(), 1u);
    for (const string& socket : runs.during) EXPECT_EQ(runs.after.count(socket), 1u) << socket << " was removed";
  }

  string handed() const {
    const string file = dir_.file("Handed.cls");
    test::write_file(file, "Quendrel class Handed\r\n\r\nEnd class\r\n");
    return file;
  }
};

// A process id that is no process in the second start's process-id namespace may be one in the
// first's (a container sharing the runtime folder): the first's socket is live all the same.
// Two programs that are process 1 of namespaces of their own both listen, on sockets of two names.
TEST_F(HandOver, ASecondStartFromAnotherProcessIdNamespaceHandsItsFileOver) {
  const std::vector<string> own_namespace = {"/usr/bin/unshare", "--pid", "--fork", "--"};
  struct Case {
    const char* name;
    std::vector<string> first, second;
  };
  const Case cases[] = {
      {"the second start in a namespace of its own", {}, own_namespace},
      {"each in a namespace of its own, both process 1", own_namespace, own_namespace},
  };
  const string file = handed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Runs runs = hand_over(file, c.first, c.second, {}, run_folder());
    expect_handed_over(runs);
    EXPECT_EQ(entries(run_folder()), std::set<string>{"IDE.lock"});
  }
}

// Two starts of one user from shells that set XDG_RUNTIME_DIR (and XDG_CACHE_HOME) or not, or to
// other folders (su, sudo, cron, a remote shell): the second finds the first and hands its file
// over, and no second environment runs.
TEST_F(HandOver, ASecondStartFromAShellWithOtherXdgFoldersHandsItsFileOver) {
  const string other = dir_.file("other-run");
  fs::create_directory(other);
  fs::permissions(other, fs::perms::owner_all);
  const string runtime = ide_.places().runtime();
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> first, second;
  };
  const Case cases[] = {
      {"with XDG_RUNTIME_DIR, then without", {{"XDG_RUNTIME_DIR", runtime.c_str()}}, {{"XDG_RUNTIME_DIR", nullptr}}},
      {"without XDG_RUNTIME_DIR, then with", {{"XDG_RUNTIME_DIR", nullptr}}, {{"XDG_RUNTIME_DIR", runtime.c_str()}}},
      {"with XDG_RUNTIME_DIR, then another, and another XDG_CACHE_HOME",
       {{"XDG_RUNTIME_DIR", runtime.c_str()}},
       {{"XDG_RUNTIME_DIR", other.c_str()}, {"XDG_CACHE_HOME", other.c_str()}}},
  };
  const string file = handed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Runs runs = hand_over(file, {}, {}, c.first, run_folder(), c.second);
    expect_handed_over(runs);
    EXPECT_EQ(runs.second.count("807"), 0) << runs.second.box_text();
    EXPECT_EQ(entries(run_folder()), std::set<string>{"IDE.lock"});
  }
  EXPECT_TRUE(entries(other).empty());
}

// The runtime folder lies in the home folder, whose name may be long:
// with a home of 120 characters the socket's name passes the 107 bytes a socket address holds.
TEST_F(HandOver, AHomeFolderOfAnyLengthHandsTheFileOver) {
  string home = dir_.file("home-");
  home += string(120 - home.size(), 'h');
  ASSERT_EQ(home.size(), 120u);
  fs::create_directory(home);
  const string folder = home + "/.cache/quendrel-ide/run-" + host_name();
  const Runs runs =
      hand_over(handed(), {}, {}, {{"XDG_RUNTIME_DIR", nullptr}, {"XDG_CACHE_HOME", nullptr}, {"HOME", home.c_str()}}, folder);
  ASSERT_GT((folder + "/kesh-1.sock").size(), 107u);
  expect_handed_over(runs);
  EXPECT_EQ(entries(folder), std::set<string>{"IDE.lock"});
}

// Where no shorter name leads to a socket with a long name (/proc/self/fd shows nothing), the
// second start's box says why it cannot hand its file over.
TEST_F(HandOver, WhereNoShorterNameLeadsToTheSocketTheBoxSaysWhy) {
  string home = dir_.file("home-");
  home += string(120 - home.size(), 'h');
  fs::create_directory(home);
  const string folder = home + "/.cache/quendrel-ide/run-" + host_name();
  // The running environment, as far as the second start can tell: the lock is held.
  test::ScopedEnv no_xdg("XDG_RUNTIME_DIR", nullptr), no_cache("XDG_CACHE_HOME", nullptr), own_home("HOME", home.c_str());
  os::InstanceLock lock;
  ASSERT_TRUE(lock.acquire("IDE", 0)) << lock.problem();
  ide_.launch_through({IDE_FIXTURE_BIN "/no_fd_folder"});
  const test::IdeRun second = ide_.run("answer OK\n", {handed()}, {{"XDG_RUNTIME_DIR", nullptr}, {"XDG_CACHE_HOME", nullptr}, {"HOME", home.c_str()}});
  ide_.launch_through({});
  if (second.exit_code == 125 && second.err.rfind("no_fd_folder:", 0) == 0)
    GTEST_SKIP() << "/proc/self/fd cannot be hidden here: " << second.err;
  EXPECT_EQ(second.exit_code, 0) << second.err;
  ASSERT_EQ(second.boxes.size(), 1u) << second.box_text();
  EXPECT_EQ(second.boxes[0].rfind("msgbox \"Error 807\" \"Program is already running\\n", 0), 0u) << second.box_text();
  EXPECT_NE(second.boxes[0].find("Files cannot be handed to the running program: the name of a socket in the folder '" +
                                 folder + "' is longer than the 107 bytes a socket's name may hold"),
            string::npos)
      << second.box_text();
}

}  // namespace
