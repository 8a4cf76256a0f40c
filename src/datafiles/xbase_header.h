// Xbase file headers: the field table that describes the fields of an Xbase file in memory, read
// and checked from a file or built from a value, and the header bytes written for it.
//
// Layer: above the stored value layout and the type-description text. The binding of lists and
// tables to ".dbf" and ".xbf" files writes and checks headers through here, and so do the Xbase
// reader and writer of the load and save engine and the description of data files.
//
// Header (every number least significant byte first):
//   0   1   version 3 (read: 3, 4, 5, 0x30, 0x83 or 0x8B)
//   1   3   the last update: years since 1900 (0 to 255), month, day
//   4   4   number of records
//   8   2   header length: 32 x fields + 33
//   10  2   record length: the sum of the field widths + 1 (the delete flag)
//   12  20  zero
//   32  32 per field: name (11 bytes, zero-padded), type letter, 4 zero bytes, width, decimals,
//           14 zero bytes
//   then 0x0D
// Mapping of a value's components to fields: Boolean L 1; Enum N 4; Integer N 12; Fixed and Real
// N 20 with 4 decimals; String C of its maximum length (255 when unbounded, a longer maximum is
// refused); a character array the letter its type word gives (second character: "Tchars" C,
// "Tdate" D, "Tlogical" L, "Tnumeric" N; any other letter refused) of its last index in width,
// 4 decimals for N. Everything else is refused with 658.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace rt {

inline constexpr int32_t ERR_NOT_REPRESENTABLE = 658;  // "Component type can't be represented"
inline constexpr int32_t XBASE_FIELDS_MAX = 48;
inline constexpr int32_t XBASE_NAME_MAX = 11;
inline constexpr int32_t XBASE_HEADER_BASE = 32;  // the bytes before the first field descriptor
inline constexpr int32_t XBASE_DESCRIPTOR = 32;

// The delete flag of a record marked deleted (a live record has a blank).
inline constexpr char XBASE_DELETED = '*';
// Whether an Xbase record is marked deleted: "*" in its first byte, the delete flag.
inline bool xbase_record_deleted(std::string_view record) { return !record.empty() && record[0] == XBASE_DELETED; }

struct XbaseField {
  std::string name;  // at most 11 characters
  char type = 0;     // the type letter
  int32_t width = 0;
  int32_t decimals = 0;
};

// The description of an Xbase file's fields. An empty table (no fields, lengths 0) means no
// usable header.
struct XbaseFieldTable {
  int32_t header_length = 0;
  int32_t record_length = 0;
  std::vector<XbaseField> fields;
  bool empty() const { return fields.empty(); }
};

// Reads and checks the header of an Xbase file into the table. On the first failing check the
// table is emptied, the message (when asked for) says what failed, and the result is false. A
// failed open is also raised.
bool XBASEREADHEADER(std::string_view name, XbaseFieldTable& table, std::string* message = nullptr);

// Adds the fields of a value to the table (the mapping above): the components of a record or
// union, or the one field of a scalar or String; `field` counts the fields (1 at the outermost
// call) and names them from the lines of the type text (line n for field n, cut to 11
// characters). The lengths are set from all fields. `error` (when 0) becomes 658 for what the
// mapping refuses (a set, array, list or table as the value itself, an empty type text, more
// than 48 fields among them), 764 for Kind::None.
void XBASEFIELDTABLE(const Value& v, std::string_view type_text, int32_t& field, XbaseFieldTable& table,
                     int32_t& error);

// The header bytes of a new file holding the table's fields from field `first` on, dated from the
// clock (the year as years since 1900, as the common readers of these files take it, kept within
// 0 to 255), with no records; 658 (and an empty header) when fewer than one field is written.
int32_t xbase_header_bytes(const XbaseFieldTable& table, int32_t first, std::string& header);

// A record type whose first component is an Enum (the delete flag) and whose other components are
// all one-dimensional character arrays from index 1 of at most 255 characters.
bool ISXBASERECORD(const Value& record_type);
// A list or table bound to an Xbase file whose record type has that shape.
bool ISXBASEBOUND(const Value& v);

}  // namespace rt
