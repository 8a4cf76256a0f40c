// The debugger options window: trace levels, the trace file, and the breakpoints handed to
// programs started in the debugger; with the routines between the stored breakpoint list and a
// list control.
#include "dialogs/commdlgs.h"
#include "dialogs/propedit.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/files.h"
#include "os/text.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/items.h"
#include "runtime/launch.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/trace.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "tools/toolmenu.h"

namespace TOOLMENU {

namespace {

// The three breakpoint routines below check this first, so a control of another type is left
// untouched and gives an empty result.
bool is_list(const rt::Value& list) {
  const std::string type = rt::GETTYPEOF(list);
  return type == "Listbox" || type == "Iconlist";
}

int32_t count_of(const rt::Value& list) {
  int32_t count = 0;
  rt::GETLISTCOUNT(list, count);
  return count;
}

// An item's text is the class name, a tab and the line number. GETBREAKPOINTS and FINDBREAKPOINT
// read the two parts back as words 1 and 2, so neither part may hold a space.
void add_breakpoint(const rt::Value& list, std::string_view cls, std::string_view line) {
  rt::ADDITEM_BITMAP(list, std::string(cls) + TAB + std::string(line), pictures().breakpoint);
}

// The size text of the trace file: "<bytes> byte(s)" or "(not there)".
std::string size_text(std::string_view file) {
  // Only a negative size means there is no file: an empty trace file has size 0 and shows as "0
  // byte(s)".
  const int64_t size = rt::FILESIZE(file);
  return size >= 0 ? std::to_string(size) + " byte(s)" : "(not there)";
}

// The debugger's window carries one of two titles, depending on whether it is inactive, so both
// are tried.
bool debugger_running() {
  return SYSTEM::FINDWINDOWHANDLE(debugger_class(), "Integrated Debugger", 1) != 0 ||
         SYSTEM::FINDWINDOWHANDLE(debugger_class(), "Integrated Debugger [inactive]", 1) != 0;
}

void on_load(DebugOptionsDlg& w) {
  const std::string ini = IDECORE::GETIDEINIFILE();
  PROFSTR::LOADINIFILE(ini, w.window, false, false);
  // The breakpoints are kept apart from the window's own fields, as one string under "debug", and
  // are unpacked into the list here. OK packs them again with GETBREAKPOINTS.
  SETBREAKPOINTS(w.lstbreakpoints, PROFSTR::PROFILESTRGET(ini, "debug", "breakpoints"));
  // Set after the stored fields are loaded, so that the name shown is the one the View and Delete
  // buttons act on, whatever the settings held for this field.
  rt::SETTEXT(w.tracefilename, trace_file());
  rt::SETTEXT(w.tracefilesize, size_text(trace_file()));
  if (debugger_running()) {
    rt::SETCAPTION(w.lbldebugwarning,
                   "Warning: Breakpoints are not accurate because the debugger is running. "
                   "Set the breakpoints using the debugger instead.");
    rt::PLAYSOUND("");
  } else {
    rt::SETCAPTION(w.lbldebugwarning, "");
  }
}

// Adds to the list control only; the settings change when the window is closed with OK. The
// proposal stays empty unless the Code window is loaded and visible and its file passes the check.
void new_breakpoint(DebugOptionsDlg& w) {
  std::string proposal;
  const rt::Value& code = TEXTEDIT::sdiedit;
  if (SYSTEM::ISLOADED(code)) {
    bool visible = false;
    rt::GETVISIBLE(code, visible);
    const std::string file = TEXTEDIT::EDITWNDGETFILENAME(code);
    if (visible && SYSTEM::FILECHK(file) == 1) {
      int32_t start = 0, length = 0;
      rt::GETSELECTION(code, start, length);
      proposal = SYSTEM::FILEGETFNAME(file) + " " +
                 std::to_string(COMMDLGS::GETLINENUMBER(rt::GETTEXT(code), start));
    }
  }
  // The proposal is the box's default text, so that OK as offered adds the Code window's line.
  rt::Str typed;
  rt::INPUTBOX_RT(rt::GETCAPTION(w.window), "Enter the Class name and Line number of the new breakpoint:", proposal,
                  typed);
  const std::string answer = SYSTEM::STRCHG(typed.str(), ",", " ", 1, SYSTEM::MAXINT, false);
  if (SYSTEM::STRTRIM(answer).empty()) return;
  const std::string cls = PROFSTR::STRWORD(answer, 1);
  const std::string line = PROFSTR::STRWORD(answer, 2);
  if (!PROPEDIT::ISSYMBOLSTR(cls) || !PROPEDIT::ISDIGITSTR(line)) {
    rt::PLAYSOUND("");
    return;
  }
  int32_t found = -1;
  FINDBREAKPOINT(w.lstbreakpoints, cls + " " + line, found);
  // List positions start at 1 and -1 means not found. A breakpoint that is already listed is
  // selected instead of being added twice.
  if (found > 0) {
    rt::PLAYSOUND("");
    rt::SETLISTINDEX(w.lstbreakpoints, found);
    return;
  }
  add_breakpoint(w.lstbreakpoints, cls, line);
  rt::ALIGNITEMS(w.lstbreakpoints);
}

// Opens the trace file in the viewer "Tools" / TRACE_VIEWER_KEY names (the desktop's opener
// without one). A viewer that cannot be started is reported in a box that names the file and
// the failure, and the window goes on.
void view_trace_file(std::string_view file) {
  IDECORE::open_with_viewer(TRACE_VIEWER_KEY, os::native_path(file));
  // The opener returns no result; a failure is left as the pending error, which must be marked as
  // handled once the box has reported it.
  const int32_t error = rt::pending();
  if (error == 0) return;
  rt::PLAYSOUND("");
  SYSTEM::MSGBOX("Error",
                 "The file '" + std::string(file) + "' could not be shown.\n" + rt::ERRORTEXT(error) + " (error " +
                     std::to_string(error) + ").\nThe viewer is named by " + std::string(TRACE_VIEWER_KEY) +
                     " in the section [" + std::string(IDECORE::TOOLS_SECTION) +
                     "] of the settings file;\nwithout one, the desktop's opener is used.",
                 "OK\n");
  rt::mark_handled();
}

// Breakpoints added or removed here live only in the list control until OK stores them, so Cancel
// drops them. Deleting the trace file takes effect at once and is not undone by Cancel.
void on_command(DebugOptionsDlg& w, int32_t id) {
  const std::string file = trace_file();
  if (id == rt::ref_id(w.pushbutton1)) {
    const std::string ini = IDECORE::GETIDEINIFILE();
    PROFSTR::SAVEINIFILE(ini, w.window, false, false);
    std::string list;
    GETBREAKPOINTS(w.lstbreakpoints, list);
    PROFSTR::PROFILESTRPUT(ini, "debug", "breakpoints", list);
    rt::UNLOAD(w.window);
  } else if (id == rt::ref_id(w.pushbutton2)) {
    rt::UNLOAD(w.window);
  } else if (id == rt::ref_id(w.pushbutton3)) {
    detail::help(w.window);
  } else if (id == rt::ref_id(w.tracefileview)) {
    if (rt::FILESIZE(file) >= 0) view_trace_file(file);
    else SYSTEM::MSGBOX("The file '" + file + "' does not exist.");
  } else if (id == rt::ref_id(w.tracefiledel)) {
    // The file is the user's: it goes only when the user says so.
    if (rt::FILESIZE(file) < 0) return;
    rt::Str answer;
    rt::MSGBOX_RT(rt::GETCAPTION(w.window), "Delete the file '" + file + "'?", "&Yes\n&No", answer);
    // The answer is the button's text with its access-key mark, so the "&" belongs in the
    // comparison. Any other answer keeps the file.
    if (answer.str() != "&Yes") return;
    rt::DELETEFILE(file);
    // The size is read again from the disk, so the label shows whether the file has really gone.
    rt::SETTEXT(w.tracefilesize, size_text(file));
  } else if (id == rt::ref_id(w.newbreakpoint)) {
    new_breakpoint(w);
  } else if (id == rt::ref_id(w.removebreakpoint)) {
    int32_t selected = 0;
    rt::GETLISTINDEX(w.lstbreakpoints, selected);
    if (selected <= 0) {
      rt::PLAYSOUND("");
      return;
    }
    rt::REMOVEITEM(w.lstbreakpoints, selected);
    rt::ALIGNITEMS(w.lstbreakpoints);
  }
}

}  // namespace

std::string trace_file() { return std::string(IDECORE::TRACE_FILE); }

// Unpacks the stored form, in which a class name is followed by its line numbers: "MAIN 10 20 SUB
// 5" gives the items MAIN 10, MAIN 20 and SUB 5. The list's former items are dropped. Numbers
// after a word that is no valid class name are skipped.
void SETBREAKPOINTS(const rt::Value& list, std::string_view words) {
  if (!is_list(list)) return;
  rt::CLEAR(list);
  std::string cls, line;
  for (int32_t n = 1;; ++n) {
    const std::string word = PROFSTR::STRWORD(words, n);
    if (word.empty()) break;
    if (PROPEDIT::ISDIGITSTR(word)) {
      line = word;
    } else {
      cls = word;
      // Without this, the new class would be paired at once with the last number of the class
      // before it: "MAIN 10 SUB 5" would also add SUB 10.
      line.clear();
    }
    if (PROPEDIT::ISSYMBOLSTR(cls) && PROPEDIT::ISDIGITSTR(line)) add_breakpoint(list, cls, line);
  }
  rt::ALIGNITEMS(list);
}

// The reverse of SETBREAKPOINTS: a class name is written only where it differs from the item
// before, ignoring case. MAIN 10, MAIN 20, SUB 5 becomes "MAIN 10 20 SUB 5". Items keep their
// order, so a class that returns after another one is named again.
void GETBREAKPOINTS(const rt::Value& list, std::string& words) {
  words.clear();
  if (is_list(list)) {
    std::string previous;
    const int32_t count = count_of(list);
    for (int32_t n = 1; n <= count; ++n) {
      const std::string item = rt::GETLIST(list, n);
      const std::string cls = PROFSTR::STRWORD(item, 1);
      const std::string line = PROFSTR::STRWORD(item, 2);
      if (os::fold(cls) != os::fold(previous)) {
        words += cls + " " + line + " ";
        previous = cls;
      } else {
        words += line + " ";
      }
    }
  }
  words = SYSTEM::STRTRIM(words);
}

// Gives the position of the first match, counted from 1, or -1 when there is none or the control
// is no list. Class names match in any case, but line numbers are compared as text, so "010" does
// not find "10".
void FINDBREAKPOINT(const rt::Value& list, std::string_view text, int32_t& index) {
  index = -1;
  if (!is_list(list)) return;
  const std::string cls = PROFSTR::STRWORD(text, 1);
  const std::string line = PROFSTR::STRWORD(text, 2);
  const int32_t count = count_of(list);
  for (int32_t n = 1; n <= count; ++n) {
    const std::string item = rt::GETLIST(list, n);
    if (os::equal_fold(PROFSTR::STRWORD(item, 1), cls) && PROFSTR::STRWORD(item, 2) == line) {
      index = n;
      return;
    }
  }
}

int32_t DEBUGOPTIONSDLG(int32_t event, int32_t id, int32_t value) {
  DebugOptionsDlg& w = bound().debugoptionsdlg;
  if (event == SYSTEM::LOAD_EVENT) {
    on_load(w);
  } else if (event == SYSTEM::CHANGE_EVENT) {
    // The two trace levels must stay numeric, as DO_OPTIONS_DEBUG converts the stored one to a
    // number. Other text is replaced by "0" as soon as it is typed.
    for (const rt::Value* field : {&w.traceide, &w.traceprogram})
      if (id == rt::ref_id(*field) && !PROPEDIT::ISDIGITSTR(rt::GETTEXT(*field))) {
        rt::PLAYSOUND("");
        rt::SETTEXT(*field, "0");
      }
  } else if (event == SYSTEM::COMMAND_EVENT) {
    on_command(w, id);
  } else if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(w.window);
    else if (value == SYSTEM::KEY_F1) detail::help(w.window);
  }
  return 0;
}

void DO_OPTIONS_DEBUG() {
  rt::SHOW(bound().debugoptionsdlg.window, 1);
  // Read back from the settings after the window was shown, so a level stored by OK takes effect
  // in the running program without a restart. After Cancel this is the level stored earlier.
  const std::string level = PROFSTR::PROFILESTRGET(IDECORE::GETIDEINIFILE(), "DebugOptionsDlg", "Traceide");
  if (PROPEDIT::ISDIGITSTR(level) && level != std::to_string(rt::GETTRACE())) rt::SETTRACE(rt::int_of_text(level));
}

}  // namespace TOOLMENU
