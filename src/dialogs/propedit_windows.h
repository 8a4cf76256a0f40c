// PROPEDIT's bound windows and controls, made by the unit's start-up and released by its
// clean-up. Shared by the pickers and the Properties dialog; not for other units.
#pragma once

#include "runtime/value.h"

namespace PROPEDIT::windows {

struct Bound {
  rt::Value colorboxdlg, colorbox_data1;
  rt::Value exclusiveboxdlg, inclusiveboxdlg;
  rt::Value exclusive_listbox1, exclusive_label1;
  rt::Value inclusive_checkbox1, inclusive_label1;
  rt::Value propertiesdlg, helpkey, helpfile, edit1, push1, data1, pushbutton1, label1, pushbutton2, pushbutton3,
      shape1, vertical1;
};

Bound& bound();

}  // namespace PROPEDIT::windows
