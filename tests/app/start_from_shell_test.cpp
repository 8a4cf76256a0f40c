// The ide program started from a shell as a person starts it: a file named on the command line
// opens whatever bytes its name holds (double and single quotes, blanks, "$", letters beyond
// ASCII, " * ? < > | :) and keeps its backups, both in a first start and handed over by a second
// start to the running environment, also while another program holds a connection to it and
// sends its request a byte a second; and a display that cannot be opened (a stale DISPLAY, a stale
// WAYLAND_DISPLAY, both, a platform named that cannot start) ends the program with one line that
// names it, never with an abort; so does a start without a script that nobody can see, and a
// second start nobody can see writes what its box says. Each start runs in the folder it was
// typed in.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/sql_login_script.h"
#include "support/processes.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

using std::string;

constexpr const char* CLASS_TEXT = "Quendrel class Named\r\n\r\nEnd class\r\n";

// Whether a field of a printed line holds the text: in double quotes, \, " and line ends escaped,
// or bare.
bool printed_as(const string& line, const string& field, const string& text) {
  string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c == '\r' ? string("\\r") : c == '\n' ? string("\\n") : string(1, c);
  }
  quoted += '"';
  return line.find(" " + field + "=" + quoted + " ") != string::npos ||
         line.find(" " + field + "=" + text + " ") != string::npos;
}

// The line of `print WINDOW` in the output.
string window_line(const string& out, const string& window) {
  const size_t at = out.find("window " + window + " ");
  return at == string::npos ? string() : out.substr(at, out.find('\n', at) - at);
}

// The line of a menu item ("name" or "name(element)") in the output of `print WINDOW`.
string menu_item_line(const string& out, const string& item) {
  const size_t at = out.find("  menuitem " + item + " ");
  return at == string::npos ? string() : out.substr(at, out.find('\n', at) - at);
}

struct Named {
  const char* argument;  // as the shell hands it over
  const char* file;      // the file it names, in the current folder
  bool handed;           // also handed over by a second start (the five recent files show them)
};

// Every name a Linux file can have (but "\\", read as a folder separator everywhere): none makes
// the Code window say that it keeps no backups of the file.
const std::vector<Named> NAMES = {
    {"it's.cls", "it's.cls", true},
    {"'whole'", "'whole'.cls", true},
    {"$HOME and  two blanks.cls", "$HOME and  two blanks.cls", true},
    {"na\xc3\xafve \xc3\xbc" "ber.cls", "na\xc3\xafve \xc3\xbc" "ber.cls", true},
    {"a\"b.cls", "a\"b.cls", true},
    {"\"quoted\"", "\"quoted\".cls", false},
    {" leading blank.cls", " leading blank.cls", false},
    {"a*b?c<d>e|f:g.cls", "a*b?c<d>e|f:g.cls", true},
    {"x*.cls", "x*.cls", true},  // "*" ends the name: no pattern, the file's own name
};

// The backups of the file the folder holds, by their names.
std::vector<string> backups_of(const string& file) {
  std::vector<string> found;
  const std::filesystem::path path(file);
  const string prefix = path.filename().string() + " (";
  for (const auto& e : std::filesystem::directory_iterator(path.parent_path())) {
    const string name = e.path().filename().string();
    if (name.size() == prefix.size() + 19 + 5 && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - 5, 5, ").bak") == 0)
      found.push_back(name);
  }
  return found;
}

// The script's change to the Code window's file: typed, kept in a backup by the timer, saved (the
// class keeps its name, which is not the file's).
const string CHANGE_BACKUP_SAVE = "type sdiedit . x\nadvance 300000\nmenu main file_save\nanswer &No\n";
const string CHANGED_TEXT = string("x") + CLASS_TEXT;

// The file holds the changed text, and one backup of it holds the same.
void expect_changed_with_backup(const string& file, const string& what) {
  EXPECT_EQ(test::read_file(file), CHANGED_TEXT) << what;
  const std::vector<string> backups = backups_of(file);
  ASSERT_EQ(backups.size(), 1u) << what;
  EXPECT_EQ(test::read_file((std::filesystem::path(file).parent_path() / backups[0]).string()), CHANGED_TEXT) << what;
}

TEST(StartFromShell, EveryNameOnTheCommandLineOpensItsOwnFile) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  for (const Named& n : NAMES) {
    const string file = dir.file(n.file);
    test::write_file(file, CLASS_TEXT);
    const test::IdeRun run = ide.run("print sdiedit\n" + CHANGE_BACKUP_SAVE + "menu main file_exit\nanswer &Yes\n",
                                     {n.argument}, {}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << n.argument << "\n" << run.err << run.box_text();
    EXPECT_EQ(run.boxes.size(), 2u) << "the class name's and the Exit question alone\n" << n.argument << "\n"
                                    << run.box_text();
    const string code_window = window_line(run.out, "sdiedit");
    EXPECT_TRUE(printed_as(code_window, "caption", file)) << n.argument << "\n" << code_window;
    EXPECT_TRUE(printed_as(code_window, "text", CLASS_TEXT)) << n.argument << "\n" << code_window;
    expect_changed_with_backup(file, n.argument);
  }
}

// Another program of the user that connects to the running environment's socket and sends its
// request a byte a second, connecting again whenever it is let go, until it is stopped.
class SlowPeer {
 public:
  explicit SlowPeer(std::string socket) : socket_(std::move(socket)), thread_([this] { run(); }) {}
  ~SlowPeer() {
    stop_ = true;
    thread_.join();
  }
  int connections() const { return connections_; }

 private:
  void run() {
    while (!stop_) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        ++connections_;
        while (!stop_ && ::send(fd, "F", 1, MSG_NOSIGNAL) == 1) std::this_thread::sleep_for(std::chrono::seconds(1));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ::close(fd);
    }
  }

  std::string socket_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// The socket of the one environment running in the runtime folder.
string environment_socket(const string& runtime) {
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(runtime, ec), end; !ec && it != end; it.increment(ec)) {
    const string name = it->path().filename().string();
    if (name.rfind("kesh-", 0) == 0 && name.size() > 5 && name.substr(name.size() - 5) == ".sock")
      return it->path().string();
  }
  return {};
}

// Starts the environment waiting for a query tool that runs until the file `hold` exists, behind
// two modal windows; once it ends, the environment does `after` and quits. Returns once the tool
// runs (or a minute passed, a failure).
std::unique_ptr<test::IdeProgram::Started> start_waiting(const test::IdeProgram& ide, const test::TempDir& dir,
                                                         const string& hold, const string& after) {
  auto first = ide.start(SQL_LOGIN_TEST
                         "answer OK\n"
                         "click odbc btncancel\n"
                         "click choosedatasourcedlg idcancel\n" +
                             after +
                             "print main\n"
                             "menu main file_exit\n"
                             "answer &Yes\n",
                         {}, {{"STANDIN_HOLD", hold.c_str()}, {"SQLTOOL_DIR", dir.path().c_str()}});
  test::wait_for_query_tool(hold);
  return first;
}

// The first start waits for a query tool (held until the test lets it go) behind two modal
// windows, while a slow peer holds a connection to it; second starts hand it one name each. Each
// ends without a box, the files open once the environment is free again, in the order they came
// (the most recent file first in the File menu), none with a box, and the last one changed gets
// its backup and is saved. The File menu shows five files: five names a round.
TEST(StartFromShell, EveryNameHandedOverOpensBesideASlowPeer) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/sqltool", ide.bin() + "tabsql.exe");
  std::vector<std::vector<Named>> rounds;
  for (const Named& n : NAMES) {
    if (!n.handed) continue;
    if (rounds.empty() || rounds.back().size() == 5) rounds.emplace_back();
    rounds.back().push_back(n);
    test::write_file(dir.file(n.file), CLASS_TEXT);
  }
  for (const std::vector<Named>& handed : rounds) {
    SCOPED_TRACE(handed.back().argument);
    const string hold = dir.file("hold " + string(handed.back().file));
    auto first = start_waiting(ide, dir, hold, CHANGE_BACKUP_SAVE);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const string socket = environment_socket(ide.places().run_folder());
    {
      SlowPeer slow(socket);
      while (slow.connections() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (const Named& n : handed) {
        const test::IdeRun second = ide.run("", {n.argument}, {}, dir.path(), 60000);
        EXPECT_EQ(second.exit_code, 0) << n.argument << "\n" << second.err << second.box_text();
        EXPECT_TRUE(second.boxes.empty()) << n.argument << "\n" << second.box_text();
      }
    }
    test::write_file(hold, "");  // the tool ends
    const test::IdeRun run = test::IdeProgram::finish(*first);
    ASSERT_FALSE(socket.empty()) << "the environment listens";
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count("Automatic Backups and Undo will not work"), 0) << run.box_text();
    for (size_t k = 0; k < handed.size(); ++k) {
      const string line = menu_item_line(run.out, "file_mru_1(" + std::to_string(k + 1) + ")");
      const Named& n = handed[handed.size() - 1 - k];
      EXPECT_TRUE(printed_as(line, "caption", "&" + std::to_string(k + 1) + " " + dir.file(n.file)))
          << n.argument << "\n" << line;
    }
    expect_changed_with_backup(dir.file(handed.back().file), handed.back().argument);
  }
}

TEST(StartFromShell, ADisplayThatCannotBeOpenedIsNamedAndTheProgramEnds) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  // Display numbers and a Wayland socket nothing here serves (the runtime folder is the run's own);
  // nothing but these settings decides the back-end. A shell left from a Wayland desktop, or a
  // terminal multiplexer's, holds both; the session type has the toolkit try Wayland first. Without
  // a script and with no display named at all, nobody could see the windows either.
  struct Row {
    const char* display;
    const char* wayland;
    const char* platform;
    const char* session;
    bool script = true;
  };
  const std::vector<Row> rows = {
      {":4711", nullptr, nullptr, nullptr},
      {nullptr, "wayland-4711", nullptr, nullptr},
      {":4711", "wayland-4711", nullptr, nullptr},
      {":4711", "wayland-4711", nullptr, "wayland"},
      {":4711", nullptr, "xcb", nullptr},
      {nullptr, "wayland-4711", "wayland", nullptr},
      {":4711", nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, nullptr, nullptr, false},
  };
  for (const Row& r : rows) {
    const string named = string("DISPLAY ") + (r.display ? r.display : "-") + ", WAYLAND_DISPLAY " +
                         (r.wayland ? r.wayland : "-") + ", QT_QPA_PLATFORM " + (r.platform ? r.platform : "-") +
                         ", XDG_SESSION_TYPE " + (r.session ? r.session : "-") + (r.script ? "" : ", no script");
    SCOPED_TRACE(named);
    std::vector<std::pair<const char*, const char*>> env = {{"DISPLAY", r.display},
                                                            {"WAYLAND_DISPLAY", r.wayland},
                                                            {"QT_QPA_PLATFORM", r.platform},
                                                            {"XDG_SESSION_TYPE", r.session}};
    if (!r.script) env.emplace_back("KESH_SCRIPT", nullptr);
    const test::IdeRun run = ide.run("menu main file_exit\nanswer &Yes\n", {}, env, {}, 60000, nullptr);
    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line:\n" << run.err;
    for (const char* value : {r.display, r.wayland, r.platform}) {
      if (value == nullptr) continue;
      EXPECT_NE(run.err.find("'" + string(value) + "'"), string::npos) << run.err;
    }
    if (r.display == nullptr && r.wayland == nullptr && r.platform == nullptr) {
      EXPECT_NE(run.err.find("set DISPLAY or WAYLAND_DISPLAY"), string::npos) << run.err;
    }
    EXPECT_NE(run.err.find("KESH_BACKEND=headless"), string::npos) << run.err;
    EXPECT_NE(run.err.find("QT_QPA_PLATFORM=offscreen"), string::npos) << run.err;
    EXPECT_TRUE(run.boxes.empty()) << run.box_text();
  }
}

// A second start from a shell, with no script, while the environment waits for a query tool: the
// hand-over of its file needs no display, so a stale DISPLAY, or none at all, does not stop it;
// the file opens in the running environment. A start that has to show a box (the file named is
// not there) needs the display, and ends as a first start would without one.
TEST(StartFromShell, ASecondStartHandsItsFileOverWhateverItsDisplay) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/sqltool", ide.bin() + "tabsql.exe");
  struct Row {
    const char* display;
    const char* file;
    int exit_code;  // of the second start
  };
  const std::vector<Row> rows = {
      {":4711", "Stale.cls", 0},
      {nullptr, "Nowhere.cls", 0},
      {":4711", "Missing.cls", 2},
  };
  for (const Row& r : rows)
    if (r.exit_code == 0) test::write_file(dir.file(r.file), CLASS_TEXT);
  const string hold = dir.file("hold");
  auto first = start_waiting(ide, dir, hold, "");
  for (const Row& r : rows) {
    SCOPED_TRACE(string("DISPLAY ") + (r.display ? r.display : "-") + ", " + r.file);
    const test::IdeRun second =
        ide.run("", {r.file},
                {{"DISPLAY", r.display}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr},
                 {"KESH_SCRIPT", nullptr}},
                dir.path(), 60000, nullptr);
    EXPECT_EQ(second.exit_code, r.exit_code) << second.err;
    if (r.exit_code == 0) {
      EXPECT_EQ(second.err, "");
    }
  }
  test::write_file(hold, "");  // the tool ends
  const test::IdeRun run = test::IdeProgram::finish(*first);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  // The files handed over are the most recent files, the last one first.
  EXPECT_TRUE(printed_as(menu_item_line(run.out, "file_mru_1(1)"), "caption", "&1 " + dir.file("Nowhere.cls")))
      << menu_item_line(run.out, "file_mru_1(1)");
  EXPECT_TRUE(printed_as(menu_item_line(run.out, "file_mru_1(2)"), "caption", "&2 " + dir.file("Stale.cls")))
      << menu_item_line(run.out, "file_mru_1(2)");
}

// Second starts where no window can be shown (no display named, a display named that cannot be
// opened, the headless back-end, the "qt" back-end without a display, the offscreen platform),
// without a script, while the environment waits for a query tool: a file that is not there, an
// empty file, no file at all. The box the start would show cannot be seen: its text goes to the
// error output in one line, and the start ends with exit code 2. The running environment goes on
// untouched.
TEST(StartFromShell, ASecondStartNobodyCanSeeWritesWhatItsBoxSays) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/sqltool", ide.bin() + "tabsql.exe");
  test::write_file(dir.file("Empty.cls"), "");
  struct Where {
    const char* named;
    std::vector<std::pair<const char*, const char*>> env;
  };
  const std::vector<Where> wheres = {
      {"no display", {}},
      {"a stale DISPLAY", {{"DISPLAY", ":4711"}}},
      {"a stale WAYLAND_DISPLAY", {{"WAYLAND_DISPLAY", "wayland-4711"}}},
      {"KESH_BACKEND=headless", {{"KESH_BACKEND", "headless"}}},
      {"KESH_BACKEND=qt", {{"KESH_BACKEND", "qt"}}},
      {"QT_QPA_PLATFORM=offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}},
  };
  struct File {
    std::vector<string> args;
    std::vector<string> said;  // on the error output
  };
  const string not_there = " does not exist and cannot be opened. Try again with another file.";
  const std::vector<File> files = {
      {{"Missing.cls"}, {"The following file: '" + dir.file("Missing.cls") + "'" + not_there}},
      {{"Empty.cls"}, {"The following file: '" + dir.file("Empty.cls") + "'" + not_there}},
      {{}, {"\"Error 807\"", "Program is already running"}},
  };
  const string hold = dir.file("hold");
  auto first = start_waiting(ide, dir, hold, "");
  for (const Where& w : wheres) {
    for (const File& f : files) {
      SCOPED_TRACE(string(w.named) + ", " + (f.args.empty() ? string("no file") : f.args[0]));
      std::vector<std::pair<const char*, const char*>> env = {{"DISPLAY", nullptr},
                                                              {"WAYLAND_DISPLAY", nullptr},
                                                              {"QT_QPA_PLATFORM", nullptr},
                                                              {"KESH_SCRIPT", nullptr}};
      env.insert(env.end(), w.env.begin(), w.env.end());
      const test::IdeRun second = ide.run("", f.args, env, dir.path(), 60000, nullptr);
      EXPECT_EQ(second.exit_code, 2) << second.err;
      EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << "one line:\n" << second.err;
      for (const string& text : f.said) EXPECT_NE(second.err.find(text), string::npos) << text << "\n" << second.err;
    }
  }
  test::write_file(hold, "");  // the tool ends
  const test::IdeRun run = test::IdeProgram::finish(*first);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
}

// A start without a script where nobody can see the windows (the headless back-end, the offscreen
// platform, the "qt" back-end without a display): nobody could act, so it says why in one line
// that names the script it lacks, and ends at once with a failure, as a start without a display
// does; it offers no display that is not named, and says nothing of running on.
TEST(StartFromShell, AStartNobodyCanSeeWithoutAScriptSaysWhyAndEnds) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"KESH_BACKEND", "headless"}, {"QT_QPA_PLATFORM", "offscreen"}, {"KESH_BACKEND", "qt"}};
  for (const auto& [variable, value] : rows) {
    SCOPED_TRACE(string(variable) + "=" + value);
    const test::IdeRun run = ide.run("", {},
                                     {{"DISPLAY", nullptr},
                                      {"WAYLAND_DISPLAY", nullptr},
                                      {"QT_QPA_PLATFORM", nullptr},
                                      {"KESH_SCRIPT", nullptr},
                                      {variable, value}},
                                     {}, 60000, nullptr);
    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line:\n" << run.err;
    EXPECT_NE(run.err.find("'" + string(value) + "'"), string::npos) << run.err;
    EXPECT_NE(run.err.find("KESH_SCRIPT"), string::npos) << run.err;
    EXPECT_EQ(run.err.find("running headless"), string::npos) << run.err;
    EXPECT_EQ(run.err.find("the display DISPLAY"), string::npos) << "no display is named:\n" << run.err;
    EXPECT_TRUE(run.boxes.empty()) << run.box_text();
  }
}

// Each start runs in the folder its command was typed in, whichever folder the last run ended in
// (the shipped settings leave "Remember the current folder" off): New Program offers that folder,
// the file named is that folder's, and the main window's close keeps the folder as the last one
// (File - Exit keeps none). Ticked in Tools - Options - General, the option brings the last folder
// back at the next start, while the file named on the command line is still the one of the folder
// typed in.
TEST(StartFromShell, EachStartRunsInTheFolderItWasTypedIn) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  const string one = dir.file("one"), two = dir.file("two");
  for (const string& folder : {one, two}) {
    std::filesystem::create_directories(folder);
    test::write_file(folder + "/First.cls", "Quendrel class First\r\n// in " + folder + "\r\nEnd class\r\n");
  }
  // New Program's dialog, looked at and cancelled; the window's end as a person closes it.
  const string offer = "menu main file_new_program\nprint propertiesdlg\nclick propertiesdlg pushbutton2\n";
  const auto last_path = [&] {
    const string settings = test::read_file(ide.ini());
    const std::size_t at = settings.find("\nLastPath=");
    return at == string::npos ? string() : settings.substr(at + 10, settings.find_first_of("\r\n", at + 1) - at - 10);
  };
  const auto offered = [](const test::IdeRun& run, const string& folder) {
    return run.out.find("\"" + folder + "/\"") != string::npos || run.out.find("=" + folder + "/ ") != string::npos;
  };

  const test::IdeRun first = ide.run(offer + "close main\n", {}, {}, one);
  EXPECT_EQ(first.exit_code, 0) << first.err << first.box_text();
  EXPECT_TRUE(offered(first, one)) << first.out;
  EXPECT_EQ(last_path(), "\"" + one + "/\"");

  // File - Exit stores no folder: the one stored before stays.
  const test::IdeRun exited = ide.run("menu main file_exit\nanswer &Yes\n", {}, {}, two);
  EXPECT_EQ(exited.exit_code, 0) << exited.err << exited.box_text();
  EXPECT_EQ(last_path(), "\"" + one + "/\"");

  const test::IdeRun second = ide.run("print sdiedit\n" + offer +
                                          "menu main tools_options_gen\nclick genoptionsdlg SavePath\n"
                                          "click genoptionsdlg pushbutton1\nclose main\n",
                                      {"First.cls"}, {}, two);
  EXPECT_EQ(second.exit_code, 0) << second.err << second.box_text();
  EXPECT_TRUE(offered(second, two)) << second.out;
  EXPECT_FALSE(offered(second, one)) << second.out;
  EXPECT_TRUE(printed_as(window_line(second.out, "sdiedit"), "caption", two + "/First.cls"))
      << window_line(second.out, "sdiedit");
  EXPECT_EQ(last_path(), "\"" + two + "/\"");

  // The option ticked: the last folder comes back; the file named is the folder's typed in.
  const test::IdeRun third = ide.run("print sdiedit\n" + offer + "close main\n", {"First.cls"}, {}, one);
  EXPECT_EQ(third.exit_code, 0) << third.err << third.box_text();
  EXPECT_TRUE(offered(third, two)) << third.out;
  EXPECT_TRUE(printed_as(window_line(third.out, "sdiedit"), "caption", one + "/First.cls"))
      << window_line(third.out, "sdiedit");
  EXPECT_EQ(last_path(), "\"" + two + "/\"");
}

// scripts/ide as the README gives it, started from the person's own folder: a name typed there,
// bare, below it or whole, opens the person's file, not one of the same name beside the script,
// and the environment's current folder, kept as LastPath, is the person's. The script's own
// build steps are stand-ins here (its package check and cmake do nothing), so that it starts the
// program the tests built, laid out where the script starts it.
TEST(StartFromShell, TheStartScriptOpensTheFileNamedInThePersonsFolder) {
  namespace fs = std::filesystem;
  test::TempDir dir;
  const string repo = dir.file("repo"), person = dir.file("person"), stubs = dir.file("stubs");
  for (const string& folder : {repo + "/scripts", repo + "/sub", person + "/sub", stubs, dir.file("elsewhere")})
    fs::create_directories(folder);
  fs::copy_file(IDE_SOURCE_DIR "/scripts/ide", repo + "/scripts/ide");
  for (const string& does_nothing : {repo + "/scripts/deps", stubs + "/cmake"}) {
    test::write_file(does_nothing, "#!/bin/sh\nexit 0\n");
    fs::permissions(does_nothing, fs::perms::owner_all);
  }
  test::IdeProgram ide(repo + "/build-ide");
  // The launcher's first argument is the program itself: the script starts it.
  ide.launch_through({"/bin/sh", "-c", "shift; exec \"$0\" \"$@\"", repo + "/scripts/ide"});
  const string path = stubs + ":" + std::getenv("PATH");
  const string whole = dir.file("elsewhere/Whole.cls");
  struct Row {
    string argument, file;
  };
  const std::vector<Row> rows = {
      {"First.cls", person + "/First.cls"}, {"sub/x.cls", person + "/sub/x.cls"}, {whole, whole}};
  for (const Row& r : rows) {
    test::write_file(r.file, "Quendrel class " + r.argument + "\r\n\r\nEnd class\r\n");
    if (r.argument[0] != '/') test::write_file(repo + "/" + r.argument, "beside the script\r\n");
  }
  for (const Row& r : rows) {
    SCOPED_TRACE(r.argument);
    const test::IdeRun run = ide.run("print sdiedit\nclose main\n", {r.argument}, {{"PATH", path.c_str()}}, person);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_TRUE(run.boxes.empty()) << run.box_text();
    const string code_window = window_line(run.out, "sdiedit");
    EXPECT_TRUE(printed_as(code_window, "caption", r.file)) << code_window;
    EXPECT_TRUE(printed_as(code_window, "text", test::read_file(r.file))) << code_window;
    const string settings = test::read_file(ide.ini());
    const std::size_t last = settings.find("\nLastPath=");
    EXPECT_EQ(settings.substr(last + 1, settings.find('\n', last + 1) - last - 1), "LastPath=\"" + person + "/\"\r");
  }
}

}  // namespace
