// Ending a started program with everything it started (see process_end.h).
//
// What a program started is its process group, and every process below it (by parent) that has
// left the group, which the group's signal would miss and which would run on with no parent once
// the program is gone. Those are looked up in /proc before the first signal, each known by its id
// and its start time, and signalled with the group; before the last signal they are looked up
// again below those still running. Everything here runs inside a signal handler too
// (end_listed_programs from end_by_signal): system calls only, fixed storage, no allocation.
#include "os/process_end.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "os/exit_files.h"

namespace os {

namespace {

constexpr int GRACE_MS = 1000;

// ---- Processes below a program -----------------------------------------------------------------

struct Process {
  pid_t pid;
  unsigned long long start;  // clock ticks after boot: with the id, this very process
};

// What /proc/<pid>/stat says of a process: its parent and its start time. False when it is gone.
bool read_process(pid_t pid, pid_t& parent, unsigned long long& start) {
  char path[40] = "/proc/";
  char digits[16];
  int n = 0;
  for (unsigned long v = static_cast<unsigned long>(pid); n == 0 || v != 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  std::size_t at = std::strlen(path);
  while (n > 0) path[at++] = digits[--n];
  std::memcpy(path + at, "/stat", 6);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[1024];
  ssize_t size;
  do {
    size = ::read(fd, text, sizeof text - 1);
  } while (size < 0 && errno == EINTR);
  ::close(fd);
  if (size <= 0) return false;
  text[size] = '\0';
  // After the name in parentheses (which may hold anything): field 3 the state, 4 the parent,
  // ... 22 the start time.
  const char* p = std::strrchr(text, ')');
  if (p == nullptr) return false;
  ++p;
  unsigned long long fields[20] = {};
  for (int field = 3; field <= 22; ++field) {
    while (*p == ' ') ++p;
    if (*p == '\0') return false;
    unsigned long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<unsigned long long>(*p - '0');
    while (*p != ' ' && *p != '\0') ++p;
    fields[field - 3] = value;
  }
  parent = static_cast<pid_t>(fields[4 - 3]);
  start = fields[22 - 3];
  return true;
}

// Whether the process is still the one that was found (not another given its id since).
bool still(const Process& p) {
  pid_t parent = 0;
  unsigned long long start = 0;
  return read_process(p.pid, parent, start) && start == p.start;
}

constexpr std::size_t MAX_BELOW = 256;

// The processes below some programs, found in /proc.
struct Below {
  Process found[MAX_BELOW];
  std::size_t count = 0;

  bool has(pid_t pid) const {
    for (std::size_t i = 0; i < count; ++i)
      if (found[i].pid == pid) return true;
    return false;
  }
  void add(pid_t pid, unsigned long long start) {
    if (count < MAX_BELOW && !has(pid)) found[count++] = {pid, start};
  }
};

// Adds to `below` every process whose parent is one of the `leaders` still running or already in
// `below`, pass after pass until a pass finds none more.
void look_below(const pid_t* leaders, std::size_t leader_count, Below& below) {
  struct Look {
    const pid_t* leaders;
    std::size_t leader_count;
    Below& below;
  } look{leaders, leader_count, below};
  for (int pass = 0; pass < 16; ++pass) {
    const std::size_t before = below.count;
    const int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    os::each_folder_entry(
        dir,
        [](const char* name, void* context) {
          const Look& l = *static_cast<const Look*>(context);
          pid_t pid = 0;
          bool number = *name != '\0';
          for (const char* c = name; *c != '\0'; ++c) {
            if (*c < '0' || *c > '9') number = false;
            pid = pid * 10 + (*c - '0');
          }
          if (!number || l.below.has(pid)) return;
          pid_t parent = 0;
          unsigned long long start = 0;
          if (!read_process(pid, parent, start)) return;
          bool ours = l.below.has(parent);
          for (std::size_t i = 0; i < l.leader_count && !ours; ++i) ours = l.leaders[i] == parent && pid != l.leaders[i];
          if (ours) l.below.add(pid, start);
        },
        &look);
    ::close(dir);
    if (below.count == before) return;
  }
}

// Sends the signal to each leader's group (to the leader alone when it leads none) and to every
// process below that is still the one found.
void signal_all(const pid_t* leaders, std::size_t leader_count, const Below& below, int signal) {
  for (std::size_t i = 0; i < leader_count; ++i)
    if (::kill(-leaders[i], signal) != 0) ::kill(leaders[i], signal);
  for (std::size_t i = 0; i < below.count; ++i)
    if (still(below.found[i])) ::kill(below.found[i].pid, signal);
}

int64_t now_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

void sleep_a_little() {
  const timespec step{0, 10'000'000};
  ::nanosleep(&step, nullptr);
}

// ---- The programs that end with this process ------------------------------------------------

constexpr std::size_t SLOTS = 8;

struct Slot {
  std::atomic<pid_t> leader{0};
  pid_t owner = 0;  // the process that listed it (a forked child leaves it alone)
};

Slot slots[SLOTS];

}  // namespace

void end_with_group(Child& child) {
  if (!child.started() || child.ended()) return;
  const pid_t leader = child.pid();
  // A group's id stays taken while any member runs, so signalling the group after its leader
  // ended reaches only what the program started; the leader's own id, once collected, is never
  // signalled again.
  static Below below;  // one program at a time: the program's one thread ends it
  below.count = 0;
  look_below(&leader, 1, below);
  signal_all(&leader, 1, below, SIGTERM);
  child.wait(GRACE_MS);
  look_below(&leader, child.ended() ? 0 : 1, below);
  if (::kill(-leader, SIGKILL) != 0 && !child.ended()) ::kill(leader, SIGKILL);
  signal_all(nullptr, 0, below, SIGKILL);
  if (!child.ended()) child.wait(-1);
}

bool list_program(pid_t leader) {
  for (Slot& slot : slots) {
    pid_t expected = 0;
    if (!slot.leader.compare_exchange_strong(expected, -1)) continue;
    slot.owner = ::getpid();
    slot.leader.store(leader);
    return true;
  }
  return false;
}

void unlist_program(pid_t leader) {
  for (Slot& slot : slots) {
    pid_t expected = leader;
    if (slot.owner == ::getpid()) slot.leader.compare_exchange_strong(expected, 0);
  }
}

void end_listed_programs() {
  // Taken off the list first, so that a signal that interrupts this ends each program once.
  pid_t leaders[SLOTS];
  std::size_t count = 0;
  const pid_t self = ::getpid();
  for (Slot& slot : slots) {
    pid_t leader = slot.leader.load();
    if (leader <= 0 || slot.owner != self || !slot.leader.compare_exchange_strong(leader, 0)) continue;
    leaders[count++] = leader;
  }
  if (count == 0) return;
  static Below below;
  below.count = 0;
  look_below(leaders, count, below);
  signal_all(leaders, count, below, SIGTERM);
  // At most a second for all of them together; a leader's end is collected as it comes.
  bool ended[SLOTS] = {};
  std::size_t running = count;
  for (const int64_t deadline = now_ms() + GRACE_MS; running > 0 && now_ms() < deadline; sleep_a_little()) {
    for (std::size_t i = 0; i < count; ++i) {
      int status = 0;
      if (!ended[i] && ::waitpid(leaders[i], &status, WNOHANG) != 0) {
        ended[i] = true;
        --running;
      }
    }
  }
  pid_t alive[SLOTS];
  std::size_t alive_count = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (!ended[i]) alive[alive_count++] = leaders[i];
  look_below(alive, alive_count, below);
  for (std::size_t i = 0; i < count; ++i)
    if (::kill(-leaders[i], SIGKILL) != 0 && !ended[i]) ::kill(leaders[i], SIGKILL);
  signal_all(nullptr, 0, below, SIGKILL);
  for (std::size_t i = 0; i < count; ++i) {
    int status = 0;
    if (!ended[i])
      while (::waitpid(leaders[i], &status, 0) < 0 && errno == EINTR) {
      }
  }
}

}  // namespace os
