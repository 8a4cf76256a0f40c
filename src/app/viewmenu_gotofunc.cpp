// VIEWMENU's Go to Function window `gotofuncdlg`: the routines of the Code window's text, and a
// jump to the one chosen.
//
// The list and the jump outline the same text with the same check-box flags, so item k of the
// list and line k of the jump's outline are one entry; the jump's outline carries the lines.
#include "app/viewmenu.h"

#include <string>
#include <string_view>

#include "dialogs/unit_windows.h"
#include "editor/outline.h"
#include "editor/textedit.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace VIEWMENU {

namespace {

const char* const CLASS = "viewmenu";
const char* const GOTOFUNC = "gotofuncdlg";

GotoFuncControls& bound() {
  static GotoFuncControls b;
  return b;
}

bool checked(const rt::Value& box) {
  int32_t value = 0;
  rt::GETVALUE(box, value);
  return value == 1;
}

// The flags the two check boxes add: event entries, routines without an end line.
int32_t box_flags() {
  const GotoFuncControls& b = bound();
  int32_t flags = 0;
  if (checked(b.checkbox1)) flags += SYSTEM::FUNCLIST_DOTTED;
  if (checked(b.checkbox2)) flags += SYSTEM::FUNCLIST_PLAIN;
  return flags;
}

// The Code window's text; none when the window is not loaded.
std::string code_text() {
  if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) return {};
  return rt::GETTEXT_WINDOW(TEXTEDIT::sdiedit);
}

// Line k (from 1) of an outline without its line feed; empty when there is none.
std::string_view outline_line(std::string_view outline, int32_t k) {
  if (k < 1) return {};
  std::size_t at = 0;
  for (int32_t n = 1; n < k; ++n) {
    at = outline.find('\n', at);
    if (at == std::string_view::npos) return {};
    ++at;
  }
  const std::size_t lf = outline.find('\n', at);
  if (lf == std::string_view::npos) return {};  // only whole lines are entries
  return outline.substr(at, lf - at);
}

void fill_list() {
  const GotoFuncControls& b = bound();
  rt::CLEAR(b.listbox1);
  const std::string outline = rt::GETFUNCTIONLIST(code_text(), SYSTEM::FUNCLIST_PARENS + box_flags());
  std::size_t at = 0;
  for (std::size_t lf; (lf = outline.find('\n', at)) != std::string::npos; at = lf + 1)
    rt::ADDITEM(b.listbox1, std::string_view(outline).substr(at, lf - at));
}

void go() {
  GotoFuncControls& b = bound();
  const std::string outline = rt::GETFUNCTIONLIST(code_text(), SYSTEM::FUNCLIST_LINES + box_flags());
  int32_t k = 0;
  rt::GETLISTINDEX(b.listbox1, k);
  const std::string_view line = outline_line(outline, k);
  const std::string name = PROFSTR::STRWORD(line, 1);
  const int32_t first = rt::int_of_text(PROFSTR::STRWORD(line, 2));
  if (!name.empty() && first > 0) TEXTEDIT::EDITWNDSELECTLINE(TEXTEDIT::sdiedit, first);
  PROFSTR::SAVEINIFILE(IDECORE::GETIDEINIFILE(), b.gotofuncdlg, false, false);
  rt::UNLOAD(b.gotofuncdlg);
}

// The help topic is the window's caption with "-" made "_".
void help() { IDECORE::HELPONWINDOW(bound().gotofuncdlg); }

}  // namespace

const GotoFuncControls& gotofunc_controls() { return bound(); }

void gotofunc_bind() {
  GotoFuncControls& b = bound();
  dialogs::bind_window(b.gotofuncdlg, GOTOFUNC, [](int32_t event, int32_t id, int32_t value) {
    return GOTOFUNCDLG(event, id, value);
  });
  b.listbox1 = dialogs::bind_control(GOTOFUNC, "listbox1");
  b.checkbox1 = dialogs::bind_control(GOTOFUNC, "checkbox1");
  b.checkbox2 = dialogs::bind_control(GOTOFUNC, "checkbox2");
  b.pushbutton1 = dialogs::bind_control(GOTOFUNC, "pushbutton1");
  b.pushbutton2 = dialogs::bind_control(GOTOFUNC, "pushbutton2");
  b.pushbutton3 = dialogs::bind_control(GOTOFUNC, "pushbutton3");
}

void gotofunc_release() {
  GotoFuncControls& b = bound();
  dialogs::release_window(b.gotofuncdlg);
  b = GotoFuncControls{};
}

void DO_FUNCTION_LIST() {
  rt::Call call(CLASS, "DO_FUNCTION_LIST");
  rt::SHOW(bound().gotofuncdlg, 1);
  rt::check();
}

int32_t GOTOFUNCDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "GOTOFUNCDLG");
  GotoFuncControls& b = bound();
  const rt::Value sender = rt::make_reference(GOTOFUNC, id);
  switch (event) {
    case SYSTEM::LOAD_EVENT:
      PROFSTR::LOADINIFILE(IDECORE::GETIDEINIFILE(), b.gotofuncdlg, false, false);
      fill_list();
      break;
    case SYSTEM::KEY_EVENT:
      if (value == SYSTEM::KEY_ESCAPE)
        rt::UNLOAD(b.gotofuncdlg);
      else if (value == SYSTEM::KEY_F1)
        help();
      break;
    case SYSTEM::DBLCLICK_EVENT:
      go();
      break;
    case SYSTEM::COMMAND_EVENT:
      if (sender == b.pushbutton1)
        go();
      else if (sender == b.pushbutton2)
        rt::UNLOAD(b.gotofuncdlg);
      else if (sender == b.pushbutton3)
        help();
      else if (sender == b.checkbox1 || sender == b.checkbox2)
        fill_list();
      break;
    default:
      break;
  }
  rt::check();
  return 0;
}

}  // namespace VIEWMENU
