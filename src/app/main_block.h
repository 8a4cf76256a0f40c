// The environment's main block: from the run-time's start to the program exit.
//
//   RUNTIMESTART(0) -> IDE_UNITINIT -> (a person's start: HAND_OVER_AT_START, the display chosen;
//   where nobody can see it: HAND_OVER_UNSEEN, a line that says why, the end)
//   -> LOAD main (callback IDE.MAIN) -> MainLoop until main is closed -> IDE_UNITFINAL ->
//   RUNTIMEEND (shows an error still pending, then HALTPROGRAM)
//
// All of it runs inside the fault guard: a processor fault that escapes every routine is shown
// in the fatal box as run-time error 5, 142, 148 or 512 with the innermost recorded routine, and
// the process then ends without unit clean-ups.
#pragma once

#include <cstdint>

namespace ide_main {

// Runs the main block; never returns. A start that no script drives (`person`) chooses its
// display back-end only once the run-time has started and a second start has had its chance to
// hand its file over (IDE::HAND_OVER_AT_START), which needs no display. Where nobody could see
// the windows (kesh::choose_backend_for_person), nobody could act either: a second start ends in
// its hand-over (IDE::HAND_OVER_UNSEEN), a first start says why in one line, and either ends with
// kesh::NO_DISPLAY_EXIT_CODE.
[[noreturn]] void run(bool person);

// Installs the handlers of SIGSEGV, SIGBUS and SIGFPE.
void install_fault_guard();
// The run-time error number of a fault: the signal and its si_code.
int32_t fault_error(int signal, int code);
// The exit code of a process ended by the fault guard.
inline constexpr int FAULT_EXIT_CODE = 1;

}  // namespace ide_main
