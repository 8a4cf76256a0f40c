// The Code window's routines: open, save, close, new text, line selection, flags and tokens.
#include "editor/textedit.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "editor/outline.h"
#include "editor/symbols.h"
#include "library/dbutil.h"
#include "library/profstr.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/atomic_file.h"
#include "os/file_identity.h"
#include "os/files.h"
#include "os/text.h"
#include "datafiles/load_save.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace TEXTEDIT {

namespace {

constexpr const char* CLASS = "TEXTEDIT";
constexpr std::string_view kProduct = "Quendrel";
constexpr std::string_view kEditorOptions = "EditorOptionsDlg";

// The file each Code window holds, and what it last read of it or wrote there, are kept with the
// files every window shows (library/shown_files.h), by the window's name: the name whole, as it
// was given. The caption only shows it: a caption reads back at most 255 characters, and the
// marker " *" follows the name there, so a name read back from it could be another file's.

std::string window_key(const rt::Value& window) {
  return rt::ISREFERENCE(window) ? os::fold(rt::ref_name(window)) : std::string();
}

bool modified(const rt::Value& window) {
  bool m = false;
  rt::GETMODIFY(window, m);
  return m;
}

int32_t flags_of(const rt::Value& window) {
  int32_t f = 0;
  rt::GETFLAGS(window, f);
  return f;
}

void set_flag(const rt::Value& window, int32_t bit, bool on) {
  int32_t f = flags_of(window);
  rt::SETFLAGS(window, on ? (f | bit) : (f & ~bit));
}

std::string extension_of(std::string_view file) {
  std::string drive, folder, name, ext;
  SYSTEM::SPLITPATH(file, drive, folder, name, ext);
  return ext;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Selects line n of the text (a LF appended when the text lacks a final one); false when there
// is no such line.
bool select_line(const rt::Value& window, int32_t line, int32_t* lines = nullptr) {
  std::string text = rt::GETTEXT(window);
  if (text.empty() || text.back() != '\n') text += '\n';
  int32_t start = 0, length = 0;
  rt::STRLINEPOS(text, line, start, length);
  if (lines) *lines = rt::STRLINECOUNT(text);
  if (length == 0) return false;
  rt::SETSELECTION(window, start, 0);
  rt::SETSELECTION(window, start, length);
  return true;
}

// Whether the file (of `size` bytes) is too big for the window, told in a box.
bool too_big(const rt::Value& window, std::string_view file, int32_t size) {
  int32_t limit = 0;
  EDITWNDGETMAXLENGTH(window, limit);
  if (size <= limit) return false;
  SYSTEM::MSGBOX("The following file is too big to be loaded:\n\n\t" + std::string(file) +
                 "\n\nThe maximum size is " + std::to_string(limit) + " bytes.");
  return true;
}

// The file's text for the open, read once, for the NUL check and the load. Nullopt, told in a
// box, when it is not to be opened: it could not be read (another user's file, a named pipe: the
// box of the read's error names it), or it holds a NUL byte. The Code window's text ends at a
// NUL, so such a file would show cut, and saving it would write the cut text over the whole.
// Either way the window keeps what it holds.
std::optional<std::string> readable_text(std::string_view file) {
  rt::Value text = rt::Value::string();
  if (!SYSTEM::LOADFILE(file, rt::FILE_TEXT, text) || !text.is(rt::Kind::String)) {
    rt::check();
    return std::nullopt;
  }
  std::string read = text.as_str().take();
  if (refused_for_nul(file, read)) return std::nullopt;
  return read;
}

// Whether the file holds exactly `text`; false too when it cannot be read.
bool file_holds(std::string_view file, std::string_view text) {
  std::string bytes;
  return rt::pending() == 0 && os::read_whole_file(os::native_path(file), text.size() + 1, bytes) == 0 && bytes == text;
}

// The window read `bytes` from its file `file`, or wrote them there.
void stamp(const rt::Value& window, std::string_view file, std::string_view bytes) {
  SYSTEM::window_read(window_key(window), file, bytes);
}

// Reads the file into the window and shows it. `text` is the file as read before the window was
// closed; the file is read again when there is none, or when closing may have saved the window's
// text over it.
void load(rt::Value& window, std::string_view file, std::optional<std::string> text) {
  set_file_name(window, file);
  if (!text) {
    rt::Value read = rt::Value::string();
    // A file that cannot be read is reported; the window shows what was read of it.
    if (!SYSTEM::LOADFILE(file, rt::FILE_TEXT, read)) rt::check();
    text = read.as_str().take();
  }
  stamp(window, file, *text);
  rt::SHOW(window, 0);
  int32_t level = 0;
  GETTOKENLEVEL(level);
  EDITWNDSETTOKENS(window, level);
  rt::SETTEXT(window, *text);
  EDITWNDCHECKBACKUPOK(file);
}

// Closes what the window holds and loads the file into it; false when the window still holds
// its text (the user cancelled saving it).
bool close_and_load(rt::Value& window, std::string_view file, std::optional<std::string> text) {
  if (modified(window)) text.reset();  // closing may save the text, over this very file
  EDITWNDCLOSE(window, false);
  if (!EDITWNDGETFILENAME(window).empty()) return false;
  load(window, file, std::move(text));
  return true;
}

}  // namespace

bool refused_for_nul(std::string_view file, std::string_view text) {
  if (text.find('\0') == std::string_view::npos) return false;
  SYSTEM::MSGBOX("The following file cannot be opened in the Code window:\n\n\t" + std::string(file) +
                 "\n\nIt holds NUL characters (code 0), which the Code window cannot show. The file was not "
                 "opened, so that none of its bytes can be lost.");
  return true;
}

bool show_file_text(rt::Value& window) {
  const std::string file = EDITWNDGETFILENAME(window);
  const std::optional<std::string> text = text_to_open(window, file);
  if (!text) return false;
  // Taken in as a change of the text, not as a file opened: the caret, the selection and the
  // view stay on the person's lines, moved by the lines put in or taken out above them.
  if (*text != rt::GETTEXT(window)) rt::CHANGETEXT(window, *text);
  stamp(window, file, *text);
  rt::SETMODIFY(window, false);
  SETMODIFYPRIVATE(window, false);
  DRAWMODIFYINDICATOR(window);
  return true;
}

void EDITWNDGETFILENAME(const rt::Value& window, std::string& name) {
  name.clear();
  if (!SYSTEM::ISLOADED(window)) return;
  name = SYSTEM::window_file(window_key(window));
}

std::string EDITWNDGETFILENAME(const rt::Value& window) {
  std::string name;
  EDITWNDGETFILENAME(window, name);
  return name;
}

void DRAWMODIFYINDICATOR(const rt::Value& window) {
  rt::SETCAPTION(window, EDITWNDGETFILENAME(window) + (modified(window) ? " *" : ""));
}

void set_file_name(const rt::Value& window, std::string_view file) {
  SYSTEM::set_window_file(window_key(window), file);
  DRAWMODIFYINDICATOR(window);
}

void GETMODIFYPRIVATE(const rt::Value& window, bool& m) { m = (flags_of(window) & PRIVATE_MODIFY) != 0; }
void SETMODIFYPRIVATE(const rt::Value& window, bool m) { set_flag(window, PRIVATE_MODIFY, m); }

void INITFILE(const rt::Value& window) {
  rt::SETTEXT(window, "");
  rt::SETMODIFY(window, false);
  set_file_name(window, "");
  SYSTEM::forget_window_read(window_key(window));
  rt::SETTOKENS(window, "");
  SETMODIFYPRIVATE(window, false);
}

bool holds_file(const rt::Value& window, std::string_view file) {
  if (file.empty() || !SYSTEM::ISLOADED(window)) return false;
  const std::string held = EDITWNDGETFILENAME(window);
  return held == file || (held != UNTITLED && SYSTEM::same_file(held, file));
}

bool holds_file_to_edit(rt::Value& window, std::string_view file) {
  if (!holds_file(window, file)) return false;
  take_outside_text(window);
  return true;
}

bool save_over_outside_change(std::string_view file, os::FileChange change, bool whole_text) {
  if (change == os::FileChange::Elsewhere) {
    // The name leads to another file now: the box names it, and the person chooses which file
    // takes the text, that one or a file of its own under the window's name.
    const std::string there = os::leads_to(file);
    const bool link = whole_text && os::is_link(file);
    rt::Str answer(rt::UNBOUNDED);
    rt::MSGBOX_RT("File Changed",
                  std::string(file) + "\nAnother program has put a link to another file in the place of this file " +
                      "since it was opened or last saved here. Its name now leads to:\n" + there +
                      (whole_text ? "\nSave into that file writes this window's text over what that file holds."
                                  : "\nSave into that file writes this window's dialog into that file.") +
                      (link ? "\nReplace the link writes it as a file of its own under this name, and leaves "
                              "that file as it is."
                            : ""),
                  link ? "Save into that file\nReplace the link\nCancel\n" : "Save into that file\nCancel\n", answer);
    if (answer.str() == "Save into that file") return true;
    // Without the link the write makes a file of its own under the name.
    return answer.str() == "Replace the link" && os::is_link(file) && os::remove_file(file) == 0;
  }
  const std::string what = change == os::FileChange::Gone
                               ? "Another program has deleted, moved or renamed this file since it was opened or "
                                 "last saved here.\nSaving writes this window's text under its name again."
                               : "Another program has changed this file since it was opened or last saved "
                                 "here.\nSaving writes this window's text over what that program wrote.";
  rt::Str answer(rt::UNBOUNDED);
  rt::MSGBOX_RT("File Changed", std::string(file) + "\n" + what, "Save over it\nCancel\n", answer);
  return answer.str() == "Save over it";
}

os::FileStamp read_stamp(const rt::Value& window) { return SYSTEM::window_stamp(window_key(window)); }

void set_read_stamp(const rt::Value& window, const os::FileStamp& stamp) {
  SYSTEM::set_window_stamp(window_key(window), stamp);
}

os::FileChange outside_change(const rt::Value& window) {
  const std::string file = EDITWNDGETFILENAME(window);
  if (file.empty() || file == UNTITLED) return os::FileChange::None;
  return SYSTEM::window_file_change(window_key(window));
}

bool take_outside_text(rt::Value& window) {
  if (modified(window)) return false;
  const os::FileChange change = outside_change(window);
  if (change != os::FileChange::Changed && change != os::FileChange::Elsewhere) return false;
  return show_file_text(window);
}

bool may_write_over(rt::Value& window) {
  const os::FileChange change = outside_change(window);
  if (change == os::FileChange::None) return true;
  // A file that holds, byte for byte, what the save writes has nothing of another program's to
  // lose: the text is taken as saved there, without a question.
  if (change != os::FileChange::Gone && file_holds(EDITWNDGETFILENAME(window), rt::GETTEXT(window))) return true;
  // Nothing of the person's is lost by taking the file's own text: the window had none.
  if (change != os::FileChange::Gone && !modified(window)) {
    take_outside_text(window);
    return false;
  }
  return save_over_outside_change(EDITWNDGETFILENAME(window), change);
}

void EDITWNDGETMAXLENGTH(const rt::Value& window, int32_t& limit) {
  std::string type = rt::GETTYPEOF(window);
  if (type == "Richeditwindow" || type == "Editwindow")
    limit = MAX_FILE_SIZE;  // the small limit belongs to systems this one never is
  else
    limit = 0;
}

std::optional<std::string> text_to_open(const rt::Value& window, std::string_view file) {
  if (too_big(window, file, rt::FILESIZE(file))) return std::nullopt;
  return readable_text(file);
}

std::optional<std::string> copy_text_to_open(const rt::Value& window, const std::string& copy) {
  int32_t limit = 0;
  EDITWNDGETMAXLENGTH(window, limit);
  std::string text;
  const int err = os::read_whole_file(copy, static_cast<std::size_t>(std::max(limit, 0)), text);
  if (err == EFBIG) {
    too_big(window, copy, limit + 1);
    return std::nullopt;
  }
  if (err != 0) {
    SYSTEM::MSGBOX("The following copy cannot be read: " + os::read_failure_reason(err) + ".\n\n\t'" + copy +
                   "'\n\nIt is left where it is.");
    return std::nullopt;
  }
  if (refused_for_nul(copy, text)) return std::nullopt;
  return text;
}

void EDITWNDOPEN(rt::Value& window, std::string_view file, bool reload_when_changed, int32_t line) {
  rt::Call call(CLASS, "EDITWNDOPEN", 0, TEXTEDIT_ERRORHANDLER);
  int32_t size = rt::FILESIZE(file);
  if (too_big(window, file, size)) return;
  // The window holds the file when it holds the file itself, under this name or another (a
  // symbolic link, a second hard link, a name through "dir/../"); names that differ only in
  // letter case are different files here.
  bool same = holds_file(window, file);
  bool open = false;
  if (!same) {
    if (size >= 0) {
      std::optional<std::string> text = readable_text(file);
      if (!text) return;
      open = close_and_load(window, file, std::move(text));
    }
  } else if (!modified(window)) {
    take_outside_text(window);  // opening the file again shows what another program wrote since
    rt::SHOW(window, 0);
    open = true;
  } else if (reload_when_changed) {
    std::optional<std::string> text = readable_text(file);
    if (!text) return;
    open = close_and_load(window, file, std::move(text));
  } else {
    rt::SHOW(window, 0);
    open = true;
  }
  if (open && line != 0) {
    int32_t lines = 0;
    if (!select_line(window, line, &lines))
      SYSTEM::MSGBOX("File: " + std::string(file) + "\nCannot hilight line " + std::to_string(line) +
                     ".\nThere are " + std::to_string(lines) + " line(s) in the file.");
  }
  if (open) {
    SETMODIFYPRIVATE(window, modified(window));
    DRAWMODIFYINDICATOR(window);
  }
}

void EDITWNDSAVE(rt::Value& window, bool save_as) {
  rt::Call call(CLASS, "EDITWNDSAVE", 0, TEXTEDIT_ERRORHANDLER);
  std::string name = EDITWNDGETFILENAME(window);
  if (name.empty()) {
    SYSTEM::MSGBOX("There is no file to save.");
    return;
  }
  const std::string old_name = name;
  bool cancelled = false;
  if (name == UNTITLED || save_as) {
    std::string proposed;
    if (name == UNTITLED) {
      std::string folder = rt::CURRENTFOLDER();
      std::string cls = SYMBOLS::SYMGETCLASSNAME(0, rt::GETTEXT(window), kProduct);
      if (!cls.empty()) {
        proposed = folder + cls + ".cls";
      } else {
        std::string current, next;
        DBUTIL::FILETEMPNAME(folder, PROPEDIT::STRNAMECASE(NEW_STEM), "txt", current, next);
        proposed = folder + next;
      }
    } else {
      proposed = name;
    }
    rt::Str answer(rt::UNBOUNDED);
    answer = proposed;
    rt::SAVEASDIALOG("Save File", 0, proposed, answer);
    if (answer.str().empty())
      cancelled = true;
    else
      name = answer.str();
  }
  // The window's own file (under its name, or another name of it) is written over only when it
  // is still what the window read, or the person says so.
  if (!cancelled && old_name != UNTITLED && (name == old_name || SYSTEM::same_file(name, old_name)))
    cancelled = !may_write_over(window);
  if (!cancelled && lower(extension_of(name)) == ".cls") {
    std::string drive, folder, base, ext;
    SYSTEM::SPLITPATH(name, drive, folder, base, ext);
    std::string text = rt::GETTEXT(window);
    // A text that could not be read whole is neither renamed from its start nor written.
    std::string cls = rt::pending() == 0 ? SYMBOLS::SYMGETCLASSNAME(0, text, kProduct) : std::string();
    if (!cls.empty() && rt::STRCOMPARE(cls, base, 1) != 0) {
      int32_t result = 0;
      SYSTEM::MSGBOX("The classname '" + cls + "' does not match the file being saved (" + base +
                         ".cls).\nDo you want the classname to be changed to match?",
                     3 + 0x20, "", result);
      if (result == 6) {
        std::string message;
        SYMBOLS::SYMSETCLASSNAME(base, 0, kProduct, text, message);
        // A change of the text like any other, one step to undo; a name the text has no room for
        // is not written, nor is the file (a box said so).
        if (!DLGUTIL::replace_text(window, text)) cancelled = true;
      } else if (result != 7) {
        cancelled = true;
      }
    }
  }
  if (!cancelled) {
    // Written in this routine's frame so that a failure reaches this unit's handler. The window
    // takes the new name only once the text is there: a save cancelled at the class-name
    // question, or a write that failed, leaves the window under the name it had with its change
    // mark as it was (a changed text is still offered for saving on close). A name nothing was
    // written to names no file of this text.
    const std::string text = rt::GETTEXT(window);
    // A text that could not be read whole (804) is not written: the file would be cut short.
    if (rt::pending() == 0) rt::SAVEFILE_STRING(name, rt::FILE_TEXT, rt::Value(), rt::Value::string(text));
    if (!rt::check()) {
      if (name != old_name) {
        set_file_name(window, name);
        int32_t level = 0;
        GETTOKENLEVEL(level);
        EDITWNDSETTOKENS(window, level);
      }
      stamp(window, name, text);
      rt::SETMODIFY(window, false);
      SETMODIFYPRIVATE(window, false);
      // Another window that shows the file (the Dialog window on a script) shows what it holds now.
      SYSTEM::after_writing(name, window_key(window));
    }
  }
  DRAWMODIFYINDICATOR(window);
}

void EDITWNDCLOSE(rt::Value& window, bool hide) {
  rt::Call call(CLASS, "EDITWNDCLOSE", 0, TEXTEDIT_ERRORHANDLER);
  if (modified(window)) {
    rt::Str answer(rt::UNBOUNDED);
    rt::MSGBOX_RT("Save Changes?",
                  EDITWNDGETFILENAME(window) + "\nThis file has been changed. Do you want to save the changes?",
                  "&Yes\n&No\n&Cancel\n", answer);
    if (answer.str() == "&Yes") {
      EDITWNDSAVE(window, false);
    } else if (answer.str() == "&No") {
      if (hide) rt::HIDE(window);
      INITFILE(window);
    }
  }
  if (!modified(window)) {
    if (hide) rt::HIDE(window);
    INITFILE(window);
  }
}

void EDITWNDNEW(rt::Value& window, std::string_view text) {
  rt::Call call(CLASS, "EDITWNDNEW", 0, TEXTEDIT_ERRORHANDLER);
  EDITWNDCLOSE(window, false);
  if (!EDITWNDGETFILENAME(window).empty()) return;
  set_file_name(window, UNTITLED);
  rt::SETTEXT(window, text);
  rt::SETMODIFY(window, !text.empty());
  SETMODIFYPRIVATE(window, !text.empty());
}

void EDITWNDSELECTLINE(const rt::Value& window, int32_t line) {
  if (!SYSTEM::ISLOADED(window) || line <= 0) return;
  if (!select_line(window, line)) rt::PLAYSOUND("");
}

void EDITWNDSELECTLINES(const rt::Value& window) {
  int32_t start = 0, length = 0;
  rt::GETSELECTION(window, start, length);
  std::string text = rt::GETTEXT(window);
  if (text.empty() || length <= 0) return;
  auto at = [&](int32_t pos) { return pos >= 1 && pos <= static_cast<int32_t>(text.size()) ? text[pos - 1] : '\0'; };
  while (start > 1 && at(start - 1) != '\n') {
    --start;
    ++length;
  }
  while (at(start + length - 1) != '\n' && at(start + length - 1) != '\0') ++length;
  rt::SETSELECTION(window, start, length);
}

void EDITWNDSETSTATUS(const rt::Value& window, bool on) { set_flag(window, STATUSBAR, on); }
void EDITWNDSETNUMBERS(const rt::Value& window, bool on) { set_flag(window, NUMBERBAR, on); }
void EDITWNDSETAUTOINDENT(const rt::Value& window, bool on) { set_flag(window, AUTOINDENT, on); }

void GETTOKENLEVEL(int32_t& level) {
  level = PROFSTR::PROFILESTRGET(IDECORE::GETIDEINIFILE(), kEditorOptions, "HiliteOn") == "1" ? 1 : 0;
}

void EDITWNDSETTOKENS(const rt::Value& window, int32_t level) {
  if (level == 1)
    rt::SETTOKENS(window, IDECORE::MAKETOKENSTR(extension_of(EDITWNDGETFILENAME(window))));
  else
    rt::SETTOKENS(window, "");
}

void EDITWNDSETMAXSIZE(const rt::Value& editor, const rt::Value& main) {
  std::string full = PROFSTR::PROFILESTRGET(IDECORE::GETIDEINIFILE(), kEditorOptions, "FullScreenOn");
  std::string et = rt::GETTYPEOF(editor);
  if ((et != "Editwindow" && et != "Richeditwindow") || rt::GETTYPEOF(main) != "Dialog") return;
  if (full == "0") {
    // The screen's size is its page size: the screen reference has no window position.
    const int32_t sw = rt::GETPAGEWIDTH(SYSTEM::Sysscreen), sh = rt::GETPAGEHEIGHT(SYSTEM::Sysscreen);
    int32_t mx = 0, my = 0, mw = 0, mh = 0;
    rt::GETPOSITION(main, 1, mx, my, mw, mh);
    rt::SETMAXPOSITION(editor, 1, 0, mh, sw, sh - mh);
  } else if (full == "1") {
    rt::SETMAXPOSITION(editor, 1, 0, 0, 0, 0);
  }
}

void FLAGSTOSTR(int32_t flags, std::string& text) {
  static constexpr std::pair<int32_t, std::string_view> kNames[] = {
      {ALLOWOVERWRITE, "allowoverwrite"}, {AUTOINDENT, "autoindent"}, {HILITE, "hilite"},
      {READONLY, "readonly"},             {SELECTALL, "selectall"},   {STATUSBAR, "statusbar"},
      {TABSHIFT, "tabshift"},             {PRIVATE_MODIFY, "private_modify"}, {NUMBERBAR, "numberbar"}};
  text.clear();
  for (const auto& [bit, name] : kNames) {
    if (!(flags & bit)) continue;
    if (!text.empty()) text += ' ';
    text += name;
  }
}

void TEXTEDIT_ERRORHANDLER(int32_t number) {
  if (!SYSTEM::enter_errorhandler()) return;
  rt::PLAYSOUND("");
  if (SYSTEM::is_write_error(number)) {
    SYSTEM::MSGBOX("Error", SYSTEM::not_saved_text(number), "OK\n");
  } else {
    SYSTEM::ERRORBOX_DECIDE(number, SYSTEM::is_continuable(number));
    return;
  }
  SYSTEM::reset_errorhandler();
  rt::mark_handled();
}

int32_t SDIEDIT(int32_t event, int32_t, int32_t value) {
  rt::Call call(CLASS, "SDIEDIT", 0, TEXTEDIT_ERRORHANDLER);
  switch (event) {
    case SYSTEM::KEY_EVENT:
      if (value == SYSTEM::KEY_F1) {
        std::string word = COMMDLGS::GETWORDATCURSOR(sdiedit);
        if (word.empty()) word = HELPKEY_CODE_EDITOR;
        SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, word);
        return 1;
      }
      return 0;
    case SYSTEM::CHANGE_EVENT:
      if (value == SYSTEM::CHANGE_CUT_AT_LIMIT || value == SYSTEM::CHANGE_REFUSED_AT_LIMIT) {
        // The person's input was cut at the window's limit (the change it made, if any, came
        // before), or refused whole and the text left as it was.
        int32_t limit = 0;
        EDITWNDGETMAXLENGTH(sdiedit, limit);
        DLGUTIL::past_limit_box(limit, value == SYSTEM::CHANGE_CUT_AT_LIMIT ? "Only what fits was put in."
                                                                            : "Nothing was put in.");
        return 0;
      }
      SETMODIFYPRIVATE(sdiedit, true);
      DRAWMODIFYINDICATOR(sdiedit);
      return 0;
    case SYSTEM::RCLICK_EVENT:
      FILEINFODIALOG();
      return 0;
    case SYSTEM::TIMER_EVENT:
      EDITWNDAUTOBACKUP(sdiedit);
      return 0;
    case SYSTEM::LOAD_EVENT: {
      std::string ini = IDECORE::GETIDEINIFILE();
      PROFSTR::LOADINIFILE(ini, sdiedit, true, true);
      INITFILE(sdiedit);
      // The person's typing and drops keep the text within what a file the window opens may hold.
      int32_t limit = 0;
      EDITWNDGETMAXLENGTH(sdiedit, limit);
      rt::SETMAXLENGTH(sdiedit, limit);
      EDITWNDSETSTATUS(sdiedit, PROFSTR::PROFILESTRGET(ini, "Editoroptionsdlg", "StatusBarOn") == "1");
      EDITWNDSETNUMBERS(sdiedit, PROFSTR::PROFILESTRGET(ini, "Editoroptionsdlg", "NumberBarOn") == "1");
      EDITWNDSETAUTOINDENT(sdiedit, PROFSTR::PROFILESTRGET(ini, "Editoroptionsdlg", "AutoIndentOn") == "1");
      return 0;
    }
    case SYSTEM::CLOSE_EVENT:
      EDITWNDCLOSE(sdiedit, true);
      if (EDITWNDGETFILENAME(sdiedit).empty()) PROFSTR::SAVEINIFILE(IDECORE::GETIDEINIFILE(), sdiedit, true, true);
      return 1;
    default:
      return 0;
  }
}

}  // namespace TEXTEDIT
