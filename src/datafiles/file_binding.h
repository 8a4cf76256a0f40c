// File-bound lists and tables: binding a List or Table value to a data file (a table's keys to
// index files beside it), the header of a new data file, record-by-record access, keeping the file
// and its header count in step, copying whole lists and tables between memory and files, and free
// temporary file names.
//
// Layer: above the element routines (list_access.h) and the stored value layout (layout.h). The
// binding implements ListBinding (binding.h): once bound, a list holds nothing in memory but its
// binding, and every element routine reads and writes the data file's records.
//
// Data file: a header, then one record per element, each the stored layout of the element type
// (its record size). Storage kinds (the file name and the list decide):
//   3  another extension, no maximum count      no header; the count is size / record size
//   4  another extension, a maximum count        4 bytes count (most significant first); the file
//                                                 always holds the maximum number of records, the
//                                                 unused ones blank (zero bytes)
//   5  ".DBF" or ".XBF" (any case)              the Xbase header (xbase_header.h); the record
//                                                 type must have the Xbase record shape; the count
//                                                 in bytes 4-7
// An append cut short (a full disk) is taken back, so the file always holds whole records.
// A new file is written whole through a save (a temporary file renamed over the name), so a bind
// that fails before it leaves no file; a value whose bind fails stays unbound. An existing file is
// adopted only after every check passed, and binding never writes to an existing data file (only
// a table's index files are made anew when they are missing or empty, or when records are out of
// sight, see below). An Xbase file may end with one byte 26 (end-of-file mark): binding accepts
// it and leaves it where it is, until a record is appended over it.
// Records marked deleted in an Xbase file ("*" in their first byte) when it is bound are out of
// sight: they stay in the file, but the list's elements are the other records, in file order
// (the binding maps element numbers to records). Appended elements go after the last record;
// removing elements from the end cuts (or, with a maximum, blanks) the records after the new last
// element, hidden ones among them; LISTPACK and LISTSETCOUNT write the file anew without the
// hidden records. A record the program itself marks deleted stays an element until LISTPACK or
// the next bind. The header's count is the number of records, hidden ones included. A record
// written or appended with a deletion flag of code 0 (never set) gets the blank of a live record.
// Whole-list writes (the copies, LISTPACK, a sort, a load) rewrite the data file through a save;
// single elements are read and written in place.
//
// Copies of a bound value (rt::Value copies) share its binding: both name the same file and see
// the same count. Each bind gives the value a binding of its own, and UNBINDFILE detaches one value
// only.
//
// Errors go to the pending run-time error (first error wins) unless a routine says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/binding.h"
#include "runtime/datafile.h"
#include "runtime/value.h"

namespace rt {

inline constexpr int32_t ERR_DISK_WRONG_SIZE = 655;  // "File on disk is the wrong size"
// The largest record a data file may hold.
inline constexpr int32_t RECORD_SIZE_MAX = 4096000;
// The storage kind of an XML data file: only the header writer knows it (no list is ever bound to
// one).
inline constexpr int32_t STORAGE_XML = 6;

// Installs BINDFILE as the binding of the value constructors given a file name. The program's
// start-up calls it (the standard class's start-up does).
void start_file_binding();

// ---- Binding -------------------------------------------------------------------------------
// Binds a List (kind List) or a file-bindable typed Table (kind Table, made with the file flag) to
// the file, creating the file when it is missing or empty, else checking and adopting it. A table
// gets one index file per key beside the data file: made empty for a new data file (the index
// files of key numbers above the key count deleted), checked for an existing one (656 when one
// holds another key text or no whole number of nodes) or, when one is missing or empty, all
// rebuilt from the records; index files that do not index exactly the records (the data file
// was written anew behind them) are rebuilt too. Each index file records the data file it
// indexes: 657, before anything is written, when one the binding would use belongs to another
// data file in the folder (parts.dat and parts.tab share parts.i1); one left by a data file that
// is gone is rebuilt. 764 for Kind::None; 660 for another kind, a table made without the
// file flag, a value already bound, or an element type without a fixed record size of 1 to
// 4,096,000 bytes;
// 657 for an empty name, a name of 255 characters or more, or one without base name and extension;
// 658 for an Xbase file whose record type lacks the Xbase shape or does not fit its header; 655
// for an existing file whose size is not the header plus the records; file errors as FILEOPEN.
// Elements the value held in memory are dropped.
void BINDFILE(Value& v, Kind kind, std::string_view name);
// The form the value constructors call: the kind is the value's.
void BINDFILE(Value& v, std::string_view name);
// Forgets the file (which stays on disk): the value holds nothing and keeps its file-bindable form
// without a file name (its element routines give 661 until it is bound again). 764 for
// Kind::None; 660 for another kind or a value that is not file-bindable.
void UNBINDFILE(Value& v, Kind kind);
// BINDFILE of a table: 756 when the name is no String, 762 when the value is no Table.
void TABLEATTACHFILE(const Value& name, Value& table);
void TABLEATTACHFILE_2(const Value& name, Value& table);
// UNBINDFILE of a table: 762 for another kind.
void TABLEDETACHFILE(Value& table);
void TABLEDETACHFILE_2(Value& table);
// The table's data file name into `out` (made an unbounded String), empty when the table is in
// memory; 762 for another kind.
void TABLEFILENAME(const Value& table, Value& out);
void TABLEFILENAME_2(const Value& table, Value& out);

// The header of a new data file of a storage kind: kinds 1 to 3 none, 4 four zero bytes, 5 the
// Xbase header of the record type's fields from component `first` on (named from the type text),
// 6 the XML data-file header. The error comes back (658 from the Xbase field table), nothing is
// raised.
int32_t WRITEFILEHEADER(int32_t storage_kind, const Value& record_type, std::string_view type_text, int32_t first,
                        std::string& header);
// The XML data-file header: the XML declaration and the comment naming the file and the time,
// each line ended by CR LF.
std::string XMLHEADER();
// 0 when an existing file fits the record type, else 1 or the number of the first component that
// does not fit. Storage kinds 3 and 4 fit; 1, 2, 6, 7 and a missing file do not; kind 5 compares
// the Xbase header: component 1 an Enum, component n + 1 a character array of field n's width with
// a type letter C, D, L or N, and the record length the record type's stored size.
int32_t XBASEHEADERMISMATCH(std::string_view name, int32_t storage_kind, const Value& record_type);

// ---- Record access -------------------------------------------------------------------------
// A cursor over the records of a list (in memory: over its elements). Reads are buffered; the
// cursor closes its file when it goes.
struct BoundCursor {
  int32_t record_size = 0;  // 0 for a list in memory
  std::string record;       // the record buffer
  DATAFILE file;
  std::string block;        // records read ahead
  int32_t block_first = 0;  // the number of the first record in the block
};
// Opens the list's data file with the file-layer mode at its first record; true when ready. The
// error (returned, not raised): 761 for a value that is not a List or typed Table, 661 for a
// file-bindable list without a file name, the open's error.
bool BOUNDLISTOPEN(const Value& list, char mode, BoundCursor& cursor, int32_t& error);
// The next element into `out` (which must be of the element kind), `n` counting from 1 and moved
// on. Returned: 761 no list, 610 no out value, 611 wrong kind, 603 n outside 1..count, 651 a
// record that cannot be read in full, or the decoding's error.
int32_t BOUNDLISTREAD(const Value& list, Value& out, BoundCursor& cursor, int32_t& n);
// The next element written from `value`, with the same checks; a failed write is returned.
int32_t BOUNDLISTWRITE(Value& list, const Value& value, BoundCursor& cursor, int32_t& n);
void BOUNDLISTCLOSE(BoundCursor& cursor);
// What a walk over elements hands each element to; false ends the walk.
using ElementVisitor = std::function<bool(const Value& element)>;
// Hands each element of a one-dimensional array, a list or a table's record list (in record-number
// order) to `use`, a bound list's through one cursor. The first element that cannot be read stops
// the walk: the result is its error (0 otherwise) and `failed_at` its number.
int32_t for_each_element(const Value& v, const ElementVisitor& use, int32_t& failed_at);
// The record size of an element type: its stored size when every part of it has a fixed size and
// it lies in 1 .. RECORD_SIZE_MAX; 0 otherwise.
int32_t record_size_of(const Value& element);

// ---- Keeping the file in step --------------------------------------------------------------
// Makes the list hold n elements, each the empty value of its type. 761 for a value that is not a
// list, 661 without a file name; bound: 653 for a missing file, 655 for one smaller than its
// header, the file sized to the header and n records (the maximum's for a list with one), and with
// `zero_fill` all its bytes zero before the count is written (never for an Xbase file). A list
// with a maximum m holds min(n, m) and gives 618 when n > m.
void LISTSETCOUNT(int32_t n, bool zero_fill, Value& list);
// Removes the deleted records of a file-bound list of records: those whose first byte is "*" in
// an Xbase file (out of sight or not), those of zero bytes only in any other. 761 for a value that
// is not a List, 660 for a list that is not bound or whose elements are not records.
void LISTPACK(Value& list);

// ---- Copying -------------------------------------------------------------------------------
// Each replaces the target's contents by the source's and returns the pending error afterwards.
// A target bound to a file is written whole through a save, so a copy that fails leaves it as it
// was. Common errors: 764 for Kind::None, 660 for a kind other than List or Table (or one not
// the values' own). For tables the record lists are copied as for lists (618 becomes 619) and
// the keys follow: see each routine.
// Source bound (661 without a name), target in memory (764 when it is file-bindable); 618 / 619
// when the target's maximum is below the count, nothing copied. A table target is cleared and
// gets the records inserted in the order of the source's key 1, which builds its own keys.
int32_t COPYFILETOMEMORY(const Value& source, Value& target, Kind kind);
// Source in memory (764 when file-bindable), target bound (661 without a name); 761 for element
// types of different kinds (762 for tables of other record types or keys); 618 when the target's
// maximum is below the count. A table's key trees become the target's index files.
int32_t COPYMEMORYTOFILE(const Value& source, Value& target, Kind kind);
// Both bound (661 unless both have names); 655 for different record sizes; 762 for tables of
// other record types or keys (nothing written); 653 when the source cannot give all its records;
// 618 when the target's maximum is below the count. A table's index files are copied whole onto
// the target's, each recording the target's data file.
int32_t COPYFILETOFILE(const Value& source, Value& target, Kind kind);

// Hands each record of a typed table to `use` in the order of key 1: the entry "FIRST" finds, then
// each next "GT" finds (a table without keys: in record-number order). The walk's first error
// stops it and comes back.
int32_t for_each_in_key_order(const Value& table, const ElementVisitor& use);
// A new, empty table in memory of the typed table's record type, keys and type text (a text made
// from the record type when the table has none), without a maximum; the untyped table for any
// other value.
Value table_like(const Value& table);
// Replaces the records and keys of a typed table by those of `made`, an in-memory table of the
// same record type and keys: a table in memory takes them over, a bound table gets the records
// written to its data file and the key trees written as its index files, each through a save. The
// error comes back (619 for more records than the maximum), nothing is raised.
int32_t replace_table_contents(Value& target, Value&& made);
// Replaces the elements of a bound list by `items` at once, through a save; each item must be of
// the element kind (else 761). The error comes back (618 for more items than the maximum, 661
// without a file name, the save's), nothing is raised; a failure leaves the file as it was.
int32_t replace_bound_elements(Value& list, const std::vector<Value>& items);

// ---- Temporary files -----------------------------------------------------------------------
// A new empty file in the current folder named n.tmp for the first n = 1, 2, ... that does not
// exist, created exclusively (never an existing file or link); its name. Empty when none can be
// created.
std::string TEMPFILENAME();

}  // namespace rt
