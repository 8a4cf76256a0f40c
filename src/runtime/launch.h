// Program launch, the program's own command line and environment, and a timed pause.
//
// Layer: run-time, on the process stand-ins of src/os and the window calls of KESH. Every outside
// program the environment uses (class compiler, make tool, zip tools, installer compiler, query
// tools, the programs it builds, a browser) is started by RUNPROGRAM.
//
// Starting a program: the program name and the arguments make one command line (the name in
// double quotes when it holds a blank and is not quoted yet, a blank, the arguments), which is
// split into an argument vector by the Windows rules (os/command_line.h) and started with
// posix_spawn: no shell ever reads it, so an argument holding ";" or "$(...)" reaches the program
// as it is. A program named without a folder is looked for in the environment's own folder,
// then in the folders of PATH (os::find_program, which also finds "zip" for "zip.exe").
//
// The command processor: a program named as the value of COMSPEC, or whose file name is "cmd"
// or "cmd.exe" (any case), given arguments that begin with "/c" runs the command after "/c"
// itself, in-process: the redirections "<", ">", ">>", "2>", "2>>" and "2>&1" are opened here and
// the command's program is started directly (looked for in the current folder, then in PATH),
// its exit code being the command processor's. A program that cannot be found gives the exit
// code 9009, a redirection file that cannot be opened 1; both still count as a started command
// processor, as they would. Commands joined by "|" or "&" and the escape "^" are refused with
// 906; without "/c" the command processor is refused with 906 too (no caller opens a shell for
// the user).
//
// Launch mode: bits 0-3 the show command (the started program's windows are its own business
// here: the bits are read and not used), bits 4-7 the wait:
//   0       modal wait until the program ends: this program's enabled top-level windows are
//           disabled, the focus taken from the active window's control, the hourglass shown,
//           and window events dispatched at least every 50 ms; afterwards all of it restored and
//           the window that was active brought to the front;
//   2       wait until the program ends while dispatching window events, nothing disabled;
//   other   return as soon as the program is started (a start that fails, fails at once); the
//           exit code is then STILL_ACTIVE (259) and the program runs on on its own.
// Bits above 7 are ignored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace rt {

// Run-time errors of a program that cannot be started.
inline constexpr int32_t ERR_EXE_NOT_FOUND = 901;       // "Executable file or path not found"
inline constexpr int32_t ERR_EXE_INVALID = 902;         // "Invalid executable file format"
inline constexpr int32_t ERR_EXE_NO_MEMORY = 903;       // "Not enough memory to execute file"
inline constexpr int32_t ERR_COMMAND_LINE = 906;        // "Invalid command line"
inline constexpr int32_t ERR_EXE_OTHER = 907;           // "Other executable format error"

// Limits of a start.
inline constexpr std::size_t PROGRAM_NAME_MAX = 254;
inline constexpr std::size_t ARGUMENTS_MAX = 2047;
inline constexpr std::size_t COMMAND_LINE_MAX = 2303;

// The waits of a launch mode (bits 4-7).
inline constexpr int32_t LAUNCH_MODAL_WAIT = 0;
inline constexpr int32_t LAUNCH_DISPATCHING_WAIT = 2;
// The most windows a modal wait disables.
inline constexpr std::size_t THREAD_WINDOWS_MAX = 100;

// ---- Running programs --------------------------------------------------------------------------
// Starts a program and waits as the mode says; a failure becomes the pending error: 756 for an
// argument that is no String, 906 for an empty name, a name of 255 characters or more or
// arguments of 2,048 or more, 901, 902, 903 or 907 for a start that failed. The exit code is
// dropped.
void RUNPROGRAM(const Value& name, const Value& arguments, int32_t mode);
void RUNPROGRAM(std::string_view name, std::string_view arguments, int32_t mode);
// The same as a result: 0, 756 (a null text), 906, 901, 902, 903 or 907; `exit_code` the
// program's exit code (STILL_ACTIVE when it was not waited for), 0 when nothing started.
int32_t RUNPROCESS(const char* name, const char* arguments, int32_t mode, int32_t& exit_code);

// How a program ended: its exit code (128 + the signal's number for a program a signal ended;
// STILL_ACTIVE when it was not waited for) and the signal that ended it (0 when it exited).
struct ProgramEnd {
  int32_t exit_code = 0;
  int32_t signal = 0;
  // A signal ended it, or it exited with a code other than 0.
  bool failed() const;
};
// RUNPROCESS giving how the program ended.
int32_t RUNPROCESS(const char* name, const char* arguments, int32_t mode, ProgramEnd& end);
// How a failed program ended, for a box: "ended with exit code 3", or "was ended by signal 11
// (Segmentation fault)".
std::string program_end_text(const ProgramEnd& end);

// The command line RUNPROCESS builds from a name and arguments (at most COMMAND_LINE_MAX).
std::string launch_command_line(std::string_view name, std::string_view arguments);

// Disables this program's enabled top-level windows, at most 100, and gives their handles.
void DISABLETHREADWINDOWS(std::vector<int32_t>& windows, int32_t& count);
// Enables the windows again.
void ENABLETHREADWINDOWS(const std::vector<int32_t>& windows);

// ---- Environment ---------------------------------------------------------------------------------
// The variable's value; empty when it is missing or has 1,024 characters or more.
std::string GETENVIRONMENT(std::string_view name);
void GETENVIRONMENT(const Value& name, Str& out);
// Entry n (from 1) of the environment, "name=value"; empty outside 1 .. the number of entries.
std::string GETENVIRONMENTENTRY(int32_t n);

// ---- The program's command line ------------------------------------------------------------------
// The command line without the program name and the blanks after it.
std::string COMMANDLINE();
// Tests set the command line the program reports (nothing: the real one again).
void set_command_line(std::optional<std::string> line);

inline constexpr std::size_t COMMAND_WORDS_MAX = 50;
inline constexpr std::size_t COMMAND_WORD_CHARS = 255;
using CommandWords = std::array<std::string, COMMAND_WORDS_MAX>;

// The command line split into words and the values of switch words (see the source file).
void COMMANDLINEWORDS(CommandWords& words, CommandWords& values);
// The same for a given command line (its program name first).
void command_line_words(std::string_view line, CommandWords& words, CommandWords& values);
// Whether a switch word ("-name" or "/name") names the switch (its own leading "-" or "/"
// dropped); a nonzero flag ignores the case of a-z.
bool COMMANDLINEHASSWITCH(const CommandWords& words, std::string_view name, int32_t ignore_case);
// The value of the first switch word that names the switch; empty when none. With the
// strip-quotes flag, a value enclosed in double or in single quotes loses them.
void COMMANDLINESWITCHVALUE(std::string& value, const CommandWords& words, const CommandWords& values,
                            std::string_view name, int32_t ignore_case, int32_t strip_quotes);

// ---- Pause -----------------------------------------------------------------------------------------
// Returns after the seconds (a Fixed count of ten-thousandths) have passed, rounded to whole
// milliseconds, and at least one millisecond more; dispatches no window events. The wait sleeps
// (os::sleep_ms) instead of keeping the processor busy.
void PAUSE(int64_t seconds);

// ---- Shell ---------------------------------------------------------------------------------------
// Opens a file as the desktop opens it (the verb "open", or none): a program file is started
// with the parameters (split by the Windows rules) in the folder, any other file is handed to
// the desktop's opener (xdg-open). The result is above 32 when it was started: 42; otherwise
// 2 (no such file), 3 (no such folder), 31 (no opener for the file, or a verb other than
// "open"), 0 (756 for an argument that is no String). Nothing is waited for.
void SHELLEXECUTE_RT(int32_t window, const Value& verb, const Value& file, const Value& parameters,
                     const Value& folder, int32_t show, int32_t& result);
// This system downloads nothing: no file is written or run and the result is E_NOTIMPL
// (0x80004001); 756 (and E_INVALIDARG) for an address or file name that is no String.
void URLDOWNLOADTOFILE_RT(int32_t caller, const Value& url, const Value& file, int32_t reserved,
                          int32_t callback, int32_t& result);

inline constexpr int32_t SE_STARTED = 42;
inline constexpr int32_t SE_ERR_FNF = 2;
inline constexpr int32_t SE_ERR_PNF = 3;
inline constexpr int32_t SE_ERR_NOASSOC = 31;
inline constexpr int32_t DOWNLOAD_E_NOTIMPL = static_cast<int32_t>(0x80004001u);
inline constexpr int32_t DOWNLOAD_E_INVALIDARG = static_cast<int32_t>(0x80070057u);

}  // namespace rt
