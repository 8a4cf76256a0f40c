// The Code window's automatic backups: a copy of the editor text written beside the file, on a
// timer, whenever the text changed since the last copy. The copies are the file's restore points
// (the Edit-Undo menu lists them; the Edit menu restores one).
//
// Layer: editor, part of the class TEXTEDIT, on the settings (PROFSTR), the file routines of the
// run-time and the shell's IDECORE. Nothing is kept here: the timer's state is the caption of a
// label of the main window ("1" running, "0" stopped), the changed-since-backup mark is the
// window's PRIVATE_MODIFY flag, and the backups are the files on disk.
//
// A backup of the file F is exactly F, " (", the local time "YYYY-MM-DD hh-mm-ss", ")" and
// ".bak". Only names of that form count as backups: a user's own "F.bak" or "F old.bak" is never
// listed, pruned or deleted here. Pruning follows a successful write only, so a failed write
// never costs an older restore point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace TEXTEDIT {

// Results of EDITWNDGETBACKUPNAME.
inline constexpr int32_t BACKUP_OK = 0;
inline constexpr int32_t BACKUP_INVALID_NAME = 1;
inline constexpr int32_t BACKUP_NAME_TOO_LONG = 2;
inline constexpr int32_t BACKUP_READ_ONLY = 3;
inline constexpr int32_t BACKUP_IS_BACKUP = 4;

// The backup to write now for the file, and the one the write should then remove (empty: none);
// both empty unless the code is BACKUP_OK.
void EDITWNDGETBACKUPNAME(std::string_view file, std::string& backup, std::string& to_delete, int32_t& code);
// Whether backups can be named after the Code window's file: a complete file name. The window
// holds a name the file system gave, so a "*" ending its name or extension is a character of it,
// never a pattern: FILECHK's 0 counts as complete here. False for "<untitled>".
bool names_whole_file(std::string_view file);
// The file's backups, full names newest first, each line ended by LF; empty for a name that
// names_whole_file refuses.
void EDITWNDGETBACKUPLIST(std::string_view file, std::string& list);
// "EditorOptionsDlg" AutoBackupMaxfiles, AutoBackupInterval (0 when missing or not a number) and
// whether chkSoundEffects is "1".
void EDITWNDGETMAXBACKUPS(int32_t& count);
void EDITWNDGETINTERVAL(int32_t& minutes);
void EDITWNDGETPLAYSOUND(bool& on);
// The reason of a result code; empty for BACKUP_OK and unknown codes.
void EDITWNDBACKUPERRMSG(int32_t code, std::string& text);
// Warns once, when a file is opened with backups on, that backups cannot work for it.
void EDITWNDCHECKBACKUPOK(std::string_view file);
// The text of that warning for a code other than BACKUP_OK (empty for BACKUP_OK).
std::string backup_warning(std::string_view file, int32_t code);
// One timer tick: writes a backup when the text changed since the last one, then prunes. A backup
// whose name something has already is not written, and a box says so.
void EDITWNDAUTOBACKUP(rt::Value& window);
// The environment is being ended from outside (a logout, a closed terminal, an interrupt): the
// text is written as a backup of the file, which Edit-Undo lists at the next start, and its name
// given back. Nothing else is written or removed (no pruning), and no box is shown: nobody may
// be there to answer. Empty, and `why` the reason, when the file cannot have backups, something
// has the backup's name already, or the write failed.
std::string backup_at_end(std::string_view file, std::string_view text, std::string& why);
// Writes `text` as the file whole (SYSTEM::SAVEFILE), through the windows that show it
// (SYSTEM::write_shown_file). The text does not start from what the file holds, which may be the
// person's (a window saves its unsaved changes first; a build saved them before): when a window
// shows the file, what it holds, unless it is the text already, is kept as a restore point of the
// file (Edit-Undo lists it) before the text replaces it. When it cannot be kept, a box says why
// and nothing is written (false).
bool replace_shown_file(std::string_view file, std::string_view text);
// Starts the timer (id 1 on the window) for a positive number of minutes, the label then reading
// "1"; otherwise the label reads "0" and no timer runs.
void EDITWNDSETTIMER(const rt::Value& window, rt::Value& label, int32_t minutes);
// Stops the timer when the label reads "1"; the label then reads "0".
void EDITWNDKILLTIMER(const rt::Value& window, rt::Value& label);
// Lists the backups under the inherited class folders, the examples folder and the Code
// window's folder (sub-folders too) and deletes them all once the user picks one and presses OK.
void EDITWNDDELETEBACKUPS(std::string_view caption);

// Whether anything has the name of a backup to be written (a file, a folder, a named pipe, a
// symbolic link leading anywhere or nowhere): a backup is a new file of its own, and is then not
// written.
bool name_taken(std::string_view backup);
// What a box says when the backup of the file is not written for that.
std::string name_taken_text(std::string_view file, std::string_view backup);

// Whether the name is a backup of the file: the file's name, then " (YYYY-MM-DD hh-mm-ss).bak".
bool is_backup_of(std::string_view file, std::string_view name);
// Whether the name ends in " (YYYY-MM-DD hh-mm-ss).bak" after at least one character.
bool is_backup_name(std::string_view name);

}  // namespace TEXTEDIT
