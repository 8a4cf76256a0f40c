// SYSTEM's string routines: left and right parts, trimming of blanks and line ends, quoting,
// search and replace, line ranges, repetition, line-end conversion, splitting into an array,
// identifiers made of texts and the field names of a type-description text.
//
// Layer: class library, on the string built-ins. Every text result is a new unbounded text.
// Blank means code 32 only; line-end characters are CR and LF. Out-of-range positions, counts
// and line numbers give the empty or the unchanged text; no routine here raises an error of its
// own. The short forms fill the missing arguments with the defaults written beside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace SYSTEM {

// The text in double quotes when it holds a blank and is not already enclosed in a pair of
// double or single quotes.
std::string STRADDQUOTES(std::string_view text);
// Up to `count` occurrences of `find` replaced by `replace`, searching from `start` on, left to
// right without overlaps; the inserted text is never searched again. An empty `find`, a start
// outside the text or a count below 1 give the text unchanged.
std::string STRCHG(std::string_view text, std::string_view find, std::string_view replace, int32_t start,
                   int32_t count, bool ignore_case);
std::string STRCHG(std::string_view text, std::string_view find, std::string_view replace, int32_t start,
                   int32_t count);  // ignoring case
std::string STRCHG(std::string_view text, std::string_view find, std::string_view replace,
                   int32_t start);  // all, ignoring case
std::string STRCHG(std::string_view text, std::string_view find,
                   std::string_view replace);  // from 1, all, ignoring case
// The position of the first exact occurrence at or after start, 0 when none.
int32_t STRFIND(std::string_view text, std::string_view find, int32_t start);
int32_t STRFIND(std::string_view text, std::string_view find);
// The first or last n characters (n below 1: empty; beyond the length: the whole text).
std::string STRLEFT(std::string_view text, int32_t n);
std::string STRRIGHT(std::string_view text, int32_t n);
// Lines first .. first + count - 1 with their line feeds; when the last of them does not exist,
// everything to the end of the text (a final line without a line feed included). Empty unless
// the first line exists and count >= 1.
std::string STRLINES(std::string_view text, int32_t first, int32_t count);
std::string STRLTRIM(std::string_view text);
std::string STRRTRIM(std::string_view text);
std::string STRTRIM(std::string_view text);
std::string STRLTRIMCRLF(std::string_view text);
std::string STRRTRIMCRLF(std::string_view text);
// n characters of the pattern repeated (its last copy cut); empty for an empty pattern or n
// below 1; more than 4,096,000 characters leave 804 and give the empty text.
std::string STRMAKE(std::string_view pattern, int32_t n);
// Every LF not preceded by CR becomes CR LF.
std::string STRNL2CRNL(std::string_view text);
// The text without one pair of enclosing double or single quotes.
std::string STRREMOVEQUOTES(std::string_view text);
// The parts of the text between separators into a new growable array of Strings (at most 1024
// characters each, longer parts cut) numbered from 1; empty parts are kept. max_count below 0:
// no limit; at_end: a separator ending the text gives no empty last part.
void STRSPLIT(std::string_view text, std::string_view separator, int32_t max_count, int32_t mode, bool at_end,
              rt::Value& result);
void STRSPLIT(std::string_view text, std::string_view separator, int32_t max_count, int32_t mode,
              rt::Value& result);  // at_end false
void STRSPLIT(std::string_view text, std::string_view separator, int32_t max_count,
              rt::Value& result);  // STR_MATCHCASE, at_end false
void STRSPLIT(std::string_view text, std::string_view separator,
              rt::Value& result);  // no limit, STR_MATCHCASE, at_end false
// An identifier made of the text: a first character that is not a letter becomes the
// replacement when that begins with a letter, else "id"; every later character that is not a
// letter or digit becomes the replacement. The walk stops once the result has `max_length`
// characters or more; the result is not cut back.
std::string STRTOIDENTIFIER(std::string_view text, int32_t max_length, std::string_view replacement);
// Every line of a type-description text (a last line without LF is left out) with its first
// word, after the indentation of blanks and TABs, made an identifier (STRTOIDENTIFIER with "_");
// a word in double quotes or in brackets loses them.
std::string TYPEINFOFIXIDENTIFIERS(std::string_view text, int32_t max_length);
// True when the result code is 0 or positive.
bool SUCCEEDED(int32_t code);

}  // namespace SYSTEM
