// PROJEDIT's Add Class and Add Resource File: an existing class source, or a resource script with
// a new class made for it, brought into the open program. A program has no project file, so the
// class joins the main class's Uses clause, and its file must lie in one of the inherited class
// folders or in the main program's folder: when it lies elsewhere, the programmer adds its folder
// to the inherited folders or copies it into the main folder.
#include <algorithm>
#include <string>

#include "dialogs/propedit.h"
#include "dialogs/text_scan.h"
#include "editor/outline.h"
#include "editor/symbols.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/resources.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "shell/idecore.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";
const std::string NL(SYSTEM::NEWLINE);

using detail::folder_of;
using detail::has_ext;
using detail::name_with_extension;
using detail::resource_listing;
using detail::Template;
using detail::window_function;

// Writes the class made for a resource script; a file of that name is replaced only when the
// programmer agrees. A failure is left pending for the checkpoint after the choice.
void write_class(const std::string& class_file, const std::string& class_text) {
  SYSTEM::write_shown_file(class_file, [&] {
    SYSTEM::SAVEFILE(class_file, SYSTEM::FILE_TEXT, class_text, SYSTEM::FILE_PROMPT);
    return true;
  });
}

const std::string SAME_NAME_ELSEWHERE =
    "The existing file is in an inherited folder, or in the folder containing the main program." + NL +
    "Choose a different class or rename the existing file.";

// The inherited class folders, one per line, followed by the main folder.
std::string search_folders(std::string_view main_folder) {
  return IDECORE::GETINHERITEDPATHSML() + std::string(main_folder) + NL;
}

// Where the search folders hold a file of that name and extension, one per line, without the
// last line feed.
std::string found_in(std::string_view folders, std::string_view name_ext) {
  std::string found = IDECORE::FOLDERLISTFINDFILE(folders, name_ext);
  while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
  return found;
}

enum class Placing { Cancel, UpdateFolders, CopyFile };

// The question for a file outside the search folders. `what` names the file ("class",
// "resource file") and `copied` what a copy takes along.
Placing ask_placing(std::string_view caption, std::string_view what, std::string_view file,
                    std::string_view copied, std::string_view main_folder) {
  rt::Str answer;
  rt::MSGBOX_RT(caption,
                "The " + std::string(what) + " being added (" + name_with_extension(file) +
                    ") is not currently in one of the inherited folders." + NL +
                    "You can update the inherited folder list to include the new path (" + folder_of(file) + ")" +
                    NL + "Or you can copy the " + std::string(copied) + " to the main program folder (" +
                    std::string(main_folder) + ")" + NL + "What do you want to do?" + NL,
                "Update folders\nCopy file\nCancel\n", answer);
  if (answer.str() == "Update folders") return Placing::UpdateFolders;
  if (answer.str() == "Copy file") return Placing::CopyFile;
  return Placing::Cancel;
}

// The programmer's choice for a file outside the search folders. "Update folders" for a folder
// the inherited folder list cannot hold whole is refused with a box saying why, before anything
// is written, and the question is asked again: copying the file is still open.
Placing choose_placing(std::string_view caption, std::string_view what, std::string_view file,
                       std::string_view copied, std::string_view main_folder) {
  for (;;) {
    const Placing placing = ask_placing(caption, what, file, copied, main_folder);
    if (placing != Placing::UpdateFolders) return placing;
    const std::string folder = folder_of(file);
    const std::string reason = IDECORE::inherited_folder_refusal(folder);
    if (reason.empty()) return placing;
    IDECORE::refuse_inherited_folder(caption, folder, reason);
  }
}

// The new class of a resource script: the NewNonMainClass template for the script's name and
// folder, with a window function per dialog; empty and an error text when a template is missing.
std::string new_class_text(std::string_view rc_file, std::string& error) {
  Template class_template;
  class_template.load("NewNonMainClass");
  if (!class_template.error.empty()) {
    error = "Cannot create new class." + NL + class_template.error + NL;
    return {};
  }
  class_template.set("Name", SYMBOLS::class_name_case(SYSTEM::FILEGETFNAME(rc_file)));
  class_template.set("Directory", folder_of(rc_file));
  std::string text = class_template.expand();
  // One window function per dialog, in the order the script lists them.
  dialogs::each_line(resource_listing(rc_file, "DIALOG").entries, [&](std::string_view line) {
    const std::string dialog = dialogs::first_token(line);
    if (dialog.empty()) return true;
    std::string routine_error;
    const std::string routine = window_function(dialog, routine_error);
    if (!routine_error.empty()) {
      error = "Cannot create new class." + NL + routine_error + NL;
      return false;
    }
    SYMBOLS::SYMADDFUNCTION(routine, 0, text, routine_error);
    return true;
  });
  if (!error.empty()) return {};
  std::string indent_error;
  SYMBOLS::SYMINDENTFUNCHEADER("*", 0, text, indent_error);
  rt::clear();
  return text;
}

// The file the programmer picks for a command that adds to a class program; empty (after the
// plain beep when the open program is no class program) when there is none.
std::string pick_for_class_program(std::string_view caption, std::string_view pattern, std::string& main_file) {
  main_file = PROJECTGETMAINFILE(projecteditordlg());
  if (!has_ext(main_file, ".cls")) {
    rt::PLAYSOUND("");
    return {};
  }
  rt::Str chosen;
  rt::OPENFILEDIALOG(caption, 0, pattern, chosen);
  return chosen.str();
}

void add_to_uses(std::string_view main_file, std::string_view class_name) {
  bool changed = false;
  UPDATEUSESCLAUSE(main_file, "ADD", class_name, changed);
}

}  // namespace

namespace detail {

std::string file_frame(std::string_view file) {
  return "The following file:" + NL + NL + "\t'" + std::string(file) + "'" + NL + NL;
}

bool is_keyword(std::string_view name) {
  const std::string list = PROFSTR::PROFILESTRGET(IDECORE::GETIDEINIFILE(),
                                                  "Hilite" + std::string(PRODUCT::SOURCE_EXT), "KeywordsList");
  bool found = false;
  PROFSTR::for_each_word(list, [&](std::string_view word) { found = found || os::equal_fold(word, name); });
  return found;
}

bool is_class_name(std::string_view name) {
  return PROPEDIT::ISSYMBOLSTR(name) && name.size() <= static_cast<std::size_t>(SYMBOLS::NAME_WIDTH) &&
         !is_keyword(name);
}

std::string class_name_rule() {
  return "A class name is a letter from A to Z (either case) followed by such letters, digits and underscores, "
         "at most " + std::to_string(SYMBOLS::NAME_WIDTH) + " in all, and no keyword of the language.";
}

std::string in_program_refusal(std::string_view name_ext) {
  std::string program;
  PROJECTGETLIST(projecteditordlg(), program);
  if (IDECORE::FILELISTFINDFILE(program, name_ext, SYSTEM::STR_IGNORECASE).empty()) return {};
  return file_frame(name_ext) + "is already part of the program. It cannot be added twice.";
}

}  // namespace detail

void PROJECTADDCLASS(std::string_view caption) {
  rt::Call call(CLASS, "PROJECTADDCLASS", 0, PROJEDIT_ERRORHANDLER);
  rt::Value& window = projecteditordlg();
  std::string main_file;
  const std::string file = pick_for_class_program(caption, "*.cls", main_file);
  if (file.empty()) return;
  const std::string main_folder = folder_of(main_file);
  const std::string rc_file = rt::CHANGEEXTENSION(file, ".rc");
  const std::string name_ext = name_with_extension(file);
  const std::string class_name = SYSTEM::FILEGETFNAME(file);

  if (!detail::is_class_name(class_name))
    return SYSTEM::MSGBOX(detail::file_frame(file) +
                          "cannot be added to the program, as its filename is not a valid class name." + NL +
                          detail::class_name_rule() + NL);
  if (!SYMBOLS::SYMISCLASS(SYSTEM::FILE_TEXT, file, PRODUCT::PRODUCT_NAME, "CLASS")) {
    rt::clear();
    return SYSTEM::MSGBOX(detail::file_frame(file) + "cannot be added because it is not a class." + NL +
                          "The Add Class command only works with classes.");
  }
  if (rt::ISMAINCLASS(file, SYSTEM::FILE_TEXT))
    return SYSTEM::MSGBOX(detail::file_frame(file) + "is a main class and cannot be added." + NL +
                          "The program already has a main class called '" + main_file + "'.");
  if (const std::string refusal = detail::in_program_refusal(name_ext); !refusal.empty())
    return SYSTEM::MSGBOX(refusal);
  const std::string found = found_in(search_folders(main_folder), name_ext);
  const bool in_place = SYSTEM::same_file(found, file);
  if (!found.empty() && !in_place)
    return SYSTEM::MSGBOX(detail::file_frame(name_ext) +
                          "cannot be added, because a file with the same name already exists." + NL +
                          SAME_NAME_ELSEWHERE);

  if (!in_place) {
    switch (choose_placing(caption, "class", file, "class file (and resource file)", main_folder)) {
      case Placing::Cancel:
        return;
      case Placing::UpdateFolders:
        add_to_uses(main_file, class_name);
        IDECORE::UPDATEINHERITPATHS(caption, main_file, file, false);
        break;
      case Placing::CopyFile:
        add_to_uses(main_file, class_name);
        rt::COPYFILE(rt::Value::string(file), rt::Value::string(main_folder + name_ext));
        // A class without dialogs has no script to go with it. How many were copied does not
        // matter (the programmer may keep the one there); an error is pending for the checkpoint
        // after the choice. A script of that name there may be one a window shows.
        if (rt::FILESIZE(rc_file) >= 0) {
          const std::string rc_copy = main_folder + name_with_extension(rc_file);
          static_cast<void>(SYSTEM::write_shown_file(rc_copy, [&] {
            return SYSTEM::FILECOPY(rc_file, rc_copy, SYSTEM::FILE_PROMPT) > 0;
          }));
        }
        break;
    }
  } else {
    add_to_uses(main_file, class_name);
  }
  rt::check();
  PROJECTREFRESH(window);
}

void PROJECTADDRESOURCE(std::string_view caption) {
  rt::Call call(CLASS, "PROJECTADDRESOURCE", 0, PROJEDIT_ERRORHANDLER);
  rt::Value& window = projecteditordlg();
  std::string main_file;
  const std::string file = pick_for_class_program(caption, "*.rc", main_file);
  if (file.empty()) return;
  const std::string main_folder = folder_of(main_file);
  const std::string class_file = rt::CHANGEEXTENSION(file, ".cls");
  const std::string rc_name_ext = name_with_extension(file);
  const std::string class_name_ext = name_with_extension(class_file);

  std::string message;
  dialog_editor().check_file(file, message);
  if (!message.empty())
    return SYSTEM::MSGBOX(detail::file_frame(file) +
                          "cannot be added to the program, because of the following error:" + NL + message);
  if (!detail::is_class_name(SYSTEM::FILEGETFNAME(file)))
    return SYSTEM::MSGBOX(detail::file_frame(file) +
                          "cannot be added to the program, as its filename is not a valid class name." + NL +
                          detail::class_name_rule() + NL + "Make a copy of the file under such a name and try again." +
                          NL);
  std::string program;
  PROJECTGETLIST(window, program);
  if (!IDECORE::FILELISTFINDFILE(program, rc_name_ext, SYSTEM::STR_IGNORECASE).empty() ||
      !IDECORE::FILELISTFINDFILE(program, class_name_ext, SYSTEM::STR_IGNORECASE).empty())
    return SYSTEM::MSGBOX(detail::file_frame(rc_name_ext) +
                          "cannot be added to the program. The resource file must have a" + NL +
                          "different name from all other classes and resource files in the program.");
  const std::string folders = search_folders(main_folder);
  const std::string found = found_in(folders, rc_name_ext);
  const bool in_place = SYSTEM::same_file(found, file);
  if ((!found.empty() && !in_place) || !found_in(folders, class_name_ext).empty())
    return SYSTEM::MSGBOX(detail::file_frame(file) +
                          "cannot be added, because a file or a class with the same name already exists." + NL +
                          SAME_NAME_ELSEWHERE);

  std::string error;
  const std::string class_text = new_class_text(file, error);
  if (!error.empty()) return SYSTEM::MSGBOX(error);
  const std::string class_name = SYMBOLS::class_name_case(SYSTEM::FILEGETFNAME(file));

  if (in_place) {
    add_to_uses(main_file, class_name);
    write_class(class_file, class_text);
  } else {
    switch (choose_placing(caption, "resource file", file, "resource file", main_folder)) {
      case Placing::Cancel:
        break;
      case Placing::UpdateFolders:
        add_to_uses(main_file, class_name);
        IDECORE::UPDATEINHERITPATHS(caption, main_file, class_file, false);
        write_class(class_file, class_text);
        break;
      case Placing::CopyFile: {
        const std::string rc_copy = main_folder + rc_name_ext;
        const std::string class_copy = main_folder + class_name_ext;
        // The refusals above leave neither name in the main folder, unless it changed meanwhile.
        if (rt::FILESIZE(rc_copy) >= 0 || rt::FILESIZE(class_copy) >= 0) {
          rt::raise_assertion("'" + main_folder + "' already holds '" + rc_name_ext + "' or '" + class_name_ext + "'.");
          break;
        }
        add_to_uses(main_file, class_name);
        rt::COPYFILE(rt::Value::string(file), rt::Value::string(rc_copy));
        // A failed save is pending for the checkpoint after the choice.
        static_cast<void>(SYSTEM::write_shown_file(class_copy, [&] {
          return SYSTEM::SAVEFILE(class_copy, SYSTEM::FILE_TEXT, rt::Value::string(class_text));
        }));
        break;
      }
    }
  }
  rt::check();
  PROJECTREFRESH(window);
}

}  // namespace PROJEDIT
