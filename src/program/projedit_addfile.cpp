// PROJEDIT's Add Data Source and Add File: the data source wizard's class and dialogs written into
// the main program's folder and used by the main class; a picture, icon, program, text, XML or
// sound file entered into the current resource script as a BITMAP or INCFILE entry, so that it is
// included with the program (the file itself is neither copied nor changed).
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "editor/symbols.h"
#include "library/product.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/resources.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "shell/idecore.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";
const std::string NL(SYSTEM::NEWLINE);

// Numbered names tried after the plain one when an entry name is taken.
constexpr int32_t MAX_SIMILAR_NAMES = 10;

// Writes the text as the file. An existing file is replaced only when the programmer agrees;
// whether the file now holds the text.
bool write_asking(const std::string& file, const std::string& text) {
  return SYSTEM::write_shown_file(file, [&] {
    if (rt::FILESIZE(file) < 0) return SYSTEM::SAVEFILE(file, SYSTEM::FILE_TEXT, rt::Value::string(text));
    SYSTEM::SAVEFILE(file, SYSTEM::FILE_TEXT, text, SYSTEM::FILE_PROMPT);
    return !rt::check() && detail::file_text(file) == text;
  });
}

// The entry kind of a file's extension; empty for an extension that cannot be added.
std::string entry_kind(std::string_view file) {
  const std::string ext = os::fold(SYSTEM::FILEGETEXT(file));
  if (ext == ".BMP" || ext == ".ICO") return "BITMAP";
  if (ext == ".EXE" || ext == ".TXT" || ext == ".XML" || ext == ".WAV") return "INCFILE";
  return {};
}

// The file reference of an entry: path macros for the resource and compiler folders, escaped and
// in double quotes.
std::string file_reference(std::string_view file, std::string_view resource_dir, std::string_view compiler_dir) {
  rt::Str escaped(rt::UNBOUNDED);
  rt::STRESCAPE(COMMDLGS::FILEUNRESOLVEPATHS(file, resource_dir, compiler_dir), escaped);
  std::string text = SYSTEM::STRADDQUOTES(escaped.str());
  if (!text.empty() && text.front() != '"' && text.back() != '"') text = "\"" + text + "\"";
  return text;
}

// Whether an entry's quoted file field holds the name whole: a complete file name whose every
// character is one of FILE_NAME_CHARS or a separator, the characters the names in a resource
// script may hold (a double quote or a line end would end the field early).
bool entry_can_hold(std::string_view file) {
  if (SYSTEM::FILECHK(file) != 1) return false;
  for (char c : file)
    if (!rt::is_separator(c) && !SYSTEM::is_file_name_char(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

void PROJECTADDDATASOURCE(std::string_view caption) {
  rt::Call call(CLASS, "PROJECTADDDATASOURCE", 0, PROJEDIT_ERRORHANDLER);
  rt::Value& window = projecteditordlg();
  const std::string main_file = PROJECTGETMAINFILE(window);
  if (!detail::has_ext(main_file, ".cls")) {
    rt::PLAYSOUND("");
    return;
  }
  const std::string main_folder = detail::folder_of(main_file);
  std::string program;
  PROJECTGETLIST(window, program);

  const auto& wizard = data_source_wizard_unit().run;
  if (!wizard) return COMMDLGS::NOFILE();
  std::string rc_text, class_text;
  wizard(caption, main_folder, program, rc_text, class_text);
  if (rc_text.empty() || class_text.empty()) return;

  // The generated class must be a new class of the program: a name that is no class name, or
  // the name of one of the program's classes, would write files it cannot use or replace one.
  const std::string class_name = SYMBOLS::SYMGETCLASSNAME(0, class_text, PRODUCT::PRODUCT_NAME);
  const std::string class_file = main_folder + class_name + ".cls";
  const std::string rc_file = main_folder + class_name + ".rc";
  if (!detail::is_class_name(class_name))
    return SYSTEM::MSGBOX(detail::file_frame(class_file) +
                          "cannot be added to the program, as its class name is not a valid class name.");
  if (!IDECORE::FILELISTFINDFILE(program, class_name + ".cls", SYSTEM::STR_IGNORECASE).empty() ||
      !IDECORE::FILELISTFINDFILE(program, class_name + ".rc", SYSTEM::STR_IGNORECASE).empty())
    return SYSTEM::MSGBOX(detail::file_frame(class_file) +
                          "cannot be added to the program. The program already has a class or resource file of " +
                          "that name.");

  const bool written = write_asking(rc_file, rc_text) && write_asking(class_file, class_text);
  if (rt::check() || !written) return;
  for (const std::string& used : {std::string("Dbutil"), std::string("Dbprint"), class_name}) {
    bool changed = false;
    UPDATEUSESCLAUSE(main_file, "ADD", used, changed);
  }
  rt::check();
  PROJECTREFRESH(window);
}

void PROJECTADDFILE(std::string_view caption) {
  rt::Call call(CLASS, "PROJECTADDFILE", 0, PROJEDIT_ERRORHANDLER);
  rt::Value& window = projecteditordlg();
  const std::string main_file = PROJECTGETMAINFILE(window);
  if (!detail::has_ext(main_file, ".cls") && !detail::has_ext(main_file, ".rc")) {
    rt::PLAYSOUND("");
    return;
  }

  const std::string resource_dir = IDECORE::GETRESOURCEDIR();
  const std::string compiler_dir = IDECORE::GETCOMPILERDIR();
  std::string target, ignored;
  GETCURRENTRESOURCE(target, ignored);
  const std::string entries = detail::resource_listing(target, "*").entries;

  rt::Str chosen;
  rt::OPENFILEDIALOG_FILTER(caption, 0, "*.*",
                            "All files(*.*)|*.*|Bitmap files(*.bmp)|*.bmp|Icon files(*.ico)|*.ico|"
                            "EXE files(*.exe)|*.exe|Text files(*.txt)|*.txt|XML files(*.xml)|*.xml|"
                            "Wave files(*.wav)|*.wav|",
                            chosen);
  const std::string file = chosen.str();
  if (file.empty()) return;

  const std::string frame = "The following file:" + NL + NL + "\t" + file + NL + NL;
  // A name the entry cannot hold whole would give an entry that can be neither used nor removed.
  if (!entry_can_hold(file))
    return SYSTEM::MSGBOX(frame + "cannot be added. Its name holds one of the characters \" * < > ? | or a " +
                          "control character, which the file names of a program cannot hold." + NL +
                          "Rename the file and try again.");
  const std::string kind = entry_kind(file);
  if (kind.empty())
    return SYSTEM::MSGBOX(frame + "cannot be added. Only files of type .bmp .ico .exe .txt .xml .wav can be added " +
                          "to a resource file.");
  if (os::equal_fold(detail::name_with_extension(file), SYSTEM::FILEGETFNAME(main_file) + ".exe"))
    return SYSTEM::MSGBOX(frame + "does not need adding. It is the main program file and is always included.");
  if (target.empty())
    return SYSTEM::MSGBOX(frame + "cannot be added. You have not specified where the file is added to." + NL +
                          "Choose a resource file in the program window and try again.");
  if (IDECORE::ISFILENAMEINRESOURCEFILE(target, file, resource_dir, compiler_dir))
    return SYSTEM::MSGBOX(frame + "is already in the resource file and does not need adding again.");

  // The entry name: the file's name and extension as an identifier, numbered when taken.
  const std::string base = SYSTEM::FILEGETFNAME(file), ext = SYSTEM::FILEGETEXT(file);
  std::string name = SYSTEM::STRTOIDENTIFIER(base + ext, 40, "_");
  for (int32_t n = 1; IDECORE::ISINNAMELIST(entries, name); ++n) {
    if (n > MAX_SIMILAR_NAMES)
      return SYSTEM::MSGBOX(frame + "cannot be added. The resource file contains too many files with similar names " +
                            "(over " + std::to_string(MAX_SIMILAR_NAMES) + ") total." + NL +
                            "Choose another file and try again.");
    name = SYSTEM::STRTOIDENTIFIER(base + std::to_string(n) + ext, 40, "_");
  }

  rt::Str report(rt::UNBOUNDED);
  const bool written = SYSTEM::write_shown_file(target, [&] {
    rt::RESOURCEWRITETEXT(target, name + " " + kind + " " + file_reference(file, resource_dir, compiler_dir) + NL,
                          report);
    return report.str().empty();
  });
  // A window that shows the script with changes it could not save has told why: nothing was written.
  if (!written && report.str().empty()) return;
  if (!report.str().empty())
    return SYSTEM::MSGBOX("Cannot add " + file + " to '" + target + "'" + NL + report.str());
  rt::check();
  PROJECTREFRESH(window);
  SYSTEM::MSGBOX("Added " + file + " to '" + target + "'");
}

}  // namespace PROJEDIT
