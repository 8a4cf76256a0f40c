/*
 * Copies files singly or by pattern, passes values of every kind to the load and save engine, and
 * words the boxes for failed reads and writes. The routines share the run-time's pending error:
 * copies, loads and saves run first and rt::failed() is asked afterwards, so a failure stays
 * pending for the caller instead of being shown here. The copying and saving routines therefore
 * return at once when an error is already pending. Only report_not_saved consumes an error, and it
 * takes the class library's shared handler flag while its box is open.
 */
#include "library/system_files.h"

#include "library/system_constants.h"
#include "library/system_convert.h"
#include "library/system_errorhandler.h"
#include "library/system_paths.h"
#include "library/system_strings.h"
#include "datafiles/load_save.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/error_detail.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/system_services.h"

namespace SYSTEM {

namespace {

constexpr const char* CLASS = "SYSTEM";
constexpr std::string_view COPY_TITLE = "Copy File";
constexpr std::string_view SAVE_TITLE = "Save File";
constexpr int64_t NO_FOLDER = -rt::FIXED_ONE;  // DISKSPACE of a folder that is not there

// The caption of the button pressed in a replace prompt for `name`; empty for a closed box.
std::string ask_replace(std::string_view title, std::string_view name, std::string_view buttons) {
  rt::Str answer;
  rt::MSGBOX_RT(title, "'" + std::string(name) + "' already exists, do you want to replace it?", buttons, answer);
  return answer.take();
}

// Copies one file; false when the copy failed (its error is then pending).
bool copy(std::string_view source, std::string_view target) {
  rt::COPYFILE(rt::Value::string(source), rt::Value::string(target));
  // This sees any pending error, not just one from this copy, so the caller must start with none
  // pending; FILECOPY's first test sees to that.
  return !rt::failed();
}

// A size of 0 counts as existing, so an empty file is also asked about before it is replaced.
bool exists(std::string_view name) { return rt::FILESIZE(name) >= 0; }

using Loader = void (*)(std::string_view, int32_t, const rt::Value&, rt::Value&);
using Saver = void (*)(std::string_view, int32_t, const rt::Value&, const rt::Value&);
// Keeps both directions of one kind together, so the single switch in entries_of cannot pair the
// reader of one kind with the writer of another.
struct Entries {
  Loader load;
  Saver save;
};

// The engine's entries for a value of the kind.
Entries entries_of(rt::Kind kind) {
  switch (kind) {
    case rt::Kind::String: return {rt::LOADFILE_STRING, rt::SAVEFILE_STRING};
    case rt::Kind::Record: return {rt::LOADFILE_RECORD, rt::SAVEFILE_RECORD};
    case rt::Kind::Union: return {rt::LOADFILE_UNION, rt::SAVEFILE_UNION};
    case rt::Kind::Set: return {rt::LOADFILE_SET, rt::SAVEFILE_SET};
    case rt::Kind::Array: return {rt::LOADFILE_ARRAY, rt::SAVEFILE_ARRAY};
    case rt::Kind::List: return {rt::LOADFILE_LIST, rt::SAVEFILE_LIST};
    case rt::Kind::Table: return {rt::LOADFILE_TABLE, rt::SAVEFILE_TABLE};
    default: return {rt::LOADFILE_ANY, rt::SAVEFILE_ANY};
  }
}

// The options record of a load or save: no field set, so every setting takes its default.
const rt::Value& default_options() {
  // Static because the function returns a reference: the record has to outlive each call. It is
  // shared by loads and saves and is never changed.
  static const rt::Value none;
  return none;
}

}  // namespace

int32_t FILECOPY(std::string_view source, std::string_view target, int32_t option) {
  rt::Call call(CLASS, "FILECOPY");
  if (rt::failed()) return 0;  // see SAVEFILE
  const bool prompt = option == FILE_PROMPT;
  // The target's form decides the branch: a complete file name means one copy, anything else is
  // treated as a folder for a pattern copy.
  if (FILECHK(target) == 1) {
    if (FILECHK(source) == 0) return 0;
    // A closed box answers with an empty caption, which differs from "Replace", so closing the box
    // keeps the existing file just as "Cancel" does.
    if (prompt && exists(target) && ask_replace(COPY_TITLE, target, "Replace\nCancel\n") != "Replace") return 0;
    return copy(source, target) ? 1 : 0;
  }

  const std::string source_folder = FILEGETDRIVE(source) + FILEGETDIR(source);
  const std::string target_folder = target.empty() ? std::string() : rt::with_separator(target);
  // Drops the closing separator so that the last folder name is split off like a file name. For
  // the target "/work/out", target_folder is "/work/out/", below is "/work/out" and parent becomes
  // "/work/". The size test keeps an empty target from wrapping 0 - 1 round to a huge length.
  const std::string_view below = std::string_view(target_folder).substr(0, target_folder.empty() ? 0 : target_folder.size() - 1);
  const std::string parent = FILEGETDRIVE(below) + FILEGETDIR(below);
  // DISKSPACE serves here as a test of whether a folder exists. The source's own folder is refused
  // as target because each file would be copied onto itself.
  if (FILECHK(source) != 0 || rt::DISKSPACE(source_folder) == NO_FOLDER || rt::DISKSPACE(parent) == NO_FOLDER ||
      same_file_name(source_folder, target_folder))
    return 0;
  // Made only after all the tests above, so a refused request leaves no new folder behind. One
  // level is enough because the parent is known to exist.
  if (rt::DISKSPACE(target_folder) == NO_FOLDER) rt::CREATEFOLDER(target_folder);

  // Full paths are asked for so that each line can be used directly as the source of a copy; the
  // name and extension are then cut from it to build the target.
  const std::string listing =
      rt::FILELIST_FLAGS(source, rt::FILELIST_NORMAL | rt::FILELIST_READONLY | rt::FILELIST_HIDDEN |
                                     rt::FILELIST_SYSTEM | rt::FILELIST_FULLPATH);
  int32_t count = 0;
  // Each name ends at a line feed, and text after the last one is not taken. In "a.txt", CR, LF,
  // "b.txt", CR, LF the first end is 6, the piece still holds its CR, which STRRTRIMCRLF removes,
  // and the next start is 7.
  for (std::size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string file = STRRTRIMCRLF(std::string_view(listing).substr(start, end - start));
    const std::string to = target_folder + FILEGETFNAME(file) + FILEGETEXT(file);
    if (prompt && exists(to)) {
      const std::string answer = ask_replace(COPY_TITLE, to, "Yes\nNo\nCancel\n");
      if (answer == "Cancel") break;
      // "No" and the empty answer of a closed box both skip just this file; "Cancel" has already
      // left the loop, and the files copied before it still count.
      if (answer != "Yes") continue;
    }
    // Stops at the first failure, so no further copy runs while its error is pending. If the third
    // of five files fails, the result is 2 and the caller finds the error pending.
    if (!copy(file, to)) break;
    ++count;
  }
  return count;
}

int32_t FILECREATESHORTCUT(std::string_view target, std::string_view arguments, std::string_view shortcut_file,
                           std::string_view description, int32_t show_command, std::string_view working_folder) {
  rt::Call call(CLASS, "FILECREATESHORTCUT");
  using rt::Value;
  return rt::CREATESHORTCUT(Value::string(target), Value::string(arguments), Value::string(shortcut_file),
                            Value::string(description), show_command, Value::string(working_folder),
                            Value::string(), 0);
}

int32_t FILECREATESHORTCUT(std::string_view target, std::string_view arguments, std::string_view shortcut_file,
                           std::string_view description, int32_t show_command) {
  return FILECREATESHORTCUT(target, arguments, shortcut_file, description, show_command, {});
}

int32_t FILECREATESHORTCUT(std::string_view target, std::string_view arguments, std::string_view shortcut_file,
                           std::string_view description) {
  return FILECREATESHORTCUT(target, arguments, shortcut_file, description, 0, {});
}

std::string FILETIME(std::string_view file) { return rt::FILEDATETEXT(rt::Value::string(file)); }

bool LOADFILE(std::string_view file, int32_t file_kind, rt::Value& value) {
  rt::Call call(CLASS, "LOADFILE");
  // The kind the value has on entry chooses the reader, so the caller must give it the wanted kind
  // before the call, not just an empty variable.
  entries_of(value.kind()).load(file, file_kind, default_options(), value);
  return !rt::failed();
}

bool SAVEFILE(std::string_view file, int32_t file_kind, const rt::Value& value) {
  rt::Call call(CLASS, "SAVEFILE");
  // No statement runs while an error is pending: a text whose reading failed a moment ago is
  // never written over the file it came from.
  if (rt::failed()) return false;
  entries_of(value.kind()).save(file, file_kind, default_options(), value);
  return !rt::failed();
}

void SAVEFILE(std::string_view file, int32_t file_kind, std::string_view text, int32_t option) {
  rt::Call call(CLASS, "SAVEFILE");
  // Tested before the prompt as well, so the user is not asked about replacing a file when nothing
  // would be written.
  if (rt::failed()) return;
  // Asked whenever the file exists, whatever form its name has: a relative name names an
  // existing file as surely as a complete one.
  if (option == FILE_PROMPT && exists(file) && ask_replace(SAVE_TITLE, file, "Replace\nCancel\n") != "Replace")
    return;
  if (!SAVEFILE(file, file_kind, rt::Value::string(text))) rt::hand_up();  // a failure stays pending for the caller
}

// Decides which pending errors report_not_saved may take over; a number added here no longer
// reaches the handler of a unit that calls it.
bool is_write_error(int32_t number) {
  return number == ERR_FILE_WRITE || number == ERR_DISK_FULL || number == rt::ERR_FILE_NAME ||
         number == rt::ERR_FILE_WRONG_SIZE;
}

std::string not_saved_text(int32_t number) {
  const std::string nl(NEWLINE);
  return std::string(rt::ERRORTEXT(number)) + " (error " + STR(number) + ")." + nl +
         "File(s) were not saved, anther program is using the file, " + nl +
         "or the file or disk is read-only or the directory is full." + nl + "Save to a different file or disk instead.";
}

bool is_read_error(int32_t number) { return number == ERR_FILE_READ; }

std::string read_failure_text(int32_t number) {
  // The detail belongs to the error being reported, so build this text before the error is marked
  // handled. Without a detail a general sentence takes its place.
  const std::string detail = rt::error_detail();
  return std::string(rt::ERRORTEXT(number)) + " (error " + STR(number) + ")." + std::string(NEWLINE) +
         (detail.empty() ? std::string("A file could not be read.") : detail) + std::string(NEWLINE);
}

bool report_not_saved(std::string_view file) {
  const int32_t number = rt::pending();
  // The order matters: the flag is taken only once the error is known to be a write error.
  // Otherwise a false return would leave the flag set, and later handlers could not enter.
  if (!is_write_error(number) || !enter_errorhandler()) return false;
  rt::PLAYSOUND("");
  MSGBOX("Error", "'" + std::string(file) + "'" + std::string(NEWLINE) + not_saved_text(number), "OK\n");
  // Clearing the flag lets the next error be shown, since enter_errorhandler refuses while it is
  // set. Marking the error handled then lets the caller's work go on.
  reset_errorhandler();
  rt::mark_handled();
  return true;
}

}  // namespace SYSTEM
