// The class TEXTEDIT: the Code window `sdiedit`, one file at a time.
//
// Layer: editor, on the shell's IDECORE and the library units. So far the unit holds its
// start-up and clean-up; the Code window's routines come with the window itself.
#pragma once

#include "runtime/unit.h"

namespace TEXTEDIT {

void TEXTEDIT_UNITINIT();
void TEXTEDIT_UNITFINAL();
extern rt::UnitState unit;

}  // namespace TEXTEDIT
