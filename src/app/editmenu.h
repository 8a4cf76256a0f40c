// The class EDITMENU: the Edit menu on the Code window: restore from backup, clipboard, blocks, find and replace.
//
// The command routines that the main window's dispatcher calls. Those whose work is not
// built yet give the environment's "nothing to act on" answer, the default beep, and do
// nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace EDITMENU {

// Edit - Undo: restores the Code window's file from the backup `item` (a backup's full name)
// once the user confirms it in `undodlg`; the timer of `autobackuptimer` is stopped meanwhile.
void DO_UNDO(std::string_view caption, std::string_view item, rt::Value& autobackuptimer);
// The time a backup's name carries ("YYYY-MM-DD hh-mm-ss"); for other names the text between the
// first "(" and the first ")", when there is some; else empty.
void FILEGETEMBEDDEDDATE(std::string_view file, std::string& date);
// The callback of the restore dialog `undodlg`.
int32_t UNDODLG(int32_t event, int32_t id, int32_t value);
// The restore dialog and its controls, bound by the unit's start-up.
struct UndoControls {
  rt::Value window, lblprompt, lblcurrentfile, lblbackupfile, label4, lblmoredetails, pushbutton1, pushbutton2,
      pushbutton3, pushbutton4;
};
UndoControls& undo_controls();
void undo_bind();
void undo_release();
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
