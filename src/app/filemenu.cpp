// FILEMENU's start-up, clean-up and command routines.
#include "app/filemenu.h"
#include "app/textview.h"
#include "build/runmenu.h"
#include "dlgedit/dlgedit.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "shell/idecore.h"
#include "runtime/datafile.h"
#include "runtime/system_services.h"

namespace FILEMENU {

rt::UnitState unit;

// Used units, in order: SYSTEM, PROFSTR, SYMBOLS, PRODUCT, COMMDLGS, DBUTIL, DLGUTIL, IDECORE,
// TEXTEDIT, TEXTVIEW, PROJEDIT, DLGEDIT, RUNMENU. COMMDLGS, DBUTIL, DLGUTIL go in their
// places once those units have their start-ups.
void FILEMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  TEXTVIEW::TEXTVIEW_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  DLGEDIT::DLGEDIT_UNITINIT();
  RUNMENU::RUNMENU_UNITINIT();
}

void FILEMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  TEXTVIEW::TEXTVIEW_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
  DLGEDIT::DLGEDIT_UNITFINAL();
  RUNMENU::RUNMENU_UNITFINAL();
}

// A new untitled text in the Code window.
void DO_NEW_TEXTFILE([[maybe_unused]] rt::Value& codelabel) { TEXTEDIT::EDITWNDNEW(TEXTEDIT::sdiedit, ""); }

void DO_NEW_CLASS([[maybe_unused]] rt::Value& codelabel) { rt::PLAYSOUND(""); }

void DO_NEW_PROGRAM([[maybe_unused]] rt::Value& programlabel, [[maybe_unused]] rt::Value& codelabel) { rt::PLAYSOUND(""); }

// Opens an existing `file` in the Code window; a missing one opens nothing. Asking for a file
// (an empty name) and opening a main class as a program are not there yet: the beep.
void DO_OPEN(std::string_view file, [[maybe_unused]] rt::Value& programlabel) {
  if (file.empty()) {
    rt::PLAYSOUND("");
    return;
  }
  if (rt::FILESIZE(file) >= 0) TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, false, 0);
}

void DO_OPEN_EXAMPLES([[maybe_unused]] std::string_view caption, [[maybe_unused]] rt::Value& programlabel) { rt::PLAYSOUND(""); }

void DO_SAVE() { rt::PLAYSOUND(""); }

void DO_SAVE_AS() { rt::PLAYSOUND(""); }

void DO_SAVE_ALL() { rt::PLAYSOUND(""); }

void DO_CLOSE_ALL() { rt::PLAYSOUND(""); }

void DO_CLOSE([[maybe_unused]] std::string_view window) { rt::PLAYSOUND(""); }

void DO_PRINT() { rt::PLAYSOUND(""); }

void DO_PRINTER_SETUP([[maybe_unused]] rt::Value& printername) { rt::PLAYSOUND(""); }

void DO_MRU([[maybe_unused]] rt::Value& first, [[maybe_unused]] rt::Value& item, [[maybe_unused]] std::string_view file, [[maybe_unused]] rt::Value& programlabel) { rt::PLAYSOUND(""); }

// Asks "Exit now? Any unsaved changes will be lost." and on Yes ends the program at once: no
// window is asked to close and no setting is saved.
void DO_EXIT() {
  int32_t answer = 0;
  SYSTEM::MSGBOX("Exit now? Any unsaved changes will be lost.",
                 SYSTEM::MB_YESNO + SYSTEM::MB_ICONQUESTION + SYSTEM::MB_DEFBUTTON2, answer);
  if (answer == SYSTEM::IDYES) rt::HALTPROGRAM();
}

}  // namespace FILEMENU
