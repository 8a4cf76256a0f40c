// The entries removed when the process ends (see exit_files.h).
#include "os/exit_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "os/process_end.h"

namespace os {

namespace {

constexpr std::size_t SLOTS = 16;
constexpr std::size_t PATH_SIZE = 4096;

enum SlotState : int { FREE = 0, WRITING = 1, LISTED = 2 };

// The signals that end a program from outside, and the abort of a broken one.
constexpr int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT};
// Those of them after which the program keeps the person's work before it ends.
constexpr int NOTED_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};

struct Slot {
  std::atomic<int> state{FREE};
  pid_t owner = 0;
  bool folder = false;
  char path[PATH_SIZE] = {};
};

Slot slots[SLOTS];

void on_end_signal(int signal) { end_by_signal(signal); }

// The noted signal and the pipe that wakes the loop: written by the handler, read by the loop.
volatile std::sig_atomic_t noted = 0;
int wake_pipe[2] = {-1, -1};

// A session's end sends more than one signal (a logout SIGTERM then SIGHUP, a closed terminal
// SIGHUP from the shell and from the terminal): once one is noted, those wait with it. A second
// interrupt is a person pressing Ctrl+C again to end the program now.
void on_noted_signal(int signal) {
  if (noted != 0) {
    if (signal == SIGINT && noted == SIGINT) end_by_signal(signal);
    return;
  }
  const int saved = errno;
  noted = signal;
  const char byte = 1;
  // A full pipe is already readable: the byte is not needed then.
  [[maybe_unused]] const ssize_t written = ::write(wake_pipe[1], &byte, 1);
  errno = saved;
}

// Sets `handler` for the signals, leaving one the process was started to ignore (nohup, a
// background job) ignored.
bool install(void (*handler)(int), std::span<const int> signals) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int s : END_SIGNALS) sigaddset(&action.sa_mask, s);
  bool installed = true;
  for (int s : signals) {
    struct sigaction now {};
    if (::sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    installed = ::sigaction(s, &action, nullptr) == 0 && installed;
  }
  return installed;
}

}  // namespace

void end_by_signal(int signal) {
  // The programs it waits for end with it (they may be writing into its work folders).
  end_listed_programs();
  remove_exit_files();
  // Then the signal ends the process as it would have without this handler.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  // Without the default action back, raising the signal would only come here again.
  if (::sigaction(signal, &plain, nullptr) != 0) ::_exit(128 + signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

// With system calls alone, so that a signal handler may use it.
void each_folder_entry(int fd, void (*each)(const char* name, void* context), void* context) {
  // Each record: inode (8 bytes), offset (8), record length (2), type (1), name.
  constexpr std::size_t LENGTH_AT = 16, NAME_AT = 19;
  alignas(8) char buffer[4096];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n <= 0) return;
    for (long at = 0; at < n;) {
      uint16_t length = 0;
      std::memcpy(&length, buffer + at + LENGTH_AT, sizeof length);
      if (length == 0) break;
      each(buffer + at + NAME_AT, context);
      at += length;
    }
  }
}

void remove_folder_with_files(const char* path) {
  int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    each_folder_entry(
        fd,
        [](const char* name, void* folder) {
          if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) ::unlinkat(*static_cast<int*>(folder), name, 0);
        },
        &fd);
    ::close(fd);
  }
  ::rmdir(path);
}

void remove_at_exit(const std::string& path, bool folder) {
  if (path.empty() || path.size() >= PATH_SIZE) return;
  for (Slot& slot : slots) {
    int expected = FREE;
    if (!slot.state.compare_exchange_strong(expected, WRITING)) continue;
    slot.owner = ::getpid();
    slot.folder = folder;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(LISTED);
    return;
  }
}

void keep_at_exit(const std::string& path) {
  for (Slot& slot : slots) {
    int expected = LISTED;
    if (slot.owner != ::getpid() || path != slot.path) continue;
    if (slot.state.compare_exchange_strong(expected, WRITING)) slot.state.store(FREE);
  }
}

bool listed_at_exit(const std::string& path) {
  struct stat named {};
  const bool there = ::stat(path.c_str(), &named) == 0;
  for (Slot& slot : slots) {
    if (slot.state.load() != LISTED || slot.owner != ::getpid() || slot.folder) continue;
    if (path == slot.path) return true;
    struct stat listed {};
    if (there && ::stat(slot.path, &listed) == 0 && listed.st_dev == named.st_dev && listed.st_ino == named.st_ino)
      return true;
  }
  return false;
}

void remove_exit_files() {
  const pid_t self = ::getpid();
  for (Slot& slot : slots) {
    int expected = LISTED;
    if (slot.owner != self || !slot.state.compare_exchange_strong(expected, WRITING)) continue;
    if (slot.folder)
      remove_folder_with_files(slot.path);
    else
      ::unlink(slot.path);
    slot.state.store(FREE);
  }
}

bool remove_exit_files_on_signals() {
  return install(on_end_signal, END_SIGNALS);
}

bool note_end_signals() {
  if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  return install(on_noted_signal, NOTED_SIGNALS);
}

int end_signal_fd() { return wake_pipe[0]; }

int noted_end_signal() { return noted; }

int take_end_signal() {
  if (noted == 0) return 0;
  char bytes[64];
  while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
  return noted;
}

}  // namespace os
