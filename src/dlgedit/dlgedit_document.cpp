// DLGEDIT's document: the changed state and its title marker, the queries other units make about
// the open dialog, saving it back into its resource file, renaming its window function, merging
// generated dialog text into a resource script and looking up an entry.
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_detail.h"
#include "dlgedit/dlgedit_editing.h"
#include "dlgedit/dlgedit_geometry.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/dbutil.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/atomic_file.h"
#include "os/exit_files.h"
#include "os/file_identity.h"
#include "os/files.h"
#include "os/lines.h"
#include "os/text.h"
#include "program/projedit.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/unit.h"
#include "runtime/windows.h"

namespace DLGEDIT {

namespace {

constexpr std::string_view CHANGED_MARK = " *";

// What the Dialog window last read of its dialog or wrote: the window as it was loaded then, the
// file, the dialog's name and the dialog with its menu in short. A window loaded again holds what
// it was given then, never what this says.
struct ReadDialog {
  int32_t window = 0;
  std::string file, name;
  uint64_t sum = 0;
};
std::optional<ReadDialog> read_dialog_state;
const rt::StateReset reset_read_dialog([] { read_dialog_state.reset(); });

// A read of the dialog in short: its objects, its menu and the library's message, so that what
// cannot be read counts as read while it stays as it was.
uint64_t read_sum(const detail::DialogCopy& read, std::string_view message) {
  std::string text;
  for (const rt::Value* array : {&read.objects, &read.menu}) {
    for (int32_t i = 0; i <= MAX_CONTROLS; ++i) {
      const rt::Value* v = array->as_array().at(i);
      if (v == nullptr || v->as_str().str().empty()) break;
      text += v->as_str().str();
      text += '\n';
    }
    text += '\f';
  }
  return os::bytes_sum(text + std::string(message));
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string trim_line_ends(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return std::string(text);
}

// Asks "OK" (stop) or "Ignore" (go on) after a beep; true on "Ignore".
bool ignored(std::string_view text) {
  BEEP();
  rt::Str answer;
  rt::MSGBOX_RT("Dialog Editor", text, "OK\nIgnore\n", answer);
  return answer.str() == "Ignore";
}

// The save's checks in order; true when each passed or was ignored.
bool checks_pass() {
  const std::string nl(SYSTEM::NEWLINE);
  const std::string window = rt::GETLIST(dlg.datalist, 1);
  const std::string type = PROPUTIL::GETPROPVALUE(window, "TYPEOF");
  int32_t count = 0;
  rt::GETLISTCOUNT(dlg.datalist, count);
  if ((type == "Editwindow" || type == "Richeditwindow") && count > 1) {
    const std::string text = "Windows of type '" + type + "' should not contain control objects." + nl +
                             "However the window being saved contains " + std::to_string(count - 1) +
                             " control(s)." + nl + "These controls should be deleted before saving the window." + nl;
    if (!ignored(text)) return false;
  }
  std::string message;
  int32_t index = -1;
  PROPUTIL::CHECKBADNAMES(dlg.datalist, dlg.menulist, -1, false, RESERVED_NAMES, message, index);
  if (!message.empty() && !ignored(message + "(The index of the invalid name = " + std::to_string(index) + ")"))
    return false;
  message.clear();
  PROPUTIL::CHECKDUPLICATES(dlg.datalist, dlg.menulist, -1, false, message, index);
  if (!message.empty() && !ignored(message + "(The index of the duplicate = " + std::to_string(index) + ")"))
    return false;
  return true;
}

// A resource file this user may not write is refused before anything is renamed or written: the
// GUI library replaces a script through a new file, which a read-only mark would not stop.
bool writable(const std::string& file) {
  if (!rt::FILEISREADONLY(file)) return true;
  SYSTEM::MSGBOX("Cannot write resource file '" + file + "': the file is read-only.");
  return false;
}

// What happened to the dialog `name` of `file` since it read as `sum`: the file is gone, or it
// holds another dialog by that name (or none, or one that cannot be read).
os::FileChange dialog_change_since(uint64_t sum, std::string_view file, std::string_view name) {
  if (rt::FILESIZE(file) < 0) return os::FileChange::Gone;
  detail::DialogCopy now;
  const std::string message = detail::read_dialog(file, name, now);
  return read_sum(now, message) == sum ? os::FileChange::None : os::FileChange::Changed;
}

// The same since the Dialog window read it or wrote it.
os::FileChange dialog_change(const std::string& file, const std::string& name) {
  const std::optional<ReadDialog>& read = read_dialog_state;
  if (!read || read->window != rt::GETHANDLE(dialogdlg) || read->file != file || read->name != name)
    return os::FileChange::None;
  return dialog_change_since(read->sum, file, name);
}

// The Dialog window, which holds no unsaved change, opens its dialog again as the file holds it
// now. A modal one (a wizard's) is left as it is: opening it again would show it once more.
void take_outside_dialog() {
  bool modal = false;
  rt::ISMODAL(dialogdlg, modal);
  if (modal) return;
  const bool protect = rt::GETCAPTION(dlg.ctlprotectstr) == "1";
  const std::string toolbox_key =
      SYSTEM::ISLOADED(toolboxdlg) ? rt::GETCAPTION(toolbox.helpkey) : std::string("View_Visual Object Toolbox");
  DIALOGOPEN(rt::GETCAPTION_WINDOW(dialogdlg), rt::GETCAPTION(dlg.helpfile), rt::GETCAPTION(dlg.helpkey), toolbox_key,
             rt::GETCAPTION(dlg.prophelpkey), rt::GETCAPTION(dlg.menuhelpkey), rt::GETCAPTION(dlg.gridstr),
             protect ? DLGOPEN_PROTECT : 0, rt::GETCAPTION(dlg.rcfile), rt::GETCAPTION(dlg.dlgname));
}

// Whether the Dialog window's dialog may be written over the one in its file: yes while the file
// holds what the window read or last wrote. Otherwise a window without unsaved changes takes the
// file's dialog (nothing is to be written), and one with unsaved changes, or whose file is gone,
// asks the person. A name that leads to another file now is told first, and the box names that
// file: the dialog there may well be the very one the window read.
bool may_write_dialog(const std::string& file, const std::string& name) {
  os::FileChange change = SYSTEM::window_file(detail::SHOWN_KEY) == file
                              ? SYSTEM::window_file_change(detail::SHOWN_KEY)
                              : os::FileChange::None;
  if (change != os::FileChange::Elsewhere) change = dialog_change(file, name);
  if (change == os::FileChange::None) return true;
  if (change != os::FileChange::Gone && !DIALOGGETMODIFY()) {
    take_outside_dialog();
    return false;
  }
  return TEXTEDIT::save_over_outside_change(file, change, false);
}

// The Dialog window's file as read now, for the windows that show a file: unknown when it cannot
// be read (nothing is then decided on it).
void stamp_file(const std::string& file) {
  std::string bytes;
  if (os::read_whole_file(os::native_path(file), detail::MAX_SCRIPT_BYTES, bytes) == 0) {
    SYSTEM::window_read(detail::SHOWN_KEY, file, bytes);
  } else {
    SYSTEM::forget_window_read(detail::SHOWN_KEY);
  }
}

// Every line end of the text as `eol`.
std::string with_line_ends(std::string_view text, std::string_view eol) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') {
      out += eol;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

namespace detail {

std::string new_temporary_file(std::string_view folder, std::string_view text) {
  std::string where(folder);
  if (where.empty()) {
    const std::string first = DBUTIL::FILETEMPNAME();
    if (first.empty()) return {};
    where = SYSTEM::FILEGETDRIVE(first) + SYSTEM::FILEGETDIR(first);
  } else if (DBUTIL::FILETEMPNAME(where).empty()) {
    return {};
  }
  // Numbers from 1: a name already taken, by a file or a link that leads nowhere, is passed by.
  for (int32_t n = 1; n <= 65535; ++n) {
    const std::string name = where + "file" + std::to_string(n) + ".tmp";
    os::File file;
    const int err = file.open(name, os::Access::Write, os::Share::None, os::Disposition::New);
    if (err == EEXIST) continue;
    if (err != 0) return {};
    int64_t written = 0;
    const bool ok = file.write(text.data(), static_cast<int64_t>(text.size()), written) == 0;
    file.close();
    if (ok) return name;
    static_cast<void>(os::remove_file(name));  // a half-written temporary that stays is only left over
    return {};
  }
  return {};
}

RemoveOnExit::~RemoveOnExit() {
  if (!name_.empty()) static_cast<void>(os::remove_file(name_));  // one that stays is only left over
  release();
}

void RemoveOnExit::hold(std::string file) {
  release();
  name_ = std::move(file);
  if (name_.empty()) return;
  const std::string path = os::native_path(name_);
  listed_ = !path.empty() && path[0] == '/' ? path : os::current_folder() + "/" + path;
  os::remove_at_exit(listed_, false);
}

std::string RemoveOnExit::release() {
  if (!listed_.empty()) os::keep_at_exit(listed_);
  listed_.clear();
  return std::exchange(name_, {});
}

void remember_dialog(std::string_view file, std::string_view name, const DialogCopy& read, std::string_view message) {
  read_dialog_state = ReadDialog{rt::GETHANDLE(dialogdlg), std::string(file), std::string(name), read_sum(read, message)};
  SYSTEM::set_window_file(SHOWN_KEY, file);
  stamp_file(std::string(file));
}

DialogKnown known_dialog() {
  DialogKnown known;
  const std::string file = rt::GETCAPTION(dlg.rcfile);
  const std::optional<ReadDialog>& read = read_dialog_state;
  if (read && read->window == rt::GETHANDLE(dialogdlg) && read->file == file && read->name == rt::GETCAPTION(dlg.dlgname)) {
    known.known = true;
    known.sum = read->sum;
  }
  if (SYSTEM::window_file(SHOWN_KEY) == file) known.file = SYSTEM::window_stamp(SHOWN_KEY);
  return known;
}

void set_known_dialog(const DialogKnown& known) {
  const std::string file = rt::GETCAPTION(dlg.rcfile);
  if (known.known)
    read_dialog_state = ReadDialog{rt::GETHANDLE(dialogdlg), file, rt::GETCAPTION(dlg.dlgname), known.sum};
  else
    read_dialog_state.reset();
  SYSTEM::set_window_file(SHOWN_KEY, file);
  SYSTEM::set_window_stamp(SHOWN_KEY, known.file);
}

void show_file_dialog() {
  if (!SYSTEM::ISLOADED(dialogdlg) || DIALOGGETMODIFY()) return;
  const std::string file = rt::GETCAPTION(dlg.rcfile);
  if (dialog_change(file, rt::GETCAPTION(dlg.dlgname)) != os::FileChange::None) return take_outside_dialog();
  // Its dialog is as the window shows it: the rest of the file is what the window now knows.
  stamp_file(file);
}

}  // namespace detail

os::FileChange kept_dialog_change(std::string_view rc_file, std::string_view name, const DialogKnown& known) {
  // As the save's own check (may_write_dialog) asks: a name that leads elsewhere first, then the
  // dialog itself.
  const os::FileChange change = os::change_since(known.file, rc_file);
  if (change == os::FileChange::Elsewhere || change == os::FileChange::Gone) return change;
  return known.known ? dialog_change_since(known.sum, rc_file, name) : os::FileChange::None;
}

void SETCHANGEDFLAG(const rt::Value& window, const rt::Value& flag, bool changed) {
  if (!SYSTEM::ISLOADED(window) || rt::GETTYPEOF(window) != "Dialog" || rt::GETTYPEOF(flag) != "Checkbox") return;
  const std::string title = rt::GETCAPTION_WINDOW(window);
  if (changed) {
    if (!ends_with(title, CHANGED_MARK)) rt::SETCAPTION_WINDOW(window, title + std::string(CHANGED_MARK));
  } else if (ends_with(title, CHANGED_MARK)) {
    rt::SETCAPTION_WINDOW(window, title.substr(0, title.size() - CHANGED_MARK.size()));
  }
  rt::SETVALUE_RT(flag, changed ? 1 : 0);
}

void DIALOGGETMODIFY(bool& changed) {
  changed = false;
  if (!SYSTEM::ISLOADED(dialogdlg)) return;
  int32_t value = 0;
  rt::GETVALUE(dlg.changedflag, value);
  changed = value == 1;
}

bool DIALOGGETMODIFY() {
  bool changed = false;
  DIALOGGETMODIFY(changed);
  return changed;
}

void DIALOGSETMODIFY(bool changed) { SETCHANGEDFLAG(dialogdlg, dlg.changedflag, changed); }

void DIALOGGETFILENAME(std::string& name) {
  name = SYSTEM::ISLOADED(dialogdlg) ? rt::GETCAPTION(dlg.rcfile) : std::string();
}

std::string DIALOGGETFILENAME() {
  std::string name;
  DIALOGGETFILENAME(name);
  return name;
}

void DIALOGGETDLGNAME(std::string& name) {
  name = SYSTEM::ISLOADED(dialogdlg) ? rt::GETCAPTION(dlg.dlgname) : std::string();
}

void DIALOGSAVE() {
  if (!SYSTEM::ISLOADED(dialogdlg) || rt::GETTYPEOF(dlg.datalist) != "Listbox" ||
      rt::GETTYPEOF(dlg.menulist) != "Listbox")
    return;
  if (!checks_pass()) return;
  const std::string file = rt::GETCAPTION(dlg.rcfile);
  if (!writable(file)) return;

  const std::string old_name = rt::GETCAPTION(dlg.dlgname);
  // A Code window that shows the script saves its own changes first, and shows what the file
  // holds once this save is done, however it ends; a change it made to this very dialog is then
  // asked about as any other.
  if (!SYSTEM::before_writing(file, detail::SHOWN_KEY)) return;
  if (!may_write_dialog(file, old_name)) return;
  struct ShownAfter {
    const std::string& file;
    ~ShownAfter() { SYSTEM::after_writing(file, detail::SHOWN_KEY); }
  } shown_after{file};
  const std::string new_name = PROPUTIL::GETPROPVALUE(rt::GETLIST(dlg.datalist, 1), "NAME");
  if (!os::equal_fold(old_name, new_name)) {
    rt::Str message;
    rt::RESOURCERENAME(file, old_name, new_name, message);
    if (!message.str().empty()) {
      SYSTEM::MSGBOX(message.str());
      return;
    }
    rt::SETCAPTION(dlg.dlgname, new_name);
    CHECKRENAMEFUNCTION(rt::CHANGEEXTENSION(file, ".cls"), old_name, new_name);
    AUTOREFRESHPROJECT();
  }

  rt::Value objects, menu;
  INITSTRARRAY(dlg.datalist, objects);
  INITSTRARRAY(dlg.menulist, menu);
  rt::Str message;
  rt::RESOURCEWRITE(objects, menu, file, message);
  if (!message.str().empty()) {
    SYSTEM::MSGBOX(message.str());
    return;
  }
  // What the file holds now is what the window wrote, as the library reads it back (a menu it
  // cannot read included: the next save finds that unchanged).
  detail::DialogCopy written;
  const std::string name = rt::GETCAPTION(dlg.dlgname);
  const std::string read_message = detail::read_dialog(file, name, written);
  detail::remember_dialog(file, name, written, read_message);
  DIALOGSETMODIFY(false);
}

void DIALOGSAVEIFMODIFIED(bool& done) {
  done = true;
  if (!DIALOGGETMODIFY()) return;
  rt::Str answer;
  rt::MSGBOX_RT("Save Changes?",
                DIALOGGETFILENAME() + std::string(SYSTEM::NEWLINE) +
                    "This file has been changed. Do you want to save the changes?",
                "&Yes\n&No\n&Cancel\n", answer);
  if (answer.str() == "&Yes") {
    DIALOGSAVE();
  } else if (answer.str() == "&No") {
    DIALOGSETMODIFY(false);
  }
}

void CHECKRENAMEFUNCTION(std::string_view class_file, std::string_view old_name, std::string_view new_name) {
  if (rt::FILESIZE(class_file) <= 0 || old_name.empty() || new_name.empty()) return;
  if (!os::equal_fold(SYSTEM::FILEGETEXT(class_file), ".cls")) return;
  const std::string nl(SYSTEM::NEWLINE);
  const std::string file(class_file);
  const bool in_editor = TEXTEDIT::holds_file_to_edit(TEXTEDIT::sdiedit, file);
  std::string source = in_editor ? rt::GETTEXT_WINDOW(TEXTEDIT::sdiedit) : file;
  const int32_t kind = in_editor ? 0 : SYSTEM::FILE_TEXT;

  bool found = false;
  std::string prefix;
  SYMBOLS::SYMFINDFUNCTION(old_name, kind, source, found, prefix);
  if (!found || os::fold(prefix).find(os::fold("callback")) == std::string::npos) return;

  const std::string place = in_editor ? "the code editor" : "file '" + file + "'";
  rt::Str answer;
  rt::MSGBOX_RT("Rename Function",
                "You changed the dialog name from " + std::string(old_name) + " to " + std::string(new_name) + "." +
                    nl + "The window function for " + std::string(old_name) + " is in " + place + "." + nl +
                    "Do you also want to rename the window function to " + std::string(new_name) + "?",
                "Yes\nNo\n", answer);
  if (answer.str() != "Yes") return;
  std::string error;
  SYMBOLS::SYMRENAMEFUNCTION(old_name, new_name, kind, source, error);
  if (!error.empty()) {
    SYSTEM::MSGBOX(error + nl + "Could not rename " + std::string(old_name) + " to " + std::string(new_name) + ".");
    return;
  }
  if (in_editor) {
    DLGUTIL::replace_text(TEXTEDIT::sdiedit, source);
  }
}

void AUTOREFRESHPROJECT() {
  rt::Value window;
  DLGUTIL::GETWINDOW(PROGRAM_WINDOW_NAME, window);
  if (!SYSTEM::ISLOADED(window)) return;
  PROJEDIT::PROJECTREFRESH(PROJEDIT::projecteditordlg());
}

void DIALOGMERGERCTEXT(std::string_view rc_text, std::string_view dialog_text, std::string& merged) {
  // The script's own line ends, as its first line shows them: its last line may have none.
  const std::string_view eol = os::line_end_of(rc_text);
  const std::string joined = trim_line_ends(rc_text) + std::string(eol) + std::string(eol) +
                             trim_line_ends(dialog_text) + std::string(eol) + std::string(eol);
  merged = joined;
  detail::RemoveOnExit temp(detail::new_temporary_file({}, joined));
  if (temp.name().empty()) return;

  rt::Str listing, message;
  rt::RESOURCEINFO(temp.name(), "DIALOG", "*", 0, listing, message);
  std::string_view first = listing.str();
  first = first.substr(0, first.find_first_of(", \t\r\n"));
  if (first.empty() || !PROPEDIT::ISSYMBOLSTR(first)) return;

  const rt::Value empty_array = rt::Value::array(0, MAX_CONTROLS, rt::Value::string({}, DIALOG_ELEMENT_MAX));
  rt::Value objects = empty_array, menu = empty_array;
  rt::RESOURCEREAD(temp.name(), first, objects, message);
  if (message.str().empty()) {
    const std::string menu_name = PROPUTIL::GETPROPVALUE(objects.as_array().at(0)->as_str().str(), "MENU");
    if (!menu_name.empty()) rt::RESOURCEREAD(temp.name(), menu_name, menu, message);
  }
  message = "";
  rt::RESOURCEWRITE(objects, menu, temp.name(), message);
  std::string text;
  if (os::read_whole_file(os::native_path(temp.name()), detail::MAX_SCRIPT_BYTES, text) != 0) return;
  merged = with_line_ends(text, eol);
}

void ISINRESOURCEFILE(std::string_view file, std::string_view kind, std::string_view name, bool& found) {
  found = false;
  if (SYSTEM::FILECHK(file) != 1 || rt::FILESIZE(file) <= 0 || kind.empty() || name.empty()) return;
  rt::Str listing, message;
  rt::RESOURCEINFO(file, kind, name, 0, listing, message);
  found = !listing.str().empty() && message.str().empty();
}

}  // namespace DLGEDIT
