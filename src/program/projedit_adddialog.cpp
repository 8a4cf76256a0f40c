// PROJEDIT's Add Dialog Window: one dialog, with its menu, copied from any resource script into
// the program's current resource script under a name free there, and a window function of that
// name given to the matching class. The copy is the save and reload check's own temporary copy
// (created exclusively beside the source script and always removed), repaired for its new home and
// merged into the target script's text.
#include <map>
#include <sstream>
#include <string>

#include "dialogs/commdlgs_about.h"
#include "dialogs/propedit.h"
#include "dialogs/text_scan.h"
#include "dialogs/whole_values.h"
#include "editor/outline.h"
#include "editor/textedit.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/binding.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/resources.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "shell/idecore.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";
const std::string NL(SYSTEM::NEWLINE);

// Removes the checked copy however the command ends.
struct CopyGuard {
  std::string file;
  ~CopyGuard() {
    if (!file.empty()) rt::DELETEFILE(file);
  }
};

// The target class's routines, one per line with the name first: from the Code window's text when
// it shows the class (which first takes what another program wrote there, as the window function
// is added to that), else from the file.
std::string routines_of(std::string_view class_file) {
  rt::Value& code = TEXTEDIT::sdiedit;
  const int32_t flags = SYSTEM::FUNCLIST_PARENS + SYSTEM::FUNCLIST_LINES;
  if (TEXTEDIT::holds_file_to_edit(code, class_file))
    return rt::GETFUNCTIONLIST(rt::GETTEXT_WINDOW(code), flags);
  if (rt::FILESIZE(class_file) < 0) return {};
  return rt::GETFUNCTIONLIST(class_file, flags + SYSTEM::FILE_TEXT);
}

// Whether a routine of that name is in the outline ("Name() first last" lines).
bool has_routine(const std::string& outline, std::string_view name) {
  bool found = false;
  dialogs::each_line(outline, [&](std::string_view line) {
    found = os::equal_fold(line.substr(0, line.find_first_of("( \t\r")), name);
    return !found;
  });
  return found;
}

// Why the name cannot be the added dialog's; empty when it is free.
std::string refusal(const std::string& name, std::string_view target_rc, const std::string& dialogs,
                    const std::string& routines) {
  if (os::equal_fold(name, "main"))
    return "Dialog " + name + " cannot be added, as the program already has a function called 'main'." + NL +
           "Choose another name for the dialog being added." + NL;
  if (!PROPEDIT::ISSYMBOLSTR(name))
    return "Dialog " + name + " cannot be added, as the name is not a valid identifier." + NL +
           "It must start with a letter, and contain only letters, numbers or an underscore." + NL +
           "Choose another name for the dialog being added." + NL;
  // A window's name is held in a fixed number of characters: a longer one is refused, not cut.
  if (name.size() > rt::KESH_NAME_MAX)
    return dialogs::too_long_text("Name", name.size(), static_cast<int32_t>(rt::KESH_NAME_MAX)) + NL;
  if (detail::is_keyword(name))
    return "Dialog " + name + " cannot be added, as the name is a keyword of the language." + NL +
           "Choose another name for the dialog being added." + NL;
  if (IDECORE::ISINNAMELIST(dialogs, name) || has_routine(routines, name))
    return "Dialog " + name + " cannot be added. The following file (or its class file):" + NL + NL + "\t'" +
           std::string(target_rc) + "'" + NL + NL + "already contains a dialog or function called '" + name +
           "'. Choose another name for the dialog being added." + NL;
  return {};
}

// The "#define" lines of a script, by their symbol (letter case ignored).
std::map<std::string, std::string> defines_of(std::string_view text) {
  std::map<std::string, std::string> out;
  dialogs::each_line(text, [&](std::string_view line) {
    std::istringstream words{std::string(line)};
    std::string directive, symbol;
    if (words >> directive >> symbol && directive == "#define") out.emplace(os::fold(symbol), SYSTEM::STRRTRIMCRLF(line));
    return true;
  });
  return out;
}

// The "#define" lines of the source script for the names the copied dialog uses that the target
// script does not define: without them the dialog's controls would lose their ids on the way.
std::string missing_defines(std::string_view source_text, std::string_view copied, std::string_view target_text) {
  const std::map<std::string, std::string> source = defines_of(source_text), target = defines_of(target_text);
  std::string out;
  dialogs::each_line(copied, [&](std::string_view line) {
    const std::string trimmed = SYSTEM::STRTRIM(SYSTEM::STRRTRIMCRLF(line));
    if (trimmed.compare(0, 5, "NAME=") != 0) return true;
    const std::string key = os::fold(trimmed.substr(5));
    const auto found = source.find(key);
    if (found != source.end() && !target.contains(key) && out.find(found->second + "\n") == std::string::npos)
      out += found->second + "\n";
    return true;
  });
  return out;
}

}  // namespace

void PROJECTADDDIALOG(std::string_view caption) {
  rt::Call call(CLASS, "PROJECTADDDIALOG", 0, PROJEDIT_ERRORHANDLER);
  rt::Value& window = projecteditordlg();
  const std::string main_file = PROJECTGETMAINFILE(window);
  if (!detail::has_ext(main_file, ".cls") && !detail::has_ext(main_file, ".rc")) {
    rt::PLAYSOUND("");
    return;
  }

  std::string source, dlg_name;
  COMMDLGS::OPENRESOURCEDIALOG(caption, "dialog", source, dlg_name);
  std::string target_rc, ignored;
  GETCURRENTRESOURCE(target_rc, ignored);
  const std::string target_class = target_rc.empty() ? std::string() : rt::CHANGEEXTENSION(target_rc, ".cls");
  rt::clear();
  if (source.empty() || dlg_name.empty()) return;

  const std::string frame = "The following dialog:" + NL + NL + "\t" + dlg_name + " in '" + source + "'" + NL + NL;
  DialogEditor& editor = dialog_editor();
  std::string copy, message;
  editor.check_dialog(source, dlg_name, false, copy, message);
  if (!message.empty())
    return SYSTEM::MSGBOX(frame + "cannot be added to the program, because of the following error:" + NL + message);
  if (target_rc.empty())
    return SYSTEM::MSGBOX(frame + "cannot be added. You have not specified where the dialog is added to." + NL +
                          "Choose a resource file in the program window and try again.");
  // A Code window that shows the target with unsaved changes saves them first: what the target
  // holds decides the free name and is written back with the copy, so a script that cannot be
  // read or understood, or a class that cannot be read, tells nothing of it.
  if (!SYSTEM::before_writing(target_rc)) return;
  const detail::ResourceListing dialog_listing = detail::resource_listing(target_rc, "DIALOG");
  const detail::ResourceListing menu_listing = detail::resource_listing(target_rc, "MENU");
  const std::string& unlisted = !dialog_listing.failure.empty() ? dialog_listing.failure : menu_listing.failure;
  if (!unlisted.empty())
    return SYSTEM::MSGBOX(frame + "cannot be added to the program, because of the following error:" + NL + unlisted);
  const std::string& dialogs = dialog_listing.entries;
  const std::string& menus = menu_listing.entries;
  const std::string routines = routines_of(target_class);
  if (rt::check()) return;

  // A free name: only a free name or Cancel leaves the question.
  std::string name = dlg_name;
  for (std::string why = refusal(name, target_rc, dialogs, routines); !why.empty();
       why = refusal(name, target_rc, dialogs, routines)) {
    rt::Str answer;
    rt::INPUTBOX_RT(caption, why, name, answer);
    if (answer.str().empty()) return;
    name = answer.str();
  }

  // The copy: the checked dialog, renamed, with no owner, on the screen and with a free menu name.
  CopyGuard guard;
  editor.check_dialog(source, dlg_name, true, guard.file, message);
  if (!message.empty() || guard.file.empty())
    return SYSTEM::MSGBOX(frame + "cannot be added to the program, because of the following error:" + NL + message);
  const std::string held_as = os::equal_fold(dlg_name, "testdlg") ? dlg_name : std::string("TestDlg");
  if (held_as != name) {
    rt::Str report(rt::UNBOUNDED);
    rt::RESOURCERENAME(guard.file, held_as, name, report);
    if (!report.str().empty())
      return SYSTEM::MSGBOX(frame + "cannot be added to the program, because of the following error:" + NL +
                            report.str());
  }
  editor.repair_copy(guard.file, name, menus);
  // A menu the repair renamed stays in the copy under its old name too; the target already holds
  // a menu of that name, so it must not travel with the dialog.
  dialogs::each_line(detail::resource_listing(guard.file, "MENU").entries, [&](std::string_view line) {
    const std::string menu = dialogs::first_token(line);
    rt::Str report(rt::UNBOUNDED);
    if (IDECORE::ISINNAMELIST(menus, menu)) rt::RESOURCEDELETE(guard.file, menu, report);
    return true;
  });
  const std::string copied = detail::file_text(guard.file);
  if (rt::check() || copied.empty()) return;

  const std::string target_text = detail::file_text(target_rc);
  std::string defines = missing_defines(detail::file_text(source), copied, target_text);
  if (!defines.empty()) defines += "\n";
  std::string merged;
  editor.merge_text(target_text, defines + copied, merged);
  if (rt::check() || merged.empty()) return;
  const bool saved = SYSTEM::SAVEFILE(target_rc, SYSTEM::FILE_TEXT, rt::Value::string(merged));
  SYSTEM::after_writing(target_rc);
  if (!saved) {
    rt::check();
    return;
  }

  const std::string error = detail::add_window_function(target_class, name);
  detail::report_write_failure();
  if (!error.empty()) SYSTEM::MSGBOX("Could not add the window function for '" + name + "'." + NL + error);
  PROJECTREFRESH(window);
  SYSTEM::MSGBOX("Added " + name + " from '" + source + "'");
}

}  // namespace PROJEDIT
