// The Code window's automatic backups (see backups.h).
//
// The timer's states, kept in the label handed in by the main window:
//
//   (resource text) --SETTIMER n>0--> "1" running --KILLTIMER--> "0" stopped
//         |                            ^                              |
//         +--SETTIMER n<=0--> "0" <----+------- SETTIMER n>0 ---------+
//
// A tick does nothing unless PRIVATE_MODIFY is set; it clears the mark before writing, so that a
// write that fails is tried again only after the next change.
#include "editor/backups.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/textedit.h"
#include "library/profstr.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/atomic_file.h"
#include "os/files.h"
#include "os/lines.h"
#include "runtime/datafile.h"
#include "runtime/datetime.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/launch.h"
#include "runtime/path.h"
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
constexpr std::string_view kEditorOptions = "EditorOptionsDlg";
constexpr std::string_view kBackupExt = ".bak";
constexpr std::string_view kSaveSound = "save.wav";
constexpr std::string_view kSnipSound = "snip.wav";
constexpr int32_t kStampLength = 19;  // "YYYY-MM-DD hh-mm-ss"
// " (" + stamp + ")" + ".bak"
constexpr size_t kSuffixLength = 2 + kStampLength + 1 + 4;
constexpr int64_t kMsPerMinute = 60 * 1000;
constexpr int64_t kOneSecond = 10000;  // a Fixed number of seconds: ten-thousandths

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "YYYY-MM-DD hh-mm-ss": digits where the picture has letters, the separators as written.
bool is_stamp(std::string_view s) {
  static constexpr std::string_view kPicture = "0000-00-00 00-00-00";
  if (s.size() != kPicture.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (kPicture[i] == '0' ? (s[i] < '0' || s[i] > '9') : s[i] != kPicture[i]) return false;
  }
  return true;
}

std::string ini() { return IDECORE::GETIDEINIFILE(); }

// Writes the text as a backup of the file, a new file of its own: a name that anything has
// already (a file, a folder, a named pipe, a symbolic link leading anywhere or nowhere) is neither
// followed nor replaced, so that nobody who may make names in the folder can have the text written
// into another file. The backup grants no one more than the file does,
// whatever its folder gives a new file: it gets the file's permission bits (with its owner's
// read and write, so that the environment can list, restore and prune it) less the umask, the
// file's group and ACL (rt::save_copy). A private file's text stays private. A failed write is
// left pending, and its error number given back (0 when written).
int32_t write_backup(std::string_view backup, std::string_view file, std::string_view text) {
  const int32_t error = rt::save_copy(backup, text, file);
  rt::raise(error);
  return error;
}

}  // namespace

bool name_taken(std::string_view backup) { return os::file_info(backup).exists; }

std::string name_taken_text(std::string_view file, std::string_view backup) {
  return "The automatic backup of the following file was not written:\n\n\t'" + std::string(file) +
         "'\n\nSomething has the backup's name already (a file, a folder or a link):\n\n\t'" + std::string(backup) +
         "'\n\nIt is left as it is, and nothing is written into it or through it.\n";
}

namespace {

bool is_code_window(const rt::Value& window) {
  const std::string type = rt::GETTYPEOF(window);
  return type == "Editwindow" || type == "Richeditwindow";
}

}  // namespace

bool is_backup_name(std::string_view name) {
  if (name.size() <= kSuffixLength) return false;
  std::string_view suffix = name.substr(name.size() - kSuffixLength);
  return suffix.substr(0, 2) == " (" && is_stamp(suffix.substr(2, kStampLength)) &&
         suffix.substr(2 + kStampLength) == ").bak";
}

bool is_backup_of(std::string_view file, std::string_view name) {
  return !file.empty() && name.size() == file.size() + kSuffixLength && name.substr(0, file.size()) == file &&
         is_backup_name(name);
}

bool names_whole_file(std::string_view file) { return SYSTEM::FILECHK(file) >= 0; }

void EDITWNDGETBACKUPLIST(std::string_view file, std::string& list) {
  list.clear();
  if (!names_whole_file(file)) return;
  const std::string found = rt::FILELIST_FLAGS(std::string(file) + "*" + std::string(kBackupExt),
                                               rt::FILELIST_NORMAL + rt::FILELIST_FULLPATH + rt::FILELIST_SORTDOWN);
  // The pattern also finds other names that begin with the file's name and end in ".bak", and
  // folds letter case; only this file's own backups are kept.
  for (const std::string& line : os::nonempty_lines_trimmed(found)) {
    if (is_backup_of(file, line)) list += line + "\n";
  }
}

void EDITWNDGETMAXBACKUPS(int32_t& count) { count = PROFSTR::PROFILESTRGETINT(ini(), kEditorOptions, "AutoBackupMaxfiles"); }

void EDITWNDGETINTERVAL(int32_t& minutes) {
  minutes = PROFSTR::PROFILESTRGETINT(ini(), kEditorOptions, "AutoBackupInterval");
}

void EDITWNDGETPLAYSOUND(bool& on) { on = PROFSTR::PROFILESTRGET(ini(), kEditorOptions, "chkSoundEffects") == "1"; }

namespace {

// Whether the file can have backups (BACKUP_OK) or why not; `suffix` is what names its backup
// written now.
int32_t backup_check(std::string_view file, std::string& suffix) {
  const std::string now = rt::NOWTEXT();
  suffix = " (" + SYSTEM::STRCHG(now.substr(0, std::min<size_t>(now.size(), kStampLength)), ":", "-") + ")" +
           std::string(kBackupExt);
  if (!names_whole_file(file)) return BACKUP_INVALID_NAME;
  if (file.size() + suffix.size() > static_cast<size_t>(MAX_BACKUP_NAME)) return BACKUP_NAME_TOO_LONG;
  if (rt::FILEISREADONLY(file)) return BACKUP_READ_ONLY;
  if (lower(SYSTEM::FILEGETEXT(file)) == kBackupExt) return BACKUP_IS_BACKUP;
  return BACKUP_OK;
}

}  // namespace

void EDITWNDGETBACKUPNAME(std::string_view file, std::string& backup, std::string& to_delete, int32_t& code) {
  backup.clear();
  to_delete.clear();
  std::string suffix;
  code = backup_check(file, suffix);
  if (code != BACKUP_OK) return;
  backup = std::string(file) + suffix;
  std::string list;
  EDITWNDGETBACKUPLIST(file, list);
  int32_t most = 0;
  EDITWNDGETMAXBACKUPS(most);
  const std::vector<std::string> present = os::nonempty_lines_trimmed(list);
  if (most > 0 && static_cast<int64_t>(present.size()) >= most) to_delete = present[static_cast<size_t>(most) - 1];
}

void EDITWNDBACKUPERRMSG(int32_t code, std::string& text) {
  switch (code) {
    case BACKUP_INVALID_NAME:
      text = "The filename is invalid.";
      break;
    case BACKUP_NAME_TOO_LONG:
      text = "The filename is too long to include the timestamp.";
      break;
    case BACKUP_READ_ONLY:
      text = "The file is read-only or is stored on a read-only disk.";
      break;
    case BACKUP_IS_BACKUP:
      text = "The file is already a backup file because it has the extension '" + std::string(kBackupExt) + "'.";
      break;
    default:
      text.clear();
  }
}

std::string backup_warning(std::string_view file, int32_t code) {
  static constexpr std::string_view kAdvice[][2] = {
      {"To enable Automatic Backups and Undo for this file, save the file first, give",
       "it a valid name, then re-open it again."},
      {"To enable Automatic Backups and Undo for this file, close the file and copy it",
       "to a folder with a shorter path."},
      {"To enable Automatic Backups and Undo for this file, close the file,",
       "copy it to a local disk, give it read-write access, then re-open it."},
      {"To enable Automatic Backups and Undo for this file, close the file, make a copy",
       "and rename it, then re-open it"},
  };
  if (code < BACKUP_INVALID_NAME || code > BACKUP_IS_BACKUP) return {};
  std::string reason;
  EDITWNDBACKUPERRMSG(code, reason);
  const auto& advice = kAdvice[code - 1];
  return "Automatic Backups and Undo will not work for the following file:\n\n\t'" + std::string(file) + "'\n\n" +
         reason + "\n" + std::string(advice[0]) + "\n" + std::string(advice[1]) + "\n";
}

void EDITWNDCHECKBACKUPOK(std::string_view file) {
  rt::Call call(CLASS, "EDITWNDCHECKBACKUPOK", 0, TEXTEDIT_ERRORHANDLER);
  int32_t minutes = 0;
  EDITWNDGETINTERVAL(minutes);
  if (minutes <= 0) return;
  // Only whether backups can be made: the backups present are listed when one is written.
  std::string suffix;
  const int32_t code = backup_check(file, suffix);
  if (code != BACKUP_OK) SYSTEM::MSGBOX(backup_warning(file, code));
  rt::check();
}

void EDITWNDAUTOBACKUP(rt::Value& window) {
  rt::Call call(CLASS, "EDITWNDAUTOBACKUP", 0, TEXTEDIT_ERRORHANDLER);
  if (!is_code_window(window)) return;
  bool changed = false;
  GETMODIFYPRIVATE(window, changed);
  if (!changed) return;
  std::string backup, to_delete;
  int32_t code = BACKUP_OK;
  const std::string file = EDITWNDGETFILENAME(window);
  EDITWNDGETBACKUPNAME(file, backup, to_delete, code);
  if (code != BACKUP_OK) return;  // stays marked: the check repeats on every tick
  const std::string text = rt::GETTEXT(window);
  // A text that could not be read whole (804) is not backed up cut short.
  if (rt::check()) return;
  SETMODIFYPRIVATE(window, false);
  if (name_taken(backup)) {
    SYSTEM::MSGBOX(name_taken_text(file, backup));
    rt::check();
    return;
  }
  bool sound = false;
  EDITWNDGETPLAYSOUND(sound);
  write_backup(backup, file, text);
  // A backup that was not written must not cost an older one: nothing is pruned then.
  if (rt::pending() != 0) {
    rt::check();
    return;
  }
  if (sound) rt::PLAYSOUND(kSaveSound);
  if (rt::FILESIZE(to_delete) >= 0) {
    rt::DELETEFILE(to_delete);
    if (sound) {
      rt::PAUSE(kOneSecond);
      rt::PLAYSOUND(kSnipSound);
    }
  }
  rt::check();
}

std::string backup_at_end(std::string_view file, std::string_view text, std::string& why) {
  rt::Call call(CLASS, "backup_at_end", 0, TEXTEDIT_ERRORHANDLER);
  why.clear();
  std::string backup, to_delete;
  int32_t code = BACKUP_OK;
  EDITWNDGETBACKUPNAME(file, backup, to_delete, code);
  if (code != BACKUP_OK) {
    EDITWNDBACKUPERRMSG(code, why);
    backup.clear();
  } else if (name_taken(backup)) {
    why = "something has the backup's name '" + backup + "' already";
    backup.clear();
  } else if (const int32_t error = write_backup(backup, file, text); error != 0) {
    why = rt::ERRORTEXT(error);
    backup.clear();
  }
  rt::clear();
  return backup;
}

bool replace_shown_file(std::string_view file, std::string_view text) {
  const bool shown = SYSTEM::shown_in_window(file);
  return SYSTEM::write_shown_file(file, [&] {
    // What the file holds now may be the person's (a window's save, or a build's, put it there).
    if (shown && rt::FILESIZE(file) >= 0) {
      std::string held, why = "it could not be read.";
      const bool read = os::read_whole_file(os::native_path(file), rt::MAX_TEXT, held) == 0;
      if (!read || (held != text && backup_at_end(file, held, why).empty())) {
        SYSTEM::MSGBOX(std::string(file) + "\nWhat this file holds could not be kept as a restore point, so it was not "
                       "replaced:\n" + why);
        return false;
      }
    }
    return SYSTEM::SAVEFILE(file, SYSTEM::FILE_TEXT, rt::Value::string(text));
  });
}

void EDITWNDSETTIMER(const rt::Value& window, rt::Value& label, int32_t minutes) {
  rt::Call call(CLASS, "EDITWNDSETTIMER", 0, TEXTEDIT_ERRORHANDLER);
  if (minutes <= 0) {
    rt::SETCAPTION(label, "0");
    rt::check();
    return;
  }
  rt::SETCAPTION(label, "1");
  // A stored interval too large for the timer's 32-bit period gets the longest period there is.
  const int64_t period = std::min<int64_t>(int64_t{minutes} * kMsPerMinute, INT32_MAX);
  int32_t timer = 0;
  rt::SETTIMER_RT(rt::GETHANDLE(window), AUTOBACKUP_TIMER_ID, static_cast<int32_t>(period), 0, timer);
  if (timer == 0) rt::raise_assertion("SetTimer could not start the auto-backup timer");
  rt::check();
}

void EDITWNDKILLTIMER(const rt::Value& window, rt::Value& label) {
  rt::Call call(CLASS, "EDITWNDKILLTIMER", 0, TEXTEDIT_ERRORHANDLER);
  if (rt::GETCAPTION(label) != "1") return;
  bool done = false;
  rt::KILLTIMER_RT(rt::GETHANDLE(window), AUTOBACKUP_TIMER_ID, done);
  if (!done) rt::raise_assertion("KillTimer did not kill the auto-backup timer");
  rt::check();
  rt::SETCAPTION(label, "0");
  rt::check();
}

void EDITWNDDELETEBACKUPS(std::string_view caption) {
  rt::Call call(CLASS, "EDITWNDDELETEBACKUPS", 0, TEXTEDIT_ERRORHANDLER);
  // The folders searched, sub-folders included. A folder setting left empty reads as the root
  // ("/"), which is skipped like an empty one: the whole disk is no place to sweep.
  std::vector<std::string> folders = os::nonempty_lines_trimmed(IDECORE::GETINHERITEDPATHSML());
  folders.push_back(IDECORE::GETEXAMPLEDIR());
  {
    std::string drive, folder, name, ext;
    SYSTEM::SPLITPATH(EDITWNDGETFILENAME(sdiedit), drive, folder, name, ext);
    folders.push_back(drive + folder);
  }
  std::vector<std::string> found;
  for (const std::string& folder : folders) {
    if (rt::is_unset_folder(folder)) continue;
    const std::string list = rt::FILELIST_FLAGS(folder + "*" + std::string(kBackupExt),
                                                rt::FILELIST_NORMAL + rt::FILELIST_FULLPATH + rt::FILELIST_RECURSE);
    // Only automatic backups: a user's own ".bak" files are none of this command's business.
    for (std::string& line : os::nonempty_lines_trimmed(list))
      if (is_backup_name(line)) found.push_back(std::move(line));
  }
  // Ascending without regard to case; a line whose first 255 characters equal the previous
  // line's (without regard to case) is dropped.
  auto head = [](const std::string& s) { return std::string_view(s).substr(0, 255); };
  std::stable_sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
    return rt::STRCOMPARE(head(a), head(b), rt::STR_IGNORECASE) < 0;
  });
  found.erase(std::unique(found.begin(), found.end(),
                          [&](const std::string& a, const std::string& b) {
                            return rt::STRCOMPARE(head(a), head(b), rt::STR_IGNORECASE) == 0;
                          }),
              found.end());
  std::string list;
  for (const std::string& f : found) list += f + "\n";
  const int32_t total = IDECORE::FILESIZETOTAL(list);
  rt::check();
  if (total <= 0) {
    SYSTEM::MSGBOX("There are no backup files to delete.");
    rt::check();
    return;
  }
  const std::string prompt = std::to_string(found.size()) + " backup files, " +
                             IDECORE::STRADDCOMMAS(std::to_string(total)) + " bytes total.\n" +
                             "To delete all these files, select any one file and press OK.\n" +
                             "Or press Cancel not to delete anything.\n";
  rt::Str answer(rt::UNBOUNDED);
  rt::LISTBOX_RT(caption, prompt, list, answer);
  rt::check();
  if (answer.str().empty()) return;
  for (const std::string& f : found) rt::DELETEFILE(f);
  rt::check();
}

}  // namespace TEXTEDIT
