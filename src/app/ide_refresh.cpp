// The main window brought up to date after every command and window activation: the hidden
// labels naming the program and the Code window's file, the recent files, the toolbox mark, the
// Edit-Undo submenu built from the Code window file's backups, and which Program, Run and Window
// items are enabled.
//
// Nothing is kept between refreshes: every caption and state is worked out again from the
// windows, the settings file and the backups on disk. The Edit-Undo submenu is cleared down to
// its first item and grown again from the references the start-up stored in `edtmenuarray`.
#include <array>
#include <string>
#include <vector>

#include "app/editmenu.h"
#include "app/ide.h"
#include "app/ide_checks.h"
#include "dialogs/dlgutil.h"
#include "dlgedit/dlgedit.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "os/lines.h"
#include "program/projedit.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "shell/idecore.h"

namespace IDE {

namespace {

constexpr const char* CLASS = "IDE";
constexpr int32_t MRU_COUNT = 5;
// Only the length of this picture is used: its 10 characters tell how much of a full time text is
// the date.
constexpr std::string_view DATE_PICTURE = "YYYY-MM-DD";

rt::Value& C(std::string_view name) { return control(name); }

std::string value_text(const rt::Value& v) { return SYSTEM::STR(v); }
using checks::expect;

// An unloaded window counts as hidden; visibility is asked only after ISLOADED has answered true.
bool visible(const rt::Value& window) {
  bool shown = false;
  if (SYSTEM::ISLOADED(window)) rt::GETVISIBLE_WINDOW(window, shown);
  return shown;
}

// Finds the window by name at the time of asking, so no reference is kept. A lookup that yields a
// zero reference gives false.
bool window_visible(std::string_view name) {
  rt::Value w;
  DLGUTIL::GETWINDOW(name, w);
  return rt::ref_extra(w) != 0 && visible(w);
}

// The comparison ignores case, and an empty name is never a class, so a window without a file
// enables nothing by itself.
bool is_class(std::string_view file) {
  return !file.empty() && rt::STRCOMPARE(SYSTEM::FILEGETEXT(file), PRODUCT::SOURCE_EXT, rt::STR_IGNORECASE) == 0;
}

void bounds_of(const rt::Value& item, int32_t& low, int32_t& high) {
  rt::CONTROLLBOUND(item, low);
  rt::CONTROLUBOUND(item, high);
}

// C++ evaluates arguments before the call, so this text is built at every expect that uses it,
// even when the check passes. It must therefore cope with valid items too.
std::string menuitem_check(std::string_view what, int32_t index, const rt::Value& v) {
  return std::string(what) + "[" + std::to_string(index) + "] is not a valid Menuitem control: " + value_text(v) +
         ", type: " + rt::GETTYPEOF(v);
}

}  // namespace

// Each date is compared only with that of the previous line, so the list must keep equal dates
// together, or a date would get a second heading. Two backups of 2024-03-05 followed by one of
// 2024-03-04 give five lines: heading, two names, heading, one name.
void APPENDDATEHEADINGS(std::string_view list, std::string& items) {
  items.clear();
  std::string last;
  for (const std::string& line : os::lines_trimmed(list)) {
    std::string stamp;
    EDITMENU::FILEGETEMBEDDEDDATE(line, stamp);
    // Skipping before `last` is touched keeps a name without a time from producing a heading or
    // splitting a date's group.
    if (stamp.empty()) continue;
    const std::string time = TIMEUTIL::TIMEMAKEFULLSTR(stamp.substr(0, 24));
    const std::string date = time.substr(0, DATE_PICTURE.size());
    if (date != last) {
      last = date;
      items += "*" + date_frame + date + " (" + TIMEUTIL::TIMEDAYNUMBERTOSTR(TIMEUTIL::TIMEGETDAYNUMBER(time)) + ")" +
               date_frame + "\n";
    }
    items += line + "\n";
  }
}

// Works in three steps: shrink the submenu to its first item, add items one after another until
// there are n, then set captions and states. Anything but a Menuitem is left alone.
void POPULATEMENUITEMS(const rt::Value& menu, std::string_view items) {
  rt::Call call(CLASS, "POPULATEMENUITEMS", 0, IDE_ERRORHANDLER);
  if (rt::GETTYPEOF(menu) != "Menuitem") return;
  bool ok = false;
  const rt::Value controls = read_undo_items(ok);
  const rt::Array& slots = controls.as_array();
  expect(ok && slots.lo[0] == 1 && slots.hi[0] == MAX_UNDO_ITEMS,
         "aControls was setup wrongly under the Load event: " +
             checks::record_text({rt::Value::boolean(ok), rt::Value::integer(slots.lo[0]), rt::Value::integer(slots.hi[0])}));
  // The check above can return after Continue, so the condition is tested again; the removal below
  // needs slot 2 to exist.
  if (!ok || slots.hi[0] < 2) return;
  // The pointer from at() is dereferenced untested, so `i` must lie within the array's bounds.
  auto slot = [&](int32_t i) -> const rt::Value& { return *slots.at(i); };

  int32_t low = 0, high = 0;
  bounds_of(menu, low, high);
  // Removal starts at the second item because the first is the anchor the submenu grows from
  // again. With bounds 1 to 1 there is nothing to remove.
  if (low < high) rt::REMOVEMENUITEMS(slot(slots.lo[0] + 1), high);
  bounds_of(menu, low, high);
  expect(low == 1 && high == 1, "Menuarray was not cleared properly by RemoveMenuitems(), bounds: " +
                                    checks::record_text({rt::Value::integer(low), rt::Value::integer(high)}));
  for (int32_t i = low; i <= high; ++i) {
    const std::string type = rt::GETTYPEOF(rt::CONTROLARRAY(menu, i));
    expect(type == "Menuitem", "Menuarray[" + std::to_string(i) +
                                   "] is invalid after being cleared by RemoveMenuitems(), type: " + type);
  }

  const std::vector<std::string> lines = os::lines_trimmed(items);
  if (lines.empty()) {
    const rt::Value first = rt::CONTROLARRAY(menu, 1);
    rt::SETCAPTION(first, date_frame + "No backups" + date_frame);
    rt::SETENABLED(first, false);
    bounds_of(menu, low, high);
    expect(low == 1 && high == 1, "Menuarray was not initialized properly: " +
                                      checks::record_text({rt::Value::integer(low), rt::Value::integer(high)}));
    return;
  }
  // Headings count towards the limit: 60 lines with 50 slots give n = 50, and the last 10 lines,
  // the oldest backups, are dropped.
  const int32_t n = SYSTEM::MINVAL(static_cast<int32_t>(slots.count()), static_cast<int32_t>(lines.size()));
  expect(n > 0 && n <= MAX_UNDO_ITEMS, "Total was not setup properly: " + std::to_string(n));
  // Each new item is placed after its predecessor, so the order must be ascending. For n = 1 the
  // loop does not run and the kept first item suffices.
  for (int32_t c = 2; c <= n; ++c) {
    expect(rt::GETTYPEOF(slot(c - 1)) == "Menuitem", menuitem_check("ItemBefore in aControls", c - 1, slot(c - 1)));
    const rt::Value before = rt::CONTROLARRAY(menu, c - 1);
    expect(rt::GETTYPEOF(before) == "Menuitem", menuitem_check("Menuarray", c - 1, before));
    rt::ADDMENUITEM(main_window(), slot(c - 1), slot(c), "");
    rt::check();
    expect(rt::GETTYPEOF(slot(c)) == "Menuitem", menuitem_check("ItemNew in aControls", c, slot(c)));
    const rt::Value added = rt::CONTROLARRAY(menu, c);
    expect(rt::GETTYPEOF(added) == "Menuitem", menuitem_check("Menuarray", c, added));
  }
  bounds_of(menu, low, high);
  // If an addition failed and the work went on after Continue, the bounds do not match n; leaving
  // here avoids addressing elements that do not exist.
  if (low != 1 || high != n) return;
  for (int32_t c = 1; c <= n; ++c) {
    const rt::Value element = rt::CONTROLARRAY(menu, c);
    std::string caption = lines[static_cast<size_t>(c) - 1];
    const bool heading = !caption.empty() && caption.front() == '*';
    if (heading) caption = SYSTEM::STRTRIM(caption.substr(1));
    // Set in both directions, because the first item survives from the previous refresh and may
    // still be disabled.
    rt::SETENABLED(element, !heading);
    rt::SETCAPTION(element, caption);
  }
  rt::check();
}

// Does nothing until the main window is loaded, since the results go into its controls. The two
// file names read first also decide the backup list and the enabled items further down.
void UPDATEMAINWINDOW() {
  rt::Call call(CLASS, "UPDATEMAINWINDOW", 0, IDE_ERRORHANDLER);
  if (!SYSTEM::ISLOADED(main_window())) return;
  const std::string program = PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg());
  const std::string code = TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit);
  rt::SETCAPTION(C("programlabel"), program);
  rt::SETCAPTION(C("codelabel"), code);
  rt::check();
  TEXTEDIT::LOADMRULIST(IDECORE::GETIDEINIFILE(), "MRU", MRU_COUNT, C("file_mru_1"), C("file_mru_1"));
  rt::check();
  // The toolbox belongs to the Dialog window: marked while it shows, usable while that does.
  rt::SETCHECKED(C("view_toolbox"), visible(DLGEDIT::toolboxdlg));
  rt::SETENABLED(C("view_toolbox"), visible(DLGEDIT::dialogdlg));
  rt::check();

  std::string backups, items;
  // The backups are those of the Code window's file, not of the program's main file.
  TEXTEDIT::EDITWNDGETBACKUPLIST(code, backups);
  APPENDDATEHEADINGS(backups, items);
  POPULATEMENUITEMS(C("edit_undo_01"), items);
  rt::check();

  const bool program_is_class = is_class(program);
  const bool code_is_class = is_class(code);
  int32_t low = 0, high = 0;
  bounds_of(C("program_add_dialog"), low, high);
  for (int32_t i = low; i <= high; ++i) {
    // An index within the bounds need not hold a Menuitem, so the type is asked before the state
    // is set.
    const rt::Value element = rt::CONTROLARRAY(C("program_add_dialog"), i);
    if (rt::GETTYPEOF(element) == "Menuitem") rt::SETENABLED(element, program_is_class);
  }
  rt::check();
  // One class among the two files is enough here, while program_add_dialog needs the program
  // itself to be one. With no program and a class in the Code window, these items are enabled and
  // those disabled.
  for (const char* item : {"run_quickbuild", "run_rebuild", "run_compile", "run_start", "run_debug", "run_info"})
    rt::SETENABLED(C(item), program_is_class || code_is_class);
  rt::check();
  // Pairs each menu item with the name its window is looked up by; a wrong name would leave the
  // item disabled.
  static constexpr std::array<std::pair<const char*, const char*>, 5> WINDOW_ITEMS = {{
      {"window_program", "projecteditordlg"},
      {"window_code", "sdiedit"},
      {"window_dialog", "dialogdlg"},
      {"window_browser", "browseinfodlg"},
      {"window_error", "viewdlg"},
  }};
  for (const auto& [item, window] : WINDOW_ITEMS) rt::SETENABLED(C(item), window_visible(window));
  rt::check();
}

}  // namespace IDE
