// The main block and the fault guard (see main_block.h).
#include "app/main_block.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "app/ide.h"
#include "kesh/kesh.h"
#include "os/process.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/runtime_start.h"
#include "runtime/windows.h"

namespace ide_main {

namespace {

constexpr int32_t ERR_ACCESS_VIOLATION = 5;
constexpr int32_t ERR_FLOAT_DIVIDE = 142;
constexpr int32_t ERR_INTEGER_DIVIDE = 148;
constexpr int32_t ERR_OTHER_FAULT = 512;

volatile sig_atomic_t in_fault = 0;

// The fault handler. It runs on its own stack (a fault from a stack overflow still reaches it)
// and does the least it can: a second fault while it runs ends the process at once (_exit, which
// is async-signal-safe); the first one reads the innermost frame of the call-stack record (plain
// reads of memory the run-time owns), shows the fatal box and ends the process with _exit, so no
// clean-up, static destructor or atexit handler of the broken process runs. Showing the box is
// not async-signal-safe; it is the one step taken anyway, since the process ends right after it
// and the box is what the user must see.
void on_fault(int signal, siginfo_t* info, void*) {
  if (in_fault != 0) ::_exit(FAULT_EXIT_CODE);
  in_fault = 1;
  const int32_t number = fault_error(signal, info != nullptr ? info->si_code : 0);
  const rt::Frame* frame = rt::current_frame();
  rt::FATALERRORBOX(number, rt::ERRORTEXT(number), frame != nullptr ? frame->class_name : "",
                    frame != nullptr ? frame->routine : "", frame != nullptr ? frame->line : 0);
  ::_exit(FAULT_EXIT_CODE);
}

}  // namespace

int32_t fault_error(int signal, int code) {
  if (signal == SIGSEGV) return ERR_ACCESS_VIOLATION;
  if (signal == SIGFPE && code == FPE_FLTDIV) return ERR_FLOAT_DIVIDE;
  if (signal == SIGFPE && code == FPE_INTDIV) return ERR_INTEGER_DIVIDE;
  return ERR_OTHER_FAULT;
}

void install_fault_guard() {
  static char alternate_stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alternate_stack;
  ss.ss_size = sizeof alternate_stack;
  ::sigaltstack(&ss, nullptr);
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = on_fault;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE}) ::sigaction(s, &sa, nullptr);
}

void run() {
  install_fault_guard();
  rt::RUNTIMESTART(0);
  // The call-stack record is always kept: every routine opens its frame (rt::Call).
  IDE::IDE_UNITINIT();
  rt::LOAD(IDE::main_window());
  const int32_t handle = kesh::GetHandle("main", 0, 0);
  kesh::MainLoop(1, handle, 0, rt::ref_callback(IDE::main_window()));
  IDE::IDE_UNITFINAL();
  rt::RUNTIMEEND();
  os::exit_process(0);  // HALTPROGRAM does not return outside tests
}

}  // namespace ide_main
