// WNDMENU's start-up, clean-up and command routines.
#include "app/wndmenu.h"
#include "app/textview.h"
#include "dlgedit/dlgedit.h"
#include "editor/textedit.h"
#include "library/system.h"
#include "program/projedit.h"
#include "shell/idecore.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"

namespace WNDMENU {

rt::UnitState unit;

// Used units, in order: SYSTEM, COMMDLGS, DLGUTIL, IDECORE, PROJEDIT, TEXTEDIT, DLGEDIT, TEXTVIEW.
// COMMDLGS, DLGUTIL go in their places once those units have their start-ups.
void WNDMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  DLGEDIT::DLGEDIT_UNITINIT();
  TEXTVIEW::TEXTVIEW_UNITINIT();
}

void WNDMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  DLGEDIT::DLGEDIT_UNITFINAL();
  TEXTVIEW::TEXTVIEW_UNITFINAL();
}

bool ISSDIWINDOW(const rt::Value& window) {
  if (!rt::ISREFERENCE(window)) return false;
  const std::string& name = rt::ref_name(window);
  for (std::string_view tool : {"projecteditordlg", "sdiedit", "dialogdlg", "browseinfodlg", "viewdlg"})
    if (name.size() == tool.size() && rt::STRCOMPARE(name, tool, rt::STR_IGNORECASE) == 0) return true;
  return false;
}

void DO_WINDOW_ARRANGE() { rt::PLAYSOUND(""); }

void DO_WINDOW_CLOSE_ALL() { rt::PLAYSOUND(""); }

void DO_WINDOW_WINDOWS() { rt::PLAYSOUND(""); }

void DO_WINDOW_PROGRAM() { rt::PLAYSOUND(""); }

void DO_WINDOW_CODE() { rt::PLAYSOUND(""); }

void DO_WINDOW_DIALOG() { rt::PLAYSOUND(""); }

void DO_WINDOW_BROWSER() { rt::PLAYSOUND(""); }

void DO_WINDOW_ERROR() { rt::PLAYSOUND(""); }

}  // namespace WNDMENU
