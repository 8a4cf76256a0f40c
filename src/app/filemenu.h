// The class FILEMENU: the File menu: new files and programs, open, save, close, print, recent files and exit.
//
// The command routines that the main window's dispatcher calls. Those whose work is not
// built yet give the environment's "nothing to act on" answer, the default beep, and do
// nothing else.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace FILEMENU {

void DO_NEW_TEXTFILE(rt::Value& codelabel);
void DO_NEW_CLASS(rt::Value& codelabel);
void DO_NEW_PROGRAM(rt::Value& programlabel, rt::Value& codelabel);
// Opens `file` (empty: asks for one).
void DO_OPEN(std::string_view file, rt::Value& programlabel);
void DO_OPEN_EXAMPLES(std::string_view caption, rt::Value& programlabel);
void DO_SAVE();
void DO_SAVE_AS();
void DO_SAVE_ALL();
void DO_CLOSE_ALL();
void DO_CLOSE(std::string_view window);
void DO_PRINT();
void DO_PRINTER_SETUP(rt::Value& printername);
void DO_MRU(rt::Value& first, rt::Value& item, std::string_view file, rt::Value& programlabel);
// Asks "Exit now? Any unsaved changes will be lost." and on Yes ends the program at once: no
// window is asked to close and no setting is saved.
void DO_EXIT();

void FILEMENU_UNITINIT();
void FILEMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace FILEMENU
