// A pseudo-terminal pair for tests: the program side (slave) stands for a serial port or a
// terminal, the test speaks and listens on the master side.
#pragma once

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace test {

struct Pty {
  // An upper bound for bytes already on their way; never reached by a passing test.
  static constexpr int WAIT_MS = 10000;

  int master = -1;
  int slave = -1;
  std::string path;  // the slave's device

  Pty() {
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool send(std::string_view bytes) const {
    return ::write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Reads until `n` bytes came from the slave side (fewer when they stop coming).
  std::string receive(std::size_t n) const {
    std::string got;
    while (got.size() < n) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, WAIT_MS) <= 0) break;
      char buf[256];
      ssize_t r = ::read(master, buf, std::min(sizeof buf, n - got.size()));
      if (r <= 0) break;
      got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
  }
};

// Standard error on a pseudo-terminal for the scope (the terminal bell goes there).
struct ErrorTerminal {
  Pty pty;
  int saved = -1;
  ErrorTerminal() {
    if (pty.slave < 0) return;
    saved = ::dup(2);
    ::dup2(pty.slave, 2);
  }
  ~ErrorTerminal() {
    if (saved < 0) return;
    ::dup2(saved, 2);
    ::close(saved);
  }
  ErrorTerminal(const ErrorTerminal&) = delete;
  ErrorTerminal& operator=(const ErrorTerminal&) = delete;
  // The terminal bells (default beeps) written since the last look, without waiting.
  int bells() const {
    const std::string out = pending_output();
    return static_cast<int>(std::count(out.begin(), out.end(), '\a'));
  }
  // What was written so far, without waiting.
  std::string pending_output() const {
    std::string got;
    pollfd p{pty.master, POLLIN, 0};
    while (::poll(&p, 1, 0) == 1) {
      char buf[64];
      ssize_t n = ::read(pty.master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
};

}  // namespace test
