// The fault guard: a processor fault inside a routine shows the fatal box (written to standard
// error on the headless back-end) with the run-time error of the fault and the innermost recorded
// routine, and the process ends at once, without clean-ups (each case runs in a forked child).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "app/main_block.h"
#include "kesh/driver.h"
#include "runtime/errors.h"

namespace {

volatile int* volatile nowhere = nullptr;
volatile int zero = 0;

// A callback of the IDE unit that faults, as KESH would call it.
void fault_in_callback(void (*fault)()) {
  kesh::Driver driver;
  // Were the program exit or the C library's exit handlers run, the exit code would be 9.
  rt::at_program_exit([] { ::_exit(9); });
  std::atexit([] { ::_exit(9); });
  ide_main::install_fault_guard();
  rt::Call outer("IDE", "MAIN", 3);
  rt::Call inner("FILEMENU", "DO_OPEN", 41);
  fault();
}

TEST(FaultGuardDeathTest, AnAccessViolationShowsError5WithTheInnermostRoutine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(fault_in_callback([] { *nowhere = 1; }), ::testing::ExitedWithCode(ide_main::FAULT_EXIT_CODE),
              "Error 5.*\n?.*Access violation\n.*File FILEMENU, function DO_OPEN, line 41");
}

TEST(FaultGuardDeathTest, AnIntegerDivisionByZeroShowsError148) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(fault_in_callback([] { zero = 7 / zero; }), ::testing::ExitedWithCode(ide_main::FAULT_EXIT_CODE),
              "Error 148.*\n?.*Integer divide by zero");
}

TEST(FaultGuard, EachKindOfFaultHasItsErrorNumber) {
  struct Case {
    int signal, code;
    int32_t error;
  } cases[] = {
      {SIGSEGV, SEGV_MAPERR, 5}, {SIGSEGV, SEGV_ACCERR, 5}, {SIGFPE, FPE_FLTDIV, 142},
      {SIGFPE, FPE_INTDIV, 148}, {SIGFPE, FPE_FLTOVF, 512}, {SIGBUS, BUS_ADRALN, 512},
  };
  for (const Case& c : cases) EXPECT_EQ(ide_main::fault_error(c.signal, c.code), c.error) << c.signal << " " << c.code;
}

}  // namespace
