// What DLGEDIT's editing commands share: the selection, repainting and the changed mark.
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_editing.h"
#include "dlgedit/dlgedit_geometry.h"
#include "runtime/properties.h"
#include "runtime/strings.h"

namespace DLGEDIT {

int32_t painting = 0;

int32_t selection() {
  int32_t index = 0;
  bool ok = false;
  rt::STRTOINT(rt::GETCAPTION(dlg.hilite1), index, ok);
  return ok ? index : 0;
}

void redraw() {
  rt::Value objects, menu;
  INITSTRARRAY(dlg.datalist, objects);
  INITSTRARRAY(dlg.menulist, menu);
  DRAWWINDOW(dialogdlg, objects, menu, rt::GETCAPTION(dlg.gridstr), rt::GETCAPTION(dlg.marginstr),
             rt::GETCAPTION(dlg.modestr), rt::GETCAPTION(dlg.linkstr), rt::GETCAPTION(dlg.resourcedir),
             rt::GETCAPTION(dlg.compilerdir), rt::GETCAPTION(dlg.hilite1));
}

void mark_changed() { SETCHANGEDFLAG(dialogdlg, dlg.changedflag, true); }

}  // namespace DLGEDIT
