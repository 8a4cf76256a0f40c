// The run-time's start and end (see runtime_start.h).
#include "runtime/runtime_start.h"

#include <vector>

#include "kesh/kesh.h"
#include "os/files.h"
#include "os/instance_lock.h"
#include "os/local_socket.h"
#include "os/system_info.h"
#include "runtime/error_detail.h"
#include "runtime/errors.h"
#include "runtime/random.h"
#include "runtime/system_services.h"

namespace rt {

namespace {

constexpr int32_t HELP_QUIT = 2;
constexpr int32_t IDC_ARROW = 0x7F00;
constexpr int32_t WINDOWS_MAX = 4096;

os::InstanceLock& instance_lock() {
  static os::InstanceLock lock;
  return lock;
}

// The steps of the program exit that belong to the run-time, in their order: close help, let
// the single-instance lock go, the arrow cursor, (no sound plays here that could be stopped),
// and destroy this process's windows without their close events.
void program_exit_steps() {
  WINHELP(0, "", HELP_QUIT, "");
  release_single_instance();
  kesh::set_cursor(kesh::load_cursor(IDC_ARROW));
  std::vector<int32_t> handles(WINDOWS_MAX);
  int32_t n = kesh::enum_windows(handles.data(), WINDOWS_MAX);
  for (int32_t i = 0; i < n && i < WINDOWS_MAX; ++i) kesh::destroy_window(handles[i]);
}

}  // namespace

std::string instance_name(std::string_view module_file) {
  std::size_t slash = module_file.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? module_file : module_file.substr(slash + 1);
  if (std::size_t colon = base.find(':'); slash == std::string_view::npos && colon != std::string_view::npos)
    base = base.substr(colon + 1);
  if (std::size_t dot = base.find_last_of('.'); dot != std::string_view::npos) base = base.substr(0, dot);
  std::string out(base);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

void RUNTIMESTART(int32_t /*heap_check: no guard bytes and no leak report here*/) {
  at_program_exit(program_exit_steps);
  CHECKSINGLEINSTANCE();
  CHECKWINDOWSVERSION();
  (void)random_real();
}

void CHECKSINGLEINSTANCE() {
  const std::string name = instance_name(os::executable_path());
  if (instance_lock().acquire(name, INSTANCE_WAIT_MS)) return;
  // Only another instance holding the lock is 807; a lock that cannot be had at all says why.
  const std::string& problem = instance_lock().problem();
  if (problem.empty()) {
    // When the running environment's socket cannot be reached, its box says why.
    if (const std::string unreachable = os::runtime_socket_problem(); !unreachable.empty())
      note_error_detail(ERR_ALREADY_RUNNING, unreachable);
    raise(ERR_ALREADY_RUNNING);
    return;
  }
  note_error_detail(ERR_CANNOT_INITIALIZE, problem);
  raise(ERR_CANNOT_INITIALIZE);
}

void CHECKWINDOWSVERSION() {
  if (os::system_version().major < 4) raise(ERR_CANNOT_INITIALIZE);
}

void RUNTIMEEND() {
  if (int32_t n = pending(); n != 0) FATALERRORBOX(n, ERRORTEXT(n));
  clear();
  HALTPROGRAM();
}

bool holds_single_instance() { return instance_lock().held(); }
void release_single_instance() { instance_lock().release(); }

}  // namespace rt
