// DLGEDIT's part in keeping unsaved work when a signal ends the environment: the open dialog
// with its unsaved changes, the menu editor's among them, and the same dialog taken back into
// the Dialog window at the next start.
#include <string>
#include <vector>

#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit2.h"
#include "dlgedit/dlgedit_detail.h"
#include "dlgedit/dlgedit_editing.h"
#include "library/system.h"
#include "os/file_identity.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/windows.h"

namespace DLGEDIT {

namespace {

std::vector<std::string> items_of(const rt::Value& list) {
  std::vector<std::string> items;
  int32_t n = 0;
  rt::GETLISTCOUNT(list, n);
  for (int32_t i = 1; i <= n; ++i) items.push_back(rt::GETLIST(list, i));
  return items;
}

void fill(const rt::Value& list, const std::vector<std::string>& items) {
  rt::CLEAR(list);
  for (const std::string& item : items) rt::ADDITEM(list, item);
}

}  // namespace

bool unsaved_dialog(std::string& rc_file, std::string& name, std::vector<std::string>& objects,
                    std::vector<std::string>& menu, DialogKnown& known) {
  if (!SYSTEM::ISLOADED(dialogdlg) || rt::GETTYPEOF(dlg.datalist) != "Listbox" ||
      rt::GETTYPEOF(dlg.menulist) != "Listbox")
    return false;
  rc_file = rt::GETCAPTION(dlg.rcfile);
  name = rt::GETCAPTION(dlg.dlgname);
  objects = items_of(dlg.datalist);
  menu = items_of(dlg.menulist);
  known = detail::known_dialog();
  bool changed = DIALOGGETMODIFY();
  // The menu editor runs on this dialog's menu: its items follow the menu's own entry.
  std::vector<std::string> items;
  if (DLGEDIT2::items_shown(items) && !menu.empty()) {
    menu.resize(1);
    menu.insert(menu.end(), items.begin(), items.end());
    changed = true;
  }
  return changed && !objects.empty();
}

bool take_back_dialog(std::string_view rc_file, std::string_view name, const std::vector<std::string>& objects,
                      const std::vector<std::string>& menu, const DialogKnown& known) {
  if (!SYSTEM::ISLOADED(dialogdlg) || objects.empty() || rt::GETCAPTION(dlg.dlgname) != name ||
      !os::same_file(rt::GETCAPTION(dlg.rcfile), rc_file))
    return false;
  rt::SETCAPTION(dlg.hilite1, "0");
  fill(dlg.datalist, objects);
  fill(dlg.menulist, menu);
  // The window is the window that was kept: its save asks as that window's would have. (Work
  // kept by an earlier build knows nothing of its file: the window keeps what it read now.)
  if (known.known || known.file.known) detail::set_known_dialog(known);
  bound_dialog_window();
  mark_changed();
  redraw();
  return true;
}

}  // namespace DLGEDIT
