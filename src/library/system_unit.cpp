// SYSTEM's start-up and clean-up, and the unit's mutable state: the values the start-up makes and
// the flag of the running error handler.
#include "library/system_constants.h"

#include "datafiles/file_binding.h"
#include "datafiles/query_files.h"
#include "datafiles/xbase_files.h"
#include "library/system_errorhandler.h"
#include "os/files.h"
#include "runtime/reference.h"
#include "runtime/unit.h"

namespace SYSTEM {

rt::UnitState unit;

namespace {

// Everything of SYSTEM that changes, in one place: the tests' fresh start puts it all back.
struct State {
  rt::Value file_name_chars;
  rt::Value printer;
  rt::Value screen;
  rt::Value clipboard;
  bool handler_running = false;  // an error handler shows its box
};
State state;
const rt::StateReset reset_state([] { state = {}; });

void make_reference(rt::Value& ref, void (*make)(rt::Value&), std::string_view name) {
  make(ref);
  rt::SETREFERENCE(ref, name, 0, 0, 0, {});
}

}  // namespace

const rt::Value& FILE_NAME_CHARS = state.file_name_chars;
const rt::Value& Sysprinter = state.printer;
const rt::Value& Sysscreen = state.screen;
const rt::Value& Sysclipboard = state.clipboard;

bool errorhandler_running() { return state.handler_running; }
bool enter_errorhandler() {
  if (state.handler_running) return false;
  state.handler_running = true;
  return true;
}
void reset_errorhandler() { state.handler_running = false; }

void SYSTEM_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  // A write past the file-size limit then fails like one on a full disk (654); the signal would
  // end the program half-way through a save.
  os::ignore_file_size_signal();
  rt::set_default_handler(SYSTEM_ERRORHANDLER);
  // The value constructors given a file name bind their lists through the data-file layer.
  rt::start_file_binding();
  // Xbase files and query-tool output are file kinds of the load and save engine.
  rt::start_xbase_files();
  rt::start_query_files();
  // Bytes 128-255 are the bytes of UTF-8 characters, and ":" a character like any other, ordinary
  // in names on this system (a drive "X:" is read before the name); control characters and the
  // other eight marks stay out.
  state.file_name_chars = rt::Value::set(32, 255);
  for (int32_t c = 32; c <= 255; ++c) {
    if (c != 127 && std::string_view("\"*/<>?\\|").find(static_cast<char>(c)) == std::string_view::npos)
      state.file_name_chars.as_set().add(c);
  }
  make_reference(state.printer, rt::NEWPRINTER, "printer");
  make_reference(state.screen, rt::NEWSCREEN, "screen");
  make_reference(state.clipboard, rt::NEWCLIPBOARD, "clipboard");
}

void SYSTEM_UNITFINAL() { rt::unit_final(unit); }

}  // namespace SYSTEM
