// Query-tool output files as file kind 7 of the load and save engine: the text files the SQL query
// tools write (a header of column names, one row per line with the fields separated by a
// separator character, "NULL" for absent values, an optional row-count trailer), read into values
// and written from them, and the two routines that turn one row into a value and back.
//
// Layer: reader and writer under the load and save engine (load_save.h), beside the delimited
// files whose header and trailer lines they share (text_files.h).
//
// File: the header lines (skipped on reading; written as the column names and, with 2 or more,
// a line of dashes), the rows, the trailer lines (that many lines at the end are no rows; written
// as the row-count line, after an empty line with 2 or more). The options' defaults for kind 7:
// 2 header lines, no trailer, TAB.
// Row: the fields of one value separated by the separator; a row that begins and ends with a
// separator that is a control character (codes 1 to 26) loses both first. Fields by kind:
//   Boolean  True | False (read as STRTOBOOL does)     Enum, Integer  decimal
//   Fixed    four decimals                            Real           scientific form
//   String   its characters, each separator in it written as "?"; read up to the next separator,
//            CR, LF or the end, trailing blanks dropped (a text that begins with a blank and is
//            "NULL" once its outer blanks go becomes "NULL"); a bounded String keeps what fits
//   Set      its text with ".." ranges, read as TEXTTOVALUE reads it
//   Record, Union  its components in order, each followed by blanks and one separator
// A scalar field whose token does not convert is 0 (False) without an error when the token is
// the null text ("NULL"), else the conversion error of its kind (981 .. 985). Blanks, TAB, CR and
// LF before a scalar field are skipped, the separator never: every field is read from its own
// text, so an empty field does not take the next one's.
// Errors of the reader and writer come back through (error, position) with the first kept: the
// conversion error of the loaded value's kind (986 .. 992) at the row, 764 for a row of a kind
// that has no row form, or the file layer's errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// The text of an absent value in a row.
inline constexpr std::string_view QUERY_NULL = "NULL";

// Reads one row into a value of kind Boolean to Set from the 1-based position, which moves past
// what was read. At the outermost call the error and its position start at 0 and a recorded error
// empties the target. Errors: 764 (no target, another kind), 981 .. 985 at the position after a
// scalar's token, a set's error at its position.
void QUERYROWPARSE(std::string_view row, int32_t& position, bool outermost, int32_t separator,
                   std::string_view null_text, int32_t null_value, int32_t& error_position, int32_t& error,
                   Value& target);
// Appends the row text of a value of kind Boolean to Set to `out` (copy delivery): 0, or 764 (no
// value, another kind, a component other than a scalar, String or Set), 756 (an output that is no
// String with a maximum).
int32_t QUERYROWTEXT(const Value& v, int32_t separator, Value& out);

// The reader and writer of file kind 7.
void LOADQUERYFILE(std::string_view name, int32_t size, int32_t header_lines, int32_t trailer_lines, int32_t separator,
                   Value& target, int32_t& position, int32_t& error);
void SAVEQUERYFILE(std::string_view name, int32_t header_lines, int32_t trailer_lines, int32_t separator,
                   const Value& source, int32_t& position, int32_t& error);

// Registers the reader and writer as file kind 7 (the program's start-up calls it).
void start_query_files();

}  // namespace rt
