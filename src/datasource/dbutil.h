// DBUTIL's data-source routines: the structure of a data file as field lines, table rows as
// TAB-separated column lines in a list control, the table view window, and tables bound to text,
// comma-delimited and XML data files through temporary table files. (DBUTIL's file and folder
// helpers are in library/dbutil.h; this header includes them.)
//
// Layer: data sources, on SYSTEM, the data-file engine (description text, tables, file binding,
// load and save) and the GUI binding. DBUTIL has no error handler of its own: errors of the
// routines it calls stay pending and the standard default handler reports them at the next
// checkpoint.
//
// Structure text: type-description lines, each ended by one LF. A block opens with a line whose
// first three words are a name, ":" and "record", "list" or "table" (any case) and closes with a
// line whose first two words are "end" and the keyword. Field lines are the lines inside the outer
// list or table block (at most one) and the outer record block, in order, each with its LF.
//
// Record line: a record's value text ("{" fields separated by "," "}", texts in double quotes).
// Column line: the fields of one record, each followed by the separator (a TAB in the lists),
// texts without their double quotes.
//
// Temporary table file: a text-like data file (".xml", ".csv", ".txt") is worked on through a
// table file beside it with the same base name and the extension "~ml", "~sv" or "~xt"; its
// index files are that whole name followed by ".i1" to ".i5" (the data-file engine names the
// index files of a file whose extension begins with "~" so), apart from the index files of any
// other table file of the same base name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/dbutil.h"
#include "runtime/unit.h"
#include "runtime/value.h"

namespace DBUTIL {

// Character codes and sets the routines compare with.
inline constexpr char TAB = '\t';
inline constexpr char LF = '\n';
inline constexpr char BLANK = ' ';
inline constexpr char DOUBLE_QUOTE = '"';
inline constexpr char OPEN_BRACE = '{';
inline constexpr char CLOSE_BRACE = '}';
inline constexpr char TILDE = '~';
inline constexpr std::string_view PATH_SEPARATORS = "\\/";
inline constexpr std::string_view BLANKS = "\t ";
inline constexpr std::string_view TEMP_NAME_STEM = "file";

// The messages of FILETYPEINFOSTRUCTURE.
inline constexpr std::string_view MSG_MISSING = "Data Source is missing or empty";
inline constexpr std::string_view MSG_OPTIONS = "Options record must be empty or must contain 4 integer values";
inline constexpr std::string_view MSG_NO_INFORMATION = "Database information cannot be obtained";

// ---- Structure text and column lines ---------------------------------------------------------
// The column line of a record line from field `first` on: the text between "{" and "}" (or the
// whole line) read token by token; "," stands for the separator, a double-quoted token for the
// text between its quotes as it stands, any other token for itself; fields before `first` are
// left out. Reading stops quietly at the first character no token starts with. The result ends
// with the separator (added once when it does not).
std::string PARSESTRUCTEXP(std::string_view record_line, int32_t first, std::string_view separator);
// The first three words of a line: TAB and blank skipped before each, a word the run of codes 33
// to 126 after them. Any other character ends the word, and the words after it are empty.
void GETLINETOKENS(std::string_view line, std::string& word1, std::string& word2, std::string& word3);
// The field lines of a data file and a message; a non-empty message means failure (field lines
// may still come with it). `options` is a LoadFile options record with 0 or 4 fields.
void FILETYPEINFOSTRUCTURE(std::string_view file, const rt::Value& options, std::string& fields,
                           std::string& message);
// The file named by the DBFILE entry `name` of the program's own resource file, completed against
// that file's folder; empty for an empty name or no such entry. A resource file name of more than
// 255 characters leaves 615 and gives the empty name.
std::string GETDBFILENAME(std::string_view name);
// Refills the list control (an Iconlist or a Listbox; 684 otherwise, and the call goes on) with
// the column line of each record of the table in the order of its first key, from field `first`
// on; an Iconlist gets the headings as caption when they are not empty. A value without a record
// type leaves the control as it is. A table without a key cannot be walked in key order: a box
// says so and the list stays empty.
void FILLLISTBOX(const rt::Value& control, int32_t first, std::string_view headings, rt::Value& table);

// ---- Table view window -----------------------------------------------------------------------
// Shows the table's rows in `tableviewdlg`, titled `caption`. Headings: TAB-separated column
// names, the table's field names when empty; with `skip_first` the rows start at field 2 and the
// headings after their first TAB. Mode 1 shows the window modally: OK (or a double click on a
// row) gives the selected row's column line, Cancel and closing an empty line. Mode 0 shows it
// modeless and returns at once. `result` is the show's result code.
void TABLEVIEWDIALOG(std::string_view caption, int32_t mode, bool skip_first, std::string_view headings,
                     rt::Value& table, std::string& selected, int32_t& result);
void TABLEVIEWDIALOG(std::string_view caption, int32_t mode, bool skip_first, std::string_view headings,
                     rt::Value& table);
// The callback of `tableviewdlg`; 0 for every event.
int32_t TABLEVIEWDLG(int32_t event, int32_t id, int32_t value);

// ---- Tables on data files --------------------------------------------------------------------
// Binds a file-bindable table to a data file: ".dbf", ".xbf" and ".bin" directly; ".xml", ".csv"
// and ".txt" through a new temporary table file loaded from the data file (a missing data file
// gives an empty table). A bad name, another extension or a table that is not file-bindable
// leaves 684 and does nothing. A data file already opened here and not closed yet is refused
// with 684: its table keeps its binding and its changes. A data file that cannot be read leaves
// the table unbound, so that no close can write an empty table over it.
void TABOPEN(std::string_view file, rt::Value& table);
// Ends TABOPEN's binding. A directly bound table is only detached. A table bound to the data
// file's temporary table file is written back to the data file (its own layout, replaced whole)
// when `write_back` is true, detached, and the temporary file and its own index files are
// deleted. A data file other than the one the table was opened with is refused with 684 and
// nothing is written or deleted; so are the preconditions of TABOPEN.
void TABCLOSE(std::string_view file, bool write_back, rt::Value& table);
void TABCLOSE(std::string_view file, rt::Value& table);

// The temporary table file of a text-like data file; empty for any other extension.
std::string temp_table_name(std::string_view file);

// ---- The unit --------------------------------------------------------------------------------
extern rt::UnitState unit;
// Starts SYSTEM and binds `tableviewdlg` and its controls idok, idcancel and iconlist1.
void DBUTIL_UNITINIT();
void DBUTIL_UNITFINAL();

}  // namespace DBUTIL
