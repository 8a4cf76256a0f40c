// The class SYMBOLS: class sources read and rewritten without compiling them, and the class
// compiler's browse-information files (".sym") read as symbol records.
//
// Layer: editor, on SYSTEM (LOADFILE and SAVEFILE move whole files; a save goes through a
// temporary file renamed over the target), the string built-ins, the load and save engine and
// the source outline (editor/outline.h).
//
// Class sources. Every routine takes a source kind and a source: kind 0, the source is the class
// text; kind FILE_TEXT (1), it is a file name. "The source check" accepts a file whose size is
// above 0 or a non-empty text, and no other kind. What the routines know of the language:
// - the declaration keywords PUBLIC PRIVATE CONST TYPE CALLBACK FUNCTION END (upper-cased);
// - the class header: the product word, "class" and the class name, before the first keyword;
// - the Uses clause: "Uses" and blank-separated class names up to the first keyword;
// - "//" starts a comment to the end of the line;
// - routines are what the source outline says they are (first line = header line, last line =
//   the line before the next header or declaration).
// Token scans read STRNEXTTOKEN tokens; where no token starts, "//" skips the rest of the line
// and any other character is skipped alone. The scans of the class header and the Uses clause
// read a class name whole (is_class_name_byte), bytes beyond ASCII included.
//
// Line lists hold at most MAX_LINES lines of at most LINE_SIZE characters. A rewrite (of routines,
// the Uses clause or the class name) changes only the lines it must and keeps every other byte:
// line ends (LF, CR LF), a missing final line end, indentation and comments; a line it inserts
// ends as the line before it. A rewrite never shortens a line: a source with a line longer than
// a line list holds is refused with LINE_TOO_LONG.
// Refusals come back in a message argument, empty on success; errors of reading and writing files
// are those of SYSTEM, left pending for the caller's checkpoint (each routine that reads or writes
// a source hands them up, rt::HandsUp).
//
// Browse-information files: one Tsymbol per line, 19 comma-separated fields, text fields in
// double quotes (a doubled quote and backslash escapes inside) or empty, integers in decimal;
// the last field may be left out; one malformed line makes the whole file unreadable (991).
// Nothing here writes one; each call reads the file again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace SYMBOLS {

// ---- Class source as lines ---------------------------------------------------------------

inline constexpr int32_t MAX_LINES = 8000;
inline constexpr int32_t LINE_SIZE = 1024;
inline constexpr std::string_view CRLF = "\r\n";
inline constexpr std::string_view TOO_MANY_LINES = "Class has too many lines, maximum is 8000.";
inline constexpr std::string_view LINE_TOO_LONG = "Class has a line that is too long, maximum is 1024 characters.";
inline constexpr std::string_view NOT_A_CLASS_NAME = "Its Uses clause holds text that is not a class name: ";
inline constexpr std::string_view CLAUSE_NOT_WRITTEN = "These names cannot be written as its Uses clause: ";

using LineList = std::vector<std::string>;

// Reads the source into the line list. From a text each line keeps its line feed (one is added
// to a last line without one); from a file lines come without line ends. Lines are cut to
// LINE_SIZE characters; `toolong` tells that a line lost characters other than its line end.
// More than MAX_LINES lines: toomany, and the list is empty.
void LOADSTRINGLIST(int32_t kind, std::string_view source, LineList& lines, bool& toomany, bool& toolong);
void LOADSTRINGLIST(int32_t kind, std::string_view source, LineList& lines, bool& toomany);
// Ends every line with exactly one CR LF (the caller's list changes), then writes the lines to
// the file named by target (kind FILE_TEXT) or into target (any other kind).
void SAVESTRINGLIST(int32_t kind, std::string& target, LineList& lines);

// True when the word is exactly one of the declaration keywords (callers upper-case it).
void ISDECLARATIONSYMBOL(std::string_view word, bool& result);
bool ISDECLARATIONSYMBOL(std::string_view word);

// A class name's bytes, for every reader of class names (the Uses clause, the class header): a
// letter, a digit, "_" or any byte above 127, the first not a digit nor "_". A name beyond ASCII
// (UTF-8, or a one-byte code page such as Latin-1) is the programmer's, as a file name is, and
// the make tool and the Program window take it whole.
constexpr bool is_class_name_start(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c > 127;
}
constexpr bool is_class_name_byte(unsigned char c) {
  return is_class_name_start(c) || (c >= '0' && c <= '9') || c == '_';
}
bool is_class_name(std::string_view name);
// A class name in name case, as the Program window shows it: lower case with a capital at the
// start and after every byte that is no class name's byte (PROPEDIT::STRNAMECASE for ASCII).
std::string class_name_case(std::string_view name);

// The names of the Uses clause, separated by single blanks, as written; empty when none.
std::string SYMGETUSES(int32_t kind, std::string_view source);
// Makes the Uses clause list names, changing only the lines it must: a name the clause keeps
// stays where it is; a name added goes right after the name it follows (a name added at the end
// after the clause's last name, before that line's comment); a name removed goes with the blanks
// before it (before the next one when it opens its line), a line left blank goes, and a statement
// left without names loses its "Uses" (a comment of its stays). Every other byte stays: line
// ends (LF, CR LF), a missing final line end, indentation, TABs and comments. Without a clause,
// a line "Uses " + names (with the file's line end) is inserted after the line holding "class".
// Refused with a message, the source untouched: more than MAX_LINES lines, a line longer than
// LINE_SIZE, a clause holding more than class names, "Uses" and what separates them (blanks,
// TABs, line ends, comments), and a clause that would not read back as names.
void SYMSETUSES(std::string_view names, int32_t kind, std::string& source, std::string& message);

// True when both (upper-cased) words occur as tokens before the first declaration keyword.
bool SYMISCLASS(int32_t kind, std::string_view source, std::string_view word1, std::string_view word2);
// The class name (the token after "class", when that is a class name: a quoted text, a number or
// punctuation is none) and the position of its first character; empty and 0 when there is none.
// A keyword after "class", or an apostrophe where no token starts, ends the search.
void FINDCLASSNAMEPOS(std::string_view text, std::string_view product, std::string& name, int32_t& position);
std::string SYMGETCLASSNAME(int32_t kind, std::string_view source, std::string_view product);
// Replaces the class name; nothing else of the source changes, line ends included.
void SYMSETCLASSNAME(std::string_view newname, int32_t kind, std::string_view product, std::string& source,
                     std::string& message);

// Deletes lines first to last: of the file named by source when isfile is not 0 (the lines go
// with their line ends and every other byte stays, a missing final line end too; a range past
// the end deletes to the end), else of the text (lines ended by a line feed only; nothing when
// line last has none).
void DELETELINES(int32_t first, int32_t last, int32_t isfile, std::string& source);

// ---- Routines in class source ------------------------------------------------------------

// The spans of a routine: the first of two occurrences (a declaration; 0, 0 when the name occurs
// once) and the last (0, 0 when absent).
void SYMFINDFUNCTION(std::string_view name, int32_t kind, std::string_view source, int32_t& first1, int32_t& last1,
                     int32_t& first2, int32_t& last2);
// Whether the routine exists, and the "public" "private" "callback" words of its header.
void SYMFINDFUNCTION(std::string_view name, int32_t kind, std::string_view source, bool& found, std::string& prefix);
// Inserts the routine's text before the class's last line holding "class", one blank line
// before and after it, its lines ended as the line before them is.
void SYMADDFUNCTION(std::string_view routine, int32_t kind, std::string& source, std::string& message);
// Deletes the routine's lines, both occurrences; deleted tells that lines were deleted.
void SYMDELETEFUNCTION(std::string_view name, int32_t kind, std::string& source, bool& deleted);
// Renames the routine in both occurrences, keeping continuation lines of the header aligned.
void SYMRENAMEFUNCTION(std::string_view oldname, std::string_view newname, int32_t kind, std::string& source,
                       std::string& message);
// Renames within one span of a line list.
void SYMCHANGENAME(int32_t first, int32_t last, std::string_view oldname, std::string_view newname, LineList& lines);
// Re-indents the three lines after the header of the routine ("*": every routine) for a callback
// header whose parameters fill them.
void SYMINDENTFUNCHEADER(std::string_view name, int32_t kind, std::string& source, std::string& message);
// The three indents for one header line.
void SETUPINDENTS(std::string_view name, std::string_view header, std::string& indent1, std::string& indent2,
                  std::string& indent3);

// ---- Browse-information files ------------------------------------------------------------

inline constexpr int32_t PUBLIC_SCOPE = 1;
inline constexpr int32_t PRIVATE_SCOPE = 2;
inline constexpr int32_t FUNCTION_SCOPE = 3;
inline constexpr int32_t NAME_WIDTH = 40;
inline constexpr int32_t SIGNATURE_WIDTH = 657;
inline constexpr int32_t DISAMBIG_WIDTH = 94;
inline constexpr int32_t COMMENT_WIDTH = 1000;

// One record of a .sym file, fields in file order. (The field the files call "typename" is
// typename_ here: the word is reserved in C++.)
struct Tsymbol {
  std::string name;
  int32_t scope = 0;
  std::string signature;
  std::string sort;
  int32_t decline = 0;
  int32_t impline = 0;
  int32_t useline = 0;
  std::string classname;
  int32_t lb1 = 0, ub1 = 0, lb2 = 0, ub2 = 0, lb3 = 0, ub3 = 0;
  std::string disambig;
  std::string typename_;
  int32_t compno = 0;
  int32_t constvalue = 0;
  std::string comment;
  friend bool operator==(const Tsymbol&, const Tsymbol&) = default;
};
using SymbolList = std::vector<Tsymbol>;

// The language value of an empty Tsymbol: a record of the 19 fields, texts of their widths.
rt::Value tsymbol_type();

// The file's records in file order; empty for a missing file or an empty name. A malformed line
// empties the list and leaves 991, which the standard handler reports before this returns.
void SYMLOAD(std::string_view file, SymbolList& symbols);
// The comment of the first "program" record (name and sort both exactly "program") whose comment
// is not empty: the compiler options; empty when none.
std::string SYMGETOPTIONS(std::string_view file);
// 2, 1 or 0 for options holding "-d2", "-d1" or "-d0" (any case, the highest wins) of the .sym
// file beside the file named; -1 when unknown. Precondition: the extension is ".sym" or ".cls".
int32_t SYMGETDEBUGLEVEL(std::string_view file);
// One level per line of the file list, each followed by a line feed (-1 for other extensions).
std::string SYMGETDEBUGLEVELS(std::string_view files);
// All lines "0", all "1", all "2", all one of them; four false for an empty level list.
// Precondition: as many lines in both lists.
void SYMGETDEBUGFLAGS(std::string_view files, std::string_view levels, bool& all0, bool& all1, bool& all2,
                      bool& allknown);
// The pattern with $NAME$ $SCOPE$ $SIGNATURE$ $SORT$ $DECLINE$ $CLASSNAME$ $TYPENAME$ replaced.
std::string SYMFORMATSTR(const Tsymbol& symbol, std::string_view pattern);
// Appends one item per symbol of the file that passes the sort filter ("*" or words) and the
// scope test (private with compno not 0 is left out) to an "Iconlist" (with its picture) or a
// "Listbox"; $FILENAME$ is the class file name, quoted when it holds a blank.
void SYMADDSYMBOLS(std::string_view symfile, std::string_view classfile, std::string_view pattern,
                   std::string_view filter, const rt::Value& control);
// The same, appending the declaration line of each item added to `lines`, in item order.
void SYMADDSYMBOLS(std::string_view symfile, std::string_view classfile, std::string_view pattern,
                   std::string_view filter, const rt::Value& control, std::vector<int32_t>& lines);

// The picture of a symbol (1 const, 2 type, 3 function, 4 window, 5 other visual object, 6 debug,
// 7 class, 8 any other sort).
int32_t picture_number(const Tsymbol& symbol);
// Picture n (1 to 8): a 224-byte device-independent bitmap, 16 x 15 pixels, 16 colours.
const std::string& PICTURE(int32_t n);
// A picture of the same form drawn by 15 rows of 16 letters, top row first: K black, r dark red,
// e dark green, y dark yellow, b dark blue, m dark magenta, c dark cyan, l light grey, g dark
// grey, R red, E green, Y yellow, B blue, M magenta, C cyan, any other white.
std::string small_picture(const std::array<const char*, 15>& rows);

// ---- The unit ----------------------------------------------------------------------------
// Start-up: once; checks the GUI library's version (806 pending when wrong), starts SYSTEM and
// PRODUCT, builds the pictures.
void SYMBOLS_UNITINIT();
// Clean-up: once after a start-up; frees the pictures, then cleans up SYSTEM and PRODUCT.
void SYMBOLS_UNITFINAL();
extern rt::UnitState unit;

}  // namespace SYMBOLS
