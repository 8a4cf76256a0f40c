// The class VIEWMENU: the View menu: go to line, function list, browse information, errors, Program window, toolbars.
//
// The command routines that the main window's dispatcher calls. Those whose work is not
// built yet give the environment's "nothing to act on" answer, the default beep, and do
// nothing else.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace VIEWMENU {

void DO_LINE();
void DO_FUNCTION_LIST();
void DO_BROWSE_INFO();
void DO_ERRORS();
void DO_PROGRAM_WINDOW(rt::Value& programlabel);
void DO_STD_TOOLBAR(rt::Value& main, rt::Value& codelabel, rt::Value& item);
void DO_TOOLBOX(rt::Value& item);

void VIEWMENU_UNITINIT();
void VIEWMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace VIEWMENU
