// Trace level and trace output: the header, the two outputs and routine entries.
#include <gtest/gtest.h>

#include <filesystem>

#include "kesh/kesh.h"
#include "os/clock.h"
#include "os/files.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/trace.h"
#include "support/root_trace_file.h"
#include "support/temp_folder.h"

namespace {

// Runs in a fresh current folder at a fixed local time, holding the trace file (/trace.txt);
// the level is 0 again afterwards.
class Trace : public ::testing::Test {
 protected:
  Trace() {
    std::filesystem::current_path(folder.path());
    os::Clock clock;
    clock.local_now = [] {
      os::LocalTime t;
      t.year = 2024;
      t.month = 3;
      t.day = 7;
      t.hour = 9;
      t.minute = 5;
      t.second = 41;
      return t;
    };
    os::set_clock(clock);
  }
  ~Trace() override {
    rt::SETTRACE(0);
    os::set_clock({});
  }

  static std::string trace_file() { return test::RootTraceFile::read(); }
  static bool has_trace_file() { return test::RootTraceFile::exists(); }
  static std::string header(int level) {
    const std::string rule(40, '-');
    return rule + "\n" + os::executable_path() + " 2024-03-07 09:05 trace=" + std::to_string(level) + "\n" + rule +
           "\n";
  }

  test::RootTraceFile root_trace;
  testing_support::TempFolder folder;
};

TEST_F(Trace, Level2AppendsTheHeaderAndEveryRoutineEntryToTheTraceFile) {
  EXPECT_STREQ(rt::TRACE_FILE, "\\trace.txt");
  EXPECT_EQ(rt::GETTRACE(), 0);
  rt::SETTRACE(2);
  EXPECT_EQ(rt::GETTRACE(), 2);
  EXPECT_EQ(kesh::trace_level(), 2);
  EXPECT_EQ(trace_file(), header(2));
  {
    rt::Call call("IDE", "DO_LOAD", 40);
  }
  EXPECT_EQ(trace_file(), header(2) + "IDE:DO_LOAD(40)\n");
  rt::SETTRACE(2);
  EXPECT_EQ(trace_file(), header(2) + "IDE:DO_LOAD(40)\n" + header(2));
  EXPECT_EQ(rt::pending(), 0);
  // The root folder's file, whatever the current folder: the one the debugger options show.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A link planted as the trace file is never written through.
TEST_F(Trace, ALinkPlantedAsTheTraceFileIsNotFollowed) {
  testing_support::TempFolder elsewhere;
  const std::string victim = elsewhere.write("victim.txt", "keep");
  std::filesystem::create_symlink(victim, test::RootTraceFile::PATH);
  rt::SETTRACE(2);
  {
    rt::Call call("IDE", "DO_LOAD", 40);
  }
  EXPECT_EQ(testing_support::TempFolder::read(victim), "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(test::RootTraceFile::PATH));
  // The same holds for every append: the link is refused with the write error.
  EXPECT_EQ(rt::FILEAPPENDTEXT(rt::TRACE_FILE, "x"), rt::ERR_FILE_WRITE);
  EXPECT_EQ(testing_support::TempFolder::read(victim), "keep");
}

TEST_F(Trace, LevelsOutsideZeroToTwoChangeNothing) {
  rt::SETTRACE(2);
  const std::string before = trace_file();
  for (int level : {3, -1}) {
    rt::SETTRACE(level);
    EXPECT_EQ(rt::GETTRACE(), 2) << level;
    EXPECT_EQ(kesh::trace_level(), 2) << level;
    EXPECT_EQ(trace_file(), before) << level;
  }
}

TEST_F(Trace, Level1WritesToTheDebugOutputAndLevel0WritesNothing) {
  ::testing::internal::CaptureStderr();
  rt::SETTRACE(1);
  {
    rt::Call call("EDITMENU", "DO_COPY", 7);
  }
  rt::SETTRACE(0);
  {
    rt::Call call("EDITMENU", "DO_PASTE", 9);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), header(1) + "EDITMENU:DO_COPY(7)\n");
  EXPECT_FALSE(has_trace_file());
  EXPECT_EQ(rt::GETTRACE(), 0);
}

TEST_F(Trace, TraceLinesAreCutTo255Characters) {
  rt::SETTRACE(2);
  const std::string routine(300, 'R');
  {
    rt::Call call("C", routine.c_str(), 1);
  }
  const std::string text = trace_file();
  const std::string last = text.substr(header(2).size());
  EXPECT_EQ(last, "C:" + routine.substr(0, 253) + "\n");
}

}  // namespace
