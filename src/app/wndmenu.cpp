// WNDMENU's start-up, clean-up and command routines: the tool-window test, Arrange, Close All,
// the window list and bringing one tool window to the front.
#include "app/wndmenu.h"

#include <array>

#include "app/textview.h"
#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dlgedit/dlgedit.h"
#include "editor/textedit.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace WNDMENU {

rt::UnitState unit;

namespace {

constexpr const char* CLASS = "WNDMENU";

// The tool windows by the names they are bound and looked up with.
constexpr std::string_view PROGRAM_WINDOW = "projecteditordlg";
constexpr std::string_view CODE_WINDOW = "sdiedit";
constexpr std::string_view DIALOG_WINDOW = "dialogdlg";
constexpr std::string_view BROWSER_WINDOW = "BrowseInfoDlg";
constexpr std::string_view ERROR_WINDOW = "viewdlg";
constexpr std::array<std::string_view, 5> TOOL_WINDOWS = {PROGRAM_WINDOW, CODE_WINDOW, DIALOG_WINDOW, BROWSER_WINDOW,
                                                          ERROR_WINDOW};
// Arrange: the cascade step and the Error window's height in heights of the main window's
// CodeLabel.
constexpr int32_t CASCADE_STEP = 20;
constexpr int32_t ERROR_WINDOW_LABELS = 5;
// Coordinate modes: the screen and controls of `main` are read in 0, windows in 1.
constexpr int32_t MODE_SCREEN = 0;
constexpr int32_t MODE_WINDOW = 1;

struct Rect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

Rect position(const rt::Value& ref, int32_t mode) {
  Rect r;
  rt::GETPOSITION(ref, mode, r.x, r.y, r.width, r.height);
  return r;
}

// The loaded window of that name (letters in any case), or an empty reference.
rt::Value window_named(std::string_view name) {
  rt::Value w;
  DLGUTIL::GETWINDOW(name, w);
  return w;
}

bool visible(const rt::Value& window) {
  if (!SYSTEM::ISLOADED(window)) return false;
  bool shown = false;
  rt::GETVISIBLE_WINDOW(window, shown);
  return shown;
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && rt::STRCOMPARE(a, b, rt::STR_IGNORECASE) == 0;
}

// Shows the tool window modeless (which brings it to the front) when it is visible.
void bring_to_front(std::string_view name, const char* routine) {
  rt::Call call(CLASS, routine);
  rt::Value w = window_named(name);
  if (visible(w)) rt::SHOW(w, 0);
  rt::check();
}

}  // namespace

// Used units, in order: SYSTEM, COMMDLGS, DLGUTIL, IDECORE, PROJEDIT, TEXTEDIT, DLGEDIT, TEXTVIEW.
void WNDMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  COMMDLGS::COMMDLGS_UNITINIT();
  DLGUTIL::DLGUTIL_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  DLGEDIT::DLGEDIT_UNITINIT();
  TEXTVIEW::TEXTVIEW_UNITINIT();
}

void WNDMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  COMMDLGS::COMMDLGS_UNITFINAL();
  DLGUTIL::DLGUTIL_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  DLGEDIT::DLGEDIT_UNITFINAL();
  TEXTVIEW::TEXTVIEW_UNITFINAL();
}

bool ISSDIWINDOW(const rt::Value& window) {
  if (!rt::ISREFERENCE(window) || !visible(window)) return false;
  const std::string& name = rt::ref_name(window);
  for (std::string_view tool : TOOL_WINDOWS)
    if (same_name(name, tool)) return true;
  return false;
}

void DO_WINDOW_ARRANGE() {
  rt::Call call(CLASS, "DO_WINDOW_ARRANGE");
  const Rect screen = position(SYSTEM::Sysscreen, MODE_SCREEN);
  const rt::Value main = window_named("Main");
  const Rect m = position(main, MODE_WINDOW);
  // The area below the main window, as wide as the screen.
  const int32_t L = m.x, T = m.y + m.height, W = screen.width, H = screen.height - m.height;
  if (rt::check()) return;

  int32_t e = 0;  // the Error window's height as it took it
  if (rt::Value error = window_named(ERROR_WINDOW); visible(error)) {
    rt::Value label;
    DLGUTIL::GETCONTROL("Main", "CodeLabel", label);
    const int32_t c = position(label, MODE_SCREEN).height;
    rt::SETPOSITION(error, MODE_WINDOW, L, T + H - ERROR_WINDOW_LABELS * c, W, ERROR_WINDOW_LABELS * c);
    e = position(error, MODE_WINDOW).height;
  }
  int32_t step = 0;
  for (std::string_view name : {DIALOG_WINDOW, BROWSER_WINDOW}) {
    step += CASCADE_STEP;
    if (rt::Value w = window_named(name); visible(w)) {
      const Rect r = position(w, MODE_WINDOW);
      rt::SETPOSITION(w, MODE_WINDOW, L + step, T + step, r.width, r.height);
    }
  }
  int32_t p = 0;  // the Program window's width as it took it
  if (rt::Value program = window_named(PROGRAM_WINDOW); visible(program)) {
    const int32_t w = position(program, MODE_WINDOW).width;
    rt::SETPOSITION(program, MODE_WINDOW, L + W - w, T, w, H - e);
    p = position(program, MODE_WINDOW).width;
  }
  if (rt::Value code = window_named(CODE_WINDOW); visible(code)) {
    const Rect r = position(code, MODE_WINDOW);
    if (r.width >= W && r.height >= H)
      rt::SETPOSITION(code, MODE_WINDOW, L, T, r.width, r.height);
    else
      rt::SETPOSITION(code, MODE_WINDOW, L, T, W - p, H - e);
  }
  rt::check();
}

void DO_WINDOW_CLOSE_ALL() {
  rt::Call call(CLASS, "DO_WINDOW_CLOSE_ALL");
  COMMDLGS::CLOSEALL();
  rt::check();
}

void DO_WINDOW_WINDOWS() {
  rt::Call call(CLASS, "DO_WINDOW_WINDOWS");
  rt::Value windows;
  rt::WINDOWLIST(windows);
  std::string captions;
  if (windows.kind() == rt::Kind::List)
    for (const rt::Value& w : windows.as_list().items)
      if (visible(w)) captions += rt::GETCAPTION_WINDOW(w) + "\n";
  rt::Str chosen(rt::UNBOUNDED);
  rt::LISTBOX_RT("Window List", "", captions, chosen);
  if (rt::check() || chosen.empty()) return;
  rt::WINDOWLIST(windows);
  if (windows.kind() != rt::Kind::List) return;
  for (rt::Value w : windows.as_list().items) {
    if (visible(w) && rt::GETCAPTION_WINDOW(w) == chosen.str()) {
      rt::SHOW(w, 0);
      break;
    }
  }
  rt::check();
}

void DO_WINDOW_PROGRAM() { bring_to_front(PROGRAM_WINDOW, "DO_WINDOW_PROGRAM"); }
void DO_WINDOW_CODE() { bring_to_front(CODE_WINDOW, "DO_WINDOW_CODE"); }
void DO_WINDOW_DIALOG() { bring_to_front(DIALOG_WINDOW, "DO_WINDOW_DIALOG"); }
void DO_WINDOW_BROWSER() { bring_to_front(BROWSER_WINDOW, "DO_WINDOW_BROWSER"); }
void DO_WINDOW_ERROR() { bring_to_front(ERROR_WINDOW, "DO_WINDOW_ERROR"); }

}  // namespace WNDMENU
