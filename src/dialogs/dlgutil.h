// The class DLGUTIL: the small window utilities the environment's units share (finding loaded
// windows and their controls, control ids from the resource file, list search, enabling a range
// of controls, checking number fields, labelled button pictures), the wizard runner, and the
// version-information block of a program's resource script.
//
// Layer: dialog toolkit, on SYSTEM and the GUI binding. Lookups that find nothing give an empty
// reference, id 0, handle 0 or index -1 and report nothing. The field checks and the version
// routines report to the user in a text-only message box and tell the caller by their result;
// they raise no error of their own. A routine whose precondition fails leaves 684 pending.
//
// Names of windows and controls compare without regard to the case of a-z.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace DLGUTIL {

// ---- Window lookup -----------------------------------------------------------------------
// The first loaded window of that name, else an empty window reference.
void GETWINDOW(std::string_view name, rt::Value& window);
// The first loaded window with that handle (0 finds none), else an empty window reference.
void GETWINDOW(int32_t handle, rt::Value& window);
// The first control of that name of a loaded window, else an empty control reference.
void GETCONTROL(const rt::Value& window, std::string_view name, rt::Value& control);
// The same, the window found by name first.
void GETCONTROL(std::string_view window, std::string_view name, rt::Value& control);
// The control's id from the window's Controls entry of the resource file; 0 when any text is
// empty or no line gives one. Precondition: the file is empty or a valid file name.
void GETVISUALOBJECTINFO(std::string_view resource_file, std::string_view window, std::string_view control,
                         int32_t& id);
// The handle of a running top-level window of the environment's window class with that caption
// (0 when none), and the control's id from the Controls entry of the window "Main" in the file's
// ".rcx" resource file. Precondition: the file is a valid file name.
void GETVISUALOBJECTINFO(std::string_view file, std::string_view caption, std::string_view control,
                         int32_t& handle, int32_t& id);

// ---- Dialog utilities --------------------------------------------------------------------
// The 1-based number of the first item of a Listbox or Iconlist equal to the text (case of a-z
// ignored); with `first_word` only the item's first run of characters 33 to 126 is compared.
// -1 when none matches or the control is of another type.
void LISTBOXFIND(const rt::Value& list, std::string_view text, bool first_word, int32_t& index);
// Enables or disables the switchable controls (check boxes, combo boxes, edits, list boxes, menu
// items, push, radio and bitmap buttons, scroll bars, icon lists) from `first` through `last` in
// the window's control order; other types keep their state. Precondition: a Dialog window.
void SETENABLEDRANGE(const rt::Value& window, const rt::Value& first, const rt::Value& last, bool enabled);
// True when the Edit control holds a whole number from minimum to maximum; otherwise shows
// "<label trimmed> should be between <min> and <max>." and gives false.
void DLGCHECKINTFIELD(const rt::Value& edit, std::string_view label, int32_t minimum, int32_t maximum, bool& ok);
// True when the Edit control holds four whole numbers separated by points, commas or blanks;
// otherwise shows the message and gives false.
void DLGCHECKINT4FIELD(const rt::Value& edit, std::string_view message, bool& ok);
// A picture of width x height: light grey, the named picture at the top, the caption at the
// bottom; the empty picture when either size is not positive.
void CREATELABELEDBUTTON(std::string_view picture, std::string_view caption, int32_t width, int32_t height,
                         std::string& result);

// ---- Text changed from outside an edit area ----------------------------------------------
// A change made to the text of a window's edit area from outside it (not typed there): the
// modified flag is set and the window's callback gets the change event that typing gives, so
// that a window that shows whether it holds changes (the Code window's " *") shows it at once.
// The change is one step of the editor's undo history, however large. A change that would make
// the text longer than the window's input limit (its max length; 0: none) is not made: a box
// says so (past_limit_box), and the result is false.
// The whole text replaced, the selection (its direction too) and the view kept at the person's
// place, moved by the lines put in or taken out above it:
bool replace_text(const rt::Value& window, std::string_view text);
// The selection replaced:
bool replace_selection(const rt::Value& window, std::string_view text);
// Tells the person that what was to be put into a window would have made its text longer than
// its limit of `limit` bytes; `outcome` says what became of it ("Nothing was changed.").
void past_limit_box(int32_t limit, std::string_view outcome);

// ---- Wizard runner -----------------------------------------------------------------------
// Shows the pages (a list of window references) one after another with Back, Next (Done on the
// last page) and Cancel, titled "<title> (i of n)". Each page is loaded with the page data as its
// arguments; a page that accepts (hides itself) replaces the page data by its named values. The
// wizard ends after the last page's Done or on any result but Back (IDRETRY) and Next (IDOK).
// Precondition: the page list is not empty; every page loads.
void WIZARDDIALOG(std::string_view title, const rt::Value& pages, rt::Value& data);
// Shows one line per missing Back (IDRETRY), Next (IDOK) or Cancel (IDCANCEL) button of the window.
void CHECKALLOWEDINWIZARD(const rt::Value& window);

// ---- Version-information block -----------------------------------------------------------
// The seven fields in the order the routines take them.
struct VersionFields {
  std::string comments, company, copyright, trademarks, product, description, version;
  friend bool operator==(const VersionFields&, const VersionFields&) = default;
};
// The text unescaped, trailing characters of code 0 removed.
void REMOVETRAILINGNULL(std::string_view text, std::string& result);
// The fields read from a VERSIONINFO block; the version as four numbers separated by blanks.
void VERSIONINFOTOFIELDS(std::string_view block, VersionFields& fields);
// The fields of the program's VERSIONINFO entry `resource` in the main file's ".rc" script;
// empty when the script is missing or empty, after a shown message when the load failed. False
// (after its message) when the script exists but cannot be read or understood: what version
// information it holds is unknown, and none may be made or written for it.
bool LOADVERSIONINFO(std::string_view main_file, std::string_view resource, VersionFields& fields);
// The complete VERSIONINFO block; the version may separate its numbers by points, commas or
// blanks, missing ones are 0. Texts are written escaped so that the script stays valid.
// Precondition: the resource name is not empty.
void FIELDSTOVERSIONINFO(std::string_view resource, const VersionFields& fields, std::string_view internal_name,
                         std::string& block);
// The block for a program that has none. Precondition: the internal name is not empty.
void GETDEFAULTVERSIONINFO(std::string_view internal_name, std::string& block);
// Writes the entry into the main file's ".rc" script; false after a shown message.
// Precondition: the resource name is not empty.
void SAVEVERSIONINFO(std::string_view main_file, std::string_view resource, const VersionFields& fields,
                     bool& saved);

// ---- The unit ----------------------------------------------------------------------------
// The internal windows' callbacks; they handle no event.
int32_t CREATELABELEDBUTTONDIALOG(int32_t event, int32_t id, int32_t value);
int32_t UNUSEDDIALOG(int32_t event, int32_t id, int32_t value);
// Start-up: once; checks the GUI library's version, starts SYSTEM and PRODUCT, binds the two
// internal windows.
void DLGUTIL_UNITINIT();
// Clean-up: once after a start-up; releases the bindings, then cleans up SYSTEM and PRODUCT.
void DLGUTIL_UNITFINAL();
extern rt::UnitState unit;

}  // namespace DLGUTIL
