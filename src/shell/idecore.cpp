#include "shell/idecore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unordered_set>

#include "dialogs/commdlgs.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "library/dbutil.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/profstr_read.h"
#include "library/system.h"
#include "os/command_line.h"
#include "os/files.h"
#include "os/text.h"
#include "runtime/lf_lines.h"
#include "runtime/arrays.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/launch.h"
#include "runtime/path.h"
#include "runtime/program_wait.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "shell/idecore_build.h"
#include "shell/idecore_folders.h"
#include "shell/product_tokens.h"

namespace IDECORE {

rt::UnitState unit;

namespace {

constexpr const char* CLASS = "IDECORE";
std::optional<std::string>& ini_override() {
  static std::optional<std::string> file;
  return file;
}

std::string setting(std::string_view section, std::string_view key) {
  return PROFSTR::PROFILESTRGET(GETIDEINIFILE(), section, key);
}

// A name or folder as a 255-character string holds it: a longer one keeps its first 255
// characters and leaves 615 pending.
std::string held(std::string_view text) {
  rt::Str s(NAME_HELD);
  s.assign(text);
  return s.str();
}

std::string_view without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

using rt::for_each_lf_line;

// A folder setting's value as a folder: held in 255 characters, ended by a separator.
std::string as_folder(std::string_view value) { return rt::with_separator(held(value)); }

std::string folder_setting(std::string_view key) { return as_folder(setting(PATHS_SECTION, key)); }

// The first folder of the library folder list.
std::string first_library_folder(const std::string& paths) { return paths.substr(0, paths.find(';')); }

std::string lower(std::string_view text) {
  rt::Str s;
  rt::STRLOWER(text, s);
  return s.str();
}

// Name and extension of a path, without its drive and folder.
std::string name_and_ext(std::string_view path) { return SYSTEM::FILEGETFNAME(path) + SYSTEM::FILEGETEXT(path); }

// The entries of a ";"-separated folder list: each without CR and LF, held in 255 characters.
template <typename Each>
void for_each_folder(std::string_view folders, Each each) {
  std::string list(folders);
  if (!list.empty() && list.back() != ';') list += ';';
  std::size_t start = 0;
  for (std::size_t semi = list.find(';'); semi != std::string::npos; semi = list.find(';', start)) {
    if (!each(held(without_line_end(std::string_view(list).substr(start, semi - start))))) return;
    start = semi + 1;
  }
}

}  // namespace

// ---- Settings file and folders -------------------------------------------------------------

std::string GETIDEINIFILE() {
  if (ini_override()) return *ini_override();
  return rt::PROGRAMFOLDER() + std::string(IDE_INI_NAME);
}

void set_ide_ini_file(std::optional<std::string> file) { ini_override() = std::move(file); }

std::string GETCOMPILERDIR() {
  rt::Call call(CLASS, "GETCOMPILERDIR");
  return folder_setting("Edit3");
}

std::string GETRESOURCEDIR() {
  rt::Call call(CLASS, "GETRESOURCEDIR");
  return folder_setting("Edit5");
}

std::string GETEXAMPLEDIR() {
  rt::Call call(CLASS, "GETEXAMPLEDIR");
  return folder_setting("Edit4");
}

std::string GETHELPFILE() {
  rt::Call call(CLASS, "GETHELPFILE");
  std::string types = lower(setting(GENERAL_SECTION, "HelpFileTypes"));
  for (char& c : types)
    if (c == ';' || c == ',') c = ' ';
  // No name is made from empty settings: without a help folder or a file type there is no help
  // file, and the help request says so.
  if (SYSTEM::STRTRIM(setting(PATHS_SECTION, "Edit2")).empty() || PROFSTR::STRWORD(types, 1).empty()) return {};
  const std::string folder = folder_setting("Edit2");
  const std::string stem = folder + std::string(PRODUCT::PRODUCT_NAME) + ".";
  std::string first;
  bool first_seen = false;
  std::string found;
  PROFSTR::for_each_word(types, [&](std::string_view word) {
    if (!found.empty()) return;
    if (!first_seen) {
      first = std::string(word);
      first_seen = true;
    }
    std::string candidate = stem + std::string(word);
    if (rt::FILESIZE(candidate) > 0) found = std::move(candidate);
  });
  return found.empty() ? stem + first : found;
}

void HELPONWINDOW(const rt::Value& window) {
  const std::string topic = SYSTEM::STRCHG(rt::GETCAPTION(window), "-", "_", 1, 100, false);
  SYSTEM::MULTIHELP(0, GETHELPFILE(), SYSTEM::HELP_KEY, topic);
}

std::string GETINHERITEDPATHS() {
  rt::Call call(CLASS, "GETINHERITEDPATHS");
  return setting(PATHS_SECTION, "Edit1");
}

std::string GETINHERITEDPATHSML() {
  rt::Call call(CLASS, "GETINHERITEDPATHSML");
  std::string out;
  for_each_folder(setting(PATHS_SECTION, "Edit1"), [&out](const std::string& folder) {
    out += folder.empty() ? folder : rt::with_separator(folder);
    out += '\n';
    return true;
  });
  return out;
}

std::string GETINHERITEDLIBPATH() {
  rt::Call call(CLASS, "GETINHERITEDLIBPATH");
  return first_library_folder(setting(PATHS_SECTION, "Edit1"));
}

ProgramFolders program_folders() {
  const PROFSTR::SettingsRead ini(GETIDEINIFILE());
  ProgramFolders folders;
  // Each under the name of the routine that reads it alone, for the boxes of its errors.
  {
    rt::Call call(CLASS, "GETINHERITEDLIBPATH");
    folders.library = first_library_folder(ini.value(PATHS_SECTION, "Edit1"));
  }
  {
    rt::Call call(CLASS, "GETRESOURCEDIR");
    folders.resources = as_folder(ini.value(PATHS_SECTION, "Edit5"));
  }
  {
    rt::Call call(CLASS, "GETCOMPILERDIR");
    folders.compiler = as_folder(ini.value(PATHS_SECTION, "Edit3"));
  }
  return folders;
}

std::string GETPARENTDIR(std::string_view folder) {
  rt::Call call(CLASS, "GETPARENTDIR");
  // A folder given without its final separator counts as the same folder.
  if (SYSTEM::DIRCHK(rt::with_separator(folder)) != 1) {
    rt::raise(SYSTEM::ERR_PRECONDITIONS);
    return {};
  }
  std::string_view less = folder.substr(0, folder.size() - 1);
  return held(SYSTEM::FILEGETDRIVE(less) + SYSTEM::FILEGETDIR(less));
}

std::string GETLIBRARYFILES() {
  rt::Call call(CLASS, "GETLIBRARYFILES");
  std::string pattern = PROFSTR::PROFILESTROSDIR() + "*." + std::string(PRODUCT::VERSION_NUMBER) + "." +
                        std::string(PRODUCT::RELEASE_NUMBER) + ".dll";
  return rt::FILELIST_FLAGS(pattern, rt::FILELIST_NORMAL + rt::FILELIST_READONLY + rt::FILELIST_FULLPATH);
}

// ---- Viewers -------------------------------------------------------------------------------

void open_with_viewer(std::string_view key, std::string_view file) {
  std::string program = SYSTEM::STRTRIM(PROFSTR::PROFILESTRGET(GETIDEINIFILE(), TOOLS_SECTION, key));
  if (program.empty()) program = SYSTEM::DESKTOP_OPENER;
  rt::RUNPROGRAM(program, os::quote_argument(file), SYSTEM::EXEC_NOWAIT + SYSTEM::SW_SHOWNORMAL);
}

// ---- Caption and command line --------------------------------------------------------------

std::string GETMAINCAPTIONSTR() {
  rt::Call call(CLASS, "GETMAINCAPTIONSTR");
  return CODEWIZ::MAKEPRODUCTREPLACEMENTS(setting(GENERAL_SECTION, "Combo1"));
}

namespace {

// The one file name the command line's arguments give, blanks included: a pair of single quotes
// around them all (a shell that leaves them) goes; otherwise its words are read by the command
// line's own rules (a stretch in double quotes, a doubled double quote inside it one) and joined
// by a blank, so that any name, double quotes included, comes back as it was given.
std::string command_line_name(std::string_view arguments) {
  if (arguments.size() >= 2 && arguments.front() == '\'' && arguments.back() == '\'')
    return SYSTEM::STRREMOVEQUOTES(arguments);
  std::string name;
  for (const std::string& word : os::split_arguments(arguments)) {
    if (!name.empty()) name += ' ';
    name += word;
  }
  return name;
}

// A relative name made whole against the current folder, the one the command was typed in: the
// folder goes in front and the name's "." steps go. A ".." at the name's start climbs from that
// folder (the system's own path, so its parent is the folder ".." names); a ".." after a folder
// the name itself gives is left to the file system, which alone knows whether that folder is a
// link. The folder is taken whole, whatever its length: a whole name too long to hold is refused
// where it is used, never cut. Only "/" separates here: a name holding "\" stays as it is and is
// refused where it is used. When the current folder cannot be read (it was removed meanwhile),
// the name stays relative and `why` says why: no other folder may stand in for that one.
std::string whole_name(std::string_view name, std::string& why) {
  int error = 0;
  std::string out = os::current_folder(error);
  if (out.empty()) {
    why = error == ENOENT   ? "the folder it was given in has been removed"
          : error == EACCES ? "the folder it was given in may not be read"
                            : "the name of the folder it was given in cannot be read";
    return std::string(name);
  }
  bool climbing = true;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view step = name.substr(start, end - start);
    start = end + 1;
    if (step.empty() || step == ".") continue;
    if (step == ".." && climbing) {
      out.erase(std::max<std::size_t>(out.find_last_of('/'), 1));
      continue;
    }
    climbing = false;
    if (out.back() != '/') out += '/';
    out += step;
  }
  return out;
}

}  // namespace

std::string GETCOMMANDLINEFILE(std::string& why) {
  rt::Call call(CLASS, "GETCOMMANDLINEFILE");
  why.clear();
  std::string file = command_line_name(rt::COMMANDLINE());
  if (file.empty()) return file;
  if (SYSTEM::FILEGETEXT(file).empty()) file += PRODUCT::SOURCE_EXT;
  // Before anything changes folder (the start-up's restored folder, a second start's hand-over).
  if (!rt::is_separator(file.front()) && SYSTEM::FILEGETDRIVE(file).empty()) file = whole_name(file, why);
  return file;
}

std::string GETCOMMANDLINEFILE() {
  std::string why;
  return GETCOMMANDLINEFILE(why);
}

void refuse_unmade_name(std::string_view file, std::string_view why) {
  rt::PLAYSOUND("");
  rt::Str answer;
  rt::MSGBOX_RT("Error",
                "The following file:\n\n\t'" + std::string(file) + "'\n\ncannot be opened. Its name was given " +
                    "without its folders, and " + std::string(why) +
                    ", so it names no file: no other folder is looked in.\nGive the file's whole name, or start " +
                    "from a folder that is there, and try again.\n",
                "OK\n", answer);
}

// ---- List routines -------------------------------------------------------------------------

std::string STRREMOVEMULTILINE(std::string_view list, std::string_view removals) {
  rt::Call call(CLASS, "STRREMOVEMULTILINE");
  // A line is removed when it equals a whole LF-ended line of the removals (ignoring case):
  // one set of those lines instead of a search through the removals per line.
  std::unordered_set<std::string> removed;
  for_each_lf_line(removals, [&removed](std::string_view line) {
    removed.insert(os::fold(line));
    return true;
  });
  std::string out;
  for_each_lf_line(list, [&](std::string_view line) {
    if (!removed.contains(os::fold(line))) out += line;
    return true;
  });
  return out;
}

bool FINDFILEWITHEXTN(std::string_view list, std::string_view extension) {
  rt::Call call(CLASS, "FINDFILEWITHEXTN");
  std::string wanted = os::fold(extension);
  if (wanted.empty() || wanted.front() != '.') wanted.insert(wanted.begin(), '.');
  bool found = false;
  for_each_lf_line(list, [&](std::string_view line) {
    found = os::fold(SYSTEM::FILEGETEXT(held(without_line_end(line)))) == wanted;
    return !found;
  });
  return found;
}

std::string STRADDCOMMAS(std::string_view number) {
  rt::Call call(CLASS, "STRADDCOMMAS");
  if (!PROPEDIT::ISDIGITSTR(number)) return std::string(number);
  // A sign stays in front of the grouped digits.
  std::size_t sign = number.front() == '+' || number.front() == '-' ? 1 : 0;
  std::string_view digits = number.substr(sign);
  std::string out(number.substr(0, sign));
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

int32_t FILESIZETOTAL(std::string_view list) {
  rt::Call call(CLASS, "FILESIZETOTAL");
  // The total stops at the largest 32-bit number instead of turning negative.
  int64_t total = 0;
  for_each_lf_line(list, [&total](std::string_view line) {
    int32_t size = rt::FILESIZE(held(without_line_end(line)));
    if (size > 0) total = std::min<int64_t>(total + size, INT32_MAX);
    return true;
  });
  return static_cast<int32_t>(total);
}

bool ISINNAMELIST(std::string_view list, std::string_view name) {
  rt::Call call(CLASS, "ISINNAMELIST");
  if (name.empty()) return false;
  bool found = false;
  for_each_lf_line(list, [&](std::string_view line) {
    int32_t pos = 1;
    rt::Str token;
    rt::STRNEXTTOKEN(line, pos, token);
    found = os::equal_fold(token.str(), name);
    return !found;
  });
  return found;
}

std::string FILELISTFINDFILE(std::string_view list, std::string_view file, int32_t mode) {
  rt::Call call(CLASS, "FILELISTFINDFILE");
  if (mode != rt::STR_MATCHCASE && mode != rt::STR_IGNORECASE) {
    rt::raise(SYSTEM::ERR_PRECONDITIONS);
    return {};
  }
  const std::string wanted = name_and_ext(file);
  if (wanted.empty()) return {};
  std::string found;
  for_each_lf_line(list, [&](std::string_view line) {
    std::string name = held(without_line_end(line));
    if (rt::STRCOMPARE(name_and_ext(name), wanted, mode) == 0) found = std::move(name);
    return found.empty();
  });
  return found;
}

std::string FOLDERLISTFINDFILE(std::string_view folders, std::string_view file) {
  rt::Call call(CLASS, "FOLDERLISTFINDFILE");
  const std::string wanted = name_and_ext(file);
  if (wanted.empty()) return {};
  std::string out;
  for_each_lf_line(folders, [&](std::string_view line) {
    std::string candidate = rt::with_separator(held(without_line_end(line))) + wanted;
    if (rt::FILESIZE(candidate) >= 0) out += candidate + "\n";
    return true;
  });
  return out;
}

bool ISLIBRARYFILE(std::string_view file) {
  rt::Call call(CLASS, "ISLIBRARYFILE");
  const std::string library = GETINHERITEDLIBPATH();
  if (rt::is_unset_folder(library)) return false;
  std::string pattern = rt::with_separator(library) + "*" + std::string(PRODUCT::SOURCE_EXT);
  return !FILELISTFINDFILE(rt::FILELIST(pattern), file, rt::STR_IGNORECASE).empty();
}

bool ISFILENAMEINRESOURCEFILE(std::string_view resource_file, std::string_view file, std::string_view resource_dir,
                              std::string_view compiler_dir) {
  rt::Call call(CLASS, "ISFILENAMEINRESOURCEFILE");
  if (file.empty()) return false;
  // The script read once for all its entries; an entry's name is taken whole from the script
  // (a name such as "2nd" read as tokens would push the file name out of its place).
  const rt::ResourceScript entries(resource_file);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view kind = entries.kind(i);
    if (kind != "BITMAP" && kind != "INCFILE") continue;
    const std::string named = SYSTEM::resource_entry_file(kind, entries.text(i));
    if (SYSTEM::same_file_name(COMMDLGS::FILERESOLVEPATHS(named, resource_dir, compiler_dir), file)) return true;
  }
  return false;
}

std::string GETRESOURCECAPTION(std::string_view resource_file, std::string_view dialog) {
  rt::Call call(CLASS, "GETRESOURCECAPTION");
  rt::Value buffer;
  rt::NEWSTRINGARRAY1D(buffer, 0, rt::MAX_CONTROLS);
  rt::Str message;
  rt::RESOURCEREAD(resource_file, dialog, buffer, message);
  if (!message.empty()) return "<" + message.str() + ">";
  return PROPUTIL::GETPROPVALUE(buffer.as_array().elements[0].as_str().str(), "CAPTION");
}

// ---- Program window support ----------------------------------------------------------------

std::string folder_refusal(std::string_view folder, bool in_list, bool to_tools) {
  if (in_list && folder.find(';') != std::string_view::npos)
    return "Its name holds a \";\", which separates the folders of the list.";
  if (to_tools && folder.find('"') != std::string_view::npos)
    return "Its name holds a double quote (\"), which cannot be passed to the make tool.";
  if (folder.find_first_of("\r\n") != std::string_view::npos)
    return "Its name holds a line end, which the settings file cannot hold.";
  return {};
}

std::string inherited_folder_refusal(std::string_view folder) { return folder_refusal(folder, true, true); }

void refuse_inherited_folder(std::string_view caption, std::string_view folder, std::string_view reason) {
  rt::Str answer;
  rt::MSGBOX_RT(caption,
                "The following folder:\n\n\t'" + std::string(folder) +
                    "'\n\ncannot be added to the inherited class folders. " + std::string(reason) +
                    "\nCopy the file to the main program folder instead.\n",
                "OK\n", answer);
}

void UPDATEINHERITPATHS(std::string_view caption, std::string_view main_file, std::string_view class_file, bool ask) {
  rt::Call call(CLASS, "UPDATEINHERITPATHS");
  const std::string drive = SYSTEM::FILEGETDRIVE(class_file);
  const std::string folder = SYSTEM::FILEGETDIR(class_file);
  // A complete name: a drive, or a folder from "/" (a name from the root of this file system).
  bool complete = !drive.empty() || (!folder.empty() && folder.front() == '/');
  if (!complete || folder.empty() || SYSTEM::FILEGETFNAME(class_file).empty()) return;
  if (lower(SYSTEM::FILEGETEXT(class_file)) != PRODUCT::SOURCE_EXT) return;
  // Stored, such a folder would come back cut or split into other folders.
  if (const std::string reason = inherited_folder_refusal(drive + folder); !reason.empty()) {
    refuse_inherited_folder(caption, drive + folder, reason);
    return;
  }

  const std::string class_folder = held(drive) + held(folder);
  bool listed = false;
  for_each_folder(setting(PATHS_SECTION, "Edit1"), [&](const std::string& entry) {
    listed = SYSTEM::same_file_name(rt::with_separator(entry), class_folder);
    return !listed;
  });
  if (listed) return;
  if (SYSTEM::same_file_name(SYSTEM::FILEGETDRIVE(main_file) + SYSTEM::FILEGETDIR(main_file), class_folder)) return;

  if (ask) {
    rt::Str answer;
    rt::MSGBOX_RT(caption,
                  "'" + class_folder + "' should be added to the inherited class path.\n" +
                      "Do you want to add it now?\n" +
                      "If not, you should add it later using the Tools-Options-Paths command.\n",
                  "Yes\nNo\n", answer);
    if (answer.str() != "Yes") return;
  }

  const std::string ini = GETIDEINIFILE();
  std::string paths = PROFSTR::PROFILESTRGET(ini, PATHS_SECTION, "Edit1");
  if (!paths.empty() && paths.back() != ';') paths += ';';
  paths += rt::without_separator(class_folder);
  PROFSTR::PROFILESTRPUT(ini, PATHS_SECTION, "Edit1", paths);
  if (rt::failed()) return;

  auto option = [&ini](std::string_view key) { return PROFSTR::PROFILESTRGETINT(ini, COMPILER_SECTION, key); };
  SAVECOMMANDLINE(option("Precond1") + 2 * option("Precond2"), option("Debug1") + 2 * option("Debug2"),
                  option("Quiet0"), option("Verification"), option("Manifest"), option("ShortcutFile"),
                  option("Symbols"), PROFSTR::PROFILESTRGET(ini, COMPILER_SECTION, "Extra"),
                  PROFSTR::PROFILESTRGET(ini, PATHS_SECTION, "Edit1"),
                  PROFSTR::PROFILESTRGET(ini, PATHS_SECTION, "Edit5"), LW_NUMBER, true);
}

// ---- Syntax colouring ----------------------------------------------------------------------

namespace {

// The entries of one category from the settings as read (in GETHILITELIST's frame).
std::string hilite_list(const PROFSTR::SettingsRead& read, std::string_view section, std::string_view style_key,
                        std::string_view list_key) {
  const std::string style = read.value(section, style_key);
  const std::string list = read.value(section, list_key);
  const std::string key = os::fold(style_key);
  if (key.ends_with("STRINGS")) return SYSTEM::STRREMOVEQUOTES(list) + " - " + style + "\n";
  std::string out;
  if (key.ends_with("COMMENTS")) {
    PROFSTR::for_each_word(list, [&](std::string_view word) { out += std::string(word) + " ##EOL " + style + "\n"; });
    return out;
  }
  int32_t pos = 1;
  rt::Str token;
  for (rt::STRNEXTTOKEN(list, pos, token); !token.empty(); rt::STRNEXTTOKEN(list, pos, token))
    out += token.str() + " - " + style + "\n";
  return out;
}

}  // namespace

std::string MAKETOKENSTR(std::string_view extension) {
  rt::Call call(CLASS, "MAKETOKENSTR");
  const std::string ini = held(GETIDEINIFILE());
  std::string suffix = lower(extension);
  if (suffix.empty() || suffix.front() != '.') suffix.insert(suffix.begin(), '.');
  if (rt::FILESIZE(ini) <= 0 || suffix.size() == 1) return {};
  // The file is read once for the section's keys and its eight values.
  const PROFSTR::SettingsRead read(ini, "PROFILESTRKEYS");
  const std::string section = "hilite" + suffix;
  if (read.keys(section).empty()) return {};
  auto category = [&](std::string_view style_key, std::string_view list_key) {
    rt::Call list_call(CLASS, "GETHILITELIST");
    return hilite_list(read, section, style_key, list_key);
  };
  return category("Keywords", "KeywordsList") + category("FutureKeywords", "FutureKeywordsList") +
         category("Strings", "StringsList") + category("Comments", "CommentsList");
}

std::string GETHILITELIST(std::string_view file, std::string_view section, std::string_view style_key,
                          std::string_view list_key) {
  rt::Call call(CLASS, "GETHILITELIST");
  return hilite_list(PROFSTR::SettingsRead(file), section, style_key, list_key);
}

// ---- Time limits of waits -------------------------------------------------------------------

namespace {

// The seconds the class compiler and the make tool may run while the environment waits for them,
// unless the settings file says otherwise.
constexpr int32_t BUILD_TIME_LIMIT_S = 3600;

// The time limits of waits for outside programs (runtime/program_wait.h), in seconds, from the
// section "Tools" of the settings file: "ProgramTimeLimit" for every tool, "BuildTimeLimit" for
// the class compiler and the make tool; 0 means no limit, a missing or unreadable value the
// default. Read at every wait, so a changed setting counts at once.
int32_t time_limit_setting(rt::ProgramKind kind) {
  const bool build = kind == rt::ProgramKind::Build;
  const std::string text =
      SYSTEM::STRTRIM(PROFSTR::PROFILESTRGET(GETIDEINIFILE(), "Tools", build ? "BuildTimeLimit" : "ProgramTimeLimit"));
  int32_t seconds = 0;
  bool number = false;
  rt::STRTOINT(text, seconds, number);
  if (!number) return build ? BUILD_TIME_LIMIT_S : rt::PROGRAM_TIME_LIMIT_S;
  return std::max(seconds, 0);
}

}  // namespace

// ---- Unit ----------------------------------------------------------------------------------

void IDECORE_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  COMMDLGS::COMMDLGS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  rt::set_time_limits(time_limit_setting);
}

void IDECORE_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  rt::set_time_limits(nullptr);
  SYSTEM::SYSTEM_UNITFINAL();
  COMMDLGS::COMMDLGS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
}

}  // namespace IDECORE
