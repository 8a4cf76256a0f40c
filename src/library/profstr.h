// The class PROFSTR: settings (INI) files read and written section by section, a dialog's
// controls, position and font kept in a settings file, blank-separated words and quoted tokens,
// and placeholder sentences.
//
// Layer: class library, on SYSTEM (LOADFILE and SAVEFILE move the whole file; the default error
// handler and boxes), the string built-ins and the GUI binding (for dialog settings).
//
// INI text (the file's bytes, line ends untouched):
// - A line runs up to and including its LF; a CR before the LF belongs to it. Text after the
//   last LF is no line: no search or listing ever sees it, and every change keeps it.
// - Section header: "[" at character 1, a run of INI_SECTION_CHARS, "]"; what follows "]" is
//   ignored. A line beginning with "[" that is no header still ends the section above it.
// - Key line of key K: its leading run of INI_KEY_CHARS equals K without regard to the case of
//   A-Z and a-z, and "=" follows the run directly; the value is the rest of the line without its
//   trailing CR and LF. Comment lines begin with ";" and are never key lines.
// - A section runs from its header to the line before the next line beginning with "["; when a
//   header occurs twice the first one counts. Its entry run: the lines directly under the header
//   that begin with a key character or ";".
//
// Every operation reads the whole file anew (no cache) and walks its text once; a change writes
// the whole file through SYSTEM.SAVEFILE, which saves to a temporary file renamed over the
// target, so an interrupted write leaves the old file whole. The lines a change writes end with
// CR LF; every other byte is kept as it was.
//
// File names: a run of separators counts as one, so that a settings file named with a doubled
// separator is read and written as the file it names. A put never empties an existing file:
// a missing file is created empty only when nothing exists under its name.
//
// Errors: every routine announces itself with PROFSTR_ERRORHANDLER as its handler. A file that
// cannot be read (651) or written (652) leaves its error pending in SYSTEM.LOADFILE or
// SYSTEM.SAVEFILE, and the checkpoint after them, in this unit, reports it with its own box; the
// program goes on. A put or delete whose read failed writes nothing; a dialog's settings stop at
// the first put that failed, and a file that cannot be read is reported at its first failed read
// only (read_failed), so one failure gives one box.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace PROFSTR {

// A set of character codes fixed at compile time.
class CharSet {
 public:
  constexpr CharSet() = default;
  // The set with the codes lo .. hi added.
  constexpr CharSet with(int lo, int hi) const {
    CharSet s = *this;
    for (int c = lo; c <= hi; ++c) s.in_[static_cast<std::size_t>(c)] = true;
    return s;
  }
  // The set with the characters of `chars` added.
  constexpr CharSet with(std::string_view chars) const {
    CharSet s = *this;
    for (char c : chars) s.in_[static_cast<unsigned char>(c)] = true;
    return s;
  }
  constexpr bool contains(int32_t code) const { return code >= 0 && code <= 255 && in_[static_cast<std::size_t>(code)]; }
  constexpr bool contains(char c) const { return in_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> in_{};
};

// The line end of every line a put writes.
inline constexpr std::string_view INI_LINE_END = "\r\n";
// The characters of keys: A-Z, a-z, 0-9 and "_".
inline constexpr CharSet INI_KEY_CHARS = CharSet().with('A', 'Z').with('a', 'z').with('0', '9').with("_");
// The characters of section names: the key characters, the blank and ".".
inline constexpr CharSet INI_SECTION_CHARS = INI_KEY_CHARS.with(" .");
// The characters of words and tokens: codes 33 to 126, and 128 to 255, the bytes of UTF-8
// letters, so that a name holding one is one word.
inline constexpr CharSet WORD_CHARS = CharSet().with(33, 126).with(128, 255);
// The vowels an indefinite article agrees with: a, e, i, o and u in lower case.
inline constexpr CharSet VOWEL_CHARS = CharSet().with("aeiou");

// ---- INI files ---------------------------------------------------------------------------
// The value of the key exactly as stored (blanks and double quotes included); with an empty key
// the values of the section's lines that hold "=" (one pair of enclosing double quotes removed),
// each followed by NEWLINE, up to the first empty line or line beginning with "[" (which still
// counts). Empty when the file, section or key is missing.
std::string PROFILESTRGET(std::string_view file, std::string_view section, std::string_view key);
// The value read by STRTOINT: blanks around a decimal number and a sign allowed; anything else 0.
int32_t PROFILESTRGETINT(std::string_view file, std::string_view section, std::string_view key);
// The text before the first "=" of each line of the section that holds "=" and does not begin with
// ";", without leading and trailing blanks, each followed by NEWLINE (the line beginning with "["
// that ends the section still counts). Empty when the file or section is missing.
std::string PROFILESTRKEYS(std::string_view file, std::string_view section);
// The name of every section header, duplicates included, as written, each followed by NEWLINE.
std::string PROFILESTRSECTIONS(std::string_view file);
// Writes key=value into the section, the key and a new section in the caller's letter case:
// an existing key line is replaced where it stands; a new key goes to the end of the section's
// entry run; a missing section is appended after a line end (a new file thus begins with an
// empty line). An empty key replaces the section's entry run by the value's LF-ended lines as
// "1=first line", "2=second line" ... Nothing happens for an empty file name or section, and
// nothing is written when the key's line already reads key=value (in the caller's letter case;
// its line end is left as it is). False when the file could not be read or written (the unit's
// handler has reported it).
bool PROFILESTRPUT(std::string_view file, std::string_view section, std::string_view key, std::string_view value);
// Removes the key's line, or with an empty key the whole section (its header up to the next line
// beginning with "[", or to the end of the text). Nothing is written when nothing is found.
void PROFILESTRDEL(std::string_view file, std::string_view section, std::string_view key);
// This system has no Windows folder: the folder the environment variable WINDIR names when it is
// set, with the separator it uses added when it does not end with one; else the root, "/".
std::string PROFILESTROSDIR();

// Helpers on the text, also for programs written in the language.
// The number (from 1) of the section's header line, 0 when none.
int32_t PROFILESECTIONFIND(std::string_view text, std::string_view section);
// The number of the key's line within the section (the header's number for an empty key), 0 when
// none.
int32_t PROFILESTRINGFIND(std::string_view text, std::string_view section, std::string_view key);
// The line's header "[" name "]" with its brackets, or the empty text.
std::string GETSECTION(std::string_view line);
// The line's leading run of INI_KEY_CHARS.
std::string STRGETKEY(std::string_view line);
// a-z to A-Z (TOUPPER), A-Z to a-z (TOLOWER); every other code unchanged.
int32_t TOUPPER(int32_t code);
int32_t TOLOWER(int32_t code);

// ---- Dialog settings ---------------------------------------------------------------------
// Every control of the dialog's control list that has a name, is enabled or visible and is a
// check box, radio button, edit field or combo box is stored under its name with a capital first
// letter, in the section named after the dialog (a new one in lower case with a capital first
// letter): a check box or radio button by its value, an edit field by its text, a drop-down list
// (combo style 2) by its selected item, any other combo box by its edit text. With `position`
// "_Position" = "x y w h" (a maximised window writes back the numbers stored before); with `font`
// "_Fontbold", "_Fontitalic" ("1" or "0"), "_Fontname" and "_Fontsize". One put per key; the
// puts stop at the first that fails (its box is the one shown). Nothing happens for an empty file
// name or a dialog that is not loaded.
void SAVEINIFILE(std::string_view file, const rt::Value& dialog, bool position, bool font);
void SAVEINIFILE(std::string_view file, const rt::Value& dialog);
// Sets the same controls from the section named as the dialog is (a missing key sets 0 or the
// empty text; a drop-down list selects the first item equal to the stored text without regard to
// case, or keeps its selection). With `position` the window moves to the stored place (a window
// that is not sizeable keeps its size) unless that lies entirely off the screen; with `font` the
// stored font is set when it has a name and a size other than 0.
void LOADINIFILE(std::string_view file, const rt::Value& dialog, bool position, bool font);
void LOADINIFILE(std::string_view file, const rt::Value& dialog);

// ---- Words and tokens --------------------------------------------------------------------
// A word is a run of WORD_CHARS; a token is a word, or, when it begins with a double quote, the
// text from it up to and including the next double quote that is not doubled (to the end when
// there is none): a quoted name holding a quote is one token.
// Words and tokens count from 1.
int32_t STRWORDCOUNT(std::string_view text);
// Word n, the empty text when there is none.
std::string STRWORD(std::string_view text, int32_t n);
// Every word of the text in order, given to `each` (one walk over the text).
void for_each_word(std::string_view text, const std::function<void(std::string_view)>& each);
// The number of the first word whose first 1000 characters equal the word exactly, 0 when none.
int32_t STRWORDPOS(std::string_view text, std::string_view word);
int32_t STRTOKENCOUNT(std::string_view text);
// Token n with its double quotes, the empty text when there is none.
std::string STRTOKEN(std::string_view text, int32_t n);
// The number of the first token equal to the token exactly (quotes included), 0 when none.
int32_t STRTOKENPOS(std::string_view text, std::string_view token);

// ---- Placeholder text --------------------------------------------------------------------
// Whole nonsense sentences from the run-time's random numbers, word-wrapped at the line width,
// until the text has at least `length` characters; the empty text for a length of 0 or less.
std::string CREATEAUTOTEXT(int32_t length, int32_t width);
// "An avaricious hairy yak sat on the watery soup.": an article, 0 to 2 adjectives, a subject,
// a verb, an article and an object, the articles agreeing with the word after them.
std::string CREATEAUTOSENTENCE();
// The phrase with its last word "a" made "an" before a word that begins with a lower-case vowel,
// or "an" made "a" before any other word; otherwise unchanged.
std::string FIXINDEFINITEPART(std::string_view phrase, std::string_view next_word);
// Appends the word to the text: after a blank while the last line stays shorter than the width,
// else on a new line.
void ADDWORD(std::string_view word, int32_t width, std::string& text);

// Whether the last read of the settings file failed (651), so that what it seemed to lack is
// unknown; its box was shown at the first read that failed, and later failed reads of the same
// file show none until a read of it succeeds.
bool read_failed(std::string_view file);

// ---- The unit ----------------------------------------------------------------------------
// For errors 651, 652 and 654 (a full disk) pending at one of PROFSTR's statements: a beep and a
// box titled "Error" saying that the INI file is in use by another application; the program goes
// on. Any other error goes to the default handler. Returns at once while the default handler is showing an error.
void PROFSTR_ERRORHANDLER(int32_t number);
// Start-up: once; checks the GUI library's version (806 pending when wrong), then starts SYSTEM.
void PROFSTR_UNITINIT();
// Clean-up: once after a start-up; then cleans up SYSTEM.
void PROFSTR_UNITFINAL();
// The unit's started flag (tests reset it to start the unit afresh).
extern rt::UnitState unit;

}  // namespace PROFSTR
