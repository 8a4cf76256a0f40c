// Running a program with a short input and reading its short output.
#include <gtest/gtest.h>

#include <string>

#include "os/process.h"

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
