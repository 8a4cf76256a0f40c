// PROPEDIT's start-up and clean-up: the picker-button picture and the bindings of the class's
// four dialogs (the Properties dialog and the colour, option and flag boxes).
#include <string>

#include "dialogs/propedit.h"
#include "dialogs/propedit_windows.h"
#include "dialogs/unit_windows.h"
#include "kesh/bitmap.h"
#include "library/system.h"

namespace PROPEDIT {

rt::UnitState unit;

namespace windows {

Bound& bound() {
  static Bound b;
  return b;
}

}  // namespace windows

namespace {

// 9 by 9 pixels of the standard palette: light grey everywhere but three black dots in the third
// row from the bottom (columns 2, 5 and 8).
std::string make_picker_picture() {
  std::string rows;
  for (int row = 0; row < 9; ++row) rows += row == 6 ? "707707707" : "777777777";
  return kesh::encode_dib4(9, 9, kesh::STANDARD_PALETTE, rows, 3790, 3800);
}

}  // namespace

const std::string& picker_button_picture() {
  static const std::string picture = make_picker_picture();
  return picture;
}

void PROPEDIT_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  using dialogs::bind_control;
  using dialogs::bind_window;
  windows::Bound& b = windows::bound();
  bind_window(b.colorboxdlg, "colorboxdlg", COLORBOXDLG);
  b.colorbox_data1 = bind_control("colorboxdlg", "data1");
  bind_window(b.exclusiveboxdlg, "exclusiveboxdlg", EXCLUSIVEBOXDLG);
  bind_window(b.inclusiveboxdlg, "inclusiveboxdlg", INCLUSIVEBOXDLG);
  b.exclusive_listbox1 = bind_control("exclusiveboxdlg", "listbox1");
  b.exclusive_label1 = bind_control("exclusiveboxdlg", "label1");
  b.inclusive_checkbox1 = bind_control("inclusiveboxdlg", "checkbox1");
  b.inclusive_label1 = bind_control("inclusiveboxdlg", "label1");
  bind_window(b.propertiesdlg, "propertiesdlg", PROPERTIESDLG);
  b.helpkey = bind_control("propertiesdlg", "helpkey");
  b.helpfile = bind_control("propertiesdlg", "helpfile");
  b.edit1 = bind_control("propertiesdlg", "edit1");
  b.push1 = bind_control("propertiesdlg", "push1");
  b.data1 = bind_control("propertiesdlg", "data1");
  b.pushbutton1 = bind_control("propertiesdlg", "pushbutton1");
  b.label1 = bind_control("propertiesdlg", "label1");
  b.pushbutton2 = bind_control("propertiesdlg", "pushbutton2");
  b.pushbutton3 = bind_control("propertiesdlg", "pushbutton3");
  b.shape1 = bind_control("propertiesdlg", "shape1");
  b.vertical1 = bind_control("propertiesdlg", "vertical1");
}

void PROPEDIT_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  windows::Bound& b = windows::bound();
  dialogs::release_window(b.colorboxdlg);
  dialogs::release_window(b.exclusiveboxdlg);
  dialogs::release_window(b.inclusiveboxdlg);
  dialogs::release_window(b.propertiesdlg);
  b = windows::Bound();
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace PROPEDIT
