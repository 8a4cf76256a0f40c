// One box per error, through the built ide program: a settings file that cannot be written is
// reported by the settings routines' own box and the work goes on; the end of a second start,
// a "Halt" and the trace file's viewer show no second box. Every box shown, fatal ones included,
// is read from the program's box log.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "os/instance_lock.h"
#include "os/local_socket.h"
#include "support/read_only_folder.h"
#include "support/root_trace_file.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

using std::string;

constexpr const char* EXIT = "menu main file_exit\nanswer &Yes\n";
// The settings routines' box, as the log shows its first line.
constexpr const char* SETTINGS_BOX =
    "msgbox \"Error\" \"Cannot write to file (error 652).\\nIt was not possible to read or write the INI file.";

// A running environment as a second start meets it: the single-instance lock held (the second
// start waits for it a second on the real clock), and (when `answering`) a window with the
// environment's class and caption that takes commands, answered from a socket as the
// environment's own would answer.
class RunningEnvironment {
 public:
  RunningEnvironment(const test::IdeProgram& ide, bool answering)
      : places_(ide.places()) {
    const string folder = os::runtime_folder();
    held_ = !folder.empty() && lock_.acquire("IDE", 0);
    if (answering) listening_ = server_.listen(folder + "/kesh-1.sock");
  }
  bool held() const { return held_ && (listening_ || !server_.listening()); }

  // Runs the second start with the script and answers its requests until it has ended.
  test::IdeRun second_start(const test::IdeProgram& ide, const string& script, const std::vector<string>& args) {
    std::atomic<bool> done{false};
    test::IdeRun run;
    std::thread second([&] {
      run = ide.run(script, args);
      done = true;
    });
    while (!done) {
      if (!listening_) {
        std::this_thread::yield();
        continue;
      }
      server_.serve_one(50, [this](std::string_view request) -> string {
        const std::vector<string> f = fields(request);
        if (f.empty()) return "0";
        if (f[0] == "FIND") return "7";
        if (f[0] == "COMMAND" && f.size() >= 4) {
          commands.push_back(f[3]);
          return "0";
        }
        return f[0] == "FOREGROUND" ? "1" : "0";
      });
    }
    second.join();
    return run;
  }

  std::vector<string> commands;  // the texts the second start sent

 private:
  static std::vector<string> fields(std::string_view request) {
    std::vector<string> out;
    for (std::size_t start = 0; start < request.size();) {
      std::size_t end = request.find('\0', start);
      if (end == std::string_view::npos) end = request.size();
      out.emplace_back(request.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }

  test::InPrivatePlaces places_;  // the second start's runtime folder is the one the lock and socket are in
  os::InstanceLock lock_;
  os::LocalServer server_;
  bool held_ = false;
  bool listening_ = false;
};

TEST(OneBox, ASecondStartHandsItsFileOverAndEndsWithoutABox) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const string file = dir.file("app.cls");
  test::write_file(file, "Quendrel class app\n");
  RunningEnvironment running(ide, true);
  ASSERT_TRUE(running.held());
  const test::IdeRun run = running.second_start(ide, "", {file});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(running.commands, std::vector<string>{file});
  EXPECT_TRUE(run.boxes.empty()) << run.box_text();
  EXPECT_EQ(run.err.find("Error 807"), string::npos) << run.err;
}

// A second start whose file's name holds "\" hands nothing over: every routine would read the
// name as b/x.cls, another file. Its box says so, and the running environment is not asked.
TEST(OneBox, ASecondStartRefusesANameHoldingABackslash) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  std::filesystem::create_directories(dir.file("b"));
  test::write_file(dir.file("b/x.cls"), "Quendrel class x\n");
  test::write_file(dir.file("b\\x.cls"), "Quendrel class other\n");
  RunningEnvironment running(ide, true);
  ASSERT_TRUE(running.held());
  const test::IdeRun run = running.second_start(ide, "answer OK\n", {dir.file("b\\x.cls")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(running.commands.empty()) << running.commands.front();
  ASSERT_EQ(run.boxes.size(), 1u) << run.box_text();
  EXPECT_NE(run.boxes[0].find("cannot be used. Its name holds a backslash (\\), which is read here as a folder "
                              "separator."),
            string::npos)
      << run.box_text();
}

TEST(OneBox, ASecondStartWithNothingToHandOverShows807Once) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  RunningEnvironment running(ide, false);
  ASSERT_TRUE(running.held());
  const test::IdeRun run = running.second_start(ide, "answer OK\n", {});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.boxes.size(), 1u) << run.box_text();
  EXPECT_EQ(run.boxes[0].rfind("msgbox \"Error 807\" \"Program is already running\\n", 0), 0u) << run.box_text();
}

// A Continue/Halt box answered "Halt" ends the program at once: the error it showed is not shown
// again. (A resource file whose Edit-Undo array lacks its last item fails a start-up check.)
TEST(OneBox, HaltEndsTheProgramWithoutASecondBox) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  string rcx = test::read_file(ide.bin() + "ide.rcx");
  const std::size_t last = rcx.rfind("NAME=edit_undo_01");
  ASSERT_NE(last, string::npos);
  rcx.replace(last, 17, "NAME=edit_undo_50");
  test::write_file(ide.bin() + "ide.rcx", rcx);
  const test::IdeRun run = ide.run("answer Halt\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.boxes.size(), 1u) << run.box_text();
  EXPECT_EQ(run.boxes[0],
            "msgbox \"Error 687\" \"Assert check failed\\nFile IDE, function DO_LOAD, line 0\\n"
            "Edit-Undo array does not have the correct range: {1,49}\\n\" [Continue|Halt] -> 2");
  EXPECT_EQ(run.err.find("Error 687"), string::npos) << run.err;
}

// A settings file that cannot be written: the start-up reaches the main window with the settings
// routines' box shown once, and Tools - Options - OK shows it once more and goes on.
TEST(OneBox, ASettingsFileThatCannotBeWrittenIsReportedAndTheWorkGoesOn) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const string before = test::read_file(ide.ini());
  test::ReadOnlyFolder read_only(ide.bin());
  ASSERT_TRUE(read_only.ok()) << "no read-only mount here";
  const string ok = "answer OK\n";
  const test::IdeRun run = ide.run(ok + "print main\nmenu main tools_options_gen\nclick genoptionsdlg SavePath\n" +
                                   "click genoptionsdlg pushbutton1\n" + ok + EXIT);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count(SETTINGS_BOX), 2) << run.box_text();
  EXPECT_EQ(run.count("msgbox"), 3) << run.box_text();  // the two and File - Exit's question
  EXPECT_EQ(run.count("fatalbox"), 0) << run.box_text();
  EXPECT_NE(run.out.find("file_exit"), string::npos) << run.out;  // the main window was there
  EXPECT_EQ(test::read_file(ide.ini()), before);
}

// Tools - Options - Debugger shows, views and deletes the file trace level 2 writes: /trace.txt.
// A viewer that cannot be started is reported and the window goes on; one that can gets the file.
TEST(OneBox, TheDebuggerOptionsViewTheTraceFileTheRunTimeWrites) {
  test::RootTraceFile trace;
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  string ini = test::read_file(ide.ini());
  const auto set = [&ini](const string& key, const string& value) {
    const std::size_t at = ini.find("\n" + key + "=");
    ini.replace(at + 1, ini.find('\n', at + 1) - at - 1, key + "=" + value);
  };
  set("Traceide", "2");
  set("TraceViewer", dir.file("no-such-viewer"));
  test::write_file(ide.ini(), ini);
  const test::IdeRun run = ide.run(
      "menu main tools_options_debug\nprint debugoptionsdlg\nclick debugoptionsdlg tracefileview\nanswer OK\n"
      "click debugoptionsdlg pushbutton2\n" +
      string(EXIT));
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  ASSERT_EQ(run.boxes.size(), 2u) << run.box_text();
  EXPECT_EQ(run.boxes[0].rfind("msgbox \"Error\" \"The file '\\trace.txt' could not be shown.\\nExecutable file or "
                               "path not found (error 901).",
                               0),
            0u)
      << run.box_text();
  EXPECT_NE(run.out.find("\\trace.txt"), string::npos) << run.out;
  // The start-up traced to it, and the window showed its size.
  const string text = trace.read();
  EXPECT_NE(text.find(" trace=2\n"), string::npos) << text;
}

}  // namespace
