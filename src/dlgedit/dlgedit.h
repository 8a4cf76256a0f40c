// The class DLGEDIT: the Dialog window, the design surface for a dialog of a resource script.
//
// So far the unit holds its start-up and clean-up; the design surface comes with the window.
#pragma once

#include "runtime/unit.h"

namespace DLGEDIT {

void DLGEDIT_UNITINIT();
void DLGEDIT_UNITFINAL();
extern rt::UnitState unit;

}  // namespace DLGEDIT
