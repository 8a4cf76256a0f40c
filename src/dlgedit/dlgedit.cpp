// DLGEDIT's start-up and clean-up: the units it uses, and the bindings of the Dialog window, the
// window tester's window and the toolbox with their controls.
#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "dialogs/unit_windows.h"
#include "dlgedit/dlgdraw.h"
#include "dlgedit/dlgedit2.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_detail.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/system_services.h"
#include "shell/idecore.h"

namespace DLGEDIT {

// Holds the state shared by the dialog editor and ties it to the rest of the program. Start-up
// first starts the units this one relies on, then binds three windows to their callbacks and looks
// up their controls, and finally registers with the program. Clean-up cuts the links to the
// program before it releases the windows and finishes the other units.
rt::UnitState unit;
rt::Value dialogdlg;
rt::Value testdlg;
rt::Value toolboxdlg;
DialogControls dlg;
ToolboxControls toolbox;

int32_t beeps = 0;

void BEEP() {
  ++beeps;
  rt::PLAYSOUND("");
}


void DLGEDIT_UNITINIT() {
  // When this answers false the rest is skipped, so the bindings are not made again.
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  COMMDLGS::COMMDLGS_UNITINIT();
  DLGUTIL::DLGUTIL_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  PROPEDIT::PROPEDIT_UNITINIT();
  PROPUTIL::PROPUTIL_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  DLGDRAW::DLGDRAW_UNITINIT();
  DLGEDIT2::DLGEDIT2_UNITINIT();

  dialogs::bind_window(dialogdlg, "dialogdlg", DIALOGDLG);
  const auto d = [](std::string_view name) { return dialogs::bind_control("dialogdlg", name); };
  // The values are matched to the members of DialogControls by position. They share one type, so a
  // swapped pair would compile and bind the wrong controls.
  dlg = {d("menulist"),    d("hilite1"),     d("datalist"), d("marginstr"),   d("modestr"),     d("changedflag"),
         d("gridstr"),     d("linkstr"),     d("resourcedir"), d("compilerdir"), d("rcfile"),  d("dlgname"),
         d("helpfile"),    d("helpkey"),     d("prophelpkey"), d("menuhelpkey"), d("ctlprotectstr")};
  dialogs::bind_window(testdlg, "testdlg", TESTDLG);
  dialogs::bind_window(toolboxdlg, "toolboxdlg", TOOLBOXDLG);
  // The program model saves the edited dialog and asks after its changes through these.
  PROJEDIT::dialog_document() = {[] { return DIALOGGETMODIFY(); }, [] { DIALOGSAVE(); }};
  // Both windows have a helpfile and a helpkey, so the lookup must name the window.
  const auto t = [](std::string_view name) { return dialogs::bind_control("toolboxdlg", name); };
  toolbox = {t("helpfile"), t("helpkey"), t("icon_ctl"), t("menuitem_ctl"), t("up_tool"), t("down_tool"),
             t("pointer_tool")};
  detail::register_with_program();
}

void DLGEDIT_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  // The hooks go first, so that the program model cannot ask for or save a dialog whose windows
  // are being released.
  PROJEDIT::dialog_document() = {};
  detail::unregister_with_program();
  dialogs::release_window(dialogdlg);
  dialogs::release_window(testdlg);
  dialogs::release_window(toolboxdlg);
  dlg = {};
  toolbox = {};
  // The units finish in the same order in which they were started, not in reverse.
  SYSTEM::SYSTEM_UNITFINAL();
  COMMDLGS::COMMDLGS_UNITFINAL();
  DLGUTIL::DLGUTIL_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  PROPEDIT::PROPEDIT_UNITFINAL();
  PROPUTIL::PROPUTIL_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  DLGDRAW::DLGDRAW_UNITFINAL();
  DLGEDIT2::DLGEDIT2_UNITFINAL();
}

}  // namespace DLGEDIT
