#include "os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include "os/exit_files.h"
#include "os/files.h"
#include "os/process_end.h"
#include "os/text.h"
#include "os/wait_clock.h"

extern char** environ;

namespace os {

void exit_process(int code) {
  end_listed_programs();
  remove_exit_files();
  std::fflush(nullptr);
  std::_Exit(code);
}

void exit_at_once(int code) {
  end_listed_programs();
  remove_exit_files();
  ::_exit(code);
}

Fault fault_of(int signal, int code) {
  if (signal == SIGSEGV) return Fault::AccessViolation;
  if (signal == SIGFPE && code == FPE_FLTDIV) return Fault::FloatDivide;
  if (signal == SIGFPE && code == FPE_INTDIV) return Fault::IntegerDivide;
  return Fault::Other;
}

namespace {

void (*fault_handler)(Fault) = nullptr;

void on_fault_signal(int signal, siginfo_t* info, void*) {
  fault_handler(fault_of(signal, info != nullptr ? info->si_code : 0));
}

}  // namespace

bool on_processor_fault(void (*handler)(Fault)) {
  fault_handler = handler;
  static char alternate_stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alternate_stack;
  ss.ss_size = sizeof alternate_stack;
  // Without the stack of its own the handler still runs for every fault but a stack overflow.
  const bool own_stack = ::sigaltstack(&ss, nullptr) == 0;
  struct sigaction sa {};
  sa.sa_sigaction = on_fault_signal;
  sa.sa_flags = SA_SIGINFO | (own_stack ? SA_ONSTACK : 0);
  sigemptyset(&sa.sa_mask);
  bool installed = true;
  for (int s : {SIGSEGV, SIGBUS, SIGFPE}) installed = ::sigaction(s, &sa, nullptr) == 0 && installed;
  return own_stack && installed;
}

// ---- Redirections ----------------------------------------------------------------------------

int open_redirection(std::string_view name, Redirect how) {
  const int flags = how == Redirect::Read    ? O_RDONLY
                    : how == Redirect::Write ? O_WRONLY | O_CREAT | O_TRUNC
                                             : O_WRONLY | O_CREAT | O_APPEND;
  return ::open(native_path(name).c_str(), flags | O_CLOEXEC, 0666);
}

void close_descriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

// ---- Finding a program -----------------------------------------------------------------------

namespace {

bool is_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The other spelling of a program's file name: without ".exe", or with it when the name has
// no extension.
std::string other_spelling(std::string_view file) {
  constexpr std::string_view EXE = ".exe";
  if (file.size() > EXE.size() && equal_fold(file.substr(file.size() - EXE.size()), EXE))
    return std::string(file.substr(0, file.size() - EXE.size()));
  if (file.find('.') == std::string_view::npos) return std::string(file) + ".exe";
  return {};
}

// The existing file `path` or its other spelling; empty when neither exists.
std::string existing(const std::string& path) {
  if (is_file(path)) return path;
  std::size_t slash = path.find_last_of('/');
  std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string other = other_spelling(base);
  if (other.empty()) return {};
  std::string candidate = path.substr(0, path.size() - base.size()) + other;
  return is_file(candidate) ? candidate : std::string();
}

}  // namespace

std::string find_program(std::string_view name, const std::vector<std::string>& folders) {
  std::string path = native_path(name);
  const bool has_folder = name.find_first_of("/\\") != std::string_view::npos ||
                          (name.size() >= 2 && name[1] == ':');
  if (has_folder || path.empty()) {
    std::string found = existing(path);
    return found.empty() ? path : found;
  }
  std::vector<std::string> places;
  for (const std::string& f : folders) places.push_back(native_path(f));
  if (const char* search = std::getenv("PATH")) {
    std::string_view rest(search);
    while (true) {
      std::size_t colon = rest.find(':');
      std::string_view dir = rest.substr(0, colon);
      if (!dir.empty()) places.emplace_back(dir);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (std::string place : places) {
    if (place.empty()) continue;
    if (place.back() != '/') place += '/';
    std::string found = existing(place + path);
    if (!found.empty()) return found;
  }
  return path;
}

// ---- Released programs -----------------------------------------------------------------------

namespace {

// Programs let run on their own. Each has a watcher, a thread of its own that waits for the
// program's end and collects it at once, so that an ended program never lingers as a zombie while
// this process runs on; a program whose watcher could not be started is collected at the next
// start instead. A watcher waits without collecting first, so that a program still listed has not
// been collected and its id is still its own (end_program may signal it).
struct Released {
  std::mutex lock;
  std::condition_variable gone;  // a watcher collected its program
  struct Program {
    pid_t pid;
    bool watched;
  };
  std::vector<Program> programs;
};

Released& released() {
  static Released* state = new Released;  // never destroyed: watchers may outlive static objects
  return *state;
}

void forget(Released& r, pid_t pid) {
  std::erase_if(r.programs, [pid](const Released::Program& p) { return p.pid == pid; });
}

void watch_end(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  Released& r = released();
  std::lock_guard<std::mutex> hold(r.lock);
  int status = 0;
  ::waitpid(pid, &status, WNOHANG);  // it has ended (or was collected by someone else)
  forget(r, pid);
  r.gone.notify_all();
}

// Lists a program let run on its own and starts its watcher, which takes no signal meant for
// this process.
void watch(pid_t pid) {
  Released& r = released();
  std::lock_guard<std::mutex> hold(r.lock);
  sigset_t all, kept;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &kept);
  bool watched = true;
  try {
    std::thread(watch_end, pid).detach();
  } catch (const std::system_error&) {
    watched = false;
  }
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
  r.programs.push_back({pid, watched});
}

int32_t code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

}  // namespace

int32_t run_with_input(const std::string& path, const std::vector<std::string>& argv, std::string_view input,
                       std::string& output) {
  return run_with_input(path, argv, input, output, -1);
}

int32_t run_with_input(const std::string& path, const std::vector<std::string>& argv, std::string_view input,
                       std::string& output, int limit_ms) {
  output.clear();
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return -1;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return -1;
  }
  SpawnOptions options;
  options.input = in[0];
  options.output = out[1];
  options.own_group = true;  // so that a program over its limit is ended with what it started
  Child child;
  const int started = child.start(path, argv, options);
  ::close(in[0]);
  ::close(out[1]);
  const int64_t deadline = wait_clock_ms() + limit_ms;
  // Milliseconds left for a poll: -1 without a limit, 0 once it has passed.
  auto left = [&]() -> int {
    if (limit_ms < 0) return -1;
    return static_cast<int>(std::clamp<int64_t>(deadline - wait_clock_ms(), 0, limit_ms));
  };
  bool over = false;
  if (started == 0) {
    // A write to a program that has gone gives EPIPE instead of the signal, which is discarded.
    sigset_t pipe_signal, kept;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &kept);
    for (std::size_t done = 0; done < input.size() && !over;) {
      pollfd p{in[1], POLLOUT, 0};
      const int ready = ::poll(&p, 1, left());
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) over = true;
      if (ready <= 0) break;
      const ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    const timespec none{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
  }
  ::close(in[1]);
  char buffer[4096];
  while (started == 0 && !over) {
    pollfd p{out[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, left());
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) over = true;
    if (ready <= 0) break;
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (started != 0) return -1;
  if (!over && child.wait(left()) == Child::Wait::Ended) return child.exit_code();
  end_with_group(child);
  return -1;
}

void reap_released() {
  Released& r = released();
  std::lock_guard<std::mutex> hold(r.lock);
  std::erase_if(r.programs, [](const Released::Program& p) {
    if (p.watched) return false;
    int status = 0;
    pid_t ended = ::waitpid(p.pid, &status, WNOHANG);
    return ended == p.pid || (ended < 0 && errno == ECHILD);
  });
}

std::vector<pid_t> released_programs() {
  reap_released();
  Released& r = released();
  std::lock_guard<std::mutex> hold(r.lock);
  std::vector<pid_t> out;
  for (const Released::Program& p : r.programs) out.push_back(p.pid);
  return out;
}

void end_program(pid_t pid) {
  Released& r = released();
  std::unique_lock<std::mutex> hold(r.lock);
  auto listed = [&r, pid] {
    return std::any_of(r.programs.begin(), r.programs.end(), [pid](const Released::Program& p) { return p.pid == pid; });
  };
  if (!listed()) return;
  ::kill(pid, SIGKILL);
  const bool watched =
      std::find_if(r.programs.begin(), r.programs.end(), [pid](const Released::Program& p) { return p.pid == pid; })
          ->watched;
  if (watched) {
    r.gone.wait(hold, [&] { return !listed(); });
    return;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  forget(r, pid);
}

// ---- Child -----------------------------------------------------------------------------------


Child::~Child() { release(); }

Child::Child(Child&& other) noexcept { *this = std::move(other); }

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = other.pid_;
    pidfd_ = other.pidfd_;
    listed_ = other.listed_;
    ended_ = other.ended_;
    code_ = other.code_;
    signal_ = other.signal_;
    other.pid_ = -1;
    other.pidfd_ = -1;
    other.listed_ = false;
  }
  return *this;
}

void Child::reset() {
  if (listed_) unlist_program(pid_);
  listed_ = false;
  if (pidfd_ >= 0) ::close(pidfd_);
  pid_ = -1;
  pidfd_ = -1;
}

void Child::end_with_this_process() {
  if (pid_ > 0 && !ended_ && !listed_) listed_ = list_program(pid_);
}

int Child::start(const std::string& path, const std::vector<std::string>& argv, const SpawnOptions& options) {
  release();
  ended_ = false;
  code_ = 0;
  signal_ = 0;
  reap_released();

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  if (args.empty()) args.push_back(const_cast<char*>(path.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int standard[3] = {options.input, options.output, options.error};
  for (int fd = 0; fd < 3; ++fd) {
    if (standard[fd] >= 0) posix_spawn_file_actions_adddup2(&actions, standard[fd], fd);
    if (standard[fd] == DISCARD)
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  // No open file of this process goes to the program besides its standard files.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (options.own_group) {
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  }

  // The program's environment: this process's, with the variables of the options in place of
  // those of the same names.
  std::vector<std::string> own;
  std::vector<char*> environment;
  if (!options.environment.empty()) {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      const std::string_view name = text.substr(0, text.find('='));
      const bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                        [&](const auto& variable) { return variable.first == name; });
      if (!replaced) environment.push_back(*entry);
    }
    for (const auto& [name, value] : options.environment) own.push_back(name + "=" + value);
    for (std::string& entry : own) environment.push_back(entry.data());
    environment.push_back(nullptr);
  }

  pid_t pid = -1;
  int err = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, args.data(),
                          options.environment.empty() ? environ : environment.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return err;
  pid_ = pid;
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));  // -1 on a system without: wait() then looks in steps
  return 0;
}

std::string environment_entry(std::size_t index) {
  for (std::size_t i = 0; environ != nullptr && environ[i] != nullptr; ++i)
    if (i == index) return environ[i];
  return {};
}

bool Child::collect(int options) {
  if (listed_) {
    // Off the list before its end is collected: once collected, its id may be another's.
    siginfo_t info{};
    int looked;
    do {
      looked = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | (options & WNOHANG));
    } while (looked < 0 && errno == EINTR);
    if (looked == 0 && info.si_pid != pid_) return false;  // still running
    unlist_program(pid_);
    listed_ = false;
  }
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, options);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  ended_ = true;
  code_ = code_of(status);
  signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  reset();
  return true;
}

Child::Wait Child::wait(int timeout_ms) {
  if (ended_) return Wait::Ended;
  if (pid_ <= 0) return Wait::Failed;
  if (pidfd_ >= 0) {
    pollfd p{pidfd_, POLLIN, 0};
    int r;
    do {
      r = ::poll(&p, 1, timeout_ms);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return Wait::Failed;
    if (r == 0) return Wait::TimedOut;
    return collect(0) ? Wait::Ended : Wait::Failed;
  }
  // Without a process descriptor: look, then look again in steps of at most 10 ms.
  const int64_t step_ns = 10'000'000;
  for (int64_t left_ns = int64_t{timeout_ms} * 1'000'000;; left_ns -= step_ns) {
    if (collect(WNOHANG)) return Wait::Ended;
    if (timeout_ms >= 0 && left_ns <= 0) return Wait::TimedOut;
    timespec ts{0, static_cast<long>(timeout_ms < 0 ? step_ns : std::min(step_ns, left_ns))};
    ::nanosleep(&ts, nullptr);
  }
}

void Child::release() {
  if (pid_ > 0 && !ended_ && !collect(WNOHANG)) watch(pid_);
  reset();
}

std::string signal_name(int signal) {
  const char* name = ::strsignal(signal);
  return name != nullptr ? std::string(name) : "signal " + std::to_string(signal);
}

}  // namespace os
