// The signals that end the program from outside: noted for the event loop, which keeps the
// person's work and then ends the process by the signal; a second interrupt ends it at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "os/exit_files.h"
#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// Runs `body` in a child process and gives back how it ended and what it wrote to `out`.
struct Ended {
  int signal = 0;     // the signal that ended it, 0 when it exited
  int code = -1;      // its exit code when it exited
  std::string said;   // what it wrote
};

template <typename Body>
Ended in_child(Body body) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // As a program started from a terminal has them, whatever the test runner ignores.
    for (const int s : {SIGTERM, SIGHUP, SIGINT}) std::signal(s, SIG_DFL);
    body(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  Ended e;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) e.said.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
  if (WIFEXITED(status)) e.code = WEXITSTATUS(status);
  return e;
}

void say(int fd, const char* text) { [[maybe_unused]] const ssize_t n = ::write(fd, text, std::strlen(text)); }

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

TEST(EndSignals, EachIsNotedForTheLoopWhichEndsTheProcessByItAfterwards) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(::strsignal(signal));
    TempFolder tmp;
    const std::string left = tmp.write("runtime-entry", "");
    const Ended e = in_child([&](int out) {
      os::remove_at_exit(left, false);
      if (!os::remove_exit_files_on_signals() || !os::note_end_signals()) return say(out, "not installed");
      if (readable(os::end_signal_fd()) || os::noted_end_signal() != 0) say(out, "noted before;");
      ::raise(signal);
      // The process goes on: the loop acts on it when it comes to it.
      if (os::noted_end_signal() == signal && readable(os::end_signal_fd())) say(out, "noted;");
      if (os::take_end_signal() == signal && !readable(os::end_signal_fd())) say(out, "taken;");
      if (std::filesystem::exists(left)) say(out, "kept till the end;");
      os::end_by_signal(os::noted_end_signal());
    });
    EXPECT_EQ(e.said, "noted;taken;kept till the end;");
    EXPECT_EQ(e.signal, signal);
    EXPECT_FALSE(std::filesystem::exists(left)) << "the runtime folder's entry stayed";
  }
}

// A logout sends SIGTERM then SIGHUP, a closed terminal SIGHUP twice: the first is noted and the
// others wait with it, so that the person's work is kept all the same. Ctrl+C pressed again ends
// the program at once.
TEST(EndSignals, TheSignalsOfOneEndWaitWithTheFirstAndASecondInterruptEndsAtOnce) {
  struct Case {
    int first, second;
    const char* said;
    int signal;  // by which the child ends: the noted one, or the second at once
  };
  for (const Case& c : {Case{SIGTERM, SIGHUP, "went on;went on again;", SIGTERM},
                        Case{SIGHUP, SIGHUP, "went on;went on again;", SIGHUP},
                        Case{SIGHUP, SIGTERM, "went on;went on again;", SIGHUP},
                        Case{SIGINT, SIGTERM, "went on;went on again;", SIGINT},
                        Case{SIGTERM, SIGINT, "went on;went on again;", SIGTERM},
                        Case{SIGINT, SIGINT, "went on;", SIGINT}}) {
    SCOPED_TRACE(std::string(::strsignal(c.first)) + " then " + ::strsignal(c.second));
    const Ended e = in_child([&](int out) {
      if (!os::note_end_signals()) return say(out, "not installed");
      ::raise(c.first);
      say(out, "went on;");
      ::raise(c.second);
      if (os::noted_end_signal() == c.first) say(out, "went on again;");
      os::end_by_signal(os::noted_end_signal());
    });
    EXPECT_EQ(e.said, c.said);
    EXPECT_EQ(e.signal, c.signal);
  }
}

TEST(EndSignals, ASignalTheProgramWasStartedToIgnoreStaysIgnored) {
  const Ended e = in_child([](int out) {
    std::signal(SIGHUP, SIG_IGN);
    if (!os::note_end_signals()) return say(out, "not installed");
    ::raise(SIGHUP);
    if (os::noted_end_signal() == 0 && !readable(os::end_signal_fd())) say(out, "ignored;");
  });
  EXPECT_EQ(e.said, "ignored;");
  EXPECT_EQ(e.code, 0);
}

}  // namespace
