// The class TOOLMENU: the Tools menu and the option dialogs.
//
// The command routines that the main window's dispatcher calls. Those whose work is not
// built yet give the environment's "nothing to act on" answer, the default beep, and do
// nothing else.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace TOOLMENU {

void DO_EXPLORE_RCFILE(rt::Value& programlabel);
void DO_EXPLORE_DB();
void DO_TEST_DIALOG();
void DO_TEST_RCFILE();
void DO_CONVERT_BMP();
void DO_OPTIONS_RCFILE(std::string_view caption);
void DO_OPTIONS_COMP();
void DO_OPTIONS_DEBUG();
void DO_OPTIONS_EDITOR(rt::Value& main, rt::Value& autobackuptimer);
void DO_OPTIONS_FONTS();
void DO_OPTIONS_GEN(rt::Value& main);
void DO_OPTIONS_PATHS();

void TOOLMENU_UNITINIT();
void TOOLMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace TOOLMENU
