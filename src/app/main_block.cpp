// The main block and the fault guard (see main_block.h).
#include "app/main_block.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/end_keep.h"
#include "app/ide.h"
#include "kesh/backend.h"
#include "kesh/kesh.h"
#include "kesh/model.h"
#include "kesh/qt/register.h"
#include "os/exit_files.h"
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

volatile std::sig_atomic_t in_fault = 0;

int32_t error_of(os::Fault fault) {
  switch (fault) {
    case os::Fault::AccessViolation: return ERR_ACCESS_VIOLATION;
    case os::Fault::FloatDivide: return ERR_FLOAT_DIVIDE;
    case os::Fault::IntegerDivide: return ERR_INTEGER_DIVIDE;
    case os::Fault::Other: break;
  }
  return ERR_OTHER_FAULT;
}

// The fault handler. It runs on its own stack (a fault from a stack overflow still reaches it)
// and does the least it can: a second fault while it runs ends the process at once
// (exit_at_once, which is async-signal-safe); the first one reads the innermost frame of the
// call-stack record (plain reads of memory the run-time owns), shows the fatal box and ends the
// process with exit_at_once, so no clean-up, static destructor or atexit handler of the broken process runs. Showing the box is
// not async-signal-safe; it is the one step taken anyway, since the process ends right after it
// and the box is what the user must see.
void on_fault(os::Fault fault) {
  if (in_fault != 0) os::exit_at_once(FAULT_EXIT_CODE);
  in_fault = 1;
  const int32_t number = error_of(fault);
  const rt::Frame* frame = rt::current_frame();
  rt::FATALERRORBOX(number, rt::ERRORTEXT(number), frame != nullptr ? frame->class_name : "",
                    frame != nullptr ? frame->routine : "", frame != nullptr ? frame->line : 0);
  os::exit_at_once(FAULT_EXIT_CODE);
}

// Nobody can see the windows: a second start ends in its hand-over, its boxes said on the error
// output in a line each; a first start says why it cannot run, in `why`.
[[noreturn]] void end_unseen(const std::string& why) {
  IDE::HAND_OVER_UNSEEN();
  std::fputs(why.c_str(), stderr);
  os::exit_process(kesh::NO_DISPLAY_EXIT_CODE);
}

// The windows' own font and the splash's: the font configuration is asked about them on another
// thread while the environment reads its resources and starts its class units (once the "qt"
// back-end is chosen; before, nothing).
void look_up_fonts_ahead() { kesh::look_up_font_families_ahead({kesh::default_font().name, IDE::SPLASH_FONT}); }

}  // namespace

int32_t fault_error(int signal, int code) { return error_of(os::fault_of(signal, code)); }

void install_fault_guard() {
  // The environment runs on without it; only the box of a processor fault may then be missing.
  if (!os::on_processor_fault(on_fault))
    std::fputs("ide: the guard against processor faults is not wholly in place\n", stderr);
}

void run(bool person) {
  install_fault_guard();
  // Ended from outside (a logout, a terminal's interrupt, kill), the environment still takes
  // its socket and work folders out of the runtime folder.
  if (!os::remove_exit_files_on_signals())
    std::fputs("ide: the runtime folder's entries may stay behind when a signal ends the environment\n", stderr);
  // A logout, a closed terminal or an interrupt ends the environment from whatever loop waits
  // then, once every window's unsaved work is kept for the next start to offer.
  if (!os::note_end_signals())
    std::fputs("ide: a signal that ends the environment may not leave the unsaved work kept\n", stderr);
  look_up_fonts_ahead();
  rt::RUNTIMESTART(0);
  // The call-stack record is always kept: every routine opens its frame (rt::Call).
  IDE::IDE_UNITINIT();
  kesh::model().set_end_signal_handler(end_keep::keep_before_end);
  if (person) {
    IDE::HAND_OVER_AT_START();
    std::string why;
    // A display named that cannot be opened ends the start the same way.
    kesh::on_display_failure(end_unseen);
    std::unique_ptr<kesh::Backend> shown = kesh::choose_backend_for_person(why);
    kesh::on_display_failure(nullptr);
    if (!shown) end_unseen(why);
    kesh::set_backend(std::move(shown));
    look_up_fonts_ahead();
  }
  rt::LOAD(IDE::main_window());
  const int32_t handle = kesh::GetHandle("main", 0, 0);
  kesh::MainLoop(1, handle, 0, rt::ref_callback(IDE::main_window()));
  // Every window was closed, its save question answered.
  end_keep::settle_at_end();
  IDE::IDE_UNITFINAL();
  rt::RUNTIMEEND();
  os::exit_process(0);  // HALTPROGRAM does not return outside tests
}

}  // namespace ide_main
