/*
 * Starts outside programs from one command line, optionally waits for them while windows stay
 * alive, and reports how they ended; also reads this program's own command line and environment.
 * RUNPROGRAM checks its texts and hands them to RUNPROCESS, which splits the line and either
 * starts the program directly or, for a command processor with "/c", lets run_processor_command
 * set up the redirections first. Both ways end in wait_program, which takes the wait from the mode
 * and the time limit from a program kind and a limit function kept as process-wide state. The
 * command line functions work in steps: split into parallel arrays of words and values, then
 * search the words for a switch and take the value at the same index.
 */
#include "runtime/launch.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>

#include "kesh/kesh.h"
#include "kesh/wait_look.h"
#include "os/clock.h"
#include "os/command_line.h"
#include "os/files.h"
#include "os/process.h"
#include "os/process_end.h"
#include "os/wait_clock.h"
#include "os/text.h"
#include "runtime/command_processor.h"
#include "runtime/error_detail.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/program_wait.h"
#include "runtime/text_args.h"

namespace rt {

namespace {

constexpr int32_t WAIT_STEP_MS = 50;
constexpr int32_t IDC_WAIT = 32514;
constexpr int32_t SWP_NOSIZE = 1;
constexpr int32_t SWP_NOMOVE = 2;
constexpr int32_t SWP_SHOWWINDOW = 0x40;
constexpr int32_t HWND_TOP = 0;
// Exit codes of the command processor for a command it could not carry out.
constexpr int32_t NOT_RECOGNIZED = 9009;
constexpr int32_t REDIRECTION_FAILED = 1;

// Called with the lengths of the separate texts, before anything is joined: a name of 254
// characters passes and one of 255 does not. Empty arguments pass, an empty name never does.
bool fits(std::string_view name, std::string_view arguments) {
  return !name.empty() && name.size() <= PROGRAM_NAME_MAX && arguments.size() <= ARGUMENTS_MAX;
}

// Turns the errno of a failed start into a run-time error. The "/c" path takes ENOENT and ENOTDIR
// out before calling this, since there they become an exit code instead.
int32_t start_error(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ERR_EXE_NOT_FOUND;
    case ENOEXEC:
    case EACCES:
      return ERR_EXE_INVALID;
    case ENOMEM:
      return ERR_EXE_NO_MEMORY;
    default:
      return ERR_EXE_OTHER;
  }
}

// ---- Waiting ---------------------------------------------------------------------------------

// Dispatches window events until the program ends (or waiting on it fails): true; false when the
// deadline (wait clock, negative: none) passed first. A running script may look at the windows
// once half the time to the deadline has passed: a program that ends in time never meets a look
// that the script meant for after the wait.
bool wait_dispatching(os::Child& child, int32_t hourglass, int64_t deadline) {
  // Half of the time left, measured once before the loop: with a deadline 10,000 ms ahead, looks
  // begin about 5,000 ms from now. Without a deadline it stays -1 and no look is made here.
  const int64_t look_from = deadline >= 0 ? os::wait_clock_ms() + (deadline - os::wait_clock_ms()) / 2 : -1;
  for (;;) {
    // Set again in each round, so a cursor changed by an event dispatched below lasts no longer
    // than until the next round.
    if (hourglass != 0) kesh::set_cursor(hourglass);
    kesh::DoEvents();
    if (look_from >= 0 && os::wait_clock_ms() >= look_from) kesh::look_while_waiting();
    int64_t step = WAIT_STEP_MS;
    // The last step shrinks to what is left: 20 ms before the deadline the wait is 20 ms, not 50.
    // The lower bound 0 matters when dispatching events ran past the deadline, as a negative wait
    // must not be passed on.
    if (deadline >= 0) step = std::clamp<int64_t>(deadline - os::wait_clock_ms(), 0, WAIT_STEP_MS);
    // Asked before the deadline is tested, so a program that ended during the last step counts as
    // ended even when the deadline has passed too. A wait that fails also returns true, otherwise
    // the loop could run on without end.
    if (child.wait(static_cast<int>(step)) != os::Child::Wait::TimedOut) return true;
    if (deadline >= 0 && os::wait_clock_ms() >= deadline) return false;
  }
}

// Wraps wait_dispatching in taking input away from the windows and giving it back. The value
// returned is that of the inner wait; the restoring steps run in both cases, also when the
// deadline passed.
bool wait_modally(os::Child& child, int64_t deadline) {
  int32_t owner = kesh::get_active_window();
  // An owner that is no longer a window counts as none, which skips the focus and foreground steps
  // below.
  if (owner != 0 && kesh::is_window(owner) == 0) owner = 0;

  std::vector<int32_t> disabled;
  int32_t count = 0;
  DISABLETHREADWINDOWS(disabled, count);

  int32_t focused = 0;
  if (owner != 0) {
    int32_t focus = kesh::get_focus();
    // The focus is remembered only when it lies on an enabled control inside the owner; otherwise
    // focused stays 0 and no focus is set afterwards.
    if (focus != 0 && kesh::is_child(owner, focus) != 0 && kesh::is_window_enabled(focus) != 0) {
      kesh::set_focus(0);
      focused = focus;
    }
  }

  const int32_t hourglass = kesh::load_cursor(IDC_WAIT);
  const int32_t previous_cursor = kesh::set_cursor(hourglass);

  const bool ended = wait_dispatching(child, hourglass, deadline);

  // A previous cursor of 0 means there is none to put back.
  if (previous_cursor != 0) kesh::set_cursor(previous_cursor);
  // What the person did while the windows took no input is not done now either.
  kesh::drop_input_of_wait();
  // Comes after the input of the wait is dropped, so that input cannot reach windows that are
  // enabled again, and before the focus and foreground steps, so the windows disabled above accept
  // input by then.
  ENABLETHREADWINDOWS(disabled);
  // Everything is tested anew because events were dispatched during the wait, and their handlers
  // may have destroyed, moved or disabled the control or its window.
  if (focused != 0 && kesh::is_window(focused) != 0 && kesh::is_child(owner, focused) != 0 &&
      kesh::is_window_enabled(focused) != 0)
    kesh::set_focus(focused);
  if (owner != 0 && kesh::is_window(owner) != 0) {
    kesh::set_foreground_window(owner);
    kesh::set_window_pos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
  }
  return ended;
}

// Holds the function given to set_time_limits. As a static inside a function it is built on first
// use, so it is ready even for a caller that runs during static initialization.
std::function<int32_t(ProgramKind)>& limit_source() {
  static std::function<int32_t(ProgramKind)> source;
  return source;
}

// The kind that RUNPROCESS passes on to wait_program. It is Tool except while a BuildToolWaits
// object lives, and is shared by the whole process.
ProgramKind& kind_now() {
  static ProgramKind kind = ProgramKind::Tool;
  return kind;
}

// ---- Starting --------------------------------------------------------------------------------

// The folders a program named without a folder is looked for in before PATH.
std::vector<std::string> program_folders() {
  std::string own = PROGRAMFOLDER();
  return own.empty() ? std::vector<std::string>{} : std::vector<std::string>{own};
}

// The command processor's "/c" step: the command's program started directly with its
// redirections. Returns the error number; `end` as the command processor's would be.
int32_t run_processor_command(std::string_view command_text, int32_t mode, ProgramEnd& end) {
  int32_t& exit_code = end.exit_code;
  ProcessorCommand command;
  if (!parse_processor_command(command_text, command)) return ERR_COMMAND_LINE;
  std::vector<std::string> argv = os::split_command_line(command.command);
  if (argv.empty()) return ERR_COMMAND_LINE;

  os::SpawnOptions options;
  // Makes the started program lead its own process group, so that end_with_group in wait_program
  // can end it together with what it started.
  options.own_group = true;
  std::vector<int> opened;
  // Opens one redirection into its slot. An empty name means that the stream is not redirected and
  // counts as success. Only descriptors opened here enter the list, so closing the list never
  // touches the standard output that "2>&1" may use.
  auto open_into = [&opened](int& slot, const std::string& name, os::Redirect how) {
    if (name.empty()) return true;
    slot = os::open_redirection(name, how);
    if (slot < 0) return false;
    opened.push_back(slot);
    return true;
  };
  using os::Redirect;
  // Opens input, output and error in this order and stops at the first failure; what was opened
  // before it is still closed at the end.
  bool ok = open_into(options.input, command.input, Redirect::Read) &&
            open_into(options.output, command.output, command.append_output ? Redirect::Append : Redirect::Write) &&
            open_into(options.error, command.error, command.append_error ? Redirect::Append : Redirect::Write);
  // Must follow the opening of the output: with "> log 2>&1" the errors share the descriptor of
  // log, and without an output file they go to the standard output.
  if (ok && command.error_to_output) options.error = options.output >= 0 ? options.output : os::STANDARD_OUTPUT;

  int32_t result = 0;
  if (!ok) {
    exit_code = REDIRECTION_FAILED;
  } else {
    std::string path = os::find_program(argv[0], {os::current_folder()});
    os::Child child;
    int err = child.start(path, argv, options);
    if (err == ENOENT || err == ENOTDIR) {
      exit_code = NOT_RECOGNIZED;
    } else if (err != 0) {
      result = start_error(err);
    } else {
      result = wait_program(child, mode, path, kind_now(), exit_code);
      end.signal = child.end_signal();
    }
  }
  // Reached on success and failure alike. These are this process's own copies, so a program that
  // runs on without being waited for keeps its streams.
  for (int fd : opened) os::close_descriptor(fd);
  return result;
}

}  // namespace

// ---- Running programs ----------------------------------------------------------------------------

std::string launch_command_line(std::string_view name, std::string_view arguments) {
  // Example: the name my tool with the arguments -v gives "my tool" -v. A quote at either end of
  // the name counts as quoted already. A 254-character name that needs quotes, with 2,047
  // characters of arguments, makes 2,304 characters and is cut by one.
  std::string line;
  const bool quoted = !name.empty() && (name.front() == '"' || name.back() == '"');
  if (name.find_first_of(os::COMMAND_LINE_BLANKS) != std::string_view::npos && !quoted) {
    line = "\"" + std::string(name) + "\"";
  } else {
    line = name;
  }
  if (!arguments.empty()) {
    line += ' ';
    line += arguments;
  }
  if (line.size() > COMMAND_LINE_MAX) line.resize(COMMAND_LINE_MAX);
  return line;
}

int32_t RUNPROCESS(const char* name, const char* arguments, int32_t mode, int32_t& exit_code) {
  ProgramEnd end;
  const int32_t error = RUNPROCESS(name, arguments, mode, end);
  exit_code = end.exit_code;
  return error;
}

// STILL_ACTIVE counts as no failure, so a program that was not waited for is not reported as
// failed.
bool ProgramEnd::failed() const { return signal != 0 || (exit_code != 0 && exit_code != os::STILL_ACTIVE); }

std::string program_end_text(const ProgramEnd& end) {
  // The signal is tested first because the exit code is then only derived from it: signal 11 comes
  // with 139.
  if (end.signal != 0)
    return "was ended by signal " + std::to_string(end.signal) + " (" + os::signal_name(end.signal) + ")";
  return "ended with exit code " + std::to_string(end.exit_code);
}

int32_t RUNPROCESS(const char* name, const char* arguments, int32_t mode, ProgramEnd& end) {
  // Cleared before the checks, so a refused or failed start reports exit code 0 and no signal
  // rather than the values of an earlier run.
  end = ProgramEnd{};
  // Must come before the views are built, since a string_view made from a null pointer is
  // undefined behaviour.
  if (name == nullptr || arguments == nullptr) return ERR_STRING_TYPE;
  const std::string_view program(name), args(arguments);
  if (!fits(program, args)) return ERR_COMMAND_LINE;

  std::vector<std::string> argv = os::split_command_line(launch_command_line(program, args));
  if (argv.empty()) return ERR_EXE_NOT_FOUND;
  // The choice is made on the split program name, but the command is taken from the unsplit
  // arguments, so its quotes and redirection signs reach the parser as written.
  if (is_command_processor(argv[0])) {
    std::string_view command;
    if (!processor_command_text(args, command)) return ERR_COMMAND_LINE;
    return run_processor_command(command, mode, end);
  }

  std::string path = os::find_program(argv[0], program_folders());
  os::Child child;
  // Every program leads a process group of its own: one that is not waited for runs on
  // detached, and one that outlives its time limit is ended with everything it started.
  os::SpawnOptions options;
  options.own_group = true;
  if (int err = child.start(path, argv, options)) return start_error(err);
  const int32_t error = wait_program(child, mode, path, kind_now(), end.exit_code);
  // Read after wait_program on its error path as well, so a program stopped for its time limit
  // also reports the signal that ended it.
  end.signal = child.end_signal();
  return error;
}

void set_time_limits(std::function<int32_t(ProgramKind)> seconds) { limit_source() = std::move(seconds); }

// Without a limit function the built-in limit holds. Negative values become 0, which wait_program
// takes as no limit.
int32_t time_limit_seconds(ProgramKind kind) {
  const int32_t seconds = limit_source() ? limit_source()(kind) : PROGRAM_TIME_LIMIT_S;
  return std::max(seconds, 0);
}

// Saves the current kind before replacing it. Objects may be nested, but must be destroyed in
// reverse order, as scopes do, for the right kind to come back.
BuildToolWaits::BuildToolWaits() : previous_(kind_now()) { kind_now() = ProgramKind::Build; }
BuildToolWaits::~BuildToolWaits() { kind_now() = previous_; }

// Example: mode 0x21 gives wait 2, dispatching; 0x01 gives 0, modal; 0x10 gives 1 and returns at
// once. The low four bits play no part.
int32_t wait_program(os::Child& child, int32_t mode, std::string_view name, ProgramKind kind, int32_t& exit_code) {
  const int32_t wait = (mode >> 4) & 0xF;
  int32_t seconds = 0;
  bool ended = true;
  if (wait == LAUNCH_MODAL_WAIT || wait == LAUNCH_DISPATCHING_WAIT) {
    // A program waited for ends with the environment, however the environment ends meanwhile.
    child.end_with_this_process();
    seconds = time_limit_seconds(kind);
    // The limit runs from here, after the start. It is widened to 64 bits before the
    // multiplication, as a large number of seconds would overflow 32 bits in milliseconds.
    const int64_t deadline = seconds > 0 ? os::wait_clock_ms() + int64_t{seconds} * 1000 : -1;
    ended = wait == LAUNCH_MODAL_WAIT ? wait_modally(child, deadline) : wait_dispatching(child, 0, deadline);
  } else {
    // Started is as idle as a program gets here: look once whether it already ended.
    child.wait(0);
  }
  if (!ended) {
    // The group is ended first, so that the exit code read next is that of the ended program.
    os::end_with_group(child);
    exit_code = child.exit_code();
    note_error_detail(ERR_PROGRAM_TIME_LIMIT, "The program '" + std::string(name) + "' did not end within " +
                                                  std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
                                                  " and was stopped.");
    return ERR_PROGRAM_TIME_LIMIT;
  }
  exit_code = child.exit_code();
  // Lets go of the child both after it ended and when it runs on; the time limit path above
  // returns without this step.
  child.release();
  return 0;
}

void RUNPROGRAM(std::string_view name, std::string_view arguments, int32_t mode) {
  if (!fits(name, arguments)) {
    raise(ERR_COMMAND_LINE);
    return;
  }
  // Copies are needed because a view need not end in a zero character, while RUNPROCESS takes C
  // strings.
  const std::string program(name), args(arguments);
  int32_t exit_code = 0;
  raise(RUNPROCESS(program.c_str(), args.c_str(), mode, exit_code));
}

// An argument that is no String leaves its error through strings_given, and nothing is started.
void RUNPROGRAM(const Value& name, const Value& arguments, int32_t mode) {
  if (!strings_given({&name, &arguments})) return;
  RUNPROGRAM(std::string_view(name.as_str()), std::string_view(arguments.as_str()), mode);
}

void DISABLETHREADWINDOWS(std::vector<int32_t>& windows, int32_t& count) {
  windows.clear();
  // Asked twice: first for the number of windows, then for the handles. The smaller number is
  // used, so a window opened or closed in between leads to no read past the filled part.
  int32_t total = kesh::enum_windows(nullptr, 0);
  std::vector<int32_t> handles(static_cast<std::size_t>(std::max(total, 0)));
  if (total > 0) total = std::min(total, kesh::enum_windows(handles.data(), total));
  for (int32_t i = 0; i < total && windows.size() < THREAD_WINDOWS_MAX; ++i)
    if (kesh::is_window_enabled(handles[static_cast<std::size_t>(i)]) != 0)
      windows.push_back(handles[static_cast<std::size_t>(i)]);
  // Disabling starts when the list is complete. Windows that were already disabled are not in it,
  // so ENABLETHREADWINDOWS does not enable them by mistake: of three windows with one disabled,
  // count is 2.
  for (int32_t h : windows) kesh::enable_window(h, 0);
  count = static_cast<int32_t>(windows.size());
}

void ENABLETHREADWINDOWS(const std::vector<int32_t>& windows) {
  for (int32_t h : windows) kesh::enable_window(h, 1);
}

// ---- Environment -----------------------------------------------------------------------------------

std::string GETENVIRONMENT(std::string_view name) {
  constexpr std::size_t BUFFER = 1024;
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return {};
  std::string_view v(value);
  // A value of 1,023 characters is returned whole; one of 1,024 gives an empty text, not a cut
  // one.
  return v.size() < BUFFER ? std::string(v) : std::string();
}

void GETENVIRONMENT(const Value& name, Str& out) {
  out.clear();
  if (!strings_given({&name})) return;
  out.assign(GETENVIRONMENT(std::string_view(name.as_str())));
}

std::string GETENVIRONMENTENTRY(int32_t n) {
  // Tested before the conversion, since n - 1 below zero would turn into a huge unsigned index.
  if (n < 1) return {};
  return os::environment_entry(static_cast<std::size_t>(n - 1));
}

// ---- Command line ----------------------------------------------------------------------------------

namespace {

// An override that holds an empty text is still an override; only an empty optional brings the
// real command line back.
std::optional<std::string>& command_line_override() {
  static std::optional<std::string> line;
  return line;
}

std::string program_command_line() {
  if (command_line_override()) return *command_line_override();
  return os::process_command_line();
}

// The cast matters where char is signed: a byte of 128 or above would be negative and count as a
// blank.
bool is_control_or_blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The position after the program name and the characters up to code 32 that follow it.
std::size_t after_program_name(std::string_view line) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == '"') {
    std::size_t close = line.find('"', 1);
    // A name whose quote is never closed takes the whole line, which leaves no words.
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !is_control_or_blank(line[i])) ++i;
  }
  while (i < line.size() && is_control_or_blank(line[i])) ++i;
  return i;
}

// Reads a word or a value at `i`, keeping at most COMMAND_WORD_CHARS characters. A quoted word
// keeps its quotes; its stretch is read by the same rule as every other command line.
std::string read_command_word(std::string_view line, std::size_t& i) {
  std::string word;
  if (i < line.size() && line[i] == '"') {
    bool closed = false;
    word = "\"" + os::read_quoted_stretch(line, i, closed);
    if (closed) word += '"';
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '=') word += line[i++];
  }
  // Cuts only the text that is kept. The position i has already passed the whole word, so the rest
  // does not come back as a further word.
  if (word.size() > COMMAND_WORD_CHARS) word.resize(COMMAND_WORD_CHARS);
  return word;
}

// Looks at the first character alone, so a word that begins with a quote is no switch, even when a
// "-" follows the quote.
bool is_switch(std::string_view word) { return !word.empty() && (word[0] == '-' || word[0] == '/'); }

// The switch name a word or a name stands for, its leading "-" or "/" dropped.
std::string switch_name(std::string_view text, int32_t ignore_case) {
  // Drops one leading sign only: "--x" becomes "-x".
  if (is_switch(text)) text.remove_prefix(1);
  return ignore_case == 1 ? os::fold(text) : std::string(text);
}

// The position of the first switch word naming the switch, or -1.
int first_switch(const CommandWords& words, std::string_view name, int32_t ignore_case) {
  const std::string wanted = switch_name(name, ignore_case);
  // A name that is empty or just "-" or "/" names no switch; without this it would match a lone
  // "-" among the words.
  if (wanted.empty()) return -1;
  for (std::size_t k = 0; k < words.size(); ++k)
    if (is_switch(words[k]) && switch_name(words[k], ignore_case) == wanted) return static_cast<int>(k);
  return -1;
}

}  // namespace

std::string COMMANDLINE() {
  std::string line = program_command_line();
  return line.substr(after_program_name(line));
}

void set_command_line(std::optional<std::string> line) { command_line_override() = std::move(line); }

// Example: after the program name, "-o=out.txt in.c" gives the word -o with the value out.txt,
// then in.c with none. "-v in.c" makes in.c the value of -v, as a blank separates like "=".
void command_line_words(std::string_view line, CommandWords& words, CommandWords& values) {
  for (std::string& w : words) w.clear();
  for (std::string& v : values) v.clear();
  std::size_t i = after_program_name(line);
  for (std::size_t n = 0; i < line.size(); ++n) {
    std::string word = read_command_word(line, i);
    while (i < line.size() && (line[i] == ' ' || line[i] == '=')) ++i;
    std::string value;
    // A text beginning with "-" or "/" is left for the next round as a word of its own, so a value
    // such as /tmp/x must be quoted. After a value only blanks are skipped: "-a=b=c" gives -a with
    // b, then an empty word, then c.
    if (i < line.size() && is_switch(word) && line[i] != '-' && line[i] != '/') value = read_command_word(line, i);
    while (i < line.size() && line[i] == ' ') ++i;
    // Words past the fiftieth are still read, to reach the end of the line, but not stored.
    if (n < COMMAND_WORDS_MAX) {
      words[n] = std::move(word);
      values[n] = std::move(value);
    }
  }
}

void COMMANDLINEWORDS(CommandWords& words, CommandWords& values) {
  command_line_words(program_command_line(), words, values);
}

bool COMMANDLINEHASSWITCH(const CommandWords& words, std::string_view name, int32_t ignore_case) {
  return first_switch(words, name, ignore_case) >= 0;
}

void COMMANDLINESWITCHVALUE(std::string& value, const CommandWords& words, const CommandWords& values,
                            std::string_view name, int32_t ignore_case, int32_t strip_quotes) {
  value.clear();
  int k = first_switch(words, name, ignore_case);
  if (k < 0) return;
  value = values[static_cast<std::size_t>(k)];
  // At least two characters are needed, or a single quote character would count as both ends.
  // Quotes of different kinds stay, and only one pair is removed.
  if (strip_quotes != 0 && value.size() >= 2 &&
      ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\'')))
    value = value.substr(1, value.size() - 2);
}

// ---- Pause -----------------------------------------------------------------------------------------

void PAUSE(int64_t seconds) {
  // Ten-thousandths to milliseconds, rounded to the nearest; the wait ends once more than that
  // has passed, so it lasts at least one millisecond.
  const int64_t ms = seconds >= 0 ? (seconds + 5) / 10 : -((-seconds + 5) / 10);
  // Example: 1.5 seconds arrive as 15,000, become 1,500 ms and sleep 1,501. A negative count
  // sleeps 1 ms.
  os::sleep_ms(std::max<int64_t>(ms, 0) + 1);
}

// ---- Shell -----------------------------------------------------------------------------------------

void SHELLEXECUTE_RT(int32_t, const Value& verb, const Value& file, const Value& parameters, const Value& folder,
                     int32_t, int32_t& result) {
  result = 0;
  if (!strings_given({&verb, &file, &parameters, &folder})) return;
  const std::string_view how = verb.as_str();
  if (!how.empty() && !os::equal_fold(how, "open")) {
    result = SE_ERR_NOASSOC;
    return;
  }
  os::SpawnOptions options;
  // The folder is checked before the file, so when both are missing the result is 3, not 2.
  if (!folder.as_str().empty()) {
    os::FileInfo where = os::file_info(folder.as_str());
    if (!where.exists || !where.is_folder) {
      result = SE_ERR_PNF;
      return;
    }
    options.folder = os::native_path(folder.as_str());
  }
  os::FileInfo what = os::file_info(file.as_str());
  if (!what.exists) {
    result = SE_ERR_FNF;
    return;
  }
  // Made a full path because the program may start in another folder, where a relative name would
  // point elsewhere.
  std::string path = os::native_path(full_path(file.as_str()));
  std::vector<std::string> argv;
  // Folders are excluded because they usually carry the execute permission too; they go to the
  // opener.
  if (!what.is_folder && os::is_executable(path)) {
    // The path is quoted so that blanks in it survive the split and it stays the first argument.
    argv = os::split_command_line(os::quote_program_name(path) + " " + std::string(parameters.as_str()));
  } else {
    std::string opener = os::find_program("xdg-open", {});
    if (!os::is_executable(opener)) {
      result = SE_ERR_NOASSOC;
      return;
    }
    // The opener receives just the path; the parameters are not passed on.
    argv = {"xdg-open", path};
    path = opener;
  }
  os::Child child;
  result = child.start(path, argv, options) == 0 ? SE_STARTED : SE_ERR_NOASSOC;
}

void URLDOWNLOADTOFILE_RT(int32_t, const Value& url, const Value& file, int32_t, int32_t, int32_t& result) {
  result = strings_given({&url, &file}) ? DOWNLOAD_E_NOTIMPL : DOWNLOAD_E_INVALIDARG;
}

}  // namespace rt
