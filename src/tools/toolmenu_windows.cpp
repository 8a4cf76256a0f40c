// The Tools windows' callbacks as far as every Tools window behaves alike: Escape and the
// Cancel (or Close) button unload the window; every event is answered with 0. The options,
// breakpoints and tester work of each window goes into its own callback.
#include "library/system.h"
#include "runtime/reference.h"
#include "runtime/windows.h"
#include "tools/toolmenu.h"

namespace TOOLMENU {

namespace {

// Unloads the window on Escape or a command of its cancel button.
int32_t cancelable(rt::Value& window, const rt::Value& cancel, int32_t event, int32_t id, int32_t value) {
  const bool escape = event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ESCAPE;
  const bool cancelled = event == SYSTEM::COMMAND_EVENT && id == rt::ref_id(cancel);
  if (escape || cancelled) rt::UNLOAD(window);
  return 0;
}

}  // namespace

int32_t RCFILETESTDLG(int32_t event, int32_t id, int32_t value) {
  RcFileTestDlg& w = bound().rcfiletestdlg;
  return cancelable(w.window, w.pushbutton3, event, id, value);
}

}  // namespace TOOLMENU
