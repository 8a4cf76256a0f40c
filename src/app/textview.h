// The class TEXTVIEW: the Error window `viewdlg` over the class compiler's error file.
// So far the unit holds its start-up and clean-up; the window comes with its own routines.
#pragma once

#include "runtime/unit.h"

namespace TEXTVIEW {

void TEXTVIEW_UNITINIT();
void TEXTVIEW_UNITFINAL();
extern rt::UnitState unit;

}  // namespace TEXTVIEW
