// The data lexer: a table-driven scanner for text files.
//
// Layer: data-file engine, on top of the file layer (runtime/datafile.h). Readers of data files
// (the XML reader first) describe their keywords, punctuation and delimited constructs in a
// symbol table and read a file one symbol at a time: a code and the symbol's text.
//
// Symbol table (LEXTABLE, owned by the caller, starts empty): up to 255 entries of a name (at
// most 40 characters of codes 32 to 126), a terminator (empty for an ordinary symbol; for a
// delimited construct such as a comment the text that ends it, or "##EOL" for one that runs to
// the end of its line) and a code. Invariants: entries 1..count are sorted by name in byte order
// and unique; names and terminators beginning with "##" are stored upper-cased. The entries
// change only through LEXADDSYMBOL and LEXREMOVESYMBOL.
//
// Codes: positive codes are the caller's; 0 means "read on" (such symbols are scanned and
// dropped: white space, line ends, comments); LEX_EOF (-1) is the end of the file; LEX_UNKNOWN
// (-2) is text that no rule or entry accepts.
//
// Token classes are switched on by entering their class name in the table with the code the
// caller wants back: "##ID" identifiers, "##XMLID" XML names, "##SQSTR"/"##DQSTR" one-line
// strings in single/double quotes, "##MLSQSTR"/"##MLDQSTR" strings that may span lines,
// "##WHITESPACE" runs of blanks and tabs, "##EOL" line ends, "##UREAL", "##UFIXED", "##UINT"
// unsigned numbers, "##HEXCONST" 0x constants. Letters are A-Z and a-z only.
//
// Scanning state: one per process (one file is scanned at a time):
//
//   closed --LEXOPEN(file readable, table not empty)--> open, first symbol current
//   open   --LEXNEXT / LEXSKIPCHAR-->                    open (end of file: code -1 for ever)
//   any    --LEXCLOSE-->                                 closed (LEXNEXT gives -1, "\x1A")
//
// The line buffer holds the current line (its line end removed) followed by one LF, at most
// 8192 characters with that LF; at the end of the file it holds the single character 0x1A. The
// position is the index (from 0) of the next character in it. A byte 0x1A anywhere ends the
// scan like the end of the file.
//
// The lexer raises no run-time error. Problems come back as the status of LEXOPEN, LEXNEXT and
// LEXSKIPCHAR (the first of a call wins): LEX_NEWLINE, LEX_LINE_TOO_LONG, LEX_OPEN_STRING,
// LEX_OPEN_COMMENT.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

inline constexpr int32_t LEX_MAX_SYMBOLS = 255;
inline constexpr int32_t LEX_NAME_MAX = 40;
inline constexpr int32_t LEX_LINE_MAX = 8192;  // characters of the line buffer, its LF included
inline constexpr int32_t LEX_TEXT_MAX = 8192;  // characters of a symbol's text

inline constexpr int32_t LEX_EOF = -1;
inline constexpr int32_t LEX_UNKNOWN = -2;

inline constexpr int32_t LEX_OK = 0;
inline constexpr int32_t LEX_NEWLINE = 1;        // the symbol began on a later line
inline constexpr int32_t LEX_LINE_TOO_LONG = 2;  // a line of 8192 characters or more kept 8191
inline constexpr int32_t LEX_OPEN_STRING = 3;    // a quoted string was not closed
inline constexpr int32_t LEX_OPEN_COMMENT = 4;   // a delimited construct reached the end of file

// One entry of a symbol table. (The routine LEXSYMBOL, the current code, shares the name: write
// `struct LEXSYMBOL` where the type is meant.)
struct LEXSYMBOL {
  char name[LEX_NAME_MAX + 1] = {};
  char terminator[LEX_NAME_MAX + 1] = {};
  int32_t code = 0;
};

namespace lexer_detail {
struct MatchIndex;
extern int32_t current_code;  // the scanner's current code (read by LEXSYMBOL)
}

// A symbol table. Copies are independent tables.
class LEXTABLE {
 public:
  int32_t count() const { return count_; }
  // Entry n, 1..count.
  const struct LEXSYMBOL& entry(int32_t n) const { return entries_[static_cast<std::size_t>(n - 1)]; }

  // The structure the scanner matches names with, built from the entries when first needed
  // after a change.
  const lexer_detail::MatchIndex& match_index() const {
    if (!index_) build_index();
    return *index_;
  }
  // The structure if it is built, nullptr if not.
  const lexer_detail::MatchIndex* built_index() const { return index_.get(); }

 private:
  friend int32_t LEXADDSYMBOL(LEXTABLE* table, int32_t code, std::string_view name, const char* terminator);
  friend void LEXREMOVESYMBOL(LEXTABLE* table, std::string_view name);
  void build_index() const;

  int32_t count_ = 0;
  struct LEXSYMBOL entries_[LEX_MAX_SYMBOLS] = {};
  mutable std::shared_ptr<const lexer_detail::MatchIndex> index_;  // never changed once built
};

// ---- Symbol tables (none of these touches the scanning state) --------------------------------
// A missing table (nullptr) is refused or reads as an empty one.

// Adds an entry or, when one has the same name, replaces its terminator and code: 1, or 0 and
// the table unchanged when the code is negative, the name is empty, begins or ends with a blank
// or holds a character outside 32..126, the terminator is missing, or the table is full (255
// entries, even when the name is present). Name and terminator are cut to 40 characters.
int32_t LEXADDSYMBOL(LEXTABLE* table, int32_t code, std::string_view name, const char* terminator);
// Removes the entry with exactly that name (its first 40 characters); nothing when absent.
void LEXREMOVESYMBOL(LEXTABLE* table, std::string_view name);
// The entry's code, or -1. With the case flag a-z are folded to A-Z on both sides; the table is
// sorted exactly, so such a lookup is reliable only when the names are stored in one case.
int32_t LEXSYMBOLCODE(const LEXTABLE* table, bool case_flag, std::string_view name);
// The entry's position 1..count, or -1 (compared as LEXSYMBOLCODE).
int32_t LEXSYMBOLINDEX(const LEXTABLE* table, std::string_view name, bool case_flag);
int32_t LEXSYMCOUNT(const LEXTABLE* table);
// True for the twelve class names (a-z folded with the case flag).
bool LEXISCLASSNAME(std::string_view text, bool case_flag);
// True when an entry whose name begins "##" has the code (false for a code below 1).
bool LEXISCLASSCODE(const LEXTABLE* table, int32_t code);
// True when the name is in the table and its entry has a terminator.
bool LEXISDELIMITEDNAME(const LEXTABLE* table, std::string_view name, bool case_flag);
// True when an entry with the code has a terminator (false for a code below 1).
bool LEXISDELIMITEDCODE(const LEXTABLE* table, int32_t code);
// The kind word of a class name ("identifier", "string", "MLstring", "Whitespace",
// "EndOfLine", "real", "fixed", "integer", "hex"), case ignored; empty for any other text.
std::string LEXCLASSKIND(std::string_view class_name);
// The descriptive text of the first entry with the code: "<Identifier>" and the like for a
// class, the name for another entry, "<Unknown>" when no entry has it or the code is below 1.
// Copied into the buffer (at most size - 1 characters and a NUL); the length copied, 0 without
// a buffer.
int32_t LEXCODETEXT(const LEXTABLE* table, int32_t code, char* buffer, int32_t size);

// ---- Scanning (one state per process) ---------------------------------------------------------

// Opens the file (read through the file layer) and scans its first symbol. Does nothing when a
// file is open already, the name is empty or the table is missing or empty; a file that cannot
// be opened leaves the lexer closed. Status: as LEXNEXT, or LEX_LINE_TOO_LONG when the first
// line was cut and nothing else was reported.
void LEXOPEN(std::string_view file_name, const LEXTABLE* table, bool case_flag, int32_t& status);
// Closes the file and clears the whole state.
void LEXCLOSE();
// Scans the next symbol into the current symbol, skipping symbols of code 0.
void LEXNEXT(const LEXTABLE* table, int32_t& status);
// Steps over one character (an LF reads the next line) and clears the current symbol; for
// reading character data between symbols.
void LEXSKIPCHAR(const LEXTABLE* table, int32_t& status);
// The line buffer from the position up to, not including, its last character (the LF, or the
// end mark at the end of the file), without a copy; valid until the next LEXNEXT, LEXSKIPCHAR,
// LEXSKIPCHARS or LEXCLOSE. For reading runs of character data at once.
std::string_view LEXLINEREST();
// Steps over the first n characters of LEXLINEREST() (at most all of them), none of which may be
// the end mark, and clears the current symbol: as n calls of LEXSKIPCHAR, which inside a line
// report nothing. Nothing for n below 1.
void LEXSKIPCHARS(int32_t n);

// The routine is meant to share the name of the entry type above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
inline int32_t LEXSYMBOL() { return lexer_detail::current_code; }  // the current code
#pragma GCC diagnostic pop
// Texts: the plain forms give at most 255 characters; the _BUF forms copy at most size - 1
// characters and a NUL into the buffer, nothing without one.
std::string LEXSYMBOLTEXT();
void LEXSYMBOLTEXT_BUF(char* buffer, int32_t size);
// The whole current text without a copy; valid until the next LEXNEXT, LEXSKIPCHAR or LEXCLOSE.
std::string_view LEXSYMBOLVIEW();
// The text of the last significant symbol before the current one (white space, line ends,
// unknown symbols and delimited constructs do not replace it).
std::string LEXPREVTEXT();
void LEXPREVTEXT_BUF(char* buffer, int32_t size);
int32_t LEXPOS();         // the position, from 0
int32_t LEXLINENUMBER();  // lines read so far
int32_t LEXSYMBOLLINE();  // the line on which the current symbol began
// The whole line buffer; the _BUF form returns the length copied.
std::string LEXLINETEXT();
int32_t LEXLINETEXT_BUF(char* buffer, int32_t size);
// The line buffer from the position on; the _BUF form returns the length copied.
std::string LEXREMAINDER();
int32_t LEXREMAINDER_BUF(char* buffer, int32_t size);
std::string LEXFILENAME();
char LEXCHAR();       // the character at the position (0 when closed)
char LEXNEXTCHAR();   // the character after it
// The character two ahead; 0 when the character at the position or the one after it is 0, LF
// or 0x1A.
char LEXTHIRDCHAR();
// A dump of the state for diagnostics, one "Name = value" line each: Char, ExtraChar,
// InputFilename, LineNumber, LineStr, LineRemainder (both escaped as by STRESCAPE),
// PreviousSymbolStr, SymbolStr; each cut to the room left in the buffer.
void LEXSTATETEXT(char* buffer, int32_t size);

}  // namespace rt
