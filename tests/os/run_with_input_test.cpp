// Running a program with a short input and reading its short output, within a time limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "os/process_end.h"
#include "os/wait_clock.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace {

TEST(RunWithInput, GivesTheInputAndTakesTheOutput) {
  struct Case {
    const char* program;
    std::vector<std::string> argv;
    std::string input;
    int32_t code;
    std::string output;
  };
  const Case cases[] = {
      {"/bin/cat", {"cat"}, "pa ss\nword", 0, "pa ss\nword"},
      {"/bin/cat", {"cat"}, "", 0, ""},
      // a program that ends without reading: the write fails quietly, this process goes on
      {"/bin/true", {"true"}, std::string(200000, 'x'), 0, ""},
      {"/bin/false", {"false"}, "x", 1, ""},
      {"/no/such/program", {"none"}, "x", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    std::string output = "stale";
    EXPECT_EQ(os::run_with_input(c.program, c.argv, c.input, output), c.code);
    EXPECT_EQ(output, c.output);
  }
}

}  // namespace

namespace {

TEST(RunWithInput, AProgramOverItsLimitIsEndedWithWhatItStarted) {
  test::TempDir dir;
  const std::string started = dir.path() + "/started";
  // The wait's clock moves once the program has started its own: the shell writes that one's id,
  // then waits for ever itself. The file exists before the id is in it, so the clock waits for the
  // whole line.
  int64_t now = 0;
  const auto id_written = [&] {
    std::ifstream file(started);
    std::string line;
    return std::getline(file, line) && !file.eof();
  };
  os::set_wait_clock([&] { return id_written() ? (now += 1000) : now; });
  std::string output;
  EXPECT_EQ(os::run_with_input("/bin/sh", {"sh", "-c", "sleep 300 & echo $! > " + started + "; exec sleep 300"}, "",
                               output, 300),
            -1);
  os::set_wait_clock(nullptr);
  std::ifstream in(started);
  std::string pid;
  ASSERT_TRUE(std::getline(in, pid));
  EXPECT_TRUE(test::process_ends(pid)) << "the program the tool started runs on: " << pid;
  EXPECT_TRUE(os::released_programs().empty());
  // Within the limit nothing changes.
  EXPECT_EQ(os::run_with_input("/bin/cat", {"cat"}, "x", output, 60000), 0);
  EXPECT_EQ(output, "x");
}

}  // namespace
