// The class TEXTEDIT: the Code window `sdiedit`, one file at a time, and the recent-files list.
//
// Layer: editor, on the shell's IDECORE and the library units. The environment keeps no text of
// its own: text, modified flag, style flags, selection and colouring tokens live in the window
// and are read and written through the run-time's editor operations. The window's file name is
// held whole apart from its caption, which only shows it, followed by " *" while the text has
// unsaved changes; every routine that acts on the window's file takes the held name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/file_identity.h"
#include "runtime/unit.h"
#include "runtime/value.h"

namespace TEXTEDIT {

void TEXTEDIT_UNITINIT();
void TEXTEDIT_UNITFINAL();
extern rt::UnitState unit;

// ---- Constants -----------------------------------------------------------------------------
inline constexpr std::string_view UNTITLED = "<untitled>";
inline constexpr std::string_view HELPKEY_CODE_EDITOR = "Code editor";
inline constexpr int32_t MAX_FILE_SIZE = 4000000;
inline constexpr int32_t MAX_FILE_SIZE_SMALL = 32767;
inline constexpr int32_t MAX_BACKUP_NAME = 255;
inline constexpr std::string_view NEW_STEM = "new";
inline constexpr std::string_view APP_STEM = "app";
inline constexpr int32_t AUTOBACKUP_TIMER_ID = 1;

// Editor flag bits.
inline constexpr int32_t ALLOWOVERWRITE = 0x10;
inline constexpr int32_t AUTOINDENT = 0x20;
inline constexpr int32_t HILITE = 0x40;
inline constexpr int32_t READONLY = 0x80;
inline constexpr int32_t SELECTALL = 0x100;
inline constexpr int32_t STATUSBAR = 0x200;
inline constexpr int32_t TABSHIFT = 0x400;
inline constexpr int32_t PRIVATE_MODIFY = 0x800;  // changed since the last automatic backup
inline constexpr int32_t NUMBERBAR = 0x1000;

// The Code window, bound at start-up with the callback SDIEDIT.
extern rt::Value sdiedit;

// ---- Code window routines ------------------------------------------------------------------
// The file the window holds, whole: a full name, UNTITLED for a new text never saved, empty for
// none; empty when the window is not loaded.
void EDITWNDGETFILENAME(const rt::Value& window, std::string& name);
std::string EDITWNDGETFILENAME(const rt::Value& window);
// Makes the window hold `file` (a full name, UNTITLED, or empty for no file) and shows it in the
// caption. The text and the change marks are left as they are.
void set_file_name(const rt::Value& window, std::string_view file);
// Shows the held file name as the caption, followed by " *" while the modified flag is set.
void DRAWMODIFYINDICATOR(const rt::Value& window);
void GETMODIFYPRIVATE(const rt::Value& window, bool& modified);
void SETMODIFYPRIVATE(const rt::Value& window, bool modified);
// Empties the window: no file.
void INITFILE(const rt::Value& window);
// Loads the file and shows the window (or shows it unchanged); line 0 selects no line. A file
// that cannot be read, or holds a NUL byte, is refused with a box; the window keeps what it holds.
void EDITWNDOPEN(rt::Value& window, std::string_view file, bool reload_when_changed, int32_t line);
// Whether the file's text holds a NUL byte, which the Code window cannot show (its text ends
// there): a box names the file and says it was not opened. The caller then leaves the window as
// it is, so that no byte of the file is lost.
bool refused_for_nul(std::string_view file, std::string_view text);
// The file's text as the window would open it; nullopt, told in a box as EDITWNDOPEN tells it,
// when the file is too big for the window, cannot be read, or holds a NUL byte.
std::optional<std::string> text_to_open(const rt::Value& window, std::string_view file);
// The text of a copy the environment keeps (a POSIX path taken as it is, of any length: a kept
// copy's place), as the window would open it; nullopt, told in a box naming the copy, when it is
// too big for the window, cannot be read, or holds a NUL byte. Nothing ends the environment.
std::optional<std::string> copy_text_to_open(const rt::Value& window, const std::string& copy);
void EDITWNDGETMAXLENGTH(const rt::Value& window, int32_t& limit);

// Whether the window is loaded and holds the file itself, under this name or another of its names
// (a symbolic link, a second hard link, a name through "dir/../"): every "is this file open in
// the Code window?" asks this, never whether the names are spelled alike.
bool holds_file(const rt::Value& window, std::string_view file);
// The same, asked by an act that is about to change the window's text (a Uses clause, a window
// function): when the window holds the file, it first takes the text another program gave the
// file, unless it has unsaved changes of its own (take_outside_text).
bool holds_file_to_edit(rt::Value& window, std::string_view file);
// What happened to the window's file since the window read it or last wrote it: another program
// changed it, deleted it or put another file in its place (None for an untitled text).
os::FileChange outside_change(const rt::Value& window);
// What the window knew of its file when it last read it or wrote there (unknown for an untitled
// text or none), and the same set: work kept at an end and taken back into the window is judged
// against the file as the window knew it then, so that its first save asks as it would have.
os::FileStamp read_stamp(const rt::Value& window);
void set_read_stamp(const rt::Value& window, const os::FileStamp& stamp);
// Before an act changes the window's text to save it (a Uses clause, a window function): a window
// without unsaved changes whose file another program changed takes the file's text first, so that
// the act applies its change to that. True when it took it.
bool take_outside_text(rt::Value& window);
// Shows the text the window's file holds now, as read, without unsaved changes, the caret and
// the view kept on the person's lines (one step to undo); false when it
// cannot be shown (too big, unreadable, a NUL byte: told in a box) and the window keeps its text.
bool show_file_text(rt::Value& window);
// Whether the window's text may be written over its file: yes when the file is still what the
// window read or last wrote. Otherwise a window without unsaved changes takes the file's text
// (nothing is to be written: no), and one with unsaved changes, or whose file is gone, asks the
// person (save_over_outside_change).
bool may_write_over(rt::Value& window);
// The box that asks whether to write what a window holds over `file`, which another program
// changed or took away ("Save over it" or "Cancel"); true for "Save over it". For a name that
// leads to another file now, the box names that file ("Save into that file" or "Cancel"); a window
// that holds the file's whole text may also replace a link there by a file of its own.
bool save_over_outside_change(std::string_view file, os::FileChange change, bool whole_text = true);
// Saves the text, asking for a name for an untitled text or when save_as is true.
void EDITWNDSAVE(rt::Value& window, bool save_as);
// Closes the file, asking "Save Changes?" when it is changed; the file name is empty afterwards
// when it closed.
void EDITWNDCLOSE(rt::Value& window, bool hide);
// Closes the current file and starts an untitled text.
void EDITWNDNEW(rt::Value& window, std::string_view text);
void EDITWNDSELECTLINE(const rt::Value& window, int32_t line);
void EDITWNDSELECTLINES(const rt::Value& window);
void EDITWNDSETSTATUS(const rt::Value& window, bool on);
void EDITWNDSETNUMBERS(const rt::Value& window, bool on);
void EDITWNDSETAUTOINDENT(const rt::Value& window, bool on);
void GETTOKENLEVEL(int32_t& level);
// Level 1: the token string for the extension of the window's file; else no colouring.
void EDITWNDSETTOKENS(const rt::Value& window, int32_t level);
void EDITWNDSETMAXSIZE(const rt::Value& editor, const rt::Value& main);
void FLAGSTOSTR(int32_t flags, std::string& text);

// The unit's error handler: a failed write (652, and the other write errors: a full disk, a
// folder that is not there) is shown and the work goes on; a failed read (651) shows the box that
// names the file and the work goes on; 901 to 992 offer Continue or Halt; any other number is
// shown and ends the program.
void TEXTEDIT_ERRORHANDLER(int32_t number);

// The file-information window and its bound controls.
struct FileInfoControls {
  rt::Value window, label2, label4, label6, label8, label10, label12, label14, pushbutton1, pushbutton3;
};
extern FileInfoControls fileinfo;
// Shows the file-information window modally; its load event fills it from the Code window.
void FILEINFODIALOG();
int32_t FILEINFODLG(int32_t event, int32_t id, int32_t value);

// The Code window's callback.
int32_t SDIEDIT(int32_t event, int32_t id, int32_t value);

// ---- Recent-files list ---------------------------------------------------------------------
// Whether the list holds the name whole, byte for byte: an entry is one line of the settings
// file (no CR or LF), read without a surrounding pair of double quotes, and read back from its
// menu item's caption of at most 255 characters ("&n " and the name).
bool mru_can_hold(std::string_view file);
// Puts the file first in the section, unless the list cannot hold it (mru_can_hold); at most
// count entries are kept.
void SAVEMRUITEM(std::string_view ini, std::string_view section, int32_t count, std::string_view file);
void REMOVEMRUITEM(std::string_view ini, std::string_view section, std::string_view file);
// Sets the captions "&i entry" of count menu items from the first one's control array.
void LOADMRULIST(std::string_view ini, std::string_view section, int32_t count, const rt::Value& first,
                 const rt::Value& second);

}  // namespace TEXTEDIT

// The automatic backups and their timer belong to this class too.
#include "editor/backups.h"  // IWYU pragma: export
