// VIEWMENU's symbol browser and its details window.
//
// The Browser builds its list once, while it loads: class by class in the make tool's "/fa"
// order, each class's symbols in .sym file order. Beside each row it keeps the row's class file
// and declaration line, so that opening a row never depends on how the row's text splits into
// words (names, signatures and file names may hold blanks).
#include "editor/symbols_browser.h"
#include "editor/textedit.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "dialogs/dlgutil.h"
#include "dialogs/unit_windows.h"
#include "editor/symbols.h"
#include "library/profstr.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "runtime/arrays.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/datafile.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"

namespace VIEWMENU {

namespace {

// Runs the Browser and its details window through two event handlers, BROWSEINFODLG and
// MOREINFODLG, which share the references and row places kept in one Bound. browser_bind has to
// fill that Bound before events arrive, since the handlers recognise a control by comparing the
// sender with it. On its load event the Browser queries the make tool, may ask about out-of-date
// classes, and adds rows through SYMBOLS::SYMADDSYMBOLS; when a step refuses, the window unloads
// itself. Opening a row or its details takes the stored place first and falls back on splitting
// the row's text. Work belonging to other windows goes through the replaceable hooks.
const char* const CLASS = "viewmenu";
const char* const BROWSER = "browseinfodlg";
const char* const DETAILS = "moreinfodlg";
// Counts the "...(more)..." line too, so a shortened list shows 19 names.
constexpr int32_t MAX_SHOWN_LINES = 20;

// References to the two windows and their controls, set by browser_bind and reset by
// browser_release. Those starting with m_ belong to the details window.
struct Bound {
  rt::Value browseinfodlg, iconlist1, label1, label2, label3, pushbutton1, pushbutton2, pushbutton3, pushbutton4;
  rt::Value moreinfodlg, m_pushbutton1, m_pushbutton3;
  // Class file and declaration line of each row of iconlist1, in row order.
  std::vector<std::pair<std::string, int32_t>> places;
};

Bound& bound() {
  static Bound b;
  return b;
}

// The default main_file gives an empty name, which load_browser turns away because it lacks the
// ".cls" extension; browsing therefore needs that hook set.
BrowserHooks default_hooks() {
  BrowserHooks h;
  h.main_file = [] { return std::string(); };
  h.dep_list = [](std::string_view main, std::string_view option, std::string& list, std::string& error) {
    IDECORE::LOADDEPLIST(main, option, true, list, error);
  };
  // The row's file opens in the Code window at the row's line.
  h.open_code = [](std::string_view file, int32_t line) { TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, false, line); };
  h.code_file = [] { return TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit); };
  return h;
}

// Opens the help topic named by the window's caption with "-" made "_".
void help(const rt::Value& window) { IDECORE::HELPONWINDOW(window); }

// Column `token` of a row laid out by the row pattern: rows are split at their tabs, so blanks
// inside a column do not shift the columns after it.
std::string row_column(std::string_view row, std::string_view token) {
  // First the token's number among the pattern's columns, then as many tabs skipped in the row:
  // "$CLASSNAME$" is column 2, so its text starts after the second tab. Reordering BROWSER_PATTERN
  // thus needs no change here.
  std::size_t column = 0;
  for (std::size_t at = 0; at < BROWSER_PATTERN.size();) {
    std::size_t tab = BROWSER_PATTERN.find('\t', at);
    if (tab == std::string_view::npos) tab = BROWSER_PATTERN.size();
    if (BROWSER_PATTERN.substr(at, tab - at) == token) break;
    ++column;
    at = tab + 1;
  }
  std::size_t at = 0;
  for (std::size_t n = 0; n < column && at != std::string_view::npos; ++n) {
    at = row.find('\t', at);
    if (at != std::string_view::npos) ++at;
  }
  // The row has fewer columns than asked for, which gives an empty text.
  if (at == std::string_view::npos) return {};
  const std::size_t tab = row.find('\t', at);
  return std::string(row.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
}

// Undoes the quoting SYMADDSYMBOLS put around the file name, and cuts at 255 characters as
// load_browser does for stored places.
std::string row_file(std::string_view row) {
  return SYSTEM::STRREMOVEQUOTES(row_column(row, "$FILENAME$")).substr(0, 255);
}

// The line without its trailing carriage returns and line feeds.
std::string_view bare_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The selected row of a list and its number (0 when none).
std::string selected_row(const rt::Value& list, int32_t& index) {
  index = 0;
  rt::GETLISTINDEX(list, index);
  return index >= 1 ? rt::GETLIST(list, index) : std::string();
}

void show_details(std::string_view row, const std::string& file, int32_t line);

// An empty row, or none selected, gives a sound. Otherwise the stored place is used, and the row's
// text is split for file and line only when no place is known.
void more_info_of_selection() {
  Bound& b = bound();
  int32_t index = 0;
  const std::string row = selected_row(b.iconlist1, index);
  std::string file;
  int32_t line = 0;
  if (row.empty()) {
    rt::PLAYSOUND("");
  } else if (browser_row_place(index, file, line)) {
    show_details(row, file, line);
  } else {
    MOREINFODIALOG(row);
  }
}

// The question about out-of-date classes; the caption of the chosen button.
std::string ask_out_of_date(std::string_view outdated) {
  std::string shown(outdated);
  // A list of 25 lines becomes its first 19 and the "more" line, 20 in all, which keeps the
  // message box to a bounded height.
  if (rt::STRLINECOUNT(shown) > MAX_SHOWN_LINES) shown = SYSTEM::STRLINES(shown, 1, MAX_SHOWN_LINES - 1) + "...(more)...\n";
  // The tab before the list indents its first line, and the replacement after each line feed
  // indents the following ones.
  const std::string text = "Browse info may be inaccurate for the following class(s):\n\n\t" +
                           SYSTEM::STRCHG(shown, "\n", "\n\t", 1, SYSTEM::MAXINT, false) +
                           "\nThese classes are out of date and need to be re-compiled.\n"
                           "Do you still want to view the browse information?";
  rt::Str answer;
  // The answer keeps the "&" of the caption, which is why load_browser compares with "&Yes".
  rt::MSGBOX_RT(rt::GETCAPTION(bound().browseinfodlg), text, "&Yes\n&No", answer);
  return answer.str();
}

// Each refusal unloads the window and returns at once; DO_BROWSE_INFO then finds it not loaded and
// does not show it.
void load_browser() {
  Bound& b = bound();
  BrowserHooks& h = browser_hooks();
  // The places have to start empty with the list, or row n would no longer be entry n - 1.
  b.places.clear();
  int32_t x = 0, y = 0, w = 0, hgt = 0;
  rt::GETPOSITION(b.browseinfodlg, 0, x, y, w, hgt);
  // The minimum is taken from the position the window has before LOADINIFILE reads back the saved
  // settings, so it does not depend on them.
  rt::SETMINPOSITION(b.browseinfodlg, 0, x, y, w, hgt);
  PROFSTR::LOADINIFILE(IDECORE::GETIDEINIFILE(), b.browseinfodlg, true, false);
  const std::string program = h.main_file();
  std::string all, error;
  h.dep_list(program, "/fa", all, error);
  if (!error.empty()) {
    SYSTEM::MSGBOX("It is not possible to browse the symbols.\n" + error, SYSTEM::MB_OK, "");
    rt::UNLOAD(b.browseinfodlg);
    return;
  }
  rt::Str extension;
  // Lower case first, so that a program ending in ".CLS" is accepted too.
  rt::STRLOWER(SYSTEM::FILEGETEXT(program), extension);
  if (extension.str() != SOURCE_EXT) {
    SYSTEM::MSGBOX("It is not possible to browse the symbols.\n'" + program + "' is not a class and has no symbols.",
                   SYSTEM::MB_OK, "");
    rt::UNLOAD(b.browseinfodlg);
    return;
  }
  std::string classes;
  REMOVECLASS(all, "system", classes);
  std::string outdated_all, ignored, outdated;
  // This query's error text is not looked at; the question is asked when it lists a class other
  // than "system".
  h.dep_list(program, "/fq", outdated_all, ignored);
  REMOVECLASS(outdated_all, "system", outdated);
  const std::string answer = outdated.empty() ? std::string("&Yes") : ask_out_of_date(outdated);
  if (answer != "&Yes") {
    rt::UNLOAD(b.browseinfodlg);
    return;
  }
  rt::SETCAPTION(b.label1, "Browse info for '" + program + "'");
  // `rest` and `line` are views into `classes`, which must stay unchanged while the loop runs.
  std::string_view rest = classes;
  while (!rest.empty()) {
    const std::size_t lf = rest.find('\n');
    const std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    const std::string classfile(bare_line(line).substr(0, 255));
    const std::string symfile = rt::CHANGEEXTENSION(classfile, ".sym").substr(0, 255);
    std::vector<int32_t> lines;
    SYMBOLS::SYMADDSYMBOLS(symfile, classfile, BROWSER_PATTERN, BROWSER_SORTS, b.iconlist1, lines);
    // One place per row added, in the same order. If the first class adds 3 rows and the second 2,
    // row 4 is places[3], the second class's first symbol.
    for (const int32_t l : lines) b.places.emplace_back(classfile, l);
    const std::string name = SYSTEM::FILEGETFNAME(classfile).substr(0, 40);
    // The line feed in the search keeps a name from matching the beginning of a longer one.
    const bool stale = rt::STRSEARCH(outdated, classfile + "\n", 1, rt::STR_IGNORECASE) != 0;
    // The class names collect in label3, an out-of-date one marked with a star, as in "menu* ".
    rt::SETCAPTION(b.label3, rt::GETCAPTION(b.label3) + name + (stale ? "* " : " "));
  }
  rt::SETCAPTION(b.iconlist1, BROWSER_HEADINGS);
  rt::ALIGNITEMS(b.iconlist1);
}

using SYSTEM::Place;
using SYSTEM::place_of;

// The list stretches, the labels keep to the bottom, and the row of buttons stays centred at the
// bottom: pushbutton1 is centred and the other buttons keep their places beside it as one block.
void follow_size(int32_t value) {
  Bound& b = bound();
  SYSTEM::ADJUSTCONTROLPOS(b.browseinfodlg, b.iconlist1, 1, value, SYSTEM::DRAW_STRETCH, SYSTEM::DRAW_STRETCH);
  SYSTEM::ADJUSTCONTROLPOS(b.browseinfodlg, b.label2, 1, value, SYSTEM::ALIGN_LEFT, SYSTEM::ALIGN_BOTTOM);
  SYSTEM::ADJUSTCONTROLPOS(b.browseinfodlg, b.label3, 1, value, SYSTEM::DRAW_STRETCH, SYSTEM::ALIGN_BOTTOM);
  const rt::Value* others[] = {&b.pushbutton2, &b.pushbutton3, &b.pushbutton4};
  // Measured before pushbutton1 moves, since the shift of the whole block is worked out from its
  // old place.
  const Place first = place_of(b.pushbutton1);
  int32_t right = first.x + first.width;
  for (const rt::Value* o : others) right = std::max(right, place_of(*o).x + place_of(*o).width);
  int32_t upper = 0;
  rt::CONTROLUBOUND(b.pushbutton1, upper);
  SYSTEM::ADJUSTCONTROLPOS(b.browseinfodlg, b.pushbutton1, upper, value, SYSTEM::ALIGN_CENTER, SYSTEM::ALIGN_BOTTOM);
  const Place moved = place_of(b.pushbutton1);
  const int32_t block = right - first.x;
  // Puts the middle of the block where the middle of the centred pushbutton1 came to lie. With
  // first.x 10, right 370 and a button 80 wide moved to x 260, the middle is 300 and the block
  // 360, so dx is 300 - 180 - 10 = 110 and the block spans 120 to 480. This takes pushbutton1 to
  // be the leftmost button.
  const int32_t dx = moved.x + moved.width / 2 - block / 2 - first.x;
  const int32_t dy = moved.y - first.y;
  rt::SETPOSITION(b.pushbutton1, 0, first.x + dx, moved.y, moved.width, moved.height);
  for (const rt::Value* o : others) {
    // The other buttons have not moved yet, so adding the same shift to their present places keeps
    // the gaps between them.
    const Place p = place_of(*o);
    rt::SETPOSITION(*o, 0, p.x + dx, p.y + dy, p.width, p.height);
  }
}

// File and line come from the caller, while name, sort and class are cut from the row. The window
// is loaded before its labels are filled and shown last, because the modal show comes after all
// the captions are set.
void show_details(std::string_view row, const std::string& file, int32_t line) {
  Bound& b = bound();
  rt::LOAD(b.moreinfodlg);
  if (rt::check()) return;
  const std::string date = rt::FILEDATETEXT(rt::Value::string(file));
  auto label = [](const char* name) { return dialogs::bind_control(DETAILS, name); };
  rt::SETCAPTION(label("label2"), row_column(row, "$NAME$"));
  rt::SETCAPTION(label("label4"), row_column(row, "$SORT$"));
  rt::SETCAPTION(label("label6"), std::to_string(line));
  rt::SETCAPTION(label("label8"), file);
  rt::SETCAPTION(label("label10"), row_column(row, "$CLASSNAME$"));
  rt::SETCAPTION(label("label12"), std::to_string(rt::FILESIZE(file)) + " Byte(s)");
  // Without a date the label is emptied and FORMATTIME is not called.
  rt::SETCAPTION(label("label14"), date.empty() ? std::string() : TIMEUTIL::FORMATTIME(date, "YYYY-MM-DD hh:mm:ss"));
  rt::SHOW(b.moreinfodlg, 1);
}

}  // namespace

// Handed out by reference, so a start-up can replace single hooks and leave the other defaults in
// place; the functions here fetch them at each use.
BrowserHooks& browser_hooks() {
  static BrowserHooks hooks = default_hooks();
  return hooks;
}

void DO_BROWSE_INFO() {
  rt::Call call(CLASS, "DO_BROWSE_INFO");
  Bound& b = bound();
  rt::LOAD(b.browseinfodlg);
  if (rt::check()) return;
  // The load may have ended with the window unloading itself, after an error or a "No", and then
  // there is nothing to show.
  if (SYSTEM::ISLOADED(b.browseinfodlg)) rt::SHOW(b.browseinfodlg, 0);
}

// Keys arrive as the event's `value` and controls by `id`, from which the sender is rebuilt for
// comparison with the bound references. A double click on the list does the same as pushbutton2.
// The result is 0 for all events.
int32_t BROWSEINFODLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "BROWSEINFODLG");
  Bound& b = bound();
  const rt::Value sender = rt::make_reference(BROWSER, id);
  if (event == SYSTEM::LOAD_EVENT) {
    load_browser();
  } else if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ESCAPE) {
    rt::UNLOAD(b.browseinfodlg);
  } else if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_F1) {
    help(b.browseinfodlg);
  } else if (event == SYSTEM::DBLCLICK_EVENT && sender == b.iconlist1) {
    VIEWCODE(b.browseinfodlg, b.iconlist1);
  } else if (event == SYSTEM::COMMAND_EVENT && sender == b.pushbutton1) {
    more_info_of_selection();
  } else if (event == SYSTEM::COMMAND_EVENT && sender == b.pushbutton2) {
    VIEWCODE(b.browseinfodlg, b.iconlist1);
  } else if (event == SYSTEM::COMMAND_EVENT && sender == b.pushbutton3) {
    rt::UNLOAD(b.browseinfodlg);
  } else if (event == SYSTEM::COMMAND_EVENT && sender == b.pushbutton4) {
    help(b.browseinfodlg);
  } else if (event == SYSTEM::CLOSE_EVENT) {
    // The same file and flags as the LOADINIFILE call in load_browser; the two have to change
    // together.
    PROFSTR::SAVEINIFILE(IDECORE::GETIDEINIFILE(), b.browseinfodlg, true, false);
  } else if (event == SYSTEM::RESIZE_EVENT) {
    follow_size(value);
  }
  return 0;
}

// On false, `file` and `line` keep the caller's values. The places last until the next load or
// browser_release.
bool browser_row_place(int32_t n, std::string& file, int32_t& line) {
  const Bound& b = bound();
  if (n < 1 || static_cast<std::size_t>(n) > b.places.size()) return false;
  file = b.places[n - 1].first;
  line = b.places[n - 1].second;
  return true;
}

void VIEWCODE(rt::Value& window, const rt::Value& list) {
  rt::Call call(CLASS, "VIEWCODE");
  const std::string list_type = rt::GETTYPEOF(list);
  rt::Value codelabel;
  DLGUTIL::GETCONTROL("Main", "CodeLabel", codelabel);
  // With an unexpected kind of window or list, or no "CodeLabel" in the main window, nothing
  // happens, not even a sound.
  if (rt::GETTYPEOF(window) != "Dialog" || (list_type != "Iconlist" && list_type != "Listbox") ||
      rt::GETTYPEOF(codelabel) != "Label")
    return;
  int32_t index = 0;
  const std::string row = selected_row(list, index);
  if (row.empty()) {
    rt::PLAYSOUND("");
    return;
  }
  std::string file;
  int32_t line = 0;
  // The stored places describe iconlist1 alone, so a row number from another list must not be
  // looked up there; such rows are split at their tabs instead.
  if (!(list == bound().iconlist1 && browser_row_place(index, file, line))) {
    file = row_file(row);
    line = rt::int_of_text(row_column(row, "$DECLINE$"));
  }
  BrowserHooks& h = browser_hooks();
  h.open_code(file, line);
  rt::SHOW(window, 0);
  // Asked for after open_code, so that the label shows the file the Code window holds now.
  rt::SETCAPTION(codelabel, h.code_file());
}

void REMOVECLASS(std::string_view files, std::string_view classname, std::string& out) {
  // `out` is emptied before `files` is read, so the caller must not pass a view of the same
  // string.
  out.clear();
  std::string_view rest = files;
  while (true) {
    const std::size_t lf = rest.find('\n');
    if (lf == std::string_view::npos) break;  // a last line without a line feed is not taken
    const std::string_view line = rest.substr(0, lf + 1);
    rest.remove_prefix(lf + 1);
    // Kept lines retain their line feed, which load_browser relies on when it searches the
    // out-of-date list. Removing "system" drops "lib/System.cls" but keeps "lib/system2.cls".
    if (rt::STRCOMPARE(SYSTEM::FILEGETFNAME(bare_line(line)), classname, rt::STR_IGNORECASE) != 0) out += line;
  }
}

// For a row with no stored place: file and line are recovered from its "$FILENAME$" and
// "$DECLINE$" columns.
void MOREINFODIALOG(std::string_view row) {
  rt::Call call(CLASS, "MOREINFODIALOG");
  if (row.empty()) {
    rt::PLAYSOUND("");
    return;
  }
  show_details(row, row_file(row), rt::int_of_text(row_column(row, "$DECLINE$")));
}

// Closes on Escape or pushbutton1 and gives help on F1 or pushbutton3. There is no load handling
// here, because show_details fills the labels itself.
int32_t MOREINFODLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "MOREINFODLG");
  Bound& b = bound();
  const rt::Value sender = rt::make_reference(DETAILS, id);
  if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ESCAPE) {
    rt::UNLOAD(b.moreinfodlg);
  } else if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_F1) {
    help(b.moreinfodlg);
  } else if (event == SYSTEM::COMMAND_EVENT && sender == b.m_pushbutton1) {
    rt::UNLOAD(b.moreinfodlg);
  } else if (event == SYSTEM::COMMAND_EVENT && sender == b.m_pushbutton3) {
    help(b.moreinfodlg);
  }
  return 0;
}

void browser_bind() {
  Bound& b = bound();
  dialogs::bind_window(b.browseinfodlg, BROWSER, BROWSEINFODLG);
  // Just the first entry spells out std::pair; the others take their type from it. The names must
  // be those of the window's controls.
  for (auto [ref, name] : {std::pair{&b.iconlist1, "iconlist1"}, {&b.label1, "label1"}, {&b.label2, "label2"},
                           {&b.label3, "label3"}, {&b.pushbutton1, "pushbutton1"}, {&b.pushbutton2, "pushbutton2"},
                           {&b.pushbutton3, "pushbutton3"}, {&b.pushbutton4, "pushbutton4"}})
    *ref = dialogs::bind_control(BROWSER, name);
  dialogs::bind_window(b.moreinfodlg, DETAILS, MOREINFODLG);
  b.m_pushbutton1 = dialogs::bind_control(DETAILS, "pushbutton1");
  b.m_pushbutton3 = dialogs::bind_control(DETAILS, "pushbutton3");
}

void browser_release() {
  Bound& b = bound();
  dialogs::release_window(b.browseinfodlg);
  dialogs::release_window(b.moreinfodlg);
  // Done after both windows are released, as it drops the references to them. The row places go
  // too, so browser_row_place answers false until the next load.
  b = Bound();
}

}  // namespace VIEWMENU
