// The compiler options window: a live preview of the class compiler's command line, and on OK
// the window's fields and the rebuilt command line stored in the settings file. The same window,
// loaded unseen, serves SETCOMPILEROPTION for runs that need a given compiler switch.
#include <algorithm>

#include "build/run_detail.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/whole_values.h"
#include "library/profstr.h"
#include "os/text.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"
#include "tools/toolmenu.h"

namespace TOOLMENU {

namespace {

constexpr int32_t MAX_SYMBOLS = 3000;

int32_t value_of(const rt::Value& control) {
  int32_t value = 0;
  rt::GETVALUE(control, value);
  return value;
}

// The level of a radio group given by its first button: its selected position less one.
int32_t level_of(const rt::Value& first) { return rt::CONTROLSELECTIONPOS(first) - 1; }

// The command line from the window's fields. The folder lists come from the settings file in full
// (the labels show them, but a label's caption is no place to read a long list back from).
std::string command_line(const CompOptionsDlg& w, bool store) {
  const std::string ini = IDECORE::GETIDEINIFILE();
  return IDECORE::SAVECOMMANDLINE(
      std::max(level_of(w.precond0), 0), std::max(level_of(w.debug0), 0), value_of(w.quiet0),
      value_of(w.verification), value_of(w.manifest), value_of(w.shortcutfile), rt::int_of_text(rt::GETTEXT(w.symbols)),
      rt::GETTEXT(w.extra), PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit1"),
      PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit5"), IDECORE::LW_NUMBER, store);
}

void preview(const CompOptionsDlg& w) { rt::SETTEXT(w.edit1, command_line(w, false)); }

void on_load(CompOptionsDlg& w) {
  const std::string ini = IDECORE::GETIDEINIFILE();
  PROFSTR::LOADINIFILE(ini, w.window, false, false);
  rt::SETCAPTION(w.lblinheritstr, PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit1"));
  rt::SETCAPTION(w.lblresourcestr, PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit5"));
  preview(w);
  rt::SETMAXLENGTH(w.symbols, 4);
  rt::SETVALUE_RT(w.chkok, 0);
}

void on_close(CompOptionsDlg& w) {
  if (value_of(w.chkok) != 1) return;
  rt::SETTEXT(w.edit1, "");
  PROFSTR::SAVEINIFILE(IDECORE::GETIDEINIFILE(), w.window, false, false);
  command_line(w, true);
}

void on_command(CompOptionsDlg& w, int32_t id) {
  if (id == rt::ref_id(w.pushbutton1)) {
    bool ok = false;
    DLGUTIL::DLGCHECKINTFIELD(w.symbols, "Maximum symbols (MAX_SYMBOLS)", MAX_SYMBOLS, 2 * MAX_SYMBOLS, ok);
    if (!ok) return;
    // Extra switches that would make the compiler's arguments longer than a start passes, or that
    // the settings would cut at a line end, are refused here, where they are typed, rather than
    // fail every compile.
    if (!dialogs::held_on_one_line("Extra switches", rt::GETTEXT(w.extra)) ||
        !RUNMENU::detail::compiler_line_fits("Extra switches", command_line(w, false)))
      return;
    rt::SETVALUE_RT(w.chkok, 1);
    rt::UNLOAD(w.window);
  } else if (id == rt::ref_id(w.pushbutton2)) {
    rt::UNLOAD(w.window);
  } else if (id == rt::ref_id(w.pushbutton3)) {
    detail::help(w.window);
  } else {
    preview(w);
  }
}

}  // namespace

namespace detail {

void help(const rt::Value& window) { IDECORE::HELPONWINDOW(window); }

}  // namespace detail

int32_t COMPOPTIONSDLG(int32_t event, int32_t id, int32_t value) {
  CompOptionsDlg& w = bound().compoptionsdlg;
  if (event == SYSTEM::LOAD_EVENT) {
    on_load(w);
  } else if (event == SYSTEM::CHANGE_EVENT) {
    if (id == rt::ref_id(w.symbols)) {
      if (PROPEDIT::ISDIGITSTR(rt::GETTEXT(w.symbols))) preview(w);
      else rt::PLAYSOUND("");
    } else if (id == rt::ref_id(w.extra)) {
      preview(w);
    }
  } else if (event == SYSTEM::COMMAND_EVENT) {
    on_command(w, id);
  } else if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(w.window);
    else if (value == SYSTEM::KEY_F1) detail::help(w.window);
  } else if (event == SYSTEM::CLOSE_EVENT) {
    on_close(w);
  }
  return 0;
}

void DO_OPTIONS_COMP() { rt::SHOW(bound().compoptionsdlg.window, 1); }

void SETCOMPILEROPTION(std::string_view option) {
  CompOptionsDlg& w = bound().compoptionsdlg;
  rt::LOAD(w.window);
  const std::string upper = os::fold(option);
  const struct {
    std::string_view option;
    const rt::Value& button;
  } choices[] = {{"-P0", w.precond0}, {"-P1", w.precond1}, {"-P2", w.precond2},
                 {"-D0", w.debug0},   {"-D1", w.debug1},   {"-D2", w.debug2}};
  for (const auto& c : choices) {
    if (upper != c.option) continue;
    rt::SETVALUE_RT(c.button, 1);
    rt::SETVALUE_RT(w.chkok, 1);
    break;
  }
  rt::UNLOAD(w.window);
}

}  // namespace TOOLMENU
