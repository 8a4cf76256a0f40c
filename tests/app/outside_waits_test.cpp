// Waits for outside programs through the ide program itself, driven by scripts: a query tool and
// a zip tool that never end (their stand-ins' never-ending mode, STANDIN_HOLD) keep the
// environment answering while it waits, are stopped at the time limit of the settings file with
// a box that names them, and leave nothing running; the script then goes on to File - Exit. And
// the single-instance hand-over between two running programs, each driven by a script. And a
// signal that ends the environment during the wait for a build, a compile or zip: the tool ends
// with it, with everything the tool started.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "library/profstr.h"
#include "os/process.h"
#include "app/program_folders.h"
#include "app/sql_login_script.h"
#include "support/processes.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::string;

class OutsideWaits : public ::testing::Test {
 protected:
  OutsideWaits() : ide_(dir_.path()) {
    // The tools' limit is one second here; the build tools keep theirs.
    PROFSTR::PROFILESTRPUT(ide_.ini(), "Tools", "ProgramTimeLimit", "1");
  }
  // The ids of the stand-in and of the helper it started, once it waited.
  std::vector<string> holders() const { return test::lines_of(hold_ + ".pid"); }
  void expect_gone() const {
    const std::vector<string> pids = holders();
    ASSERT_EQ(pids.size(), 2u) << "the stand-in and its helper ran";
    for (const string& pid : pids) EXPECT_TRUE(test::process_ends(pid)) << "process " << pid << " still runs";
  }

  test::TempDir dir_;
  test::IdeProgram ide_;
  const string hold_ = dir_.file("hold");  // never made: the stand-ins never end by themselves
};

TEST_F(OutsideWaits, AQueryToolThatNeverEndsIsStoppedAtTheLimit) {
  fs::copy_file(IDE_FIXTURE_BIN "/sqltool", ide_.bin() + "tabsql.exe");
  const string shot = dir_.file("waiting.png");
  const test::IdeRun run = ide_.run(
      SQL_LOGIN_TEST
      // while the tool runs: the environment answers and draws, its windows disabled
      "print odbc\n"
      "shot odbc " + shot + "\n"
      "answer Continue\n"
      "answer OK\n"
      "click odbc btncancel\n"
      "click choosedatasourcedlg idcancel\n"
      "menu main file_exit\n"
      "answer &Yes\n",
      {},
      {{"STANDIN_HOLD", hold_.c_str()}, {"SQLTOOL_DIR", dir_.path().c_str()}, {"QT_QPA_PLATFORM", "offscreen"}}, {},
      120000, "qt");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  ASSERT_GE(run.boxes.size(), 1u) << run.err;
  EXPECT_NE(run.boxes[0].find("msgbox \"Error 905\""), string::npos) << run.box_text();
  EXPECT_NE(run.boxes[0].find("The program '" + ide_.bin() + "tabsql.exe' did not end within 1 second and was stopped."),
            string::npos)
      << run.box_text();
  EXPECT_NE(run.boxes[0].find("[Continue|Halt] -> 1"), string::npos) << run.box_text();
  // Then the open reports the tool's silence.
  ASSERT_EQ(run.boxes.size(), 3u) << run.box_text();
  EXPECT_NE(run.boxes[1].find("returned no information"), string::npos) << run.box_text();
  // The look during the wait: the login window, its input taken while the tool runs.
  EXPECT_EQ(run.out.rfind("window odbc ", 0), 0u) << run.out;
  EXPECT_NE(run.out.substr(0, run.out.find('\n')).find(" input=off"), string::npos) << run.out;
  ASSERT_TRUE(fs::exists(shot)) << run.err;
  EXPECT_GT(fs::file_size(shot), 1000u);
  expect_gone();
  // The statement and the output file went with the tool.
  for (const auto& e : fs::recursive_directory_iterator(ide_.places().run_folder()))
    EXPECT_TRUE(e.path().filename() != "in.tab" && e.path().filename() != "out.tab") << e.path();
}

TEST_F(OutsideWaits, AZipToolThatNeverEndsIsStoppedAtTheLimit) {
  const string root = ide_.root();
  for (const char* sub : {"tools", "lib", "work", "out"}) fs::create_directories(root + "/" + sub);
  for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
    fs::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, root + "/tools/" + tool);
  fs::copy_file(IDE_FIXTURE_BIN "/ziptool", root + "/tools/zip");
  const string ini = ide_.ini();
  PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit1", root + "/lib");
  PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit3", root + "/tools/");
  PROFSTR::PROFILESTRPUT(ini, "Main", "LastPath", "\"" + root + "/work\"");
  PROFSTR::PROFILESTRPUT(ini, "GenOptionsDlg", "SavePath", "1");
  test::write_file(root + "/lib/System.cls", "Quendrel class System\r\n\r\nEnd class\r\n");
  const test::IdeRun run = ide_.run(
      "menu main file_new_program\n"
      "click propertiesdlg pushbutton1\n"
      "menu main run_quickbuild\n"
      "answer OK\n"
      "menu main program_copy_exe\n"
      "click packagerdlg bitmapbutton3\n"
      "file " + root + "/out/App1.zip\n"
      // while zip runs: the packager shows its wait text
      "print packagerdlg\n"
      "answer OK\n"
      "answer OK\n"
      "click packagerdlg bitmapbutton6\n"
      "menu main file_exit\n"
      "answer &Yes\n",
      // The tool's helper leads a group of its own: it is stopped with the tool all the same.
      {}, {{"STANDIN_HOLD", hold_.c_str()}, {"STANDIN_APART", "1"}});
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("msgbox \"Error\" \"File loaded but won't run (error 905).\\nCannot run external program.\\n"
                      "The program '" + root + "/tools/zip' did not end within 1 second and was stopped.\" [OK] -> 1"),
            1)
      << run.box_text();
  // Nothing was zipped, and the report says so.
  EXPECT_EQ(run.count("could not be zipped"), 1) << run.box_text();
  EXPECT_EQ(run.out.rfind("window packagerdlg ", 0), 0u) << run.out;
  EXPECT_NE(run.out.substr(0, run.out.find('\n')).find(" input=off"), string::npos) << run.out;
  EXPECT_NE(run.out.find("Please wait, zipping files..."), string::npos) << run.out;
  expect_gone();
}

}  // namespace

namespace {

// A program started with Run - Start, and not waited for, leaves no trace among the processes
// once it ends: its end is collected at once, while the environment runs on (here: waits for a
// query tool held until the test lets it go).
TEST_F(OutsideWaits, AStartedProgramThatEndsLeavesNoEndedChildBehind) {
  PROFSTR::PROFILESTRPUT(ide_.ini(), "Tools", "ProgramTimeLimit", "300");
  fs::copy_file(IDE_FIXTURE_BIN "/sqltool", ide_.bin() + "tabsql.exe");
  const string root = ide_.root(), tools = root + "/tools/";
  fs::create_directories(tools);
  fs::create_directories(root + "/app");
  for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
    fs::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, tools + tool);
  PROFSTR::PROFILESTRPUT(ide_.ini(), "PathsOptionsDlg", "Edit3", tools);
  const string main = root + "/app/Main.cls";
  test::write_file(main, "class Main\nfunction main\nend function\nend\n");
  fs::last_write_time(main, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  // Built as an earlier session would have left it.
  os::Child built;
  ASSERT_EQ(built.start(tools + "tessel.exe", {"tessel.exe", "-fm" + main, "-i", "-o" + tools + "tessel.err"}), 0);
  built.wait(-1);
  ASSERT_TRUE(fs::exists(root + "/app/Main.exe"));

  const string program_hold = dir_.file("program-hold");
  auto started = ide_.start("menu main file_open\nfile " + main + "\nmenu main run_start\n" SQL_LOGIN_TEST
                            "answer OK\nclick odbc btncancel\nclick choosedatasourcedlg idcancel\nmenu main file_exit\n"
                            "answer &Yes\n",
                            {},
                            {{"STANDIN_HOLD", hold_.c_str()},
                             {"PROGRAM_HOLD", program_hold.c_str()},
                             {"SQLTOOL_DIR", dir_.path().c_str()}});
  const string environment = std::to_string(started->child.pid());
  // The started program and the query tool both run; the environment waits for the tool.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((holders().size() < 2 || test::lines_of(program_hold + ".pid").size() < 2) &&
         std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::vector<string> program = test::lines_of(program_hold + ".pid");
  // The started program ends.
  test::write_file(program_hold, "");
  for (const string& pid : program) EXPECT_TRUE(test::process_ends(pid)) << pid;
  const auto collected = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!test::ended_children(environment).empty() && std::chrono::steady_clock::now() < collected)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::vector<string> left = test::ended_children(environment);
  test::write_file(hold_, "");  // the tool ends, and the script goes on to File - Exit
  const test::IdeRun run = test::IdeProgram::finish(*started);
  ASSERT_EQ(program.size(), 2u) << "the program and its helper ran: " << run.err << run.box_text();
  EXPECT_TRUE(left.empty()) << "ended children of the environment: " << left.size();
  EXPECT_TRUE(fs::exists(root + "/app/Main.exe.ran"));
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
}

// The first program waits for a query tool (held until the test lets it go) while a second
// start hands it a file; the first then opens the file and ends normally.
TEST_F(OutsideWaits, ASecondStartHandsItsFileToTheRunningProgramAndEnds) {
  PROFSTR::PROFILESTRPUT(ide_.ini(), "Tools", "ProgramTimeLimit", "300");
  fs::copy_file(IDE_FIXTURE_BIN "/sqltool", ide_.bin() + "tabsql.exe");
  const string file = dir_.file("Handed.cls");
  test::write_file(file, "Quendrel class Handed\r\n\r\nEnd class\r\n");
  test::IdeRun first;
  std::thread running([&] {
    first = ide_.run(
        SQL_LOGIN_TEST
        "answer OK\n"
        "click odbc btncancel\n"
        "click choosedatasourcedlg idcancel\n"
        "print main\n"
        "menu main file_exit\n"
        "answer &Yes\n",
        {}, {{"STANDIN_HOLD", hold_.c_str()}, {"SQLTOOL_DIR", dir_.path().c_str()}});
  });
  // The first one waits for its tool.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (holders().size() < 2 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool waiting = holders().size() >= 2;

  const auto start = std::chrono::steady_clock::now();
  const test::IdeRun second = ide_.run("menu main file_exit\nanswer &Yes\n", {file}, {}, {}, 30000);
  const auto took = std::chrono::steady_clock::now() - start;
  test::write_file(hold_, "");  // the tool ends
  running.join();
  ASSERT_TRUE(waiting) << first.err;

  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_LT(took, std::chrono::seconds(20)) << "the second start waits for the lock a second, not for ever";
  EXPECT_TRUE(second.boxes.empty()) << second.box_text();
  EXPECT_EQ(first.exit_code, 0) << first.err << first.box_text();
  EXPECT_NE(first.out.find("Handed.cls"), string::npos) << first.out;
}

}  // namespace

namespace {

// The processes a waited-for outside program started: those of the process groups of the ids its
// stand-in wrote, and every process below them by parent.
std::set<string> started_with(const std::vector<string>& pids) {
  std::set<string> groups, found(pids.begin(), pids.end());
  auto stat_of = [](const string& pid, string& parent, string& group) {
    std::ifstream stat("/proc/" + pid + "/stat");
    string text;
    if (!std::getline(stat, text) || text.rfind(')') == string::npos) return false;
    std::istringstream rest(text.substr(text.rfind(')') + 1));
    string state;
    return static_cast<bool>(rest >> state >> parent >> group);
  };
  for (const string& pid : pids) {
    string parent, group;
    if (stat_of(pid, parent, group)) groups.insert(group);
  }
  for (bool more = true; more;) {
    more = false;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const string pid = entry.path().filename().string();
      string parent, group;
      if (pid.find_first_not_of("0123456789") != string::npos || found.count(pid) != 0 || !stat_of(pid, parent, group))
        continue;
      if (groups.count(group) != 0 || found.count(parent) != 0) more = found.insert(pid).second || more;
    }
  }
  return found;
}

// A person ends the environment (a logout's SIGTERM, a closed terminal's SIGHUP, Ctrl+C's SIGINT)
// while it waits for the class compiler (Run - Compile), the make tool (Run - Quick Build) or zip
// (the packager): the environment ends by the signal and takes along everything it started for
// the command, the processes of the tool's group and a helper the tool started in a group of its
// own.
TEST(EndDuringAWait, TheOutsideProgramEndsWithTheEnvironmentAndEverythingItStarted) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
  struct Row {
    const char* what;
    const char* hold;  // the stand-in's variable
    string command;    // the script's lines that start it
    int signal;
    bool apart;        // the tool's helper leads a group of its own
  };
  const string make_program = "menu main file_new_program\nclick propertiesdlg pushbutton1\n";
  const string compile = make_program + "menu main run_compile\n";
  const string build = make_program + "menu main run_quickbuild\n";
  const string package = make_program + "menu main run_quickbuild\nanswer OK\nmenu main program_copy_exe\n"
                                        "click packagerdlg bitmapbutton3\nfile {OUT}\n";
  const Row rows[] = {
      {"compile", "CLSBUILD_HOLD", compile, SIGTERM, false}, {"compile", "CLSBUILD_HOLD", compile, SIGHUP, true},
      {"compile", "CLSBUILD_HOLD", compile, SIGINT, false},  {"build", "TESSEL_HOLD", build, SIGTERM, true},
      {"build", "TESSEL_HOLD", build, SIGHUP, false},      {"build", "TESSEL_HOLD", build, SIGINT, true},
      {"package", "STANDIN_HOLD", package, SIGTERM, false},  {"package", "STANDIN_HOLD", package, SIGHUP, true},
      {"package", "STANDIN_HOLD", package, SIGINT, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(string(r.what) + " by " + r.hold + (r.apart ? ", its helper apart, " : ", ") + ::strsignal(r.signal));
    test::TempDir dir;
    test::IdeProgram ide(dir.path());
    test::make_program_folders(ide, dir.path());
    fs::copy_file(IDE_FIXTURE_BIN "/ziptool", dir.file("tools/zip"));
    const string hold = dir.file("hold");  // never made: the tool never ends by itself
    auto running = ide.start(test::replaced(r.command, "{OUT}", dir.file("App1.zip")), {},
                             {{r.hold, hold.c_str()}, {"STANDIN_APART", r.apart ? "1" : nullptr}}, dir.file("work"));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (test::lines_of(hold + ".pid").size() < 2 && running->child.wait(0) != os::Child::Wait::Ended &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<string> held = test::lines_of(hold + ".pid");
    ASSERT_EQ(held.size(), 2u) << "the tool did not start:\n" << test::read_file(running->err_file);
    const std::set<string> tools = started_with(held);
    EXPECT_EQ(tools.size(), 2u);

    ::kill(running->child.pid(), r.signal);
    const test::IdeRun run = test::IdeProgram::finish(*running, 60000);
    EXPECT_EQ(run.exit_code, 128 + r.signal) << run.err << run.box_text();
    for (const string& pid : tools) EXPECT_TRUE(test::process_ends(pid)) << "process " << pid << " runs on";
  }
}

}  // namespace
