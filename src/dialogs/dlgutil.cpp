// DLGUTIL's window lookup and dialog utilities, its two internal windows and its start-up and
// clean-up.
//
// The lookups walk the GUI library's lists (loaded windows, a window's controls) in their order
// and take the first match; the Controls entry of a resource file is read through the resource
// routines, one "name id" line per control.
#include "dialogs/dlgutil.h"

#include <algorithm>
#include <optional>
#include <string>

#include "dialogs/dlgutil_detail.h"
#include "dialogs/text_scan.h"
#include "dialogs/unit_windows.h"
#include "library/product.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/fonts.h"
#include "runtime/items.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/strings.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace DLGUTIL {

rt::UnitState unit;

namespace {

const char* const CLASS = "dlgutil";

// The control types SETENABLEDRANGE switches, each followed by a semicolon.
constexpr std::string_view ENABLE_TYPES =
    "Checkbox;Combobox;Edit;Listbox;Menuitem;Pushbutton;Radiobutton;Scrollbar;Iconlist;Bitmapbutton;";

// The two internal windows, bound by the start-up.
struct Bound {
  rt::Value createlabeledbuttondialog, unuseddialog;
};

Bound& bound() {
  static Bound b;
  return b;
}

bool same_name(std::string_view a, std::string_view b) { return rt::STRCOMPARE(a, b, rt::STR_IGNORECASE) == 0; }

// The word characters of LISTBOXFIND: "!" to "~".
bool word_char(char c) { return c >= 33 && c <= 126; }

// The first run of word characters after any others; empty when there is none.
std::string_view first_word(std::string_view item) {
  std::size_t start = 0;
  while (start < item.size() && !word_char(item[start])) ++start;
  std::size_t end = start;
  while (end < item.size() && word_char(item[end])) ++end;
  return item.substr(start, end - start);
}

// The first control of the loaded window with that name, else an empty reference.
void find_control(const rt::Value& window, std::string_view name, rt::Value& control) {
  rt::NEWCONTROL(control);
  const rt::Value controls = rt::CONTROLLIST(window);
  if (!controls.is(rt::Kind::List)) return;
  for (const rt::Value& c : controls.as_list().items) {
    if (same_name(rt::GETNAME(c), name)) {
      control = c;
      return;
    }
  }
}

// The id of the first line of a Controls entry whose name is `control` and whose second token is
// a whole number other than 0; 0 when none.
int32_t id_from_controls(std::string_view resource_file, std::string_view window, std::string_view control) {
  rt::Str entry, message;
  rt::RESOURCEINFO(resource_file, "Controls", window, 0, entry, message);
  int32_t id = 0;
  dialogs::each_line(entry.str(), [&](std::string_view line) {
    int32_t pos = 1;
    const std::string name = dialogs::next_token(line, pos);
    const std::string number = dialogs::next_token(line, pos);
    if (same_name(name, control)) id = rt::int_of_text(number);
    return id == 0;
  });
  return id;
}

// Text with every point, or else every comma, turned into a blank.
std::string blank_separated(std::string_view text) {
  if (SYSTEM::STRFIND(text, ".") > 0) return SYSTEM::STRCHG(text, ".", " ", 1);
  if (SYSTEM::STRFIND(text, ",") > 0) return SYSTEM::STRCHG(text, ",", " ", 1);
  return std::string(text);
}

void precondition_failed() {
  rt::raise(SYSTEM::ERR_PRECONDITIONS);
  rt::check();
}

}  // namespace

bool detail::read_four_numbers(std::string_view text, int32_t (&numbers)[4]) {
  const std::string normalised = blank_separated(text);
  int32_t pos = 1;
  bool all = true;
  for (int32_t& n : numbers) {
    bool ok = false;
    n = 0;
    rt::STRTOINT(dialogs::next_token(normalised, pos), n, ok);
    if (!ok) n = 0;
    all = all && ok;
  }
  return all;
}

// ---- Window lookup -----------------------------------------------------------------------

void GETWINDOW(std::string_view name, rt::Value& window) {
  rt::Call call(CLASS, "GETWINDOW");
  rt::NEWWINDOW(window);
  rt::Value windows;
  rt::WINDOWLIST(windows);
  for (const rt::Value& w : windows.as_list().items) {
    if (same_name(rt::GETNAME(w), name)) {
      window = w;
      return;
    }
  }
}

void GETWINDOW(int32_t handle, rt::Value& window) {
  rt::Call call(CLASS, "GETWINDOW");
  SYSTEM::window_of_handle(handle, window);
}

void GETCONTROL(const rt::Value& window, std::string_view name, rt::Value& control) {
  rt::Call call(CLASS, "GETCONTROL");
  rt::NEWCONTROL(control);
  if (!SYSTEM::ISLOADED(window) || name.empty()) return;
  find_control(window, name, control);
}

void GETCONTROL(std::string_view window, std::string_view name, rt::Value& control) {
  rt::Call call(CLASS, "GETCONTROL");
  rt::NEWCONTROL(control);
  rt::Value w;
  GETWINDOW(window, w);
  if (rt::GETTYPEOF(w).empty() || name.empty()) return;
  find_control(w, name, control);
}

void GETVISUALOBJECTINFO(std::string_view resource_file, std::string_view window, std::string_view control,
                         int32_t& id) {
  rt::Call call(CLASS, "GETVISUALOBJECTINFO");
  id = 0;
  if (!resource_file.empty() && SYSTEM::FILECHK(resource_file) != 1) return precondition_failed();
  if (resource_file.empty() || window.empty() || control.empty()) return;
  id = id_from_controls(resource_file, window, control);
}

void GETVISUALOBJECTINFO(std::string_view file, std::string_view caption, std::string_view control,
                         int32_t& handle, int32_t& id) {
  rt::Call call(CLASS, "GETVISUALOBJECTINFO");
  handle = 0;
  id = 0;
  if (SYSTEM::FILECHK(file) != 1) return precondition_failed();
  // The environment's windows carry the window type and the product's version in their class.
  rt::Value& probe = bound().unuseddialog;
  rt::LOAD(probe);
  if (rt::check()) return;
  const std::string class_name = rt::GETTYPEOF(probe) + "." + std::string(PRODUCT::VERSION_NUMBER) + "." +
                                 std::string(PRODUCT::RELEASE_NUMBER);
  rt::UNLOAD(probe);
  handle = SYSTEM::FINDWINDOWHANDLE(class_name, caption, rt::STR_IGNORECASE);
  id = id_from_controls(rt::CHANGEEXTENSION(file, SYSTEM::EXT_RCX), "Main", control);
}

// ---- Text changed from outside an edit area ----------------------------------------------

namespace {

// After the text changed: the modified flag set and the window told.
void text_changed(const rt::Value& window) {
  rt::SETMODIFY_WINDOW(window, true);
  if (rt::pending() != 0) return;
  dialogs::send_event(window, SYSTEM::CHANGE_EVENT, rt::ref_id(window), 0);
}

// Whether the window's text (of `length` bytes, read when not given), `removed` of its bytes
// replaced by `added` bytes, stays within the window's input limit; told in a box when it would
// not. A change that makes no text longer always does.
bool within_limit(const rt::Value& window, std::size_t removed, std::size_t added,
                  std::optional<std::size_t> length = std::nullopt) {
  int32_t limit = 0;
  rt::GETMAXLENGTH(window, limit);
  if (rt::pending() != 0) return false;
  if (limit <= 0 || added <= removed) return true;
  if (!length) {
    length = rt::GETTEXT_WINDOW(window).size();
    if (rt::pending() != 0) return false;
  }
  if (*length - std::min(removed, *length) + added <= static_cast<std::size_t>(limit)) return true;
  past_limit_box(limit, "Nothing was changed.");
  return false;
}

}  // namespace

bool replace_text(const rt::Value& window, std::string_view text) {
  const std::size_t length = rt::GETTEXT_WINDOW(window).size();
  if (rt::pending() != 0 || !within_limit(window, length, text.size(), length)) return false;
  // One step to undo, the person's selection and view kept where they were. Setting the text
  // would start the editor's undo history again, as for a file opened.
  rt::CHANGETEXT(window, text);
  if (rt::pending() != 0) return false;
  text_changed(window);
  return rt::pending() == 0;
}

bool replace_selection(const rt::Value& window, std::string_view text) {
  int32_t start = 0, length = 0;
  rt::GETSELECTION_WINDOW(window, start, length);
  if (rt::pending() != 0 || !within_limit(window, static_cast<std::size_t>(std::max(length, 0)), text.size()))
    return false;
  rt::SETSELTEXT_WINDOW(window, text);
  if (rt::pending() != 0) return false;
  text_changed(window);
  return rt::pending() == 0;
}

void past_limit_box(int32_t limit, std::string_view outcome) {
  SYSTEM::MSGBOX("This would make the text longer than the window holds (" + std::to_string(limit) + " bytes).\n" +
                 std::string(outcome));
}

// ---- Dialog utilities --------------------------------------------------------------------

void LISTBOXFIND(const rt::Value& list, std::string_view text, bool first_word_only, int32_t& index) {
  rt::Call call(CLASS, "LISTBOXFIND");
  index = -1;
  const std::string type = rt::GETTYPEOF(list);
  if (type != "Listbox" && type != "Iconlist") return;
  int32_t count = 0;
  rt::GETLISTCOUNT(list, count);
  if (rt::check()) return;
  for (int32_t i = 1; i <= count; ++i) {
    const std::string item = rt::GETLIST(list, i);
    if (rt::check()) return;
    if (same_name(first_word_only ? first_word(item) : std::string_view(item), text)) {
      index = i;
      return;
    }
  }
}

void SETENABLEDRANGE(const rt::Value& window, const rt::Value& first, const rt::Value& last, bool enabled) {
  rt::Call call(CLASS, "SETENABLEDRANGE");
  if (rt::GETTYPEOF(window) != "Dialog") return precondition_failed();
  const std::string first_name = rt::GETNAME(first), last_name = rt::GETNAME(last);
  if (first_name.empty() || last_name.empty()) return;
  const rt::Value controls = rt::CONTROLLIST(window);
  if (!controls.is(rt::Kind::List)) return;
  bool in_range = false;
  for (const rt::Value& c : controls.as_list().items) {
    const std::string name = rt::GETNAME(c);
    if (same_name(name, first_name)) in_range = true;
    if (in_range && rt::STRSEARCH(ENABLE_TYPES, rt::GETTYPEOF(c) + ";", 1, rt::STR_IGNORECASE) > 0) {
      rt::SETENABLED(c, enabled);
      if (rt::check()) return;
    }
    if (same_name(name, last_name)) in_range = false;
  }
}

void DLGCHECKINTFIELD(const rt::Value& edit, std::string_view label, int32_t minimum, int32_t maximum, bool& ok) {
  rt::Call call(CLASS, "DLGCHECKINTFIELD");
  ok = false;
  int32_t number = 0;
  bool read = false;
  if (rt::GETTYPEOF(edit) == "Edit") {
    const std::string text = rt::GETTEXT(edit);
    if (rt::check()) return;
    rt::STRTOINT(text, number, read);
  }
  if (read && minimum <= number && number <= maximum) {
    ok = true;
    return;
  }
  SYSTEM::MSGBOX(SYSTEM::STRTRIM(label) + " should be between " + SYSTEM::STR(minimum) + " and " +
                 SYSTEM::STR(maximum) + ".");
}

void DLGCHECKINT4FIELD(const rt::Value& edit, std::string_view message, bool& ok) {
  rt::Call call(CLASS, "DLGCHECKINT4FIELD");
  ok = false;
  if (rt::GETTYPEOF(edit) == "Edit") {
    const std::string text = rt::GETTEXT(edit);
    if (rt::check()) return;
    int32_t numbers[4];
    ok = detail::read_four_numbers(text, numbers);
  }
  if (!ok) SYSTEM::MSGBOX(message);
}

void CREATELABELEDBUTTON(std::string_view picture, std::string_view caption, int32_t width, int32_t height,
                         std::string& result) {
  rt::Call call(CLASS, "CREATELABELEDBUTTON");
  result = rt::NEWTBITMAP();
  if (width <= 0 || height <= 0) return;
  rt::Value& surface = bound().createlabeledbuttondialog;
  rt::LOAD(surface);
  if (rt::check()) return;
  rt::STARTGRAPH_RECT(surface, 0, 0, width, height, 0, 1);
  if (rt::check()) return;
  rt::SETBACKCOLOUR_WINDOW(surface, SYSTEM::COLOR_LIGHTGREY);
  rt::SETFORECOLOUR_WINDOW(surface, SYSTEM::COLOR_LIGHTGREY);
  rt::DRAWSHAPE_RT(surface, SYSTEM::SHAPE_RECTANGLE, SYSTEM::BORDER_SOLID, 0, 0, width - 1, height - 1);
  if (rt::check()) return;
  rt::DRAWPICTURE(surface, picture, 0, 0, width - 1, height - 1,
                  SYSTEM::ALIGN_TOP + SYSTEM::DRAW_PICTUREFLAG + SYSTEM::DRAW_PICTUREFLAG2, SYSTEM::COLOR_LIGHTMAGENTA);
  if (rt::check()) return;
  rt::SETFORECOLOUR_WINDOW(surface, SYSTEM::COLOR_BLACK);
  rt::DRAWTEXTSTR_RECT(surface, caption, 0, 0, width - 1, height - 1, SYSTEM::ALIGN_BOTTOM);
  if (rt::check()) return;
  result = rt::GETPICTURE_WINDOW(surface);
  rt::UNLOAD(surface);
}

// ---- The unit ----------------------------------------------------------------------------

int32_t CREATELABELEDBUTTONDIALOG(int32_t, int32_t, int32_t) { return 0; }
int32_t UNUSEDDIALOG(int32_t, int32_t, int32_t) { return 0; }

void DLGUTIL_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  Bound& b = bound();
  dialogs::bind_window(b.createlabeledbuttondialog, "createlabeledbuttondialog", CREATELABELEDBUTTONDIALOG);
  dialogs::bind_window(b.unuseddialog, "unuseddialog", UNUSEDDIALOG);
}

void DLGUTIL_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  Bound& b = bound();
  dialogs::release_window(b.createlabeledbuttondialog);
  dialogs::release_window(b.unuseddialog);
  SYSTEM::SYSTEM_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
}

}  // namespace DLGUTIL
