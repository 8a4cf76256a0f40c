// The class EDITMENU: the Edit menu on the Code window: restore from backup, clipboard, blocks, find and replace.
//
// The command routines that the main window's dispatcher calls. Those whose work is not
// built yet give the environment's "nothing to act on" answer, the default beep, and do
// nothing else.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace EDITMENU {

void DO_UNDO(std::string_view caption, std::string_view item, rt::Value& autobackuptimer);
void DO_CUT();
void DO_COPY();
void DO_PASTE(rt::Value& programlabel);
void DO_DELETE();
void DO_SELECT_ALL();
void DO_COMMENT_BLOCK();
void DO_UNCOMMENT_BLOCK();
void DO_INSERT_FILE();
void DO_FIND();
void DO_FIND_NEXT();
void DO_REPLACE();
void DO_PROPERTIES();

void EDITMENU_UNITINIT();
void EDITMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace EDITMENU
