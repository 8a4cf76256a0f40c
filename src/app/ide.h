// The class IDE: the environment's main class. Its start-up starts every other class unit in a
// fixed order and binds the main window `main` and the start-up dialog `startupdlg`; the main
// window's callback MAIN starts the work on the load event, remembers the last tool window,
// answers F1 and Escape, hands every command to DO_COMMAND and decides whether the environment
// may close; the unit's error handler hands a second start's file to the running environment
// and offers Continue or Halt for the errors one may go on after.
//
// Layer: the top. The menu units, the editor, the program model, the build and the tools lie
// below it; nothing below calls it.
//
// Shared state of the main window lives in its hidden controls (codelabel, programlabel,
// lbllastactive, lblautobackuptimer, printername, edtmenuarray), never in this unit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace IDE {

// ---- Constants -----------------------------------------------------------------------------
inline constexpr int32_t CHR_TAB = 9;
inline constexpr int32_t CHR_LF = 10;
inline constexpr int32_t CHR_CR = 13;
inline constexpr int32_t CHR_STAR = 42;
inline constexpr int32_t MAX_UNDO_ITEMS = 50;
extern std::string date_frame;  // " ------ ", set by the start-up

// ---- Unit ----------------------------------------------------------------------------------
void IDE_UNITINIT();
void IDE_UNITFINAL();
extern rt::UnitState unit;

// The units IDE starts, in its order; each with its start-up and clean-up.
struct UsedUnit {
  const char* name;
  void (*init)();
  void (*final)();
  rt::UnitState* state;
};
const std::vector<UsedUnit>& used_units();
// Told the unit's name before IDE calls a used unit's start-up (true) or clean-up (false).
void set_unit_observer(std::function<void(std::string_view unit, bool start)> observer);

// The references bound by the start-up: the window `main` (callback MAIN), the window
// `startupdlg` (callback STARTUPDLG), and a control of either by its resource name (an empty
// value for a name that was not bound).
rt::Value& main_window();
rt::Value& startup_window();
rt::Value& control(std::string_view name);

// ---- Callbacks and commands ----------------------------------------------------------------
// Every event of `main` and its controls; 1 only when a close is refused.
int32_t MAIN(int32_t unused, int32_t event, int32_t id, int32_t value);
// Events of the start-up dialog: its load sets it from its settings section and the most recent
// file; OK stores its controls and hides it; Cancel and Escape unload it; Help and F1 open the
// help topic named after its caption.
int32_t STARTUPDLG(int32_t unused, int32_t event, int32_t id, int32_t value);
// Shows the start-up dialog and carries out its choice, or stores it as the start-up action.
void STARTUPDIALOG();

// ---- Splash window -------------------------------------------------------------------------
// Loads the splash window with the buttons named (one caption a line, "*" dropped; none for an
// empty list), its picture "logo.bmp" from the executable's folder and the product's name, and
// shows it modeless; it stays until COMMDLGS::SPLASHDLG_UNLOAD.
void SPLASHDLG_SHOWWITHBUTTONS(std::string_view buttons);
// Draws up to three texts centred in the first three of four equal bands of the splash window
// less a margin of 36, each with a shadow.
void SPLASHDLG_SPLASHTEXT(std::string_view text1, std::string_view text2, std::string_view text3);
// The font the splash texts are drawn in.
inline constexpr const char* SPLASH_FONT = "Arial";
// Runs the routine of the first row of the command table that the sender matches, then refreshes
// the main window and re-activates the last tool window.
void DO_COMMAND(const rt::Value& sender, int32_t value);

// One row of the command table: its menu item, its toolbar button (or empty), the end of a range
// row (empty for none; "name(n)": element n of the item's control array; "*": the last element of
// the item's control array) and the routine's name as UNIT.ROUTINE.
struct CommandRow {
  std::string item;
  std::string button;
  std::string range_last;
  std::string routine;
};
const std::vector<CommandRow>& command_rows();
// Told the routine's name and the command's value just before DO_COMMAND calls it.
void set_command_observer(std::function<void(std::string_view routine, int32_t value)> observer);

// ---- Load, unload and refresh --------------------------------------------------------------
// The load event's work: the settings-file check, the stored options, the Edit-Undo references,
// the Code window and its auto-backup timer, `main` shown, the start-up action, the refresh.
void DO_LOAD();
// An accepted close's work: the auto-backup timer stopped, "Main" LastPath (the current folder in
// double quotes) and _Position (x y width height) written.
void DO_UNLOAD();
// The names of the required sections the settings file lacks, each followed by LF, in the order
// they are checked; empty when none is missing.
void CHECKINIFILE(std::string_view file, std::string& missing);
// The references of the 50 Edit-Undo items read back from the text the start-up stored in
// `edtmenuarray`; `ok` tells whether the text read without an error.
rt::Value read_undo_items(bool& ok);
// Brings the main window up to date: the labels, recent files, toolbox mark, Edit-Undo items and
// the enabled Program, Run and Window items.
void UPDATEMAINWINDOW();
// A backup list (full names, newest first) as Edit-Undo items: a heading line
// "* ------ YYYY-MM-DD (Day) ------ " before the first backup of each date; names that carry no
// time are left out.
void APPENDDATEHEADINGS(std::string_view list, std::string& items);
// Makes the Edit-Undo submenu (`menu`: edit_undo_01) show the items, headings disabled, at most
// 50; no items give one disabled " ------ No backups ------ ".
void POPULATEMENUITEMS(const rt::Value& menu, std::string_view items);
// Shows again the tool window named in lbllastactive when the active window is not a tool window
// and that one is visible; empties lbllastactive.
void REACTIVATELASTWINDOW();

// ---- Errors --------------------------------------------------------------------------------
// A second start (807 pending from the run-time's start) that names a file the running
// environment can open hands it over and ends, before any window of its own is loaded or shown:
// it needs no display. Otherwise it returns, and the start's own hand-over (the error handler's)
// says what stands in the way once the windows can be shown.
void HAND_OVER_AT_START();
// Where nobody can see the windows: a second start (807 pending) hands over as the start's own
// hand-over does, with no window shown; the box it has to show (the file is not there, no
// environment answers) goes unanswered, its text written on standard error, and the start ends
// with a failure (rt::HALTPROGRAM). A first start: nothing.
void HAND_OVER_UNSEEN();
// The IDE unit's error handler: 807 hands the command line's file to the running environment;
// 687, 727 and 901-992 offer Continue or Halt; 651 (a file that cannot be read) shows the box
// that names it and the work goes on; any other number shows "OK" and ends the program.
void IDE_ERRORHANDLER(int32_t number);

}  // namespace IDE
