// The class EDITMENU: the Edit menu on the Code window: restore from backup, clipboard, blocks,
// find and replace, and example code pasted from the clipboard.
//
// Layer: the top (src/app). Every command works on the editor of the Code window `sdiedit`
// (TEXTEDIT::sdiedit) through the run-time's selection and text calls; the unit keeps no copy of
// the text and no state between commands, except the find and replace settings, which live in
// the settings file's sections "Edit_Find" and "Edit_Replace".
//
// Commands with nothing to act on (no file in the Code window, an empty selection for the block
// commands, a file that would overflow the editor) give the default beep and no box. Every
// routine runs under EDITMENU_ERRORHANDLER.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace EDITMENU {

// ---- Constants -----------------------------------------------------------------------------
// The comment marker; the same text opens a marker line of example code.
inline constexpr std::string_view COMMENT = "//";
inline constexpr std::string_view SECTION_FIND = "Edit_Find";
inline constexpr std::string_view SECTION_REPLACE = "Edit_Replace";
// File names taken from example code or chosen for it hold at most this many characters.
inline constexpr int32_t MAX_FILE_NAME = 255;

// ---- Commands ------------------------------------------------------------------------------
// Edit - Undo: restores the Code window's file from the backup `item` (a backup's full name)
// once the user confirms it in `undodlg`; the timer of `autobackuptimer` is stopped meanwhile.
void DO_UNDO(std::string_view caption, std::string_view item, rt::Value& autobackuptimer);
// The time a backup's name carries ("YYYY-MM-DD hh-mm-ss"); for other names the text between the
// first "(" and the first ")", when there is some; else empty.
void FILEGETEMBEDDEDDATE(std::string_view file, std::string& date);
// The callback of the restore dialog `undodlg`.
int32_t UNDODLG(int32_t event, int32_t id, int32_t value);
// The restore dialog and its controls, bound by the unit's start-up.
struct UndoControls {
  rt::Value window, lblprompt, lblcurrentfile, lblbackupfile, label4, lblmoredetails, pushbutton1, pushbutton2,
      pushbutton3, pushbutton4;
};
UndoControls& undo_controls();
void undo_bind();
void undo_release();
// Selected text to the clipboard with every bare LF made CR LF (Cut also removes it).
void DO_CUT();
void DO_COPY();
// The clipboard text, cut to the editor's maximum length, at the selection; example code is
// offered as a new program first (PASTEEXAMPLE). Starts an untitled text when the Code window
// holds no file. Never beeps.
void DO_PASTE(rt::Value& programlabel);
void DO_DELETE();
void DO_SELECT_ALL();
// The selection widened to whole lines; "//" put in the first column of every line (Comment) or
// the first "//" after a line's indentation removed (Uncomment); the changed lines stay selected.
void DO_COMMENT_BLOCK();
void DO_UNCOMMENT_BLOCK();
// A chosen text or class file inserted at the selection, unless the editor would overflow.
void DO_INSERT_FILE();
// The Find and Replace dialogs with the stored settings, which are stored back whatever the
// outcome; Find Next looks for the stored Find text after the selection.
void DO_FIND();
void DO_FIND_NEXT();
void DO_REPLACE();
// The file-information window of the Code window's file.
void DO_PROPERTIES();

// ---- Example code on the clipboard ---------------------------------------------------------
// A text of several files, each opened by a marker line: blanks or TABs, "//", blanks or TABs, a
// file name whose base name is letters and digits only and whose extension (any case) is ".cls"
// or ".rc", blanks or TABs, then CR or LF. A blank after the name belongs to the name (the blank
// is a file-name character), so it makes no marker line.
//
// The clipboard's text (`clipboard` is of type "Clipboard"); one of 4,096,000 characters or more
// comes back as its first 4,095,999 with 804 pending, which the handler clears without a word.
std::string GETCLIPBOARDTEXT(const rt::Value& clipboard);
// Whether the first non-blank line of the text, up to and including its LF, is a marker line.
bool ISEXAMPLE(std::string_view text);
// The file name of a marker line (given with its line end), else "". A name longer than
// MAX_FILE_NAME makes no marker line.
std::string GETEXAMPLEFILENAME(std::string_view line);
// The names of every marker line in order, each followed by LF (a repeated name as often).
std::string GETEXAMPLEFILENAMES(std::string_view text);
// The first block of the file (names compared without regard to case), its marker line first,
// every line ending as the text's first line does (CR LF or LF); "" for a name no marker carries.
std::string GETEXAMPLETEXT(std::string_view text, std::string_view file);
// Asks whether to save the example as a new program (each file through a save dialog, then the
// main class or the first file opened) or to paste it as normal text. `label` is of type "Label".
void PASTEEXAMPLE(std::string_view text, const rt::Value& label);
// The text at the Code window's selection, as Paste puts it; a Code window without a file gets
// an untitled text first and is shown. False when it was not put in (the text would have passed
// the window's limit: a box said so).
bool paste_text(std::string_view text);

// ---- Unit ----------------------------------------------------------------------------------
// 652 (and 654, a full disk): the box about files that were not saved, then the program goes on;
// 804: cleared without a word; 651 (a file that cannot be read): the box that names it, then the
// program goes on; 901-992: Continue or Halt; any other number: OK, then the end.
void EDITMENU_ERRORHANDLER(int32_t number);
void EDITMENU_UNITINIT();
void EDITMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace EDITMENU
