// The stored value layout: the bytes a value takes in a binary file, in a record of a file-bound
// list or table and in an index key; the data-file facts the file binding needs (storage kind,
// header size, record size and count); and the parts of a table value its keys are made of.
//
// Layer: the bottom of the data-file engine, just above the language values and the file layer.
// The binding of lists and tables to files, the index files, the binary and Xbase files all
// write and read values through VALUETORECORD and VALUEFROMRECORD.
//
// Stored layout, by kind (every value of a type takes the same number of bytes, on every
// machine):
//   Boolean, Enum  one byte (1/0; the ordinal's low byte)
//   Integer        4 bytes, two's complement, most significant byte first
//   Fixed          8 bytes: the value times 10000 as a 64-bit integer, most significant first
//   Real           8 bytes: the IEEE 754 double, least significant byte first
//   String         4 bytes current length (most significant first), the characters, zero bytes
//                  up to the maximum length: 4 + maximum bytes
//   Record, Union  every component in order, no separators
//   Set            a bit string: member m is in byte ceil(m/8) - ceil(lo/8), at the bit
//                  0x80 >> ((m - 1) mod 8); ceil(hi/8) - ceil(lo/8) + 1 bytes
//   Array          every element in storage order (the last index running fastest), no count
//   List           4 bytes count, the elements, zero bytes for the missing elements: 4 +
//                  maximum x element size
//   Table          the layout of its record list
// The layout is defined only for values whose every part has a fixed size: a value holding an
// unbounded String, an unbounded or untyped List, a dynamic Array or a Table without a maximum,
// at any depth, is refused (764) and nothing is written or read.
//
// Storage kinds of a data file bound to a list or table: 3 plain records (no header, the list
// without a maximum), 4 a 4-byte count (most significant byte first) before the records (the
// list with a maximum), 5 an Xbase file (".DBF" or ".XBF", any case; the count in bytes 4-7,
// least significant byte first).
//
// Packed key: up to four field numbers of a table's record type in one 32-bit Integer, one
// per byte, the key's first field in the most significant byte; 0 is no key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace rt {

// ---- Error numbers of the data-file engine ---------------------------------------------------
inline constexpr int32_t ERR_LIST_BOUNDS = 603;       // "List reference out of bounds"
inline constexpr int32_t ERR_COMPONENT_MISSING = 610; // "Component is missing or invalid"
inline constexpr int32_t ERR_WRONG_DATATYPE = 611;    // "Component is the wrong datatype"
inline constexpr int32_t ERR_FIXED_SET = 616;         // "Error copying to fixed size set"
inline constexpr int32_t ERR_FIXED_ARRAY = 617;       // "Error copying to fixed size array"
inline constexpr int32_t ERR_FIXED_LIST = 618;        // "Error copying to fixed size list"
inline constexpr int32_t ERR_FIXED_TABLE = 619;       // "Error copying to fixed size table"
inline constexpr int32_t ERR_FILE_NOT_OPENED = 661;   // "File has not been opened"
inline constexpr int32_t ERR_LIST_TYPE = 761;         // "Error with list type"
inline constexpr int32_t ERR_TABLE_TYPE = 762;        // "Error with table type"
inline constexpr int32_t ERR_INDEX_TYPE = 763;        // "Error with index type"
inline constexpr int32_t ERR_ADT_LOAD = 828;          // "ADT load failed"
inline constexpr int32_t ERR_ADT_SAVE = 829;          // "ADT save failed"

// ---- The run-time checking switch ----------------------------------------------------------
// Set at program start (off in the environment); turns on the consistency checks of stored data.
void set_consistency_checks(bool on);
bool consistency_checks();

// ---- Shapes of values --------------------------------------------------------------------
// A one-dimensional Array of Enum elements whose first index is 1 (a fixed-width text field); the
// run-time's own test (runtime/codec.h).
bool is_char_array(const Value& v);
// The same kind and shape: records and unions of as many components, each alike; arrays of the
// same bounds and elements alike; sets of the same range; lists of the same maximum and elements
// alike; tables of records alike. Strings of any maximum length are alike.
bool same_shape(const Value& a, const Value& b);

// ---- Stored layout -------------------------------------------------------------------------
// The stored size in bytes (see above); an unbounded String counts its current length, a List or
// Table without a maximum its count times the element size; 0 for Kind::None.
int64_t STOREDSIZE(const Value& v);
// STOREDSIZE as a 32-bit Integer (2,147,483,647 at the most).
void STOREDSIZEOF(const Value& v, int32_t& size);
// Writes the value's stored layout into the buffer from the 1-based position, which moves past
// it; the buffer grows as needed. 764 for Kind::None, a position below 1, or a value without a
// fixed size (nothing written, the position unchanged).
void VALUETORECORD(const Value& v, std::string& buffer, int32_t& position);
// Reads the value's stored layout from the buffer at the 1-based position into the value, which
// gives the type; the position moves past it. A String's length or a List's or Table's count
// below 0 or above its maximum reads as 0. 764 as for VALUETORECORD; a buffer that ends before
// the layout does gives 828 and nothing is read.
void VALUEFROMRECORD(Value& v, std::string_view buffer, int32_t& position);
// The same two without raising: the result is the error number, 0 when done (for the record
// readers and writers that hand their errors back to their callers). Reading a table still
// raises what the table routines raise.
int32_t value_to_record(const Value& v, std::string& buffer, int32_t& position);
int32_t value_from_record(Value& v, std::string_view buffer, int32_t& position);

// The table routines a table needs when it is read from its stored layout: the table layer
// installs them (TABLECLEAR, TABLEINSERT). Until then reading a table leaves 762 and only moves
// the position past it.
struct TableRoutines {
  void (*clear)(Value& table) = nullptr;
  void (*insert)(const Value& record, Value& table) = nullptr;
};
void set_table_routines(const TableRoutines& routines);

// ---- Data files of file-bound lists and tables -----------------------------------------------
inline constexpr int32_t STORAGE_PLAIN = 3;
inline constexpr int32_t STORAGE_COUNTED = 4;
inline constexpr int32_t STORAGE_XBASE = 5;

// 3, 4 or 5; 0 for a value that is not a bound List or Table (or has no file name).
int32_t STORAGEKIND(const Value& v);
// The data file's name (into `name` when given, copy delivery); its length, 0 when not bound.
int32_t BOUNDFILENAME(const Value& v, Str* name = nullptr);
// Replaces the data file's name of a file-bindable List or Table, cut to BOUND_NAME_MAX.
void SETBOUNDFILENAME(Value& v, std::string_view name);
// The size of one record of the data file (the element type's stored size); 0 when the value is
// not of the file-bindable form.
int32_t BOUNDRECORDSIZE(const Value& v);
// The data file's header size: the header length the Xbase file holds for an Xbase-bound list or
// table of records; else 4 with a maximum count and 0 without.
int32_t HEADERSIZE(const Value& v);
// The number of records of a data file: kind 3 the file size divided by the record size; kind 4
// the count in its first four bytes; kind 5 the count in bytes 4-7 of the Xbase header. -1 when
// it cannot be read or for another kind; 0 for an empty name. A failed open is raised.
int32_t FILERECORDCOUNT(std::string_view name, int32_t storage_kind, int32_t record_size);
// Writes the count into the header: kind 4 at byte 0 (most significant first), kind 5 at byte 4
// (least significant first); other kinds nothing. A failed open or write is raised.
void WRITERECORDCOUNT(std::string_view name, int32_t storage_kind, int32_t count);
// `record` becomes `size` zero bytes, or, for a ".DBF" or ".XBF" name, blanks with "*" first
// (an empty, deleted Xbase record).
void BLANKRECORD(std::string_view name, std::string& record, int32_t size);
// The header length in bytes 8 and 9 of an Xbase file (least significant first); 0 when the name
// is empty or the first 32 bytes cannot be read. A failed open is raised.
int32_t XBASEHEADERLENGTH(std::string_view name);

// ---- Keys of tables ------------------------------------------------------------------------
// The field number in byte n (1 = most significant) for n 1 to 4; 0 otherwise.
int32_t KEYFIELDNUMBER(int32_t packed, int32_t n);
// Stores the field number's low byte in byte n (n 1 to 4; otherwise nothing).
void SETKEYFIELDNUMBER(int32_t& packed, int32_t n, int32_t field);
// The position (1 to 4) of the last non-zero byte; 0 for 0.
int32_t KEYFIELDCOUNT(int32_t packed);
// True when the packed key names 1 to 4 fields, none 0, each a component of the record type of kind
// Boolean, Enum, Integer, Fixed, Real, String with a maximum length, or Array.
bool KEYSPECVALID(const Value& record_type, int32_t packed);

// The routines below take a table value; another value or an untyped table gives 0 or nothing.
// The packed fields of key n (1 to 5).
int32_t TABLEKEYSPEC(const Value& table, int32_t n);
// The number of non-zero packed keys.
int32_t TABLEKEYCOUNT(const Value& table);
// The table's type-description text.
std::string_view TABLETYPETEXTREF(const Value& table);
// `names` emptied, then for each line of the type text the letters, digits and "_" at its start
// and the line feed that ends the line (copy delivery).
void TABLEFIELDNAMETEXT(const Value& table, Str& names);
// The kinds of key n's fields in key order (Kind::None for a field number beyond the record).
std::vector<Kind> KEYFIELDKINDS(const Value& table, int32_t n);
// The size of key n's value in an index: per field Boolean and Enum 1, Integer 4, Fixed and Real
// 8, String 4 + maximum length, a character array its number of characters, other fields 0.
int32_t KEYSIZE(const Value& table, int32_t n);
// KEYSIZE for a table, 0 for any other value.
void TABLEKEYSIZEOF(const Value& v, int32_t n, int32_t& size);
// The highest-numbered key whose fields correspond one to one to the record's components (as
// many, each of the same shape); 0 when none.
int32_t MATCHINGKEY(const Value& table, const Value& record);

}  // namespace rt
