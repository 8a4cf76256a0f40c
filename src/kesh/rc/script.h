// The resource-script model: a script's text and its entries, read in one pass.
//
// Layer: below the KESH resource routines (routines.cpp) and the window model's read_window;
// nothing above src/kesh/rc sees the syntax. A Script keeps the whole text it was read from and,
// for every entry, the byte span the entry covers, so that a writer can replace, rename or delete
// one entry and leave every other byte of the file as it was.
//
// Syntax (one statement per line; blanks and TABs separate words; "//" starts a comment line,
// and ends a statement line outside quotes):
//
//   script      = { blank | comment | define | entry }
//   define      = "#define" symbol integer          (integer: [+-]digits or 0x hex digits)
//   entry       = dialog | menu | versioninfo | file-entry
//   dialog      = name "DIALOG" NL "BEGIN" NL props { "CONTROL" NL "BEGIN" NL props "END" NL } "END" NL
//   menu        = name "MENU"   NL "BEGIN" NL props { "MENUITEM" NL "BEGIN" NL props "END" NL } "END" NL
//   props       = { property-line | quoted-line | comment | blank }
//   property-line = KEY=value, taken verbatim after the line's indentation (a value may hold
//                 "=", "//" and quotes; it ends at the line end)
//   quoted-line = a double-quoted, backslash-escaped text standing for one property line exactly
//                 (\\ \" \t \r \xHH), used for lines that cannot stand verbatim
//   versioninfo = name "VERSIONINFO" NL { fixed-info NL } "BEGIN" NL { line NL } "END" NL
//                 (BEGIN/END nest; the lines between are kept as written)
//   file-entry  = name ("BITMAP" | "INCFILE") { memory-word } quoted-file NL
//               | name "DBFILE" memory-word quoted-file NL
//   memory-word = PRELOAD | LOADONCALL | FIXED | MOVEABLE | DISCARDABLE | PURE | IMPURE
//   name        = 1 to 40 of A-Z a-z 0-9 _ ; keywords compare without regard to case
//
// The properties before the first CONTROL (MENUITEM) are the window's (the menu's own); a NAME
// line among them must name the entry itself. Each object's property list comes out in the
// order of its type (types.h): the type's properties first, a missing one at its fallback, then
// every other line as written. Lines end with LF or CR LF. Names of entries compare without
// regard to case; when two entries share a name, lookups by name find the first.
//
// Resource ids: every object (window, control, menu, menu item) gets one, from its NAME: the
// value of "#define NAME n" when the script has one; else the name's own value when it is a whole
// number ("-1"); else KESH's common id ("idok" 1 ... "idhelp" 9); else the next number from
// FIRST_AUTO_ID that no #define, numeric name or common id uses, in the order names first
// appear. A name keeps its id throughout the script (controls of two windows that share a name
// share the id); a name repeated within one entry (the members of a control array) and an
// object without a name get ids of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kesh::rc {

enum class Kind { Dialog, Menu, VersionInfo, Bitmap, IncFile, DbFile };

// "DIALOG", "MENU", "VERSIONINFO", "BITMAP", "INCFILE", "DBFILE".
std::string_view kind_word(Kind kind);
// The kind of a kind word (case ignored); false for any other word.
bool kind_of(std::string_view word, Kind& kind);

// A failure of a resource routine: a run-time error number (704 missing file, 721 no such
// window, 722 no such menu, 725 wrong syntax, 705 a buffer too small) and the message text.
struct Failure {
  int32_t number = 0;
  std::string message;
  std::string detail;  // a syntax error's problem alone, without the file and line
  explicit operator bool() const { return number != 0; }
};

// Longest line and deepest BEGIN/END nesting a script may have, and its largest size.
inline constexpr std::size_t MAX_LINE = 65536;
inline constexpr int MAX_DEPTH = 16;
inline constexpr std::size_t MAX_SCRIPT = 64u << 20;
// Longest entry name.
inline constexpr std::size_t MAX_NAME = 40;
// Automatically assigned resource ids start here (explicit #define values and the common ids
// below it keep theirs; an automatic id never takes a value already in use).
inline constexpr int32_t FIRST_AUTO_ID = 1000;

struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct Entry {
  Kind kind = Kind::Dialog;
  std::string name;           // as written on the entry's first line
  std::size_t line = 0;       // line number of the first line, from 1
  Span span;                  // first line's start to just after the last line's line end
  Span name_span;             // the name on the first line
  Span body_name;             // DIALOG/MENU: the window's (menu's) NAME line, after its
                              // indentation; an empty span when there is none
  std::vector<std::string> objects;  // DIALOG: window, then controls; MENU: menu, then items
  std::vector<int32_t> ids;          // the resource id of each object
};

struct Script {
  std::string file;  // the name messages give
  std::string text;
  std::string eol = "\n";  // the line end of the first line ("\n" when there is none)
  std::vector<Entry> entries;
  std::unordered_map<std::string, int32_t> defines;  // by folded symbol
  std::unordered_map<std::string, int32_t> ids;      // by folded object name

  // The first entry named `name` (case ignored), or nullptr.
  const Entry* find(std::string_view name) const;
  // The first entry of `kind` named `name`.
  const Entry* find(std::string_view name, Kind kind) const;
  // The resource id of a name: an object name of the script, a #define, one of KESH's common
  // ids, or 0.
  int32_t value_of(std::string_view name) const;
};

// Reads `text` as a script. `file` names the script in messages. On a syntax error the result is
// a failure 725 whose message gives the line.
Failure parse_script(std::string text, std::string file, Script& out);

// KESH's predefined common ids ("idok" 1 ... "idhelp" 9; case ignored); 0 for any other name.
int32_t common_id(std::string_view name);

// The value of `key` in a property list (case ignored), one pair of enclosing quotes removed.
std::string_view list_value(std::string_view list, std::string_view key);

// True when `name` may name an entry.
bool valid_entry_name(std::string_view name);

}  // namespace kesh::rc
