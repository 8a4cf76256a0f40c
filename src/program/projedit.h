// The class PROJEDIT: the program model and the Program window.
//
// Layer: program, on the shell's core services and dependency lists (IDECORE), the dialog
// toolkit (PROPEDIT), the class library (SYSTEM, PROFSTR, DBUTIL) and the run-time's list,
// window and resource-script routines. There is no project file: a program is its main file
// (a class source defining a main function, or a resource script opened by itself), the input
// files the make tool lists for it ("/fs") and the DIALOG, VERSIONINFO, INCFILE, BITMAP and
// DBFILE entries of the resource scripts among them. Everything is worked out again whenever
// the Program window is opened or refreshed.
//
// Project item: one line of text per row of the Program window's tree,
//     level "caption" "kind" "name" "file" "date" "picture" ["second picture"]
// (the level in decimal, then each field in double quotes after one blank; the second picture
// only when it is not empty). Fields are written as they are: no field may hold a double quote.
// In the stored caption "<B>" and "</B>" mark the part shown in bold; the reader turns both,
// in any letter case, into the character of code 2, which the "Iconlist" control shows as bold.
//
// The tree lives in four controls of the Program window, found by name (letter case ignored)
// and used only when their types are the ones named:
//     "Iconlist1" Iconlist  the visible rows: caption and picture
//     "Maplist1"  Iconlist  hidden; item k: the index in Datalist1 of visible row k
//     "Datalist1" Iconlist  hidden; every project item of the program, shown or not
//     "Mainfile"  Label     hidden; its caption is the program's main file
// A level-1 row is always shown; the level-2 rows of one group are shown right under their
// group row while the group is open. A row's position (group, entry) counts the level-1 items
// up to it and its place under its group (0 for a level-1 row); unlike row numbers it survives
// a rebuild. A routine given a window without these controls does nothing and returns empty or
// 0 results.
//
// Errors: every routine announces itself with PROJEDIT_ERRORHANDLER as its handler.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace PROJEDIT {

// The character that the reader puts for "<B>" and "</B>".
inline constexpr char BOLD_MARK = '\x02';

// ---- Project items ---------------------------------------------------------------------------
// Appends one project item to a one-dimensional array of Strings: the line fills the array's
// last element and the array grows by one element, so it always ends with one empty element.
void ADDPROJECTITEM(int32_t level, std::string_view caption, std::string_view kind, std::string_view name,
                    std::string_view file, std::string_view date, std::string_view picture,
                    std::string_view picture2, rt::Value& items);

struct ProjectItem {
  int32_t level = 0;
  std::string caption, kind, name, file, date, picture, picture2;
};
// Splits one project item (see above); a level that is not a number is 0, missing fields are
// empty. Fields are kept whole: a file name cut to a field's width would name another file.
void PARSEPROJECTITEM(std::string_view line, int32_t& level, std::string& caption, std::string& kind,
                      std::string& name, std::string& file, std::string& date, std::string& picture,
                      std::string& picture2);
ProjectItem parse_project_item(std::string_view line);
// The level alone, as parse_project_item reads it.
int32_t project_item_level(std::string_view line);

// The project items of a program from its input files (a one-dimensional array of full file
// names, as the "/fs" query gives them): a new growable array from 1 that ends with one empty
// element. Class sources give a class row, resource scripts their resource rows; library
// classes (in the library folder or one folder below it) only when `show_library`, unless they
// belong to the main program.
void MAKEPROJECTLIST(bool show_library, bool show_files, bool show_paths, std::string_view main_file,
                     const rt::Value& files, rt::Value& items);

// ---- The error handler -------------------------------------------------------------------
// Reports a pending error of one of the unit's routines: 901-907 and 652 in the unit's own
// words with "OK" and go on; 684, 685, 687 and 908-992 offer "Continue" and "Halt"; 651 (a file
// that cannot be read) the box that names it, and the work goes on; any other number "OK" and
// the program ends.
void PROJEDIT_ERRORHANDLER(int32_t number);

// ---- The tree ------------------------------------------------------------------------------
// Puts the project items (one per line) into the window for the main file and selects the row
// at (group, entry), opening that group when entry is above 0.
void UPDATEPROJECTWINDOW(const rt::Value& window, std::string_view main_file, std::string_view items,
                         int32_t group, int32_t entry);
// Fills the visible and map lists from the data list: every level-1 item and, when entry is
// above 0, the items of the given group. `count` is the number of entries of that group.
void UPDATEITEMS(const rt::Value& visible, const rt::Value& map, const rt::Value& data, int32_t group,
                 int32_t entry, int32_t& count);
// Opens or closes the group shown at the row; `changed` tells whether the list changed.
void PROJECTITEMSELECT(const rt::Value& window, const rt::Value& visible, int32_t row, bool& changed);
// The (group, entry) of a visible row; (0, 0) outside the list.
void PROJECTITEMGETPOS(const rt::Value& window, int32_t row, int32_t& group, int32_t& entry);
// Kind, name and file of the selected row, and the row.
void PROJECTITEMINFO(const rt::Value& window, std::string& kind, std::string& name, std::string& file,
                     int32_t& row);
// The class file of the nearest class row at or above the row; empty when there is none.
void PROJECTITEMGETPARENT(const rt::Value& window, int32_t row, std::string& class_file);
// The file of every level-1 item, each followed by a line feed.
void PROJECTGETLIST(const rt::Value& window, std::string& files);
// The program's main file; empty when the window is not loaded.
std::string PROJECTGETMAINFILE(const rt::Value& window);

// ---- Opening and refreshing ---------------------------------------------------------------
// Shows the window on the main file with the caption, asks the make tool for the program's input
// files and puts their items in, selecting (group, entry); the program label (a "Label") gets
// the main file. A failed query shows why and closes the window.
void PROJECTOPEN(rt::Value& window, std::string_view caption, std::string_view main_file,
                 const rt::Value& program_label, int32_t group, int32_t entry);
// Rebuilds the tree from the files as they are now, keeping the selection's (group, entry); a
// window that is not loaded only beeps.
void PROJECTREFRESH(rt::Value& window);
// Unloads the window when it is loaded.
void PROJECTCLOSE(rt::Value& window);
// The file the build and program commands work on: the Program window's main file, else the
// Code window's file, else empty.
std::string COMPILERGETMAINFILE();

// ---- New text file, class, program and dialog ------------------------------------------------
// An untitled text in the Code window, after the open file was closed (its save question
// answered); the label (a "Label") gets the Code window's file name.
void PROJECTNEWTEXTFILE(const rt::Value& label);
// A new class from the template NewNonMainClass, in the open program's folder (else the current
// one), added to the main class's Uses clause; refused while a resource file is the open program.
void PROJECTNEWNONMAIN(const rt::Value& label, std::string_view caption);
// A new program App<n> (main class and main dialog) in the current folder. With `ask` the
// programmer fills in the template's properties; without, the newest App<n> pair is opened again
// while it still is exactly what the templates generate, else a new one is generated.
void PROJECTNEWMAIN(const rt::Value& program_label, const rt::Value& code_label, std::string_view caption, bool ask);
// Asks for a new class's properties in the Properties dialog and checks name and folder. The
// outputs are empty when nothing is to be created; the dialog pair is empty without a main
// dialog. A save question answered "&No" and then nothing created leaves the Code window marked
// modified again.
void NEWCLASSDIALOG(const rt::Value& label, std::string_view caption, std::string_view default_path, bool main,
                    int32_t program_type, std::string& class_text, std::string& class_file,
                    std::string& dialog_text, std::string& dialog_file);
// A new program's class and main dialog for the path, without asking and without the folder and
// file checks (only the library-name check).
void NEWCLASSGETTEXT(std::string_view caption, std::string_view default_path, std::string& class_text,
                     std::string& class_file, std::string& dialog_text, std::string& dialog_file);
// A new dialog "Dialog<n>" from the template DialogBody in the resource file of the selected
// Program window row or of the Code window's class (else a fresh New<n>.rc in the current
// folder), its window function added to the class, and the dialog opened for design.
void PROJECTNEWDIALOG();
// Says "This command is not implemented.".
void PROJECTNEWDATASOURCE();

// Opens the dialog of the resource file in the Dialog window for design, with the file as the
// window's caption, the environment's help topics and the grid of the general options.
void open_dialog(std::string_view rc_file, std::string_view dlg_name);

// ---- Editing and removing the selected item ----------------------------------------------
// Opens the selected row's item in its editor: a dialog in the Dialog window, version
// information in the Properties dialog, a class or text file in the Code window (the label, a
// "Label", then gets the Code window's file), a bitmap in the image editor; other rows are
// explained in a message. A window that is not loaded only beeps.
void PROJECTITEMEDIT(const rt::Value& window, const rt::Value& label);
// Removes the selected row's item after the checks that protect the main file, the core
// library classes and files open in an editor, and the programmer's confirmation: an entry from
// its resource script, a class from the other classes' Uses clauses, and on request the files
// from the disk. What was done is shown, and the window refreshed.
void PROJECTITEMDELETE(rt::Value& window);
// The modal question "remove?" with the two texts and the two check boxes enabled as asked; all
// three answers are false unless the programmer chose to remove.
void CONFIRMREMOVEDIALOG(std::string_view text1, std::string_view text2, bool enable1, bool enable2, bool& remove,
                         bool& check1, bool& check2);
int32_t CONFIRMREMOVEDLG(int32_t event, int32_t id, int32_t value);
// The resource file (and dialog) the programmer is working on: the Dialog window's dialog, else
// what the Program window's selected row or the Code window's class points at; both empty when
// there is none.
void GETCURRENTRESOURCE(std::string& rc_file, std::string& dlg_name);

// The image editor a bitmap opens in: the viewer "Tools" / "ImageEditor" names
// (IDECORE::open_with_viewer; without one, the desktop's opener).
inline constexpr std::string_view IMAGE_EDITOR_KEY = "ImageEditor";

// ---- The Program window's events ------------------------------------------------------------
// The window's event routine: the load event makes the buttons' pictures and restores the saved
// place, the buttons, Enter, Del, double and right clicks act on the selected row, Left and
// Right move in the tree (result 1), the close event saves the place.
int32_t PROJECTEDITORDLG(int32_t event, int32_t id, int32_t value);
void PROJECT_COMMAND(rt::Value& window, const rt::Value& button);
void PROJECT_DBLCLICK(rt::Value& window, const rt::Value& list, int32_t row);
void PROJECT_RCLICK(rt::Value& window, const rt::Value& list, int32_t row);
// The confirm-remove dialog as bound at start-up.
rt::Value& confirmremovedlg();

// ---- Adding existing files ---------------------------------------------------------------------
// Each command acts on the open program, names itself by `caption` in its boxes, reports a
// refusal in a message box and ends by refreshing the Program window when it changed something.
// A class source: its name joins the main class's Uses clause; a class outside the inherited
// folders and the main folder has its folder added to the inherited folders or is copied (with
// its resource script) into the main folder.
void PROJECTADDCLASS(std::string_view caption);
// A resource script: a new class of the same name with a window function per dialog, used by
// the main class; the script's folder is handled as for a class.
void PROJECTADDRESOURCE(std::string_view caption);
// A dialog (and its menu) of any resource script copied into the current resource script under a
// free name, with a window function of that name in the matching class.
void PROJECTADDDIALOG(std::string_view caption);
// The data source wizard's class and dialogs (data_source_wizard_unit().run) written into the
// main folder and used by the main class; without a wizard unit it says it is not implemented.
void PROJECTADDDATASOURCE(std::string_view caption);
// A picture, icon, program, text, XML or sound file entered into the current resource script as a
// BITMAP or INCFILE entry.
void PROJECTADDFILE(std::string_view caption);


// ---- The dialog editor ---------------------------------------------------------------------
// More of the dialog editor (above this unit; see also DialogDocument), set by its start-up.
// Until then there is no Dialog window: nothing is open or shown, and opening does nothing.
struct DialogEditor {
  // Offers to save the open dialog's changes ("&Yes", "&No", "&Cancel").
  std::function<void()> save_if_modified = [] {};
  // The open dialog's resource file; empty when none.
  std::function<std::string()> file_name = [] { return std::string(); };
  // The open dialog's name; empty when none.
  std::function<std::string()> dialog_name = [] { return std::string(); };
  // Shows the Dialog window modeless.
  std::function<void()> show = [] {};
  // Opens a dialog for design: caption, help file, help topics of the editor, the toolbox, the
  // properties and the menu editor, grid text, open flags, resource file, dialog name.
  std::function<void(std::string_view, std::string_view, std::string_view, std::string_view, std::string_view,
                     std::string_view, std::string_view, int32_t, std::string_view, std::string_view)>
      open = [](std::string_view, std::string_view, std::string_view, std::string_view, std::string_view,
                std::string_view, std::string_view, int32_t, std::string_view, std::string_view) {};
  // The save and reload check of every dialog of a resource file: an empty message when all pass.
  std::function<void(std::string_view, std::string&)> check_file = [](std::string_view, std::string& message) {
    message = "There is no dialog editor to check the dialogs with.";
  };
  // The check of one dialog (resource file, dialog name); with `keep` its checked copy is kept
  // and named in the fourth argument, holding the dialog as "TestDlg" with no owner.
  std::function<void(std::string_view, std::string_view, bool, std::string&, std::string&)> check_dialog =
      [](std::string_view, std::string_view, bool, std::string& copy, std::string& message) {
        copy.clear();
        message = "There is no dialog editor to check the dialog with.";
      };
  // Repairs the dialog of a copy for another program: no owner, on the screen, and a menu
  // renamed when its name is one of the names (one per line, name first).
  std::function<void(std::string_view, std::string_view, std::string_view)> repair_copy =
      [](std::string_view, std::string_view, std::string_view) {};
  // A resource script's text with a dialog's text merged in.
  std::function<void(std::string_view, std::string_view, std::string&)> merge_text =
      [](std::string_view rc_text, std::string_view dialog_text, std::string& merged) {
        merged = std::string(rc_text) + "\n" + std::string(dialog_text);
      };
};
DialogEditor& dialog_editor();

// The picture shown beside "Loading....." while the make tool runs: 16 x 15 pixels, 16 colours,
// all white, as a device-independent bitmap without file header.
const std::string& loading_picture();
// Where a picture named by its bare file name lies: the environment's own folder (the
// executable's); a name with a folder stays as it is.
std::string picture_file(std::string_view picture);

// ---- Program properties -------------------------------------------------------------------
// Edits the program's version information (the VERSIONINFO entry `entry` of the main file's
// ".rc" script) as seven properties in the Properties dialog: Comments, CompanyName,
// LegalCopyright, LegalTrademarks, ProductName, ProgramDescription (the block's FileDescription)
// and VersionNumber (four numbers). A program without one, or whose entry holds nothing, is
// offered the default block under its own entry name. `result`: "CANCEL", "OK" (accepted,
// nothing written) or "SAVE" (accepted and written; the Program window is then refreshed).
void PROGRAMPROPERTIESDIALOG(std::string_view caption, std::string_view main_file, std::string_view entry,
                             std::string& result);

// ---- The Uses clause -----------------------------------------------------------------------
// Adds ("ADD") or removes ("DEL", the first occurrence only) a class name in the Uses clause of
// a class source (extension ".cls" in any case; other files are left alone). Names match as whole
// words without regard to case. When the class is open in the Code window the clause is rewritten
// there and the window saved, so that the programmer's unsaved edits go with it; otherwise the
// file is rewritten. `changed` is true when the new clause was written to the file. A clause that
// cannot be rewritten or saved leaves the file as it was and the user is told why; `unsaved` is
// then true when the new clause stands in the Code window, waiting there to be saved. `listed`
// is true when the file's clause names the class afterwards, or when the file could not be read.
void UPDATEUSESCLAUSE(std::string_view class_file, std::string_view operation, std::string_view class_name,
                      bool& changed, bool& unsaved, bool& listed);
void UPDATEUSESCLAUSE(std::string_view class_file, std::string_view operation, std::string_view class_name,
                      bool& changed);

// ---- Saving the open windows ---------------------------------------------------------------
// The window File - Save applies to: "sdiedit" or "dialogdlg" when that window is active, loaded
// and visible; with the main window active the Code window when its text is modified, else the
// Dialog window when its dialog has unsaved changes; else empty.
std::string GETSAVEWINDOW();
// Saves the Code window when its text is modified (an untitled text asks for a name), then the
// edited dialog when it has unsaved changes.
void SAVEALL();

// What this unit asks of the dialog editor, which sits above it: whether the edited dialog has
// unsaved changes, and saving it. The dialog editor sets them at its start-up; until then no
// dialog is being edited (false, and saving does nothing).
struct DialogDocument {
  std::function<bool()> modified;
  std::function<void()> save;
};
DialogDocument& dialog_document();

// ---- The unit ------------------------------------------------------------------------------
// The Program window as bound at start-up.
rt::Value& projecteditordlg();

void PROJEDIT_UNITINIT();
void PROJEDIT_UNITFINAL();
extern rt::UnitState unit;
// The data source wizard's unit (DBEDIT) sits above this unit's folder: the main unit sets its
// start-up and clean-up here, and PROJEDIT runs them in their place among its used units. While
// they are not set, PROJEDIT starts no wizard unit (TOOLMENU starts it).
// `run` is the wizard itself, set by the wizard unit's start-up and cleared by its clean-up: given
// the caption, the main folder (ending in a separator) and the program's files (one full name per
// line), it gives the resource text of the two dialogs it generated and the text of the class;
// both empty when the programmer left before the class was made. Empty while no wizard unit runs.
struct UpperUnit {
  std::function<void()> init, final;
  std::function<void(std::string_view caption, std::string_view folder, std::string_view files,
                     std::string& rc_text, std::string& class_text)>
      run;
};
UpperUnit& data_source_wizard_unit();

}  // namespace PROJEDIT
