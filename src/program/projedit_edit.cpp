// PROJEDIT: editing and removing the Program window's selected item, the confirm-remove dialog,
// and the resource file the programmer is working on.
//
// Removing is checked first and done after: every refusal comes before anything is changed.
// Then the item goes out of its resource script, or a class out of the other classes' Uses
// clauses, and on request files go off the disk; each step that was done (or could not be)
// becomes a line of the report shown at the end. A resource entry that could not be deleted is
// reported as such, and what would have followed it (the dialog's window function, the included
// file) is left alone. Files are deleted by their literal names only.
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/dlgutil.h"
#include "dialogs/text_scan.h"
#include "dialogs/unit_windows.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/dbutil.h"
#include "library/profstr.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/command_line.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/launch.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";
const std::string NL(SYSTEM::NEWLINE);

// Extensions and core names are compared in one letter case.
std::string ext_of(std::string_view file) { return os::fold(SYSTEM::FILEGETEXT(file)); }
bool same_kind(std::string_view kind, std::string_view word) { return os::equal_fold(kind, word); }
std::string name_and_ext(std::string_view file) { return SYSTEM::FILEGETFNAME(file) + SYSTEM::FILEGETEXT(file); }
bool exists(std::string_view file) { return !file.empty() && rt::FILESIZE(file) >= 0; }

// The one-file message: head, an empty line, the file after a tab, an empty line, the reason.
void file_message(std::string_view head, std::string_view file, std::string_view reason, bool line_feed = false) {
  SYSTEM::MSGBOX(std::string(head) + NL + NL + "\t'" + std::string(file) + "'" + NL + NL + std::string(reason) +
                 (line_feed ? NL : std::string()));
}

// The selected row: kind, name, file, row, its place under its group and its class.
struct Selection {
  std::string kind, name, file, parent;
  int32_t row = 0, group = 0, entry = 0;
};

Selection selection_of(const rt::Value& window) {
  Selection s;
  PROJECTITEMINFO(window, s.kind, s.name, s.file, s.row);
  PROJECTITEMGETPOS(window, s.row, s.group, s.entry);
  PROJECTITEMGETPARENT(window, s.row, s.parent);
  return s;
}

bool loaded(const rt::Value& window) { return rt::ISREFERENCE(window) && SYSTEM::ISLOADED(window); }

// Starts the image editor on the bitmap without waiting for it. The file is passed as exactly one
// argument, whatever characters its name holds; a program that cannot be started leaves its
// error (901 to 907) to the unit's handler.
void edit_bitmap(std::string_view file) {
  IDECORE::open_with_viewer(IMAGE_EDITOR_KEY, file);
  rt::check();
}

// Deletes a resource entry; the report's line says whether it went.
bool delete_entry(std::string_view rc_file, std::string_view name, std::string& report) {
  rt::Str message;
  const bool written = SYSTEM::write_shown_file(rc_file, [&] {
    rt::RESOURCEDELETE(rc_file, name, message);
    return true;
  });
  if (!written || rt::failed() || !message.str().empty()) {
    rt::clear();
    report += "Could not remove " + std::string(name) + " from '" + std::string(rc_file) + "'";
    if (!message.str().empty()) report += ": " + message.str();
    report += NL;
    return false;
  }
  report += "Removed " + std::string(name) + " from '" + std::string(rc_file) + "'" + NL;
  return true;
}

// Deletes one file by its name; the report's line says whether it is gone.
void delete_file(std::string_view file, std::string& report, bool line_feed = true) {
  rt::DELETEFILE(file);
  rt::clear();
  if (rt::FILESIZE(file) < 0) {
    report += "Deleted file '" + std::string(file) + "'";
  } else {
    report += "File '" + std::string(file) + "' could not be deleted.";
  }
  if (line_feed) report += NL;
}

// Deletes the dialog's window function from the class of the same name (the Code window's text
// when the class is open there) when its header is marked "callback".
void delete_window_function(std::string_view rc_file, std::string_view name, std::string& report) {
  const std::string class_file = rt::CHANGEEXTENSION(rc_file, ".cls");
  rt::Value& code = TEXTEDIT::sdiedit;
  const bool in_editor = TEXTEDIT::holds_file_to_edit(code, class_file);
  const int32_t kind = in_editor ? 0 : SYSTEM::FILE_TEXT;
  std::string source = in_editor ? rt::GETTEXT_WINDOW(code) : class_file;
  bool found = false;
  std::string prefix;
  if (in_editor || exists(class_file)) SYMBOLS::SYMFINDFUNCTION(name, kind, source, found, prefix);
  bool callback = false;
  int32_t pos = 1;
  for (std::string word = PROFSTR::STRWORD(prefix, pos); !word.empty(); word = PROFSTR::STRWORD(prefix, ++pos))
    callback = callback || os::equal_fold(word, "callback");
  if (found && callback) {
    bool deleted = false;
    SYMBOLS::SYMDELETEFUNCTION(name, kind, source, deleted);
    if (deleted && in_editor) {
      DLGUTIL::replace_text(code, source);
    }
    if (deleted) {
      report += "Removed " + prefix + " function " + std::string(name) + "()" + " from '" + class_file + "'" +
                (in_editor ? " (in editor)" : "");
    }
  }
  report += NL;
}

bool confirm(std::string_view text1, std::string_view text2, bool enable1, bool enable2, bool& check1, bool& check2) {
  bool remove = false;
  CONFIRMREMOVEDIALOG(text1, text2, enable1, enable2, remove, check1, check2);
  return remove;
}

const std::string FILE_WARNING =
    "Warning: if you select the 'Also delete file(s)' checkbox, this will permanently delete the file.";

}  // namespace

// ---- Editing ---------------------------------------------------------------------------------

void PROJECTITEMEDIT(const rt::Value& window, const rt::Value& label) {
  rt::Call call(CLASS, "PROJECTITEMEDIT", 0, PROJEDIT_ERRORHANDLER);
  if (!loaded(window)) {
    rt::PLAYSOUND("");
    return;
  }
  const Selection s = selection_of(window);
  const std::string ext = ext_of(s.file);
  const char* const head = "Cannot edit the following file:";
  if (rt::FILESIZE(s.file) < 0) {
    file_message(head, s.file, "The file does not exist or cannot be found.");
  } else if (ext == ".RC" && s.entry == 0 && s.kind != "VERSIONINFO") {
    file_message(head, s.file, "Choose a dialog from this file and try again.");
  } else if (ext == ".RC" && s.kind == "DIALOG") {
    open_dialog(s.file, s.name);
  } else if (ext == ".RC" && s.kind == "VERSIONINFO") {
    std::string result;
    PROGRAMPROPERTIESDIALOG("Program Properties", PROJECTGETMAINFILE(window), s.name, result);
  } else if (ext == ".DBF" || ext == ".XBF" || ext == ".XML") {
    COMMDLGS::NOFILE();
  } else if (ext == ".BMP") {
    edit_bitmap(s.file);
  } else if (ext == ".TXT" || ext == ".CLS") {
    TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, s.file, false, 0);
    if (rt::GETTYPEOF(label) == "Label") rt::SETCAPTION(label, detail::code_window_file());
  } else {
    file_message(head, s.file, "There is no editor for this type of file.");
  }
  rt::check();
}

// ---- Removing --------------------------------------------------------------------------------

void PROJECTITEMDELETE(rt::Value& window) {
  rt::Call call(CLASS, "PROJECTITEMDELETE", 0, PROJEDIT_ERRORHANDLER);
  if (!loaded(window)) {
    rt::PLAYSOUND("");
    return;
  }
  const Selection s = selection_of(window);
  const std::string ext = ext_of(s.file);
  const bool included = same_kind(s.kind, "INCFILE") || same_kind(s.kind, "BITMAP");
  // A file a window shows is not deleted from under it: the window would go on showing it.
  const auto open_in_an_editor = [](std::string_view file) {
    return TEXTEDIT::holds_file(TEXTEDIT::sdiedit, file) || SYSTEM::same_file(dialog_editor().file_name(), file);
  };
  const bool open_in_code = TEXTEDIT::holds_file(TEXTEDIT::sdiedit, s.file);
  const std::string core = os::fold(name_and_ext(s.file));
  const char* const cannot_delete = "Cannot delete from the following file:";
  const char* const cannot_remove = "Cannot remove the following file:";
  const std::string in_editor =
      "The file is currently open in an editor." + NL + "Please close the editor window, then try again.";

  // Refusals, before anything is changed.
  if (SYSTEM::FILECHK(s.file) != 1 || (!included && rt::FILESIZE(s.file) < 0)) {
    return file_message(cannot_delete, s.file,
                        "The file is not a full path, or it does not exist, or it cannot be found.");
  }
  if (rt::FILEISREADONLY(s.file)) {
    return file_message(cannot_delete, s.file, "The file or disk is read-only and it cannot be modified.", true);
  }
  if (SYSTEM::same_file(s.file, PROJECTGETMAINFILE(window)) && s.entry == 0 && s.kind != "VERSIONINFO") {
    return file_message(cannot_delete, s.file, "This is the main file in the Program Windows and cannot be deleted.");
  }
  if (core == "LIB.CLS" || core == "SYSTEM.CLS") {
    return file_message(cannot_remove, s.file,
                        "This is the core run time library file which is required by all programs.", true);
  }
  if (ext == ".RC" && open_in_an_editor(s.file)) {
    return file_message(cannot_delete, s.file, in_editor);
  }
  if (ext == ".CLS" && open_in_code) return file_message(cannot_remove, s.file, in_editor);

  std::string report;
  bool check1 = false, check2 = false;
  if (ext == ".RC" && s.entry == 0 && s.kind != "VERSIONINFO") {
    // A resource file as a whole: only once it holds no dialog. A script that cannot be read or
    // understood tells nothing of its dialogs, so it is not deleted either.
    const detail::ResourceListing dialogs = detail::resource_listing(s.file, "DIALOG");
    if (!dialogs.failure.empty()) {
      return file_message(cannot_remove, s.file,
                          "Its dialog objects cannot be listed, so it may still contain some:" + NL + dialogs.failure,
                          true);
    }
    if (!dialogs.entries.empty()) {
      return file_message(cannot_remove, s.file, "It contains one or more dialog objects, which must be removed first.",
                          true);
    }
    if (!confirm("File '" + s.file + "'", FILE_WARNING, false, false, check1, check2)) return;
    delete_file(s.file, report, false);
  } else if (ext == ".RC" && s.kind == "DIALOG") {
    const bool class_program = ext_of(PROJECTGETMAINFILE(window)) != ".RC";
    if (!confirm("Dialog '" + s.name + "'", "", class_program, false, check1, check2)) return;
    if (delete_entry(s.file, s.name, report) && check1) delete_window_function(s.file, s.name, report);
  } else if (ext == ".RC" && s.kind == "VERSIONINFO") {
    if (!confirm("VersionInfo '" + s.name + "'", "", false, false, check1, check2)) return;
    delete_entry(s.file, s.name, report);
  } else if (same_kind(s.kind, "DBFILE") || ext == ".DBF" || ext == ".XBF" || ext == ".XML") {
    return file_message("This is a Data Source which cannot be removed:", s.file,
                        "To remove the Data Source from the project, remove the parent" + NL +
                            "class instead. The parent class is '" + name_and_ext(s.parent) + "'.");
  } else if (same_kind(s.kind, "CLASS") || ext == ".CLS") {
    const std::string library = IDECORE::GETINHERITEDLIBPATH();
    const std::string folder = SYSTEM::FILEGETDRIVE(s.file) + SYSTEM::FILEGETDIR(s.file);
    const bool library_class = !library.empty() && DBUTIL::DIRFINDPATH(folder, library);
    const std::string text2 =
        library_class ? "This file is part of the run time library. Although you can remove it from the program, "
                        "the actual file will not be deleted."
                      : "Warning: if you select the 'Also delete file(s)' checkbox, the class file and dialog file "
                        "will be permanently deleted.";
    if (!confirm("Class '" + s.name + "'", text2, false, !library_class, check1, check2)) return;
    // Deleting the class's resource script while a window shows it would leave the window on a
    // file that is gone (the Dialog window's next save would write it back): refused as the
    // script's own row refuses it.
    const std::string class_rc = rt::CHANGEEXTENSION(s.file, ".rc");
    if (check2 && open_in_an_editor(class_rc)) return file_message(cannot_delete, class_rc, in_editor);
    std::string files;
    PROJECTGETLIST(window, files);
    bool still_named = false;
    dialogs::each_line(files, [&](std::string_view line) {
      const std::string file = SYSTEM::STRRTRIMCRLF(line);
      // A name the clause lists twice goes as often as it is listed.
      bool changed = false, unsaved = false, listed = false, removed = false;
      do {
        UPDATEUSESCLAUSE(file, "DEL", s.name, changed, unsaved, listed);
        removed = removed || changed;
      } while (changed && listed);
      still_named = still_named || listed;
      if (unsaved)
        report += "Removed class '" + s.name + "' from Uses clause of '" + file +
                  "' in the Code window only: the file could not be saved." + NL;
      else if (listed)
        report += "Class '" + s.name + "' could not be removed from the Uses clause of '" + file + "'." + NL;
      else if (removed)
        report += "Removed class '" + s.name + "' from Uses clause of '" + file + "'" + NL;
      return true;
    });
    if (report.empty()) report = "Class '" + s.name + "' is not in the Uses clause of any other classes." + NL;
    // A class that a Uses clause still names is still part of the program: its files stay.
    if (check2 && still_named) {
      report += "The files of class '" + s.name + "' were not deleted, as a Uses clause still names it." + NL;
    } else if (check2) {
      for (const char* with : {"", ".rc", ".sym"}) {
        const std::string file = *with == '\0' ? s.file : rt::CHANGEEXTENSION(s.file, with);
        if (exists(file)) delete_file(file, report);
      }
    }
  } else if (included) {
    // The script the entry was read from: the file of its group row.
    const std::string rc_file = detail::item_of_row(window, s.row - s.entry).file;
    if (!confirm("File '" + s.file + "'", FILE_WARNING, false, true, check1, check2)) return;
    if (check2 && open_in_an_editor(s.file)) return file_message(cannot_remove, s.file, in_editor);
    if (delete_entry(rc_file, s.name, report) && check2) {
      if (exists(s.file)) {
        delete_file(s.file, report);
      } else {
        report += "File '" + s.file + "' was not deleted as it does not exist." + NL;
      }
    }
  } else {
    return file_message(cannot_remove, s.file, "The file is of an unknown type.");
  }
  rt::check();
  if (!report.empty()) {
    SYSTEM::MSGBOX(report);
    PROJECTREFRESH(window);
  }
}

// ---- The confirm-remove dialog ---------------------------------------------------------------

rt::Value& confirmremovedlg() {
  static rt::Value window;
  return window;
}

void CONFIRMREMOVEDIALOG(std::string_view text1, std::string_view text2, bool enable1, bool enable2, bool& remove,
                         bool& check1, bool& check2) {
  rt::Call call(CLASS, "CONFIRMREMOVEDIALOG", 0, PROJEDIT_ERRORHANDLER);
  remove = check1 = check2 = false;
  rt::Value& dialog = confirmremovedlg();
  const detail::ConfirmControls& c = detail::confirm_controls();
  rt::LOAD(dialog);
  if (rt::check() || !SYSTEM::ISLOADED(dialog)) return;
  rt::SETCAPTION(c.label2, text1);
  rt::SETCAPTION(c.label3, text2);
  rt::SETVALUE_RT(c.checkbox1, 0);
  rt::SETVALUE_RT(c.checkbox2, 0);
  rt::SETENABLED(c.checkbox1, enable1);
  rt::SETENABLED(c.checkbox2, enable2);
  rt::SHOW(dialog, 1);
  if (SYSTEM::ISLOADED(dialog)) {
    int32_t value1 = 0, value2 = 0;
    rt::GETVALUE(c.checkbox1, value1);
    rt::GETVALUE(c.checkbox2, value2);
    remove = rt::GETCAPTION(c.data1) == "Remove";
    check1 = remove && value1 == 1;
    check2 = remove && value2 == 1;
    rt::UNLOAD(dialog);
  }
  rt::check();
}

int32_t CONFIRMREMOVEDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "CONFIRMREMOVEDLG", 0, PROJEDIT_ERRORHANDLER);
  rt::Value& dialog = confirmremovedlg();
  const detail::ConfirmControls& c = detail::confirm_controls();
  const rt::Value sender = rt::make_reference("confirmremovedlg", id);
  if (event == SYSTEM::LOAD_EVENT) {
    PROFSTR::LOADINIFILE(IDECORE::GETIDEINIFILE(), dialog, false, false);
    rt::SETCAPTION(c.data1, "");
  } else if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ESCAPE) {
    rt::HIDE(dialog);
  } else if ((event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_F1) ||
             (event == SYSTEM::COMMAND_EVENT && sender == c.pushbutton3)) {
    IDECORE::HELPONWINDOW(dialog);
  } else if (event == SYSTEM::COMMAND_EVENT && sender == c.pushbutton1) {
    rt::HIDE(dialog);
  } else if (event == SYSTEM::COMMAND_EVENT && sender == c.pushbutton2) {
    PROFSTR::SAVEINIFILE(IDECORE::GETIDEINIFILE(), dialog, false, false);
    rt::SETCAPTION(c.data1, "Remove");
    rt::HIDE(dialog);
  }
  rt::check();
  return 0;
}

// ---- The current resource file ---------------------------------------------------------------

void GETCURRENTRESOURCE(std::string& rc_file, std::string& dlg_name) {
  rt::Call call(CLASS, "GETCURRENTRESOURCE", 0, PROJEDIT_ERRORHANDLER);
  rc_file.clear();
  dlg_name.clear();
  const DialogEditor& editor = dialog_editor();
  if (std::string open = editor.file_name(); !open.empty()) {
    rc_file = std::move(open);
    dlg_name = editor.dialog_name();
    return;
  }
  const Selection s = selection_of(projecteditordlg());
  const std::string code_file = detail::code_window_file();
  if (s.entry > 0 && ext_of(s.file) == ".RC") {
    rc_file = s.file;
    dlg_name = s.name;
  } else if (!s.file.empty() && rt::FILESIZE(rt::CHANGEEXTENSION(s.file, ".rc")) > 0) {
    rc_file = rt::CHANGEEXTENSION(s.file, ".rc");
  } else if (s.entry > 0 && !s.parent.empty() && rt::FILESIZE(rt::CHANGEEXTENSION(s.parent, ".rc")) > 0) {
    rc_file = rt::CHANGEEXTENSION(s.parent, ".rc");
  } else if (ext_of(code_file) == ".CLS" && rt::FILESIZE(rt::CHANGEEXTENSION(code_file, ".rc")) >= 0) {
    rc_file = rt::CHANGEEXTENSION(code_file, ".rc");
  }
  rt::check();
}

}  // namespace PROJEDIT
