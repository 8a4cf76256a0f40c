// The class DLGEDIT: the Dialog window, the design surface for one dialog of a resource script.
//
// The document. The dialog being edited has no object of its own: it lives in hidden controls of
// the Dialog window `dialogdlg` (see DialogControls). `datalist` holds one property list per
// object, item 1 the window and items 2, 3, ... its controls in drawing order (a later item is
// drawn over an earlier one); `menulist` holds the menu, item 1 the menu itself (POSITION 0, NAME
// the window's MENU value) and then one item per menu item, POSITION its nesting level from 1.
// A resource file is never parsed here: the dialog goes in and out through the GUI library's
// resource routines (runtime/resources.h) as two arrays 0..MAX_CONTROLS of property lists.
//
// The selection index, kept as the caption of `hilite1`: 0 or empty nothing, 1 the window, n of
// 2 or more the control in `datalist` item n, -1 the menu bar.
//
// States of the document:
//
//   not loaded --open--> saved <--DIALOGSAVE / "&No"-- changed
//                          |                              ^
//                          +--- an edit (SETCHANGEDFLAG) -+
//
// "changed" is the check box `changedflag` at 1 together with " *" at the end of the Dialog
// window's title; a failed save leaves it set. There is no undo: editing routines change the
// lists at once, report whether something changed, and the caller marks the dialog changed and
// repaints it with DRAWWINDOW. Refused moves and deletions answer with the plain beep alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_identity.h"
#include "runtime/resources.h"
#include "runtime/unit.h"
#include "runtime/value.h"

namespace DLGEDIT {

void DLGEDIT_UNITINIT();
void DLGEDIT_UNITFINAL();
extern rt::UnitState unit;

// ---- Constants of the unit ------------------------------------------------------------------
// Highest index of both dialog arrays (arrays are 0..MAX_CONTROLS, written with 256 elements).
inline constexpr int32_t MAX_CONTROLS = rt::MAX_CONTROLS;
// Names of the standard references, which objects and menu items should not take.
inline constexpr std::string_view RESERVED_NAMES =
    "Sysclipboard Sysscreen Sysprinter Control Window Printer Screen Clipboard";
// The 52 letters whose text width gives the average character width.
inline constexpr std::string_view MEASURE_TEXT = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Open flags: show the Dialog window modally without the toolbox; objects may not be deleted;
// mark the dialog changed right after opening.
inline constexpr int32_t DLGOPEN_MODAL = 1;
inline constexpr int32_t DLGOPEN_PROTECT = 2;
inline constexpr int32_t DLGOPEN_CHANGED = 4;
// Dragging's parameters: the side of a sizing handle, the least width and height added to the
// margins for the Dialog window's minimum size, and the last value of the tracking record.
inline constexpr int32_t HANDLE_SIZE = 4;
inline constexpr int32_t MIN_TRACK_WIDTH = 12;
inline constexpr int32_t MIN_TRACK_HEIGHT = 12;
inline constexpr int32_t TRACK_FLAGS = 1;
// The window that AUTOREFRESHPROJECT refreshes.
inline constexpr std::string_view PROGRAM_WINDOW_NAME = "ProjectEditorDlg";
inline constexpr std::string_view REFRESH_BUTTON_NAME = "bitmapbutton1";

// ---- Windows and controls bound by the start-up ------------------------------------------
extern rt::Value dialogdlg;   // the Dialog window
extern rt::Value testdlg;     // the window tester's window
extern rt::Value toolboxdlg;  // the toolbox

// The hidden controls of `dialogdlg` that hold the open dialog.
struct DialogControls {
  rt::Value menulist, hilite1, datalist, marginstr, modestr, changedflag, gridstr, linkstr, resourcedir,
      compilerdir, rcfile, dlgname, helpfile, helpkey, prophelpkey, menuhelpkey, ctlprotectstr;
};
extern DialogControls dlg;

struct ToolboxControls {
  rt::Value helpfile, helpkey, icon_ctl, menuitem_ctl, up_tool, down_tool, pointer_tool;
};
extern ToolboxControls toolbox;

// Window callbacks: the Dialog window's (dlgedit_window.cpp) and the toolbox's (dlgedit_toolbox.cpp).
int32_t DIALOGDLG(int32_t event, int32_t id, int32_t value);
int32_t TOOLBOXDLG(int32_t event, int32_t id, int32_t value);
// The window tester's window (dlgedit_reload.h): on load the first radio button of every group
// without a selection is selected; push buttons, bitmap buttons and menu items show the hint;
// Escape and Enter close the window; arrow keys act as usual; any other key beeps and is
// swallowed (1).
int32_t TESTDLG(int32_t event, int32_t id, int32_t value);

// The plain message beep that answers a refused move, deletion or key; `beeps` counts them (the
// beep itself cannot be observed where there is no sound device).
void BEEP();
extern int32_t beeps;

// ---- The document ---------------------------------------------------------------------------
// Checks the open dialog (window kind, reserved names, duplicate names; each overridable with
// "Ignore"), renames its DIALOG entry when the window's NAME changed other than in letter case,
// and writes the dialog and its menu into the resource file. Only a successful write clears the
// changed state; a refused check or a failed rename or write leaves it set and the file as it was
// (a rename already done stays done). A read-only resource file is refused.
void DIALOGSAVE();
// When the open dialog has unsaved changes, asks "&Yes" (save) / "&No" (drop) / "&Cancel".
// `done` is always true; DIALOGGETMODIFY tells afterwards whether the changes are gone.
void DIALOGSAVEIFMODIFIED(bool& done);
// The resource file and the DIALOG name of the open dialog; empty when the Dialog window is not
// loaded.
void DIALOGGETFILENAME(std::string& name);
void DIALOGGETDLGNAME(std::string& name);
std::string DIALOGGETFILENAME();
// True when the Dialog window is loaded and `changedflag` is 1.
void DIALOGGETMODIFY(bool& changed);
bool DIALOGGETMODIFY();
void DIALOGSETMODIFY(bool changed);
// Sets or clears the changed state: `changedflag` 1 or 0, and " *" appended to the window's
// title (once) or removed from its end. Does nothing unless the window is a loaded "Dialog" and
// the check box a "Checkbox".
void SETCHANGEDFLAG(const rt::Value& window, const rt::Value& flag, bool changed);
// After a dialog was renamed: offers to rename its window function (a callback routine) in the
// class source, in the Code window's text when the Code window shows that file, else in the file.
void CHECKRENAMEFUNCTION(std::string_view class_file, std::string_view old_name, std::string_view new_name);
// Makes an open Program window rebuild its tree from the files on disk.
void AUTOREFRESHPROJECT();
// The resource text with the dialog text appended (each part without its trailing line ends and
// followed by one empty line; CR LF when the resource text ends in CR LF, else LF), rewritten by
// the GUI library in its own form when its first DIALOG entry reads back. Works in a temporary
// file created exclusively and always removed; a text that does not read back comes back joined.
void DIALOGMERGERCTEXT(std::string_view rc_text, std::string_view dialog_text, std::string& merged);
// Whether the resource file holds an entry of the kind (such as "DIALOG") and name.
void ISINRESOURCEFILE(std::string_view file, std::string_view kind, std::string_view name, bool& found);

// ---- Kept when a signal ends the environment ------------------------------------------------
// What the Dialog window knew of its file when it last read its dialog there or wrote it: the
// dialog in short (known false: the window read none) and the file's stamp. Its save asks before
// it writes over a dialog or a file that is no longer that.
struct DialogKnown {
  bool known = false;
  uint64_t sum = 0;
  os::FileStamp file;
};
// The open dialog when it has unsaved changes: its resource file, its DIALOG name, its objects
// and its menu (`datalist` and `menulist` item by item), the menu as the menu editor shows it
// while the editor runs on it (DLGEDIT2::items_shown), and what the window knew of its file.
// False when nothing is unsaved.
bool unsaved_dialog(std::string& rc_file, std::string& name, std::vector<std::string>& objects,
                    std::vector<std::string>& menu, DialogKnown& known);
// The Dialog window, open on the dialog `name` of `rc_file` (the file itself, by whatever name),
// takes the objects and the menu as its unsaved changes (marked " *"), knows its file as `known`
// says, and is drawn anew; false, and nothing changed, when it holds another dialog or none.
bool take_back_dialog(std::string_view rc_file, std::string_view name, const std::vector<std::string>& objects,
                      const std::vector<std::string>& menu, const DialogKnown& known);
// What happened to the dialog `name` of `rc_file` since the window knew it as `known`: what the
// first save of that dialog taken back would find (None: it asks nothing).
os::FileChange kept_dialog_change(std::string_view rc_file, std::string_view name, const DialogKnown& known);

// ---- Drawing the edited dialog ------------------------------------------------------------
// Paints the dialog of the object and menu arrays (copies of `datalist` and `menulist`, made with
// INITSTRARRAY) into the Dialog window: font, size link, grid, each control's picture in drawing
// order (handles on the selected one), caption bar with its buttons, menu bar and border. The
// texts are the captions of the hidden controls of the same names; everything is repainted.
void DRAWWINDOW(const rt::Value& window, const rt::Value& objects, const rt::Value& menu, std::string_view grid,
                std::string_view margins, std::string_view mode, std::string_view link,
                std::string_view resource_dir, std::string_view compiler_dir, std::string_view selection);

// ---- Selecting, moving and deleting -------------------------------------------------------
// The selection index of the object under the pixel (x, y) of the Dialog window's client area:
// the topmost control hit (right and bottom edges outside), else -1 on the menu bar, else 1.
// 0 when the window or the list is not of its type.
void GETCLICKINDEX(int32_t x, int32_t y, const rt::Value& window, const rt::Value& datalist,
                   std::string_view margins, std::string_view mode, int32_t& index);
// Moves the selected control by (dx, dy) dialog units; a move that would leave the window's
// client area beeps and changes nothing.
void MOVECONTROLXY(const rt::Value& datalist, const rt::Value& selection, int32_t dx, int32_t dy, bool& changed);
// Moves the selected control above (direction 1) or below (-1) every control it overlaps in that
// direction, after asking "Move Control?"; the selection follows it.
void MOVECONTROLZ(const rt::Value& datalist, const rt::Value& selection, int32_t direction, bool& changed);
// Deletes the control at the index, or the menu at -1 (the window's MENU emptied, `menulist`
// cleared); beeps when objects are protected (`protection` not "0") or nothing deletable is
// selected.
void DELETEOBJECT(const rt::Value& datalist, const rt::Value& menulist, int32_t index, const rt::Value& protection,
                  bool& changed);

}  // namespace DLGEDIT
