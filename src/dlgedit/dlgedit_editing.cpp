// What DLGEDIT's editing commands share: the selection, repainting and the changed mark.
#include "dialogs/proputil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_editing.h"
#include "dlgedit/dlgedit_geometry.h"
#include "library/system.h"
#include "runtime/drawing.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/strings.h"
#include "runtime/windows.h"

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

void bound_dialog_window() {
  const std::string window = rt::GETLIST(dlg.datalist, 1) + "\n";
  const std::string margins = rt::GETCAPTION(dlg.marginstr);
  // The least window holds the margins, the frame's border, caption bar and menu bar, and a
  // client area of the least size a control can be dragged to.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  CALCOFFSETS(dialogdlg, window, margins, rt::GETCAPTION(dlg.modestr), left, top, right, bottom);
  rt::SETMINPOSITION(dialogdlg, 0, 0, 0, left + MIN_TRACK_WIDTH + right, top + MIN_TRACK_HEIGHT + bottom);
  int32_t margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0, border = 0;
  PROPUTIL::GETPROPPOSITION(margins, margin_left, margin_top, margin_right, margin_bottom);
  GETBORDERHEIGHT(dialogdlg, 1, border);
  rt::SETMAXPOSITION(dialogdlg, 0, 0, 0,
                     margin_left + 2 * border + rt::GETPAGEWIDTH(SYSTEM::Sysscreen) + margin_right,
                     margin_top + 2 * border + rt::GETPAGEHEIGHT(SYSTEM::Sysscreen) + margin_bottom);
}

void mark_changed() { SETCHANGEDFLAG(dialogdlg, dlg.changedflag, true); }

}  // namespace DLGEDIT
