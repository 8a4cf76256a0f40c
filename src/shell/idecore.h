// The class IDECORE: the environment's shared answers. Where the settings file is, the folders
// the paths options name (compiler, resource, examples, help, inherited class folders), the help
// file, the main caption, the file named on the command line, routines over multi-line lists of
// file names, adding a class's folder to the inherited class path, and the token string of the
// Code window's syntax colouring.
//
// Layer: shell, on PROFSTR (settings), SYSTEM (names and strings) and the run-time (files,
// boxes, resource scripts). The routines keep no state: every call reads the settings file
// afresh, so a change made by the option dialogs is seen by the very next call. The build
// routines of the unit (compiler and make tool, dependency lists, version information, the
// class compiler's command line) are in shell/idecore_build.h.
//
// Multi-line lists: lines end in one LF, a last stretch without LF is no line; a line taken as
// a file or folder name loses its trailing CR and LF and is held in at most 255 characters
// (a longer one keeps its first 255 and leaves 615 pending, which the default handler reports).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/trace.h"
#include "runtime/unit.h"

namespace IDECORE {

// ---- Constants -----------------------------------------------------------------------------
// The most characters a file or folder name of the settings is held in.
inline constexpr int32_t NAME_HELD = 255;
inline constexpr std::string_view COMPILER_ERRFILE = "clsmsgs.err";
inline constexpr std::string_view TESSEL_ERRFILE = "tessel.err";
inline constexpr std::string_view TESSEL_NAME = "tessel";
// The trace file of trace level 2, the one the run-time writes (runtime/trace.h).
inline constexpr std::string_view TRACE_FILE = rt::TRACE_FILE;
inline constexpr std::string_view HELPKEY_DIALOG_EDITOR = "Dialog Editor";
inline constexpr std::string_view HELPKEY_TOOLBOX = "View_Visual Object Toolbox";
inline constexpr std::string_view HELPKEY_PROPERTIES = "Design Time Properties";
inline constexpr std::string_view HELPKEY_MENU_EDITOR = "Menu Editor";
inline constexpr std::string_view HELPKEY_PROGRAM_WINDOW = "View_Program Window";
inline constexpr std::string_view CODELABEL_NAME = "CodeLabel";
inline constexpr std::string_view PROGRAMLABEL_NAME = "ProgramLabel";
inline constexpr std::string_view EMPTY_TEXT = "";
inline constexpr int32_t LW_NUMBER = 0;
inline constexpr int32_t CHR_LF = 10;

// The settings file's name and the sections and keys read here.
inline constexpr std::string_view IDE_INI_NAME = "ide.ini";
inline constexpr std::string_view PATHS_SECTION = "PathsOptionsDlg";
inline constexpr std::string_view GENERAL_SECTION = "GenOptionsDlg";
inline constexpr std::string_view COMPILER_SECTION = "CompOptionsDlg";

// ---- Settings file and folders -------------------------------------------------------------
// The executable's folder and "ide.ini", whatever the executable is called.
std::string GETIDEINIFILE();
// Tests point the settings file elsewhere (nothing: beside the executable again).
void set_ide_ini_file(std::optional<std::string> file);

// "PathsOptionsDlg" Edit3, Edit5, Edit4 with a separator added unless one ends them (the one
// the value uses, "/" when it holds none; an empty value gives "/", the root).
std::string GETCOMPILERDIR();
std::string GETRESOURCEDIR();
std::string GETEXAMPLEDIR();
// The help folder, "Quendrel", "." and the first extension of "GenOptionsDlg" HelpFileTypes
// whose file is not empty; else the first extension listed. Empty while the help folder or the
// help file types are not set.
std::string GETHELPFILE();
// Help on a window: the environment's help file at the topic named by the window's caption with
// every "-" made "_" (the help topics' own naming of menu paths).
void HELPONWINDOW(const rt::Value& window);
// "PathsOptionsDlg" Edit1 exactly as stored.
std::string GETINHERITEDPATHS();
// The inherited folders one per line, every non-empty one ending in a separator.
std::string GETINHERITEDPATHSML();
// Edit1 before its first ";" (the library folder), no separator added.
std::string GETINHERITEDLIBPATH();
// The folder above a valid folder (SYSTEM.DIRCHK 1 once a final separator is added):
// C:\dir\sub\ and C:\dir\sub give C:\dir\.
// Any other folder leaves 684 and gives the empty text.
std::string GETPARENTDIR(std::string_view folder);
// The GUI run-time library files of this version in the system folder, full names one per line.
std::string GETLIBRARYFILES();

// ---- Viewers -------------------------------------------------------------------------------
// The programs that open a file for the user (a bitmap, the trace file) are named in the
// settings file's section "Tools": a program name, looked for as RUNPROGRAM looks for one, or a
// complete file name; a missing or empty setting means the desktop's opener.
inline constexpr std::string_view TOOLS_SECTION = "Tools";
// Starts the viewer that `key` of "Tools" names on the file without waiting; the file is its one
// argument, whatever characters its name holds. A start that failed leaves its error (901 to
// 907) pending for the caller.
void open_with_viewer(std::string_view key, std::string_view file);

// ---- Caption and command line --------------------------------------------------------------
// "GenOptionsDlg" Combo1 with its product tokens replaced.
std::string GETMAINCAPTIONSTR();
// The whole tail of the command line as one file name: quotes removed, ".cls" added when it has
// no extension, made whole against the current folder when it is relative (with or without
// folders: "src/a.cls", "./a.cls", "../p/a.cls"). Callers take it before anything changes folder.
std::string GETCOMMANDLINEFILE();
// The same, and why a relative name could not be made whole: the current folder, the one it was
// typed in, cannot be read (it was removed meanwhile). `why` is then set and the name comes back
// as typed; it names no file, since any folder the process is in later is another, and is refused
// (refuse_unmade_name), never opened.
std::string GETCOMMANDLINEFILE(std::string& why);
// The box that refuses such a name: it names it and says why.
void refuse_unmade_name(std::string_view file, std::string_view why);

// ---- List routines -------------------------------------------------------------------------
// Every line of the list (with its LF) that is not also a whole LF-ended line of the removals,
// compared ignoring the case of A-Z, in the list's order.
std::string STRREMOVEMULTILINE(std::string_view list, std::string_view removals);
// Whether some line's extension equals the given one (with or without its dot), ignoring case.
bool FINDFILEWITHEXTN(std::string_view list, std::string_view extension);
// An optional sign and digits with "," before every group of three digits from the right; any
// other text unchanged.
std::string STRADDCOMMAS(std::string_view number);
// The sum of the sizes of the lines that name existing files (at most 2,147,483,647).
int32_t FILESIZETOTAL(std::string_view list);
// Whether the name is not empty and equals, ignoring case, the first token of some line.
bool ISINNAMELIST(std::string_view list, std::string_view name);
// The first line (without CR and LF) whose name and extension equal the file's under STRCOMPARE
// in the mode (STR_MATCHCASE or STR_IGNORECASE; another mode leaves 684). Empty when none.
std::string FILELISTFINDFILE(std::string_view list, std::string_view file, int32_t mode);
// Each folder of the list followed by the file's name and extension, for every such file that
// exists (empty files too), one per line.
std::string FOLDERLISTFINDFILE(std::string_view folders, std::string_view file);
// Whether the class file has a namesake ".cls" file in the library folder.
bool ISLIBRARYFILE(std::string_view file);
// Whether a BITMAP or INCFILE entry of the resource script names the file (path macros
// resolved with the two folders).
bool ISFILENAMEINRESOURCEFILE(std::string_view resource_file, std::string_view file, std::string_view resource_dir,
                              std::string_view compiler_dir);
// The CAPTION of the dialog in the resource script; the reader's message between "<" and ">"
// when it cannot be read.
std::string GETRESOURCECAPTION(std::string_view resource_file, std::string_view dialog);

// ---- Program window support ----------------------------------------------------------------
// Why a folder setting cannot hold the folder whole, a sentence for a box; empty when it can. The
// setting is one line of the settings file, so no folder holding a line end; where the folder
// reaches the make tool or the class compiler as an argument (`to_tools`), none holding a double
// quote; in a list of folders separated by ";" (`in_list`), none holding a ";". Leading and
// trailing blanks are held.
std::string folder_refusal(std::string_view folder, bool in_list, bool to_tools);
// Why the folder cannot be one entry of the inherited class folders, a sentence for a box; empty
// when it can. The list separates its entries with ";", is one line of the settings file and
// goes to the make tool as one argument.
std::string inherited_folder_refusal(std::string_view folder);
// The box, titled with the caption, that refuses the folder for the inherited class folders,
// saying why.
void refuse_inherited_folder(std::string_view caption, std::string_view folder, std::string_view reason);
// Offers to add the class file's folder to the inherited class path (asks only when `ask`);
// on "Yes" stores the new path and the rebuilt class compiler command line. A folder the list
// cannot hold whole is refused with its box, and nothing is stored.
void UPDATEINHERITPATHS(std::string_view caption, std::string_view main_file, std::string_view class_file, bool ask);

// ---- Syntax colouring ----------------------------------------------------------------------
// The token string of the "hilite" section of the extension (with or without its dot): keyword
// and future-keyword entries "word - style", one strings entry, comment entries
// "opener ##EOL style", each line ended by LF. Empty when there is nothing to colour.
std::string MAKETOKENSTR(std::string_view extension);
// The entries of one category; the category follows from the style key's name (…STRINGS,
// …COMMENTS, else words).
std::string GETHILITELIST(std::string_view file, std::string_view section, std::string_view style_key,
                          std::string_view list_key);

// ---- Unit ----------------------------------------------------------------------------------
void IDECORE_UNITINIT();
void IDECORE_UNITFINAL();
extern rt::UnitState unit;

}  // namespace IDECORE
