// PROJEDIT's current resource file: the resource script (and dialog) the programmer is working
// on, for the commands that add to it or act on it.
#include <string>

#include "library/system.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/errors.h"
#include "runtime/files.h"

namespace PROJEDIT {

// Picks the resource script that commands should act on by trying sources in order, first match
// wins: the dialog editor's open file, the Program window's selected row, the script beside that
// row's file, the one beside its parent, then the one beside the Code window's class. Both outputs
// start empty, so no match leaves them so, and only the first two sources give a dialog name.
void GETCURRENTRESOURCE(std::string& rc_file, std::string& dlg_name) {
  rt::Call call("PROJEDIT", "GETCURRENTRESOURCE", 0, PROJEDIT_ERRORHANDLER);
  rc_file.clear();
  dlg_name.clear();
  const DialogEditor& editor = dialog_editor();
  if (const std::string open = editor.file_name(); !open.empty()) {
    rc_file = open;
    dlg_name = editor.dialog_name();
    return;
  }
  rt::Value& window = projecteditordlg();
  std::string kind, name, file, parent;
  int32_t row = 0, group = 0, entry = 0;
  PROJECTITEMINFO(window, kind, name, file, row);
  PROJECTITEMGETPOS(window, row, group, entry);
  PROJECTITEMGETPARENT(window, row, parent);
  // An empty name stays empty, so the tests below skip the disk lookup; "a.cls" gives "a.rc".
  const auto script_of = [](const std::string& f) { return f.empty() ? f : rt::CHANGEEXTENSION(f, ".rc"); };
  // Entry 0 is the group row itself: a selected script then falls to the next branch and returns
  // without a dialog name.
  if (entry > 0 && detail::has_ext(file, ".rc")) {
    rc_file = file;
    dlg_name = name;
  } else if (const std::string own = script_of(file); !own.empty() && rt::FILESIZE(own) > 0) {
    rc_file = own;
  } else if (const std::string of_parent = script_of(parent); entry > 0 && !of_parent.empty() &&
                                                                 rt::FILESIZE(of_parent) > 0) {
    rc_file = of_parent;
  } else if (const std::string code = detail::code_window_file();
             detail::has_ext(code, ".cls") && rt::FILESIZE(rt::CHANGEEXTENSION(code, ".rc")) >= 0) {
    // Size 0 is enough here, so an empty script beside the class counts, while the two branches
    // above need content.
    rc_file = rt::CHANGEEXTENSION(code, ".rc");
  }
  // Drops any error the lookups left, so a failed probe is not reported to the caller.
  rt::clear();
}

}  // namespace PROJEDIT
