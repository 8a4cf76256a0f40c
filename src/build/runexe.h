// The class RUNEXE: starting a built program.
//
// The program runs beside the environment, detached in its own process group and never through
// a shell: its arguments are split by the process layer's one command-line rule. What the
// program's run-time needs from the environment (trace level, single stepping) is handed over
// in the settings file before every start.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"

namespace RUNEXE {

// Writes [debug] TraceProgram and SingleStep to the settings file and starts the program with
// the arguments stored under [ArgumentsDlg] Edit1, exactly as stored (double quotes included).
void RUNEXEFILE(std::string_view exe_file, int32_t trace_level, bool single_step);

// A failed start (901-907) is reported with what to do about it and the work goes on; 908-992
// offer Continue or Halt; 651 (a file that cannot be read) is shown with the file and the work goes
// on; any other number ends the program after its box.
void RUNEXE_ERRORHANDLER(int32_t number);

void RUNEXE_UNITINIT();
void RUNEXE_UNITFINAL();
extern rt::UnitState unit;

}  // namespace RUNEXE
