// POSIX stand-ins for the process-level Windows calls: starting programs, waiting for them,
// and ending this process. Nothing above src/os calls exit, _Exit, fork, exec or the C library's
// process functions directly.
//
// Programs are started with posix_spawn from a file name and an argument vector; never through
// a shell. A started program gets this process's environment and current folder, its standard
// input, output and error unless they are redirected, and no other open file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace os {

// Flushes the standard streams and ends the process with the given code at once:
// no static destructors, no atexit handlers (the language's program exit does its own clean-up).
// The programs it waits for end first (os/process_end.h), and what the process listed in its
// runtime folder goes (os/exit_files.h).
[[noreturn]] void exit_process(int code);
// Ends the process at once without flushing anything: safe inside a signal handler. The programs
// it waits for end first, and what the process listed in its runtime folder goes.
[[noreturn]] void exit_at_once(int code);

// Processor faults, by what the program did.
enum class Fault { AccessViolation, FloatDivide, IntegerDivide, Other };
// The fault a signal (SIGSEGV, SIGBUS, SIGFPE) and its si_code stand for.
Fault fault_of(int signal, int code);
// Has `handler` called, on a stack of its own (so that a stack overflow still reaches it), when
// a processor fault happens. It runs inside the signal handler and must end the process. False
// when the guard is not wholly in place: a signal's handler could not be set, or the stack of
// its own (a fault is then still handled, a stack overflow not).
[[nodiscard]] bool on_processor_fault(void (*handler)(Fault));

// The exit code a program that has not ended reports.
inline constexpr int32_t STILL_ACTIVE = 259;

// The file a program name stands for, searched the way a program named without a folder is
// searched: a name holding a folder ("/" or "\") is taken as it is; any other name is looked
// for in each of `folders` in turn, then in the folders of PATH. In each place the name itself
// is tried first, then, since programs here carry no ".exe", the name without a final ".exe"
// (any case), or, for a name without an extension, the name with ".exe". The result names a
// file that exists, or is the name itself when none does. Names are read as every file name
// is (native_path).
std::string find_program(std::string_view name, const std::vector<std::string>& folders);

// How a program is started: its standard files (-1 keeps this process's own, DISCARD goes
// nowhere; any other value is an open descriptor the program gets as that standard file, which the caller closes), and
// the folder it starts in (empty: this process's current folder; a POSIX path), and whether it
// leads a process group of its own (so that signals meant for this process's group, such as
// the terminal's interrupt, do not reach a program left to run on its own).
// A standard file that goes nowhere: the program reads nothing from it, and what it writes there
// is dropped.
inline constexpr int DISCARD = -2;
// This process's own standard output, as a program's standard error (error to output).
inline constexpr int STANDARD_OUTPUT = 1;
// The name under which a started program opens the file it was given as its standard input: a
// file handed to a program that would read its name as a pattern reaches it this way, by a name
// that holds none of the pattern's characters.
inline constexpr std::string_view STANDARD_INPUT_NAME = "/dev/stdin";

struct SpawnOptions {
  int input = -1;
  int output = -1;
  int error = -1;
  std::string folder;
  bool own_group = false;
  // Variables the program gets on top of this process's environment (NAME, value), each in
  // place of one of the same name; this process's own environment stays as it is (a secret
  // handed to one program reaches no other).
  std::vector<std::pair<std::string, std::string>> environment;
};

// The entry `index` (from 0) of this process's environment, "NAME=value"; empty past the last.
std::string environment_entry(std::size_t index);

// How a standard file is redirected to a file: read from it, written over it (created when
// missing), or added to its end (created when missing).
enum class Redirect { Read, Write, Append };
// An open descriptor of the file `name` (read as every file name is, native_path) for a program's
// standard file, or -1 when it cannot be opened. Symbolic links are followed; a new file gets
// what creating a file gives. The caller closes it with close_descriptor.
int open_redirection(std::string_view name, Redirect how);
void close_descriptor(int fd);

// A started program.
class Child {
 public:
  Child() = default;
  ~Child();  // a program still running is handed to release()
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Starts `path` with the argument vector `argv` (argv[0] being the name the program sees).
  // Returns 0 or the errno value of the failure (ENOENT, EACCES, ENOEXEC, ENOMEM ...).
  int start(const std::string& path, const std::vector<std::string>& argv, const SpawnOptions& options = {});

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  enum class Wait { Ended, TimedOut, Failed };
  // Waits at most `timeout_ms` milliseconds (0: only looks; negative: no limit) for the program
  // to end. Returns at once when it ends.
  Wait wait(int timeout_ms);
  bool ended() const { return ended_; }
  // The program's exit code once it ended (a program ended by a signal: 128 + the signal's
  // number), else STILL_ACTIVE.
  int32_t exit_code() const { return ended_ ? code_ : STILL_ACTIVE; }
  // The signal that ended the program, 0 when it exited by itself or has not ended.
  int end_signal() const { return ended_ ? signal_ : 0; }

  // Lets the program run on on its own: it is no longer waited for here, and its end is
  // collected as soon as it comes (by a thread that waits for it), so that it leaves no trace
  // among the processes. It no longer ends with this process.
  void release();

  // The program, with everything it started, ends when this process ends (os/process_end.h)
  // until its end is collected or it is released. For a program this process waits for.
  void end_with_this_process();

 private:
  void reset();
  bool collect(int options);  // waitpid; true when the program ended

  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool listed_ = false;  // it ends with this process
  bool ended_ = false;
  int32_t code_ = 0;
  int signal_ = 0;
};

// A signal's name as the system words it ("Segmentation fault").
std::string signal_name(int signal);

// Runs a program with `input` on its standard input, waits for it to end and gives its standard
// output; the exit code, or -1 when it could not be started. The input is written whole before
// the output is read, so both must be small (a few kilobytes, what a pipe holds); a program that
// ends without reading its input does not end this process (no SIGPIPE).
int32_t run_with_input(const std::string& path, const std::vector<std::string>& argv, std::string_view input,
                       std::string& output);

// Collects the ends of released programs that have ended and that no thread waits for (one
// could not be started). Every start calls it.
void reap_released();
// The released programs not yet collected (tests end them with end_program).
std::vector<pid_t> released_programs();
// Ends a released program at once and collects its end.
void end_program(pid_t pid);

}  // namespace os
