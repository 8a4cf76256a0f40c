// Text-line and delimited data files (file kinds 1 and 2 of the load and save engine), the header
// and trailer lines that delimited and query-tool files share, and text-file utilities: the last
// byte of a file, sorting a file's lines, search and replace in a file, and lines of
// zero-terminated texts.
//
// Layer: readers and writers under the load and save engine (load_save.h), on the value text
// (value_text.h). Files are read whole into memory and written whole through a save
// (file_io.h): a save that fails leaves the old file as it was.
//
// Text-line file (kind 1):
// - a String is the file's bytes, unchanged both ways (no line-end conversion); an unbounded
//   String takes the whole file, a bounded one its first maximum-length bytes;
// - a one-dimensional array or a list of scalars (Boolean to String) has one element per line,
//   each line ended by a line feed: a String element is its text (one already ending with a line
//   feed as it is; otherwise without its trailing CR and LF and with one line feed added); any
//   other scalar its text form with ".." ranges. Reading drops the line feed and one CR before it;
//   a last line without a line feed counts; a String element gets the line cut to its maximum;
// - anything else is a delimited file without header and trailer lines.
// Delimited file (kind 2): header lines (column names separated by the separator; with 2 or more
// also the line of dashes), data lines (a String as its quoted text form; a record, union or set
// one line; an array of one dimension, a list or a table one line per element or record, tables in
// the order of key 1), each the text form without the value's own braces and with ".." ranges,
// then the trailer lines (the row-count line, after an empty line with 2 or more). Lines have no
// length limit either way. Reading skips the header and trailer lines and reads every part with
// TEXTTOVALUE (braces put back around records); the separator is not used when reading.
// Arrays of two or three dimensions give 990 with both kinds.
//
// Errors of the readers and writers come back through (error, position) with the first error
// kept: the conversion error of the loaded value's kind (986 .. 992) at the line counted from the
// first data line, or the file layer's open and write errors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafile.h"
#include "runtime/value.h"

namespace rt {

// ---- Readers and writers -------------------------------------------------------------------
void LOADTEXTFILE(std::string_view name, int32_t size, Value& target, int32_t& position, int32_t& error);
void SAVETEXTFILE(std::string_view name, const Value& source, int32_t& position, int32_t& error);
void LOADDELIMITEDFILE(std::string_view name, int32_t size, int32_t header_lines, int32_t trailer_lines,
                       Value& target, int32_t& position, int32_t& error);
void SAVEDELIMITEDFILE(std::string_view name, int32_t header_lines, int32_t trailer_lines, int32_t separator,
                       const Value& source, int32_t& position, int32_t& error);

// ---- Rows ----------------------------------------------------------------------------------
// The lines (as TextLines reads them) after the first `header_lines`, without the last
// `trailer_lines` (negative counts as 0): the data lines of a delimited or query-tool file.
std::vector<std::string_view> data_lines(std::string_view text, int32_t header_lines, int32_t trailer_lines);
// Hands every element of a one-dimensional array or a list in turn, every record of a table in
// the order of key 1, to `put` until it gives false. True when every one was handed over; false
// when `put` stopped the walk, or (with the value's conversion error recorded at the element)
// when one could not be read.
bool for_each_row(const Value& v, int32_t& position, int32_t& error, const std::function<bool(const Value&)>& put);
// The number of rows a value gives: an array's elements, a list's or table's count, else 1.
int32_t data_row_count(const Value& v);

// ---- Header and trailer lines --------------------------------------------------------------
// The header lines of a value: nothing below 1; the column names (FIELDNAMEOF: a table's field
// names, else FIELD1, FIELD2 ...; one column per component of a record or union or of the
// records or unions of an array or list, else one) separated by the separator's character, and
// a line feed; with 2 or more the same line with every character but the separator and the line
// feed made "-".
std::string header_lines_text(const Value& v, int32_t header_lines, int32_t separator);
// The same written to an open file; nothing when it is not open.
void WRITEHEADERLINES(const Value& v, DATAFILE& file, int32_t header_lines, int32_t separator);
// "(3 rows affected)\n", "(1 row affected)\n".
std::string row_count_line(int32_t rows);
// Nothing below 1; the row-count line; with 2 or more an empty line before it.
std::string trailer_lines_text(int32_t rows, int32_t trailer_lines);
void WRITETRAILERLINES(int32_t rows, DATAFILE& file, int32_t trailer_lines);

// ---- Utilities -----------------------------------------------------------------------------
// The file's last byte; 0 for an empty or missing file or a failed read. A failed open of an
// existing file is raised.
int32_t FILELASTBYTE(std::string_view name);
// Sorts the file's lines in place: nothing for a missing or empty file or a maximum line length
// below 1. The lines are cut to the maximum line length, sorted as STRARRAYSORTWORK sorts (empty
// lines dropped; ascending for "A" or "a"), and written back each ended by the line end of the
// file's first line (CR LF or LF), cut so that line and line end fit the maximum.
void SORTTEXTFILE(std::string_view name, int32_t max_line, char order, int32_t mode, bool drop_duplicates);
// Replaces occurrences in the whole file, from the 1-based start position, at most max_count
// times (-1: no limit), with the match options (1 ignore case, 2 whole words). A search text of
// two or more characters holding "*" after its first character is a span from the text before
// the "*" through the text after it (or to the end of the file when that is empty). Nothing for a
// missing or empty file, an empty search text or no replacement (Kind::None); the empty
// replacement is allowed. The file is rewritten through a save when anything was replaced.
void FILEREPLACETEXT(std::string_view name, std::string_view search, const Value& replacement, int32_t start,
                     int32_t max_count, int32_t options);
// Line n of a zero-terminated text into the buffer (at most size - 1 characters); an empty buffer
// for a missing or empty text or n below 1.
void CTEXTLINE(const char* text, int32_t line, char* buffer, int32_t size);
// Deletes line n with its line feed, in place; a last line without a line feed, or a line that is
// not there, stays.
void CTEXTDELETELINE(char* text, int32_t line);

}  // namespace rt
