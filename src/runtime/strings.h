// The string built-ins: the text routines that compiled class code, the run-time's own services
// and the data-file engine call directly.
//
// Layer: run-time, just above the language values. Everything here works on bytes (codes 0 to
// 255); case folding touches A-Z and a-z only.
//
// Conventions every routine keeps:
// - Text arguments are views; positions count from 1; a position outside 1..length reads as
//   code 0, which several routines take as the end of the text.
// - A routine that writes a String builds its result apart first, so a text argument may be a
//   view into the very String that receives the result.
// - Delivery into a target String:
//     copy  - a bounded target too small for the result keeps its first characters (615);
//     exact - a bounded target too small keeps its old value (615);
//     fill  - STRFILL: a bounded target too small is filled to its maximum (615).
// - Errors are only left pending (first error wins); out-of-range positions and counts are no
//   error: they give an empty text, an unchanged copy or 0.
// - Short texts (ShortText) are a length byte and at most 255 characters; zero-terminated texts
//   are char buffers the caller owns. Neither is ever an address taken from a language value.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// Match modes of the comparing and searching routines.
inline constexpr int32_t STR_MATCHCASE = 0;
inline constexpr int32_t STR_IGNORECASE = 1;

// A short text: byte 0 is the length (0 to 255), the characters follow.
using ShortText = std::array<unsigned char, 256>;
// A short text holding the first 255 characters of `text`.
ShortText short_text(std::string_view text);
// The characters of a short text.
std::string_view short_view(const ShortText& s);

// ---- Core routines ---------------------------------------------------------------------------

// -1, 0 or 1: unsigned bytes over the shorter length (A-Z folded to a-z on both sides when
// `ignore_case` is nonzero), then the shorter text first. Also stored in `result`.
int32_t STRCOMPARE(std::string_view a, std::string_view b, int32_t ignore_case, int32_t& result);
int32_t STRCOMPARE(std::string_view a, std::string_view b, int32_t ignore_case = 0);
// Characters start .. start + count - 1 (count cut at the end); exact delivery.
void STRSUB(std::string_view text, int32_t start, int32_t count, Str& target);
// The text without count characters from start; copy delivery.
void STRDELETE(std::string_view text, int32_t start, int32_t count, Str& target);
// Copies the source over the target from `position` on without changing its length.
void STROVERWRITE(int32_t position, std::string_view source, Str& target);
// `count` copies of the low byte of `code`; fill delivery. More than MAX_TEXT characters for an
// unbounded target: 804, the target becomes empty.
void STRFILL(int32_t code, int32_t count, Str& target);
// Copy with A-Z turned into a-z (STRLOWER) or a-z into A-Z (STRUPPER); copy delivery.
void STRLOWER(std::string_view text, Str& target);
void STRUPPER(std::string_view text, Str& target);
// The text without trailing CR and LF; exact delivery.
void STRTRIMEOL(std::string_view text, Str& target);
// The text without leading and trailing TAB, LF, CR and blanks; exact delivery.
void STRTRIMBLANKS(std::string_view text, Str& target);
// Occurrences of the low byte of `code` (a-z folded to A-Z when `fold` is nonzero).
int32_t STRCHARCOUNT(std::string_view text, int32_t code, int32_t fold, int32_t& count);
int32_t STRCHARCOUNT(std::string_view text, int32_t code, int32_t fold = 0);

// In place on zero-terminated buffers; a null buffer is left alone.
void CSTRLOWER(char* buffer);
void CSTRUPPER(char* buffer);
void CSTRTOIDENT(char* buffer);  // every non-identifier character becomes '_'

ShortText PSTRTRIM(const ShortText& s);    // without leading and trailing blanks (code 32)
ShortText PSTRUPPER(const ShortText& s);
ShortText PSTRFILL(int32_t code, int32_t count);  // count cut to 255; below 1: empty
// The first character upper-cased and every other lower-cased; with `after_blank` every
// character that follows a blank is upper-cased too.
ShortText PSTRCAPITALIZE(const ShortText& s, bool after_blank);
ShortText PSTRTOIDENT(const ShortText& s);

// ---- Lines and search ------------------------------------------------------------------------
// A line runs up to and including a LF; a last stretch without LF is no line.

// The number of LF characters; also stored in `count`.
int32_t STRLINECOUNT(std::string_view text, int32_t& count);
int32_t STRLINECOUNT(std::string_view text);
// Start and length (LF included) of line `line`; 0 and 0 when there is none.
void STRLINEPOS(std::string_view text, int32_t line, int32_t& start, int32_t& length);
// Line `line` with its LF, exact delivery; the empty text when there is none.
void STRLINE(std::string_view text, int32_t line, Str& target);
// Line `line` of a zero-terminated text into `buffer` (at most size - 1 characters, ended by a
// zero byte); the empty text when there is none. Nothing happens when size is below 1.
void CSTRGETLINE(const char* text, int32_t line, char* buffer, int32_t size);
// The first character of line `line` inside the text, or nullptr.
const char* CSTRLINEPTR(const char* text, int32_t line);

// First position at or after `start` where the pattern occurs, or 0 (also stored in
// `position`); mode STR_IGNORECASE (exactly 1) folds a-z to A-Z on both sides.
int32_t STRSEARCH(std::string_view text, std::string_view pattern, int32_t start, int32_t mode,
                  int32_t& position);
int32_t STRSEARCH(std::string_view text, std::string_view pattern, int32_t start, int32_t mode = 0);
// As STRSEARCH (a start below 1 searches from 1), with the number of the line holding the
// match's first character; 0 and 0 when there is none.
void STRSEARCHLINE(std::string_view text, std::string_view pattern, int32_t start, int32_t mode,
                   int32_t& position, int32_t& line);

// Option bits of MEMREPLACE.
inline constexpr int32_t MEMREPLACE_IGNORECASE = 1;
inline constexpr int32_t MEMREPLACE_WHOLEWORD = 2;
// Replaces up to `max_count` non-overlapping occurrences of the pattern in the source, from
// offset `start` (0-based), writing the first min(out_size, new length) bytes of the result to
// `out` after zero-filling all out_size bytes of it. A pattern byte equal to `wildcard` matches
// any byte (wildcard 0: none). `new_length` and `count` receive the result's length and the
// number of replacements when given. An invalid call (empty source or pattern, start outside the
// source, max_count below 1, a result of more than 2,147,483,647 bytes) reports 0 and 0 and
// zero-fills `out`. Only for buffers the run-time owns: a null buffer is refused, nothing else
// about it is checked.
void MEMREPLACE(const char* source, int32_t source_length, const char* pattern, int32_t pattern_length,
                const char* replacement, int32_t replacement_length, int32_t start, int32_t max_count,
                int32_t options, char wildcard, char* out, int32_t out_size, int32_t* new_length,
                int32_t* count);
// MEMREPLACE written over the target's current characters: its length stays, the result is cut
// to it and the rest becomes zero bytes.
void STRREPLACEINTO(std::string_view text, std::string_view pattern, std::string_view replacement,
                    int32_t start, int32_t max_count, int32_t options, char wildcard, Str& target,
                    int32_t& new_length, int32_t& count);
// Removes every occurrence of `pattern` from the buffer, in place.
void CSTRREMOVEALL(char* buffer, const char* pattern);
// Removes every stretch from an opening marker through the next closing marker, in place.
void CSTRREMOVEBETWEEN(char* buffer, const char* open, const char* close);

// ---- Tokens and escapes ----------------------------------------------------------------------

// The next token at `position` (white space skipped first) into `target` (exact delivery), the
// position moved past it. At a character that cannot start or finish a token the token is empty
// and the position stays on that character.
void STRNEXTTOKEN(std::string_view text, int32_t& position, Str& target);
// The same token as a view into the text (empty when there is none), for readers that only look
// at it; the position moves as STRNEXTTOKEN moves it.
std::string_view next_token(std::string_view text, int32_t& position);
// TAB, LF, CR as \t \n \r, a double quote doubled, a backslash doubled, every other code below
// 32 or above 126 as \x and two upper-case hexadecimal digits; copy delivery.
void STRESCAPE(std::string_view text, Str& target);
// Undoes STRESCAPE (also octal escapes and upper-case N, R, T); exact delivery.
void STRUNESCAPE(std::string_view text, Str& target);
// Word `n` (from 1) of a short text, words being runs of codes 33 to 126; empty when absent.
ShortText PSTRWORD(const ShortText& s, int32_t n);
int32_t PSTRWORDCOUNT(const ShortText& s);

// ---- Text to values and time strings ---------------------------------------------------------
// On failure the value is the kind's zero and `success` false; none of these leaves an error.

void STRTOBOOL(std::string_view text, bool& value, bool& success);
void STRTOENUM(std::string_view text, int32_t& value, bool& success);
void STRTOINT(std::string_view text, int32_t& value, bool& success);
// The value STRTOINT reads, 0 for a text it does not read.
inline int32_t int_of_text(std::string_view text) {
  int32_t value = 0;
  bool success = false;
  STRTOINT(text, value, success);
  return value;
}
void STRTOFIXED(std::string_view text, int64_t& value, bool& success);  // ten-thousandths
void STRTOREAL(std::string_view text, double& value, bool& success);
// STRUNESCAPE of the text into the target; success true.
void STRTOSTRING(std::string_view text, Str& target, bool& success);

// The local date and time as "YYYY-MM-DD hh:mm:ss.ffff"; copy delivery.
void TIMENOWSTR(Str& target);
// The time value (Fixed ten-thousandths of seconds since 1600-01-01 00:00:00) of the first 24
// characters; 0 for a text that is not a valid time string.
void TIMESTRTOVALUE(std::string_view text, int64_t& value);
// `result` becomes a new unbounded String holding the time string of the value.
void TIMEVALUETOSTR(int64_t value, Str& result);

// ---- String arrays ---------------------------------------------------------------------------
// The array arguments must be one-dimensional arrays of Strings, else 760 and nothing changes.
// Resizing a dynamic array keeps its bounds within -32768 .. 32767 (else 602, nothing changes).

// The elements lb .. ub with the separator between each two, one more after the last when
// `trailing` and the text is not empty; more than MAX_TEXT characters are cut to it (990).
// Copy delivery.
void STRARRAYJOIN(const Value& array, std::string_view separator, bool trailing, Str& target);
// Splits the text at the separator into the array from its lower bound (see the source file for
// the counting rules); `max_count` below 0: no limit; `mode` as STRCOMPARE for a one-character
// separator, as STRSEARCH for a longer one; `at_end`: a separator ending the text reserves no
// element; `drop_empty`: STRARRAYCOMPACT afterwards. A fixed array too small leaves 990.
void STRARRAYSPLIT(std::string_view text, std::string_view separator, int32_t max_count, int32_t mode,
                   bool at_end, bool drop_empty, Value& array);
// Moves the non-empty elements to the front (a dynamic array shrinks to them); their number,
// also stored in `count`.
int32_t STRARRAYCOMPACT(Value& array, int32_t& count);
// Sorts ascending when the order text starts with A or a, else descending.
void STRARRAYSORT(std::string_view order, int32_t mode, bool drop_duplicates, Value& array);
// Removes empty elements, then Shell-sorts the rest in place (ascending for 'A' or 'a', else
// descending), comparing as STRCOMPARE with `mode`; with `drop_duplicates` only the first of
// each run of equal elements stays.
void STRARRAYSORTWORK(char order, int32_t mode, bool drop_duplicates, Value& array);
// Stores the text at the index, cut to the element's maximum without an error. A dynamic array
// grows to index + 100 first; indexes outside a fixed array or below a dynamic one are ignored.
void STRARRAYSETAT(Value& array, int32_t index, std::string_view text);

}  // namespace rt
