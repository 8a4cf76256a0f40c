// What the Program window's commands use of the dialog editor: its start-up hands PROJEDIT (a
// lower layer) the routines for saving, showing and opening the edited dialog.
#include <string>

#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_detail.h"
#include "dlgedit/dlgedit_editing.h"
#include "dlgedit/dlgedit_reload.h"
#include "library/shown_files.h"
#include "program/projedit.h"
#include "runtime/windows.h"

namespace DLGEDIT::detail {

void register_with_program() {
  PROJEDIT::DialogEditor& editor = PROJEDIT::dialog_editor();
  editor.save_if_modified = [] {
    bool done = false;
    DIALOGSAVEIFMODIFIED(done);
  };
  editor.file_name = [] { return DIALOGGETFILENAME(); };
  editor.dialog_name = [] {
    std::string name;
    DIALOGGETDLGNAME(name);
    return name;
  };
  editor.show = [] { rt::SHOW(dialogdlg, 0); };
  editor.open = DIALOGOPEN;
  editor.check_file = [](std::string_view rc_file, std::string& message) { TESTFILEPROPERTIES(rc_file, message); };
  editor.check_dialog = [](std::string_view rc_file, std::string_view dlg_name, bool keep, std::string& copy,
                           std::string& message) { TESTPROPERTIES(rc_file, dlg_name, keep, copy, message); };
  editor.repair_copy = [](std::string_view rc_file, std::string_view dlg_name, std::string_view names) {
    FIXPROPERTY_OWNER(rc_file, dlg_name);
    FIXPROPERTY_POSITION(rc_file, dlg_name);
    FIXPROPERTY_MENU(rc_file, dlg_name, names);
  };
  editor.merge_text = DIALOGMERGERCTEXT;
  // What the environment writes into the Dialog window's script saves the window's changes first
  // and is shown there afterwards.
  SYSTEM::add_file_window(SHOWN_KEY, {[] { return DIALOGGETMODIFY(); },
                                      [] {
                                        DIALOGSAVE();
                                        return !DIALOGGETMODIFY();
                                      },
                                      show_file_dialog});
}

void unregister_with_program() {
  PROJEDIT::dialog_editor() = {};
  SYSTEM::remove_file_window(SHOWN_KEY);
}

}  // namespace DLGEDIT::detail
