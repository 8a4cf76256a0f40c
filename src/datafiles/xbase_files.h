// Xbase files as file kind 5 of the load and save engine: values encoded into the fixed-length
// records of an Xbase file and decoded from them, the reader and the writer.
//
// Layer: reader and writer under the load and save engine (load_save.h), on the Xbase header
// (xbase_header.h: the field table, the header check and the header bytes).
//
// Record: the delete flag (a blank; "*" marks a record deleted), then the fields in order, each
// exactly its width:
//   L  "Y" for true, "N" for false; read: "T", "Y", "t" or "y" is true, anything else false
//   N  the number right-aligned in plain decimal: Enums and Integers as whole numbers, Fixed and
//      Real numbers with the field's decimals (fewer than 10), a Fixed number rounded half away
//      from zero, a Real to the nearest; a text longer than the width (or a Real that is not a
//      number) cannot be written. Read with the run-time's number readers; an all-blank field is
//      no number
//   C  a String left-aligned and padded with blanks (a longer String cannot be written); read
//      without the trailing blanks, into a String by copy delivery (615 when it is too short)
//   D  read like C (dates stay texts: YYYYMMDD)
//   a character array component fills any field: blanks, then its first characters; read the same
// A value takes one field per scalar or String and one per component of a record or union;
// anything else (a nested record among them), a field of the wrong letter or a text that does not
// convert gives 658 with the field number as the error position, and the field number and byte
// position move on by each field whatever happened. With the checking switch on
// (layout.h) a record not filled or read exactly to its end gives 829 or 828.
//
// Files (header length, record length and fields from the header, records one after another):
// - reading skips the records marked deleted; a String takes the first field (C or D) of every
//   record, each followed by a line feed; a record or union the first record (none: the conversion
//   error at 1); a set the first field of every record as a member or a range ("3", "1..4",
//   "1:4"); a one-dimensional array, a list or a table one element per record. A file whose
//   header fails its checks gives the conversion error at 1 (an empty file loads nothing).
// - writing describes the value (a String as a String of 255 characters, a set as one of 72, a
//   record or union itself, an array or list its element type, a table its own type text) and
//   writes the header (dated, with the record count) and the records: a String one per line
//   (the last line also when it has no line feed), cut to 255 characters; a record or union one;
//   a set one per member or range of its text; a one-dimensional array, a list or a table one per
//   element, a table's in record-number order.
// Errors come back through (error, position) with the first kept: the conversion error of the
// value's kind (986 .. 992) at the record or element number, or the file layer's errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/xbase_header.h"
#include "runtime/value.h"

namespace rt {

// Whether a logical field's character stands for true: "T", "Y", "t" or "y".
bool xbase_logical_true(char c);
// A Fixed number (raw ten-thousandths) in plain decimal with `decimals` digits after the point
// (no point for 0 or less; zeros after the fourth), rounded half away from zero: the text of a
// numeric field.
std::string xbase_decimal_text(int64_t raw, int32_t decimals);

// Writes the value's fields into the record (resized to the table's record length) from field
// `field` and the 1-based byte position; at position 1 the delete flag (a blank) comes first.
// The first error (658, 764; 829 with the checking switch) and its field number come back.
void XBASEENCODERECORD(const Value& v, const XbaseFieldTable& table, int32_t& field, std::string& record,
                       int32_t& position, int32_t& error_position, int32_t& error);
// Reads the value's fields from the record from field `field` and the byte position (position 1
// skips the delete flag). A component that fails keeps its earlier value; the first error (658,
// 764; 828 with the checking switch) and its field number come back.
void XBASEDECODERECORD(std::string_view record, int32_t& position, const XbaseFieldTable& table, int32_t& field,
                       Value& v, int32_t& error_position, int32_t& error);

// The reader and writer of file kind 5.
void LOADXBASEFILE(std::string_view name, int32_t size, Value& target, int32_t& position, int32_t& error);
void SAVEXBASEFILE(std::string_view name, const Value& source, int32_t& position, int32_t& error);

// Registers the reader and writer as file kind 5 (the program's start-up calls it).
void start_xbase_files();

}  // namespace rt
