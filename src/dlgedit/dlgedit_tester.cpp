// DLGEDIT's window tester: a dialog of a resource script run live from a repaired copy, with a
// fixed callback that keeps the window usable and says how to close it.
#include <string>

#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_detail.h"
#include "dlgedit/dlgedit_reload.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/arrays.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace DLGEDIT {

// Copies the dialog into a temporary file beside the script, adjusts and renames it there, then
// loads and shows it as `testdlg`. An empty message means success so far; the first failure skips
// the remaining steps and is shown at the end. While the window is up, TESTDLG answers its events.
void WINDOWTESTERDIALOG(std::string_view, std::string_view rc_file, std::string_view dlg_name) {
  detail::DialogCopy d;
  std::string message = detail::read_dialog(rc_file, dlg_name, d);

  // Declared outside the blocks so that it holds the file through loading and showing.
  detail::RemoveOnExit copy;
  if (message.empty()) {
    const std::string folder = SYSTEM::FILEGETDIR(rc_file);
    copy.hold(detail::new_temporary_file(folder, {}));
    if (copy.name().empty()) message = "Cannot create a temporary file in '" + folder + "'.";
  }
  if (message.empty()) message = detail::write_dialog(d, copy.name());
  if (message.empty()) {
    // These look the dialog up by dlg_name, so they must come before the rename.
    FIXPROPERTY_OWNER(copy.name(), dlg_name);
    FIXPROPERTY_POSITION(copy.name(), dlg_name);
    FIXPROPERTY_PICTURE(copy.name(), dlg_name, IDECORE::GETRESOURCEDIR(), IDECORE::GETCOMPILERDIR());
    if (!os::equal_fold(dlg_name, "testdlg")) {
      rt::Str rename_message;
      rt::RESOURCERENAME(copy.name(), dlg_name, "TestDlg", rename_message);
      message = rename_message.str();
    }
  }
  if (message.empty()) {
    rt::Str load_message(rt::UNBOUNDED);
    int32_t result = 0;
    rt::LOAD_RESULT(testdlg, copy.name(), load_message, result);
    message = load_message.str();
    if (message.empty()) rt::SHOW(testdlg, 1);
    // TESTDLG may already have unloaded the window on Escape or Enter, hence the check.
    if (SYSTEM::ISLOADED(testdlg)) rt::UNLOAD(testdlg);
  }
  if (!message.empty()) SYSTEM::MSGBOX(message);
}

int32_t TESTDLG(int32_t event, int32_t id, int32_t value) {
  const rt::Value sender = rt::make_reference(rt::ref_name(testdlg), id);
  if (event == SYSTEM::LOAD_EVENT) {
    // The first radio button of each group that has none selected becomes selected.
    const rt::Value controls = rt::CONTROLLIST(testdlg);
    // Selecting one button gives its group a selection, so the group's later buttons no longer
    // report -1 and are passed over.
    for (const rt::Value& control : controls.as_list().items)
      if (rt::GETTYPEOF(control) == "Radiobutton" && rt::CONTROLSELECTIONPOS(control) == -1)
        rt::SETVALUE_RT(control, 1);
  } else if (event == SYSTEM::COMMAND_EVENT) {
    const std::string type = rt::GETTYPEOF(sender);
    // Other control types get no message, so they can be tried out undisturbed.
    if (type == "Pushbutton" || type == "Bitmapbutton" || type == "Menuitem") SYSTEM::MSGBOX(TEST_WINDOW_HINT);
  } else if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE || value == SYSTEM::KEY_ENTER) {
      rt::UNLOAD(testdlg);
    } else if (value != SYSTEM::KEY_UP && value != SYSTEM::KEY_DOWN && value != SYSTEM::KEY_LEFT &&
               value != SYSTEM::KEY_RIGHT) {
      // Arrow keys pass through with 0; other keys beep and return 1.
      BEEP();
      return 1;
    }
  }
  return 0;
}

}  // namespace DLGEDIT
