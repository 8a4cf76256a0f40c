// PROJEDIT's new text file, new class and new program: classes and main dialogs generated from
// the code templates of the settings file, checked, written and opened.
#include <algorithm>
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "dialogs/text_scan.h"
#include "editor/codewiz.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "kesh/rc/script.h"
#include "library/dbutil.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/strings.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";
constexpr std::string_view CLASS_EXT = ".cls";
const std::string NL(SYSTEM::NEWLINE);

// The label's caption becomes the Code window's file name; a control of another type is left.
void show_code_file(const rt::Value& label) {
  if (rt::ISREFERENCE(label) && rt::GETTYPEOF(label) == "Label") rt::SETCAPTION(label, TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit));
}

bool code_modified() {
  if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) return false;
  bool modified = false;
  rt::GETMODIFY_WINDOW(TEXTEDIT::sdiedit, modified);
  return modified;
}

using detail::folder_of;

using detail::Template;

std::string template_error(const Template& class_template, const Template& dialog_template) {
  if (!class_template.error.empty()) return "Cannot create new class." + NL + class_template.error + NL;
  if (!dialog_template.error.empty()) return "Cannot create new dialog." + NL + dialog_template.error + NL;
  return {};
}

// The refusal when the class name is a library class's file name (letter case ignored); empty
// when it is not.
std::string library_clash(std::string_view folder, std::string_view name) {
  const std::string file = std::string(name) + std::string(CLASS_EXT);
  if (!IDECORE::ISLIBRARYFILE(file)) return {};
  const std::string library = IDECORE::GETINHERITEDLIBPATH();
  return "'" + std::string(folder) + file + "'" + NL +
         "The new class cannot be created, it conflicts with a library file of the same name." + NL +
         "The existing library file is: " + rt::with_separator(library) + file + NL +
         "Choose a different name for the new class." + NL;
}

// The refusal when the class name is no class name (detail::is_class_name, as Add Class asks: its
// file name and the Uses clause that lists it would name something else, or the browse
// information would cut it); empty when it is one. The box says the rule.
std::string name_refusal(std::string_view folder, std::string_view name) {
  if (detail::is_class_name(name)) return {};
  const std::string head = "'" + std::string(folder) + std::string(name) + std::string(CLASS_EXT) + "'" + NL;
  const char* why = detail::is_keyword(name) ? "the name is a keyword of the language."
                                             : "the name is not a valid identifier.";
  return head + "The new class cannot be created, " + why + NL + detail::class_name_rule() + NL +
         "Choose a different name for the new class." + NL;
}

// Opens the file in the Code window, loading the window first when it is not.
void open_in_code_window(std::string_view file) {
  if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) rt::LOAD(TEXTEDIT::sdiedit);
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, true, 0);
}

// Writes the text as the file when the name is a complete file name; whether it was written (a
// failed save leaves its error pending, and a file of that name from before is not taken for it).
bool write_new_file(std::string_view file, std::string_view text) {
  if (text.empty() || SYSTEM::FILECHK(file) != 1) return false;
  return SYSTEM::write_shown_file(
             file, [&] { return SYSTEM::SAVEFILE(file, SYSTEM::FILE_TEXT, rt::Value::string(text)); }) &&
         rt::FILESIZE(file) >= 0;
}

// The main dialog's script: the dialog template named Main, with the program icon as a script
// keeps it (relative to the resource and compiler folders where it can be).
std::string main_dialog_text(Template dialog_template, std::string_view icon) {
  dialog_template.set("Name", "Main");
  dialog_template.set("Caption", "Main");
  dialog_template.set("Program Icon",
                      COMMDLGS::FILEUNRESOLVEPATHS(icon, IDECORE::GETRESOURCEDIR(), IDECORE::GETCOMPILERDIR()));
  return dialog_template.expand();
}

// The longest property list that an object of the script is read with, the lists a dialog is
// opened from each being held in PROPLIST_MAX characters; empty when the text is no script.
std::string longest_object(std::string text) {
  kesh::rc::Script script;
  if (kesh::rc::parse_script(std::move(text), "the new dialog", script)) return {};
  std::string longest;
  for (const kesh::rc::Entry& entry : script.entries)
    for (const std::string& object : entry.objects)
      if (object.size() > longest.size()) longest = object;
  return longest;
}

// The line (from 1) of the name in a names list, 0 when it has none.
int32_t line_of_name(std::string_view names, std::string_view name) {
  int32_t line = 0, found = 0;
  dialogs::each_line(names, [&](std::string_view each) {
    ++line;
    if (os::equal_fold(each, name)) found = line;
    return found == 0;
  });
  return found;
}

// Shows the class template's properties and, when they were accepted, checks the name and the
// folder; the outputs are set only when every check passed.
void ask_for_class(std::string_view caption, std::string_view default_path, bool main, int32_t program_type,
                   std::string& class_text, std::string& class_file, std::string& dialog_text,
                   std::string& dialog_file) {
  Template class_template, dialog_template;
  class_template.load(main ? "NewMainClass" : "NewNonMainClass");
  dialog_template.load("NewDialog");
  if (const std::string error = template_error(class_template, dialog_template); !error.empty()) {
    SYSTEM::MSGBOX(error);
    return;
  }
  class_template.set("Name", SYSTEM::FILEGETFNAME(default_path));
  class_template.set("Directory", folder_of(default_path));
  class_template.set("Program Type", std::to_string(program_type));
  // The program icon goes into the main dialog's window: OK refuses an icon that would make an
  // object of the new script longer than it can be read with, rather than write a script that
  // cannot be opened.
  PROPEDIT::Keeping keeping;
  if (const int32_t icon_line = line_of_name(class_template.names, "Program Icon"); icon_line > 0)
    keeping.elements.push_back({[&](std::string_view edited) {
                                  Template shown = class_template;
                                  shown.values = edited;
                                  if (shown.get("Program Type") != "1") return std::string();
                                  return longest_object(main_dialog_text(dialog_template, shown.get("Program Icon")));
                                },
                                PROPUTIL::PROPLIST_MAX, icon_line});
  bool accepted = false;
  PROPEDIT::PROPERTIESDIALOG(caption, IDECORE::GETHELPFILE(), "File_New", class_template.names,
                             class_template.types, class_template.values, accepted, keeping);
  const std::string directory = class_template.get("Directory");
  const std::string name = class_template.get("Name");
  const bool with_dialog = class_template.get("Program Type") == "1";
  const std::string class_result = class_template.expand();
  const std::string dialog_result = main_dialog_text(dialog_template, class_template.get("Program Icon"));
  if (!accepted || directory.empty() || !rt::name_can_be_held(directory, "folder")) return;

  const std::string stem = directory + name;
  std::string refusal = name_refusal(directory, name);
  if (refusal.empty()) refusal = library_clash(directory, name);
  // A class of the open program (from any of its folders, in any letter case) is not made again:
  // the new file would stand in for it, or never join the program.
  if (refusal.empty() && !main) refusal = detail::in_program_refusal(name + std::string(CLASS_EXT));
  if (refusal.empty() && rt::DISKSPACE(directory) < 0)
    refusal = "'" + stem + std::string(CLASS_EXT) + "'" + NL +
              "The new class cannot be created, this directory does not exist." + NL +
              "Choose a directory that exists." + NL;
  if (refusal.empty() && rt::FILESIZE(stem + std::string(CLASS_EXT)) >= 0)
    refusal = "'" + stem + std::string(CLASS_EXT) + "'" + NL +
              "The new class cannot be created, this class file already exists." + NL +
              "Choose a different name, or rename the existing file." + NL;
  if (refusal.empty() && with_dialog && rt::FILESIZE(stem + ".rc") >= 0)
    refusal = "'" + stem + ".rc'" + NL + "The new class cannot be created, this dialog file already exists." +
              NL + "Choose a different name, or rename the existing file." + NL;
  if (!refusal.empty()) {
    SYSTEM::MSGBOX(refusal);
    return;
  }
  class_text = class_result;
  class_file = stem + std::string(CLASS_EXT);
  if (with_dialog) {
    dialog_text = dialog_result;
    dialog_file = stem + ".rc";
  }
}

}  // namespace

void PROJECTNEWTEXTFILE(const rt::Value& label) {
  rt::Call call(CLASS, "PROJECTNEWTEXTFILE", 0, PROJEDIT_ERRORHANDLER);
  rt::Value& code = TEXTEDIT::sdiedit;
  if (!SYSTEM::ISLOADED(code)) rt::LOAD(code);
  if (rt::check()) return;
  TEXTEDIT::EDITWNDCLOSE(code, false);
  if (TEXTEDIT::EDITWNDGETFILENAME(code).empty()) TEXTEDIT::EDITWNDNEW(code, "");
  show_code_file(label);
  rt::SHOW(code, 0);
  rt::check();
}

void NEWCLASSDIALOG(const rt::Value& label, std::string_view caption, std::string_view default_path, bool main,
                    int32_t program_type, std::string& class_text, std::string& class_file,
                    std::string& dialog_text, std::string& dialog_file) {
  rt::Call call(CLASS, "NEWCLASSDIALOG", 0, PROJEDIT_ERRORHANDLER);
  class_text.clear();
  class_file.clear();
  dialog_text.clear();
  dialog_file.clear();
  bool restore = false;
  rt::Value& code = TEXTEDIT::sdiedit;
  if (code_modified()) {
    rt::Str answer;
    rt::MSGBOX_RT("Save Changes?",
                  TEXTEDIT::EDITWNDGETFILENAME(code) + "\n" +
                      "This file has been changed. Do you want to save the changes?",
                  "&Yes\n&No\n&Cancel\n", answer);
    if (answer.str() == "&Yes") {
      TEXTEDIT::EDITWNDSAVE(code, false);
    } else if (answer.str() == "&No") {
      rt::SETMODIFY_WINDOW(code, false);
      restore = true;
    }
  }
  show_code_file(label);

  if (!code_modified())
    ask_for_class(caption, default_path, main, program_type, class_text, class_file, dialog_text, dialog_file);

  if (restore && class_file.empty() && SYSTEM::ISLOADED(code)) {
    rt::SETMODIFY_WINDOW(code, true);
    TEXTEDIT::DRAWMODIFYINDICATOR(code);
  }
  show_code_file(label);
}

void NEWCLASSGETTEXT(std::string_view, std::string_view default_path, std::string& class_text,
                     std::string& class_file, std::string& dialog_text, std::string& dialog_file) {
  rt::Call call(CLASS, "NEWCLASSGETTEXT", 0, PROJEDIT_ERRORHANDLER);
  class_text.clear();
  class_file.clear();
  dialog_text.clear();
  dialog_file.clear();
  Template class_template, dialog_template;
  class_template.load("NewMainClass");
  dialog_template.load("NewDialog");
  const std::string folder = folder_of(default_path);
  const std::string name = SYSTEM::FILEGETFNAME(default_path);
  std::string refusal = template_error(class_template, dialog_template);
  if (refusal.empty()) refusal = name_refusal(folder, name);
  if (refusal.empty()) refusal = library_clash(folder, name);
  if (!refusal.empty()) {
    SYSTEM::MSGBOX(refusal);
    return;
  }
  class_template.set("Name", name);
  class_template.set("Directory", folder);
  class_template.set("Program Type", "1");
  dialog_template.set("Name", "Main");
  dialog_template.set("Caption", "Main");
  class_text = class_template.expand();
  class_file = folder + name + std::string(CLASS_EXT);
  dialog_text = dialog_template.expand();
  dialog_file = folder + name + ".rc";
}

void PROJECTNEWNONMAIN(const rt::Value& label, std::string_view caption) {
  rt::Call call(CLASS, "PROJECTNEWNONMAIN", 0, PROJEDIT_ERRORHANDLER);
  const std::string main = PROJECTGETMAINFILE(projecteditordlg());
  if (os::equal_fold(SYSTEM::FILEGETEXT(main), ".rc")) {
    SYSTEM::MSGBOX("Cannot create a new class. There is a resource file:" + NL + NL + "\t'" + main + "'" + NL + NL +
                   "which is open in the Program Editor window. This file must be closed first.");
    return;
  }
  const std::string folder = main.empty() ? rt::CURRENTFOLDER() : folder_of(main);
  std::string last, next;
  DBUTIL::FILETEMPNAME(folder, PROPEDIT::STRNAMECASE("new"), CLASS_EXT, last, next);
  const std::string default_path = folder + PROPEDIT::STRNAMECASE(next);

  std::string class_text, class_file, dialog_text, dialog_file;
  NEWCLASSDIALOG(label, caption, default_path, false, 0, class_text, class_file, dialog_text, dialog_file);
  if (class_text.empty() || SYSTEM::FILECHK(class_file) != 1) return;
  if (!write_new_file(class_file, class_text)) {
    rt::check();
    return;
  }
  open_in_code_window(class_file);
  if (!os::equal_fold(SYSTEM::FILEGETEXT(main), CLASS_EXT)) return;

  // The main class lists the new class in its Uses clause, once.
  bool changed = false;
  UPDATEUSESCLAUSE(main, "ADD", SYSTEM::FILEGETFNAME(class_file), changed);
  if (rt::check()) return;
  PROJECTREFRESH(projecteditordlg());
}

void PROJECTNEWMAIN(const rt::Value& program_label, const rt::Value& code_label, std::string_view caption,
                    bool ask) {
  rt::Call call(CLASS, "PROJECTNEWMAIN", 0, PROJEDIT_ERRORHANDLER);
  if (!COMMDLGS::CLOSEALL()) return;

  // The first App<n> of the current folder for which neither the class nor its script exists.
  const std::string here = rt::CURRENTFOLDER();
  std::string stem = PROPEDIT::STRNAMECASE("app"), last, next;
  for (;;) {
    DBUTIL::FILETEMPNAME(here, stem, CLASS_EXT, last, next);
    last = here + last;
    next = here + next;
    if (rt::FILESIZE(next) < 0 && rt::FILESIZE(rt::CHANGEEXTENSION(next, ".rc")) < 0) break;
    stem = SYSTEM::FILEGETFNAME(next);
  }
  const std::string default_path = folder_of(next) + PROPEDIT::STRNAMECASE(SYSTEM::FILEGETFNAME(next));

  std::string class_text, class_file, dialog_text, dialog_file;
  if (ask) {
    NEWCLASSDIALOG(code_label, caption, default_path, true, 1, class_text, class_file, dialog_text, dialog_file);
  } else {
    // The newest new program is used again while nobody has changed it.
    bool reused = false;
    if (rt::FILESIZE(last) >= 0) {
      const std::string rc = rt::CHANGEEXTENSION(last, ".rc");
      for (const std::string& name : {last, rc})
        if (SYSTEM::FILECHK(name) != 1) {
          rt::raise_assertion("'" + name + "' should be a full path.");
          if (rt::check()) return;
        }
      // A script holding exactly one entry, a DIALOG: its name.
      std::string dialog_name;
      rt::Str listing(rt::UNBOUNDED), message(rt::UNBOUNDED);
      rt::RESOURCEINFO(rc, "*", "*", 0, listing, message);
      std::string line = listing.str();
      if (rt::FILESIZE(rc) > 0 && std::count(line.begin(), line.end(), '\n') == 1) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        for (char& c : line)
          if (c == ',') c = ' ';
        if (PROFSTR::STRWORD(line, 2) == "DIALOG") dialog_name = PROFSTR::STRWORD(line, 1);
      }
      const std::string class_name =
          SYMBOLS::SYMGETCLASSNAME(SYSTEM::FILE_TEXT, last, PRODUCT::PRODUCT_NAME);
      if (rt::FILESIZE(rc) > 0 && rt::FILESIZE(last) > 0 && !dialog_name.empty() && !class_name.empty()) {
        NEWCLASSGETTEXT(caption, folder_of(last) + class_name, class_text, class_file, dialog_text, dialog_file);
        rt::Value on_disk_class = rt::Value::string(), on_disk_dialog = rt::Value::string();
        if (!class_text.empty() && SYSTEM::LOADFILE(last, SYSTEM::FILE_TEXT, on_disk_class) &&
            SYSTEM::LOADFILE(rc, SYSTEM::FILE_TEXT, on_disk_dialog) && on_disk_class.as_str().str() == class_text &&
            on_disk_dialog.as_str().str() == dialog_text) {
          class_file = last;
          dialog_file = rc;
          reused = true;
        }
        rt::clear();
      }
    }
    if (!reused) NEWCLASSGETTEXT(caption, default_path, class_text, class_file, dialog_text, dialog_file);
  }

  const bool class_written = write_new_file(class_file, class_text);
  if (rt::check() || !class_written) return;
  open_in_code_window(class_file);
  if (write_new_file(dialog_file, dialog_text)) {
    open_dialog(dialog_file, "Main");
  }
  if (rt::check()) return;
  rt::SETCURRENTFOLDER(folder_of(class_file));
  PROJECTOPEN(projecteditordlg(), "Program Window", class_file, program_label, 1, 0);
}

}  // namespace PROJEDIT
