// TEXTEDIT's start-up and clean-up.
#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/unit_windows.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "runtime/text.h"
#include "shell/idecore.h"

namespace TEXTEDIT {

rt::UnitState unit;
rt::Value sdiedit;

// Used units, in order: SYSTEM, PROFSTR, PROPEDIT, COMMDLGS, DLGUTIL, SYMBOLS, PRODUCT, DBUTIL,
// TIMEUTIL, COPYUTIL, IDECORE. Two are not started here: DBUTIL's start-up is in its data-source
// part and COPYUTIL is a unit of the build folder, both above this one; the main unit starts
// DBUTIL, and RUNMENU, which the main unit starts, starts COPYUTIL.
void TEXTEDIT_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  PROPEDIT::PROPEDIT_UNITINIT();
  COMMDLGS::COMMDLGS_UNITINIT();
  DLGUTIL::DLGUTIL_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  TIMEUTIL::TIMEUTIL_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  dialogs::bind_window(sdiedit, "sdiedit", SDIEDIT);
  // What the environment writes into the file the Code window shows, the window shows; changes
  // not yet saved are saved first.
  SYSTEM::add_file_window(
      "sdiedit", {[] {
                    bool modified = false;
                    if (SYSTEM::ISLOADED(sdiedit)) rt::GETMODIFY(sdiedit, modified);
                    return modified;
                  },
                  [] {
                    EDITWNDSAVE(sdiedit, false);
                    bool modified = false;
                    rt::GETMODIFY(sdiedit, modified);
                    return !modified;
                  },
                  [] {
                    if (SYSTEM::ISLOADED(sdiedit)) static_cast<void>(show_file_text(sdiedit));
                  }});
  dialogs::bind_window(fileinfo.window, "fileinfodlg", FILEINFODLG);
  using dialogs::bind_control;
  fileinfo.label2 = bind_control("fileinfodlg", "label2");
  fileinfo.label4 = bind_control("fileinfodlg", "label4");
  fileinfo.label6 = bind_control("fileinfodlg", "label6");
  fileinfo.label8 = bind_control("fileinfodlg", "label8");
  fileinfo.label10 = bind_control("fileinfodlg", "label10");
  fileinfo.label12 = bind_control("fileinfodlg", "label12");
  fileinfo.label14 = bind_control("fileinfodlg", "label14");
  fileinfo.pushbutton1 = bind_control("fileinfodlg", "pushbutton1");
  fileinfo.pushbutton3 = bind_control("fileinfodlg", "pushbutton3");
}

void TEXTEDIT_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::remove_file_window("sdiedit");
  dialogs::release_window(sdiedit);
  dialogs::release_window(fileinfo.window);
  fileinfo = {};
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  PROPEDIT::PROPEDIT_UNITFINAL();
  COMMDLGS::COMMDLGS_UNITFINAL();
  DLGUTIL::DLGUTIL_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  TIMEUTIL::TIMEUTIL_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
}

}  // namespace TEXTEDIT
