// RUNEXE: handing the run settings over to a built program and starting it.
#include "build/runexe.h"

#include <string>

#include "library/profstr.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/launch.h"
#include "shell/idecore.h"

namespace RUNEXE {

namespace {

// Shown normally, not waited for: the program runs beside the environment.
constexpr int32_t EXEC_NOWAIT_SHOWNORMAL = 17;

}  // namespace

void RUNEXEFILE(std::string_view exe_file, int32_t trace_level, bool single_step) {
  rt::Call call("RUNEXE", "RUNEXEFILE", 0, RUNEXE_ERRORHANDLER);
  const std::string ini = IDECORE::GETIDEINIFILE();
  PROFSTR::PROFILESTRPUT(ini, "debug", "TraceProgram", SYSTEM::STR(trace_level));
  PROFSTR::PROFILESTRPUT(ini, "debug", "SingleStep", single_step ? "1" : "0");
  if (rt::check()) return;
  // Passed exactly as stored, whatever its length: cut arguments would be other arguments.
  const std::string arguments = PROFSTR::PROFILESTRGET(ini, "ArgumentsDlg", "Edit1");
  rt::RUNPROGRAM(exe_file, arguments, EXEC_NOWAIT_SHOWNORMAL);
  rt::check();
}

}  // namespace RUNEXE
