// Data-file description: what a data file holds, told from its first four bytes (an XML data
// file, an Xbase file, delimited text or an index file) and given as type-description text, or a
// message that names the file. The data-source wizard offers files through here, and describes
// the tab-delimited output of the SQL query tools the same way.
//
// Layer: above the XML reader (describe mode), the Xbase headers, the index files and the
// structure inference (inference.h); the results are texts of typetext.h.
//
// Description of an Xbase or delimited file (one TAB per level):
//   <base name as an identifier> : table
//       T<identifier> : record
//           <column> : <type>        one line per column
//       end record
//   end table
// An Xbase file's first column is "delete_flag : Tchar". An XML data file is described by the
// XML reader's structure text (xml_describe.h); an index file by the key text of its header.
//
// Column names come from outside files and go into texts that the wizard turns into code, so
// none of them can change the text's structure: a name made of letters, digits, "_" and "."
// that starts with a letter or "_" (and is not "end", which closes blocks) stays as it is; any
// other name loses its control characters and double quotes and is written between double
// quotes, whole: bytes 128-255 (UTF-8 letters) are kept; a name left empty becomes FIELD and the
// column number.
//
// Nothing here sets the pending run-time error: results and messages say what happened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

inline constexpr int32_t DESCRIBE_MESSAGE_MAX = 1024;  // characters of a message
inline constexpr int32_t DESCRIBE_ROWS = 100;          // rows of a delimited file sampled
inline constexpr int32_t DESCRIBE_COLUMNS_MAX = 48;    // columns of a delimited file described

// Recognises and describes a data file (its name's first 255 characters). `options` is a LoadFile
// options record; one with fields gives a delimited file's header lines and delimiter (as
// LOADFILEOPTIONS for the kind found), and its fourth field, when below 0 (-1: all rows), has every
// row sampled; otherwise 2 header lines, the TAB when the first line holds one, else ",". 100 rows
// are sampled unless the options ask for all. The description (at most 8192 characters) and the message (at most 1024,
// empty when the description succeeded) come back; for an Xbase or delimited file a message
// leaves the description empty.
//   "File '<name>' cannot be opened, it is currently locked by another application."
//   "File '<name>' is invalid, does not exist or is empty."
//   "File '<name>' is an unknown file type (first four bytes = hh hh hh hh)."
// and the messages of the describers below.
void describe_data_file(std::string_view name, const Value& options, std::string& description,
                        std::string& message);
// The same on String values: nothing (both results left as they are, emptied when they are
// Strings) when the name, the description or the message is no String.
void DESCRIBEDATAFILE(const Value& name, const Value& options, Value& description, Value& message);

// The record text of an Xbase file ("T<identifier> : record", "delete_flag : Tchar", a line per
// field by its type letter: C Tchars[1:w], D Tdate[1:w], L Tlogical[1:1], N Tnumeric[1:w];
// "end record"), or a message: the header's fault, or "Xbase field number n is type X which is
// not a standard Xbase type". A message leaves the text empty.
void DESCRIBEXBASEFILE(std::string_view name, std::string& message, std::string& text);

// The record text of a delimited file inferred from its header lines (h; 1 or more: the column
// names, 2 or more: a line of dashes giving widths) and at most `row_limit` sampled rows, split
// at the delimiter code; or a message ("Cannot find the structure of '<name.ext>', there is no
// data in the file", or the merge's). Every line read is sampled, the file's last line included;
// an empty line ends the sampling. `trailer_lines` is not used; `line` and `position` come back
// 0; lines are read with at most `line_length` characters.
void DESCRIBEDELIMITEDFILE(std::string_view name, int32_t header_lines, int32_t trailer_lines, int32_t delimiter,
                           int32_t row_limit, int32_t line_length, int32_t& line, int32_t& position,
                           std::string& message, std::string& text);

// Every line whose type word is "Any" (any case) gets the type "string" and the first bound 1024.
void TYPETEXTANYTOSTRING(std::string& text);
// Appends " (Line n, Position p)" when the line number is not 0 (cut to size - 1 characters).
void APPENDLINEPOSITION(std::string& message, int32_t size, int32_t line, int32_t position);
// When the code is 1 to 26, the text is longer than one character and both its first and last
// characters are that code, removes those two.
void STRIPOUTERDELIMITERS(std::string& text, int32_t delimiter);

}  // namespace rt
