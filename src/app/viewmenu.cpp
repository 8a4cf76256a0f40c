// VIEWMENU's start-up, clean-up and command routines.
#include "app/viewmenu.h"

#include <string>

#include "app/textview.h"
#include "datasource/dbutil.h"
#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dlgedit/dlgedit.h"
#include "editor/outline.h"
#include "editor/symbols.h"
#include "editor/symbols_browser.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "program/projedit.h"
#include "runtime/datafile.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"

namespace VIEWMENU {

rt::UnitState unit;

namespace {

const char* const CLASS = "viewmenu";
}  // namespace

// Used units, in order: SYSTEM, PROFSTR, SYMBOLS, PRODUCT, COMMDLGS, DBUTIL, DLGUTIL, TIMEUTIL,
// IDECORE, TEXTEDIT, TEXTVIEW, DLGEDIT, PROJEDIT; then the Go to Function window and the
// browser's two windows are bound.
void VIEWMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  COMMDLGS::COMMDLGS_UNITINIT();
  DBUTIL::DBUTIL_UNITINIT();
  DLGUTIL::DLGUTIL_UNITINIT();
  TIMEUTIL::TIMEUTIL_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  TEXTVIEW::TEXTVIEW_UNITINIT();
  DLGEDIT::DLGEDIT_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  browser_hooks().main_file = [] { return PROJEDIT::COMPILERGETMAINFILE(); };
  gotofunc_bind();
  browser_bind();
}

void VIEWMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  gotofunc_release();
  browser_release();
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  COMMDLGS::COMMDLGS_UNITFINAL();
  DBUTIL::DBUTIL_UNITFINAL();
  DLGUTIL::DLGUTIL_UNITFINAL();
  TIMEUTIL::TIMEUTIL_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  TEXTVIEW::TEXTVIEW_UNITFINAL();
  DLGEDIT::DLGEDIT_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
}

void DO_LINE() {
  rt::Call call(CLASS, "DO_LINE");
  COMMDLGS::GOTOLINEDIALOG("View-Line", TEXTEDIT::sdiedit, IDECORE::GETHELPFILE(), "View_Line");
  rt::check();
}

void DO_ERRORS() {
  rt::Call call(CLASS, "DO_ERRORS");
  const std::string file = IDECORE::GETCOMPILERDIR() + std::string(IDECORE::COMPILER_ERRFILE);
  // An empty compiler folder names no folder: the root's file of that name is nobody's errors.
  if (const std::string unset = IDECORE::unset_compiler_folder_text(file, "file"); !unset.empty()) {
    SYSTEM::MSGBOX("Cannot show the compiler's errors.\n" + unset);
    rt::check();
    return;
  }
  std::string font;
  int32_t size = 0;
  if (SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) {
    font = rt::GETFONTNAME(TEXTEDIT::sdiedit);
    rt::GETFONTSIZE(TEXTEDIT::sdiedit, size);
  }
  if (rt::check()) return;
  TEXTVIEW::VIEWDIALOG("View Errors", file, font, size);
  rt::check();
}

void DO_PROGRAM_WINDOW(rt::Value& programlabel) {
  rt::Call call(CLASS, "DO_PROGRAM_WINDOW");
  rt::Value& program = PROJEDIT::projecteditordlg();
  if (SYSTEM::ISLOADED(program)) {
    rt::SHOW(program, 0);
    rt::check();
    return;
  }
  // An untitled text or a file gone from the disk is no main class; it is not read at all, so
  // no read error is left for the default handler (which would end the program).
  const std::string file = TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit);
  if (rt::FILESIZE(file) >= 0 && rt::ISMAINCLASS(file, SYSTEM::FILE_TEXT)) {
    PROJEDIT::PROJECTOPEN(program, "Program Window", file, programlabel, 1, 0);
  } else {
    SYSTEM::MSGBOX(
        "It is not possible to view the Program window.\nNo Program window has been opened, and the Code "
        "window does not contain a main class.\n");
  }
  rt::check();
}

void DO_STD_TOOLBAR(rt::Value& main, rt::Value& codelabel, rt::Value& item) {
  rt::Call call(CLASS, "DO_STD_TOOLBAR");
  if (rt::GETTYPEOF(main) != "Dialog" || rt::GETTYPEOF(codelabel) != "Label" || rt::GETTYPEOF(item) != "Menuitem")
    return;
  bool shown = false;
  rt::GETCHECKED(item, shown);
  shown = !shown;
  rt::SETCHECKED(item, shown);
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t h = 0;
  if (shown) {
    rt::GETPOSITION(codelabel, 0, x, y, width, height);
    h = y + height;
  }
  // The screen's width is its page width: the screen reference has no window position.
  const int32_t widest = rt::GETPAGEWIDTH(SYSTEM::Sysscreen) - SCREEN_MARGIN;
  rt::SETMINPOSITION(main, 0, 0, 0, MAIN_MIN_WIDTH, h + 1);
  rt::SETMAXPOSITION(main, 0, 0, 0, widest, h + 1);
  rt::GETPOSITION(main, 0, x, y, width, height);
  if (width < MAIN_MIN_WIDTH)
    width = MAIN_MIN_WIDTH;
  else if (width > widest)
    width = widest;
  rt::SETPOSITION(main, 0, x, y, width, h + 1);
  if (rt::check()) return;
  PROFSTR::PROFILESTRPUT(IDECORE::GETIDEINIFILE(), "Main", "VIEW_STD_TOOLBAR", shown ? "1" : "0");
  if (rt::check()) return;
  TEXTEDIT::EDITWNDSETMAXSIZE(TEXTEDIT::sdiedit, main);
  rt::check();
}


}  // namespace VIEWMENU
