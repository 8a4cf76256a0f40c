// Waiting for a started program, within a time limit.
//
// Layer: run-time, beside RUNPROGRAM (launch.h), which waits this way; the units that start a
// tool with an argument vector of their own (the query tools, zip and unzip) wait the same way.
//
// The waits of a launch mode (bits 4-7): 0 the modal wait (this program's enabled top-level
// windows disabled, the focus taken from the active window's control, the hourglass shown,
// window events dispatched at least every 50 ms, all of it restored afterwards and the window
// that was active brought to the front), 2 the same without disabling anything, any other value
// no wait. While a wait dispatches events, a running script may look at the windows
// (kesh/wait_look.h) once half the time limit has passed, so that a look meant for after a wait
// of a program that ends in time is never taken during it.
//
// Time limit: a wait lasts at most the time limit of the program's kind, on the real clock
// (os/wait_clock.h, never a script driver's clock): an outside tool's, or a longer one for the
// class compiler and the make tool (BuildToolWaits). A program still running then is ended with
// its whole process group (every program waited for leads one) and its end collected, and the
// wait gives 905 with a line for the error box that names the program and the limit
// (error_detail.h). A hung tool never freezes the environment for ever. And a program waited
// for ends the same way, with everything it started, when the environment ends during the wait
// (by a signal, after the windows' work was kept; by a fault; by a Halt): nothing it started runs
// on without it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace os {
class Child;
}

namespace rt {

inline constexpr int32_t ERR_PROGRAM_TIME_LIMIT = 905;  // "File loaded but won't run"

// The kinds of programs with a time limit of their own.
enum class ProgramKind { Tool, Build };
// The limit of every kind while no source is set, in seconds.
inline constexpr int32_t PROGRAM_TIME_LIMIT_S = 120;

// Where the limits come from: the seconds a kind of program may run while it is waited for (0
// or less: no limit), asked at every wait; an empty source restores the default.
void set_time_limits(std::function<int32_t(ProgramKind)> seconds);
int32_t time_limit_seconds(ProgramKind kind);  // 0: no limit

// While one lives, the programs RUNPROGRAM and RUNPROCESS wait for are the class compiler or the
// make tool.
class BuildToolWaits {
 public:
  BuildToolWaits();
  ~BuildToolWaits();
  BuildToolWaits(const BuildToolWaits&) = delete;
  BuildToolWaits& operator=(const BuildToolWaits&) = delete;

 private:
  ProgramKind previous_;
};

// Waits for a started program as the launch mode says: 0, `exit_code` its exit code
// (STILL_ACTIVE when it was not waited for); or 905 when it was ended at the limit of `kind`
// (the line noted for the error box names it as `name`).
int32_t wait_program(os::Child& child, int32_t mode, std::string_view name, ProgramKind kind, int32_t& exit_code);

}  // namespace rt
