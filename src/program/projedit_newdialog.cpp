// PROJEDIT's new dialog: an empty dialog from the DialogBody template added to the resource file
// of the current class, the class's window function from the FunctionBody template, and the
// dialog opened for design. Also the dialog editor's entry points, which its start-up sets.
#include <algorithm>
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "editor/codewiz.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/dbutil.h"
#include "library/profstr.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/files.h"
#include "os/lines.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/resources.h"
#include "runtime/text.h"
#include "shell/idecore.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";
const std::string NL(SYSTEM::NEWLINE);

using detail::has_ext;

// Every entry of a resource file, one line each ("Name, KIND").
detail::ResourceListing entries_of(std::string_view rc_file) { return detail::resource_listing(rc_file, "*"); }

// The name of the only entry of the listing when it is a DIALOG; empty otherwise.
std::string only_dialog(std::string listing) {
  if (std::count(listing.begin(), listing.end(), '\n') != 1) return {};
  for (char& c : listing)
    if (c == ',') c = ' ';
  return PROFSTR::STRWORD(listing, 2) == "DIALOG" ? PROFSTR::STRWORD(listing, 1) : std::string();
}

// The DialogBody template with Name and Caption set to the name; the template's error, if any.
std::string dialog_body(std::string_view name, std::string& error) {
  std::string text, names, types, values, out;
  CODEWIZ::LOADTEMPLATE(IDECORE::GETIDEINIFILE(), "Template.DialogBody.cls", text, error);
  if (!error.empty()) return {};
  CODEWIZ::TEMPLATETOPROPLIST(text, names, types, values);
  PROPUTIL::SETPROPVALUE("Name", name, names, values);
  PROPUTIL::SETPROPVALUE("Caption", name, names, values);
  CODEWIZ::UPDATETEMPLATE(names, types, values, text, false, out);
  return out;
}

}  // namespace

DialogEditor& dialog_editor() {
  static DialogEditor editor;
  return editor;
}

namespace detail {

bool has_ext(std::string_view file, std::string_view ext) { return os::equal_fold(SYSTEM::FILEGETEXT(file), ext); }

// Each from one split of the name.
std::string folder_of(std::string_view file) {
  rt::PathParts parts = rt::split_path_whole(file);
  return std::move(parts.drive) + parts.folder;
}

std::string name_with_extension(std::string_view file) {
  // What follows the last separator, or the drive when there is none.
  const std::size_t sep = rt::last_separator(file);
  return std::string(file.substr(sep != std::string_view::npos ? sep + 1 : os::has_drive(file) ? 2 : 0));
}

std::string file_text(std::string_view file) {
  rt::Value text = rt::Value::string();
  if (rt::FILESIZE(file) < 0 || !SYSTEM::LOADFILE(file, SYSTEM::FILE_TEXT, text)) return {};
  return text.as_str().str();
}

ResourceListing resource_listing(std::string_view rc_file, std::string_view kind) {
  if (rt::FILESIZE(rc_file) < 0) return {};
  rt::Str listing(rt::UNBOUNDED), message(rt::UNBOUNDED);
  rt::RESOURCEINFO(rc_file, kind, "*", 0, listing, message);
  if (!message.str().empty()) return {{}, message.str()};
  return {listing.str(), {}};
}

std::string window_function(std::string_view name, std::string& error) {
  std::string body;
  error.clear();
  CODEWIZ::LOADTEMPLATE(IDECORE::GETIDEINIFILE(), "Template.FunctionBody.cls", body, error);
  if (!error.empty()) return {};
  std::string routine;
  CODEWIZ::FUNCTIONFROMTEMPLATE(name, body, routine);
  SYMBOLS::SYMINDENTFUNCHEADER(name, 0, routine, error);
  return routine;
}

std::string add_window_function(std::string_view class_file, std::string_view name) {
  std::string error;
  const std::string routine = window_function(name, error);
  if (!error.empty() || !has_ext(class_file, ".cls")) return error;

  rt::Value& code = TEXTEDIT::sdiedit;
  const bool in_editor = TEXTEDIT::holds_file_to_edit(code, class_file);
  const int32_t kind = in_editor ? 0 : SYSTEM::FILE_TEXT;
  std::string source = in_editor ? rt::GETTEXT_WINDOW(code) : std::string(class_file);
  bool found = false;
  std::string prefix;
  SYMBOLS::SYMFINDFUNCTION(name, kind, source, found, prefix);
  if (found) return {};
  SYMBOLS::SYMADDFUNCTION(routine, kind, source, error);
  if (error.empty() && in_editor && !DLGUTIL::replace_text(code, source))
    error = "The class in the Code window would be longer than the window holds.";
  return error;
}

void report_write_failure() {
  if (SYSTEM::is_write_error(rt::pending())) rt::check();
  rt::clear();
}

}  // namespace detail

void open_dialog(std::string_view rc_file, std::string_view dlg_name) {
  const std::string ini = IDECORE::GETIDEINIFILE();
  const std::string grid = PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "GridWidth") + " " +
                           PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "GridHeight");
  dialog_editor().open(rc_file, IDECORE::GETHELPFILE(), "Dialog Editor", "View_Visual Object Toolbox",
                       "Design Time Properties", "Menu Editor", grid, 0, rc_file, dlg_name);
}

void PROJECTNEWDIALOG() {
  rt::Call call(CLASS, "PROJECTNEWDIALOG", 0, PROJEDIT_ERRORHANDLER);
  DialogEditor& editor = dialog_editor();
  const auto show_editor_again = [&] {
    if (!editor.file_name().empty()) editor.show();
  };
  editor.save_if_modified();
  const DialogDocument& document = dialog_document();
  if (document.modified && document.modified()) return show_editor_again();

  // The target pair: the selected row's file, whatever kind of file it is (an included text
  // notes.txt gives notes.rc and notes.cls beside it), else the class in the Code window, else a
  // fresh New<n>.rc in the current folder.
  rt::Value& window = projecteditordlg();
  std::string kind, name, file, class_file, rc_file, reusable, reusable_dialog;
  int32_t row = 0;
  PROJECTITEMINFO(window, kind, name, file, row);
  const std::string code_file = detail::code_window_file();
  if (SYSTEM::FILECHK(file) == 1) {
    class_file = rt::CHANGEEXTENSION(file, ".cls");
    rc_file = rt::CHANGEEXTENSION(file, ".rc");
  } else if (SYSTEM::FILECHK(code_file) == 1 && has_ext(code_file, ".cls")) {
    class_file = code_file;
    rc_file = rt::CHANGEEXTENSION(code_file, ".rc");
  } else {
    const std::string here = rt::CURRENTFOLDER();
    std::string last, next;
    DBUTIL::FILETEMPNAME(here, PROPEDIT::STRNAMECASE("new"), ".rc", last, next);
    rc_file = here + next;
    if (rt::FILESIZE(here + last) > 0) {
      reusable = here + last;
      reusable_dialog = only_dialog(entries_of(reusable).entries);
    }
  }

  // A Code window that shows the script with unsaved changes saves them first: the new name and
  // the new text start from them.
  if (!SYSTEM::before_writing(rc_file)) return show_editor_again();

  const std::string main_file = PROJECTGETMAINFILE(window);
  const bool class_program = has_ext(main_file, ".cls");
  // The scripts' entries decide the new name, and the target's text is written back with the
  // dialog added: a script that cannot be read or understood tells nothing of what it holds.
  std::string names, unlisted;
  const auto add_entries = [&](std::string_view script, bool named) {
    const detail::ResourceListing listing = entries_of(script);
    if (named) names += listing.entries;
    if (unlisted.empty()) unlisted = listing.failure;
  };
  if (class_program) {
    std::string files;
    PROJECTGETLIST(window, files);
    std::size_t start = 0;
    while (start < files.size()) {
      std::size_t end = files.find('\n', start);
      if (end == std::string::npos) end = files.size();
      const std::string listed = files.substr(start, end - start);
      if (has_ext(listed, ".rc")) add_entries(listed, true);
      start = end + 1;
    }
  }
  add_entries(rc_file, !class_program);
  if (!unlisted.empty()) {
    SYSTEM::MSGBOX("Cannot create new dialog." + NL + unlisted + NL);
    return show_editor_again();
  }
  std::string dialog_name = PROPEDIT::GETNEXTNAME(names, "Dialog");

  if (!class_file.empty() && IDECORE::ISLIBRARYFILE(class_file)) {
    int32_t answer = 0;
    SYSTEM::MSGBOX("This will add '" + dialog_name + "' to '" + rc_file + "'" + NL +
                       "You are adding a new dialog to one of the system files. Are you sure?",
                   SYSTEM::MB_YESNO + SYSTEM::MB_DEFBUTTON2, answer);
    if (answer != SYSTEM::IDYES) return show_editor_again();
  }

  // The dialog: an untouched New<n>.rc of an earlier run is used again, else the template's
  // text is appended to the resource file.
  std::string error;
  bool written = false;
  if (!reusable_dialog.empty()) {
    const std::string body = dialog_body(reusable_dialog, error);
    const std::string text = detail::file_text(reusable);
    if (error.empty() && !body.empty() && text == body) {
      // A failed save is pending for the checkpoint below.
      static_cast<void>(SYSTEM::write_shown_file(
          reusable, [&] { return SYSTEM::SAVEFILE(reusable, SYSTEM::FILE_TEXT, rt::Value::string(text)); }));
      rc_file = reusable;
      dialog_name = reusable_dialog;
      written = true;
    }
  }
  if (!written) {
    const std::string body = dialog_body(dialog_name, error);
    if (!error.empty() || body.empty()) {
      // Without its template there is no dialog to add, and nothing to open.
      SYSTEM::MSGBOX("Cannot create new dialog." + NL + error + NL);
      return show_editor_again();
    }
    // The dialog's lines go after the script's last line, with the script's own line ends. A
    // script that cannot be read is not written over; a failed read or save is pending for the
    // checkpoint below.
    static_cast<void>(SYSTEM::write_shown_file(rc_file, [&] {
      const std::string text = detail::file_text(rc_file);
      return !rt::failed() &&
             SYSTEM::SAVEFILE(rc_file, SYSTEM::FILE_TEXT, rt::Value::string(os::with_lines_appended(text, body)));
    }));
  }
  if (rt::check()) return;
  const std::string attributes = rt::GETFILEATTRIBUTES_TEXT(rt::Value::string(rc_file));
  if (rt::FILESIZE(rc_file) <= 0 || attributes.find_first_of("RHS") != std::string::npos)
    return show_editor_again();

  if (SYSTEM::ISLOADED(window) && class_program) {
    error = detail::add_window_function(class_file, dialog_name);
    if (!error.empty())
      SYSTEM::MSGBOX("Could not add the window function for '" + dialog_name + "'." + NL + error);
    detail::report_write_failure();
  }
  if (SYSTEM::ISLOADED(window)) PROJECTREFRESH(window);
  open_dialog(rc_file, dialog_name);
}

void PROJECTNEWDATASOURCE() {
  rt::Call call(CLASS, "PROJECTNEWDATASOURCE", 0, PROJEDIT_ERRORHANDLER);
  COMMDLGS::NOFILE();
}

}  // namespace PROJEDIT
