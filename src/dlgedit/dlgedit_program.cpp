// What the Program window's commands use of the dialog editor: its start-up hands PROJEDIT (a
// lower layer) the routines for saving, querying, showing and opening the edited dialog.
#include <string>

#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_detail.h"
#include "dlgedit/dlgedit_geometry.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace DLGEDIT {

namespace detail {

// Opens a dialog of a resource file in the Dialog window for design, modeless: the open
// dialog's save question first, then both entries read, the hidden controls and lists filled,
// the dialog drawn and the window shown. A dialog that cannot be read is reported and nothing
// is opened.
void open_for_design(std::string_view caption, std::string_view help_file, std::string_view help_key,
                     std::string_view prop_help_key, std::string_view menu_help_key, std::string_view grid,
                     std::string_view rc_file, std::string_view dlg_name) {
  bool done = false;
  DIALOGSAVEIFMODIFIED(done);
  if (DIALOGGETMODIFY() || rc_file.empty() || dlg_name.empty()) return;
  DialogCopy d;
  const std::string message = read_dialog(rc_file, dlg_name, d);
  if (!message.empty()) {
    SYSTEM::MSGBOX("Can't load properties for '" + std::string(dlg_name) + "' from file '" + std::string(rc_file) +
                   "'." + std::string(SYSTEM::NEWLINE) + message);
    if (SYSTEM::ISLOADED(dialogdlg)) rt::UNLOAD(dialogdlg);
    return;
  }
  if (!SYSTEM::ISLOADED(dialogdlg)) rt::LOAD(dialogdlg);
  rt::SETCAPTION_WINDOW(dialogdlg, caption);
  const std::pair<const rt::Value*, std::string> texts[] = {
      {&dlg.helpfile, std::string(help_file)},        {&dlg.helpkey, std::string(help_key)},
      {&dlg.prophelpkey, std::string(prop_help_key)}, {&dlg.menuhelpkey, std::string(menu_help_key)},
      {&dlg.gridstr, std::string(grid)},              {&dlg.marginstr, "10 10 10 10"},
      {&dlg.modestr, "2"},                            {&dlg.linkstr, "1"},
      {&dlg.resourcedir, IDECORE::GETRESOURCEDIR()},  {&dlg.compilerdir, IDECORE::GETCOMPILERDIR()},
      {&dlg.ctlprotectstr, "0"},                      {&dlg.rcfile, std::string(rc_file)},
      {&dlg.dlgname, std::string(dlg_name)},          {&dlg.hilite1, "0"}};
  for (const auto& [control, text] : texts) rt::SETCAPTION(*control, text);
  rt::SETVALUE_RT(dlg.changedflag, 0);
  rt::CLEAR(dlg.datalist);
  rt::CLEAR(dlg.menulist);
  for (int32_t i = 0; i <= MAX_CONTROLS && !element(d.objects, i).empty(); ++i)
    rt::ADDITEM(dlg.datalist, element(d.objects, i));
  for (int32_t i = 0; i <= MAX_CONTROLS && !element(d.menu, i).empty(); ++i)
    rt::ADDITEM(dlg.menulist, element(d.menu, i));
  rt::Value objects, menu;
  INITSTRARRAY(dlg.datalist, objects);
  INITSTRARRAY(dlg.menulist, menu);
  DRAWWINDOW(dialogdlg, objects, menu, grid, "10 10 10 10", "2", "1", IDECORE::GETRESOURCEDIR(),
             IDECORE::GETCOMPILERDIR(), "0");
  rt::SHOW(dialogdlg, 0);
}

void register_with_program() {
  PROJEDIT::DialogEditor& editor = PROJEDIT::dialog_editor();
  editor.save_if_modified = [] {
    bool done = false;
    DIALOGSAVEIFMODIFIED(done);
  };
  editor.modified = [] { return DIALOGGETMODIFY(); };
  editor.file_name = [] { return DIALOGGETFILENAME(); };
  editor.show = [] { rt::SHOW(dialogdlg, 0); };
  editor.open = [](std::string_view caption, std::string_view help_file, std::string_view help_key,
                   std::string_view, std::string_view prop_help_key, std::string_view menu_help_key,
                   std::string_view grid, int32_t, std::string_view rc_file, std::string_view dlg_name) {
    open_for_design(caption, help_file, help_key, prop_help_key, menu_help_key, grid, rc_file, dlg_name);
  };
}

void unregister_with_program() { PROJEDIT::dialog_editor() = {}; }

}  // namespace detail

}  // namespace DLGEDIT
