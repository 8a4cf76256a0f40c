// The class COMMDLGS: the environment's common dialogs. This header holds the unit (start-up,
// clean-up, its own error handler), find and replace in an editor window, go to line, printer
// choice and printing, the path macros of stored file names and closing all windows.
//
// Layer: dialog toolkit, on the string built-ins, SYSTEM and the GUI binding. The editor
// window's text is the only copy: every routine reads it afresh and writes changes back through
// the binding; nothing is kept between calls. Positions are 1-based character positions; a
// selection is a start and a length (with nothing selected, the start is the position just
// after the caret).
//
// Errors: every routine announces itself with the unit's own handler, so an error left pending
// by the binding is reported there (see COMMDLGS_ERRORHANDLER).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace COMMDLGS {

// ---- The unit ----------------------------------------------------------------------------------
extern rt::UnitState unit;
void COMMDLGS_UNITINIT();
void COMMDLGS_UNITFINAL();
// 981-992 (a value conversion of an example's readme.txt failed), and 671-674 from a file's
// contents (a readme.txt that is no XML data file): a box titled "Error" naming the invalid
// example file, then the program goes on. 704 and the rest of 901-992: "Continue" or "Halt" (a
// closed box halts). 651 (a file that cannot be read, an example's readme.txt among them): the
// box that names the file, then the program goes on. Any other error a file's contents gave (an
// item picture that is none): "OK" and the program goes on. Any other number: "OK", then the
// program ends.
void COMMDLGS_ERRORHANDLER(int32_t number);

// Marker characters around the example browser's item texts.
inline constexpr char MARKER_CHAR = 2;
inline constexpr char MARKER_CHAR2 = 25;

// A-Z, a-z, 0-9 and "_"; every other code (0 and codes above 127 included) is a word boundary.
bool is_word_char(int32_t code);

// ---- Find and replace ----------------------------------------------------------------------
// The word at the caret (or ending just before it) of the window's edit area, or "".
std::string GETWORDATCURSOR(const rt::Value& window);
// 1 plus the number of line feeds at positions 1 to position.
int32_t GETLINENUMBER(std::string_view text, int32_t position);
// The first occurrence at or after start (0 when none); with match word, only one that has no
// word character right before or after it.
int32_t STRFINDEX(std::string_view text, std::string_view pattern, int32_t start, bool match_word,
                  bool match_case);
// Selects the next occurrence after the selection (or from the start), or says there is none.
void FINDNEXT(const rt::Value& window, std::string_view text, bool match_word, bool match_case,
              bool from_start);
// The Find dialog; the options are in and out, also when the dialog is cancelled.
void FINDDIALOG(std::string_view caption, const rt::Value& window, std::string_view help_file,
                std::string_view help_topic, std::string& text, bool& match_word, bool& match_case,
                bool& from_start);
// Replaces one occurrence or all of them, asking for each when confirm_each is on, and reports
// the count. With confirm_each off and nothing found, the edit area is left untouched.
void REPLACENEXT(const rt::Value& window, std::string_view old_text, std::string_view new_text, bool match_word,
                 bool match_case, bool confirm_each, bool from_start, bool replace_all);
// The Replace dialog; the options are in and out, also when the dialog is cancelled.
void REPLACEDIALOG(std::string_view caption, const rt::Value& window, std::string_view help_file,
                   std::string_view help_topic, std::string& old_text, std::string& new_text, bool& match_word,
                   bool& match_case, bool& confirm_each, bool& from_start);
// Up to `limit` occurrences of old_text at or after `start` (1-based) replaced in one pass, as
// REPLACENEXT does without confirmation; the search goes on after each inserted text. The
// number replaced; `out` is the new text (the text itself when nothing was replaced).
int32_t replace_occurrences(std::string_view text, std::string_view old_text, std::string_view new_text,
                            int32_t start, bool match_word, bool match_case, int32_t limit, std::string& out);
// The window callbacks (event, sender control id, value); always 0.
int32_t FINDDLG(int32_t event, int32_t id, int32_t value);
int32_t REPLACEDLG(int32_t event, int32_t id, int32_t value);

// ---- Go to line, printer set-up and printing -------------------------------------------------
// Moves the caret of the window's edit area to the start of the line entered. A last line without
// a line feed counts as a line.
void GOTOLINEDIALOG(std::string_view caption, const rt::Value& window, std::string_view help_file,
                    std::string_view help_topic);
int32_t GOTOLINEDLG(int32_t event, int32_t id, int32_t value);
// The printer chosen from the installed ones, or "" when the chooser was cancelled.
std::string PRINTERSETUPDIALOG();
// Prints the text, or the selected text, of the window's edit area line by line; a last line
// without a line feed is printed too.
void PRINT(const rt::Value& window);

// ---- Path macros and closing all windows -----------------------------------------------------
// Every "<RESOURCEDIR>\" and "{RESOURCEDIR}\" becomes the resource folder, then every
// "<COMPILERDIR>\" and "{COMPILERDIR}\" the compiler folder (any letter case; "/" after the
// macro is read as "\").
std::string FILERESOLVEPATHS(std::string_view name, std::string_view resource_dir, std::string_view compiler_dir);
// A leading resource or compiler folder (the longer tried first, the compiler folder on a tie)
// replaced by "<RESOURCEDIR>\" or "<COMPILERDIR>\"; other names unchanged.
std::string FILEUNRESOLVEPATHS(std::string_view name, std::string_view resource_dir, std::string_view compiler_dir);
// Whether the text begins with the prefix, A-Z and a-z compared without regard to case.
bool STRSTARTSWITH(std::string_view text, std::string_view prefix);
// The text without one pair of the same marker character (2 or 25) at both ends.
std::string REMOVECONTROLCHARS(std::string_view text);
// Unloads every loaded window but "main" in the library's order; stops at the first that stays
// open and gives false then.
bool CLOSEALL();

// ---- Callbacks of the About box, the splash window and the example browser (commdlgs_about.h) -
int32_t ABOUTDLG(int32_t event, int32_t id, int32_t value);
int32_t SPLASHDLG(int32_t event, int32_t id, int32_t value);
int32_t OPENEXAMPLEDLG(int32_t event, int32_t id, int32_t value);

}  // namespace COMMDLGS
