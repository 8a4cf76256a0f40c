// VIEWMENU's View - Toolbox: the menu item's check mark opens and closes the dialog editor's
// toolbox.
#include "app/viewmenu.h"
#include "dlgedit/dlgedit_editing.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "shell/idecore.h"

namespace VIEWMENU {

void DO_TOOLBOX(rt::Value& item) {
  rt::Call call("viewmenu", "DO_TOOLBOX");
  if (rt::GETTYPEOF(item) != "Menuitem") return;
  bool checked = false;
  rt::GETCHECKED(item, checked);
  rt::SETCHECKED(item, !checked);
  if (!checked) {
    DLGEDIT::TOOLBOXOPEN(IDECORE::GETHELPFILE(), IDECORE::HELPKEY_TOOLBOX);
  } else {
    DLGEDIT::TOOLBOXCLOSE();
  }
  rt::check();
}

}  // namespace VIEWMENU
