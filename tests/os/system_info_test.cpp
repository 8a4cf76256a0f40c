/*
 * Checks the terminal bell on a pseudo-terminal and on a pipe, and the names of the running
 * programs.
 */
#include "os/system_info.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>

namespace {

TEST(Bell, RingsOnATerminalAndWritesNothingElsewhere) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(os::ring_bell(slave));
  pollfd p{master, POLLIN, 0};
  // Waits at most ten seconds for the bell to arrive at the master's end, so that a missing one
  // fails instead of blocking the read.
  ASSERT_EQ(::poll(&p, 1, 10000), 1);
  char c = 0;
  EXPECT_EQ(::read(master, &c, 1), 1);
  EXPECT_EQ(c, '\a');
  ::close(master);
  ::close(slave);

  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  EXPECT_FALSE(os::ring_bell(pipe_fds[1]));
  ::close(pipe_fds[1]);
  // With the writing end closed, 0 means end of file; a byte written earlier would come first.
  EXPECT_EQ(::read(pipe_fds[0], &c, 1), 0);  // nothing was written
  ::close(pipe_fds[0]);
}

TEST(Processes, ListsThisProgramByItsExecutableName) {
  std::vector<std::string> names = os::process_names();
  EXPECT_NE(std::find(names.begin(), names.end(), "test_os"), names.end());
  for (const std::string& n : names) {
    EXPECT_FALSE(n.empty());
    EXPECT_EQ(n.find('/'), std::string::npos) << n;
  }
}

}  // namespace
