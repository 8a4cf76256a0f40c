// Tables: the language's keyed collections. A table is a list of records of one record type with
// one to five unique keys, each made of one to four fields of the record.
//
// Layer: above the index engine (index_engine.h) and the list element access (list_access.h).
// The load and save engine, the file binding and the data-source units call these routines.
//
// Model (rt::Table):
// - record: the prototype of a record (Kind::None: an untyped table, which takes the type of the
//   first record inserted); type_text: the record type's type-description text; packed_keys: the
//   packed fields of keys 1 to 5 (0: no such key; keys are numbered without gaps).
// - The records: record number n is element n of the table's record list, read and written only
//   through list_access.h, so a table whose Table::binding holds a ListBinding keeps its records
//   in the binding's data file, and any other keeps them in Table::rows.
// - The keys: a table in memory keeps the tree of key n in Table::keys (TableKeys, TABLEKEYROOT);
//   a file-bound table keeps it in the index file of key n beside its data file (index_file.h).
//   Each tree maps a key value to a record number; every key is unique.
// - Record numbers run from 1 to the count without gaps: deleting a record moves the last one into
//   its place.
//
// Every routine reports failure only through the pending error (the first error wins) and gives
// an empty or zero result then; routines with a found flag raise nothing for a missing record.
// Every check of the arguments comes before any change. A failure after the first change (a file
// held by another reader, a full disk) is undone where the routine can: a refused key entry takes
// back the entries and the record already added; a deletion that fails at any step takes back
// the steps before it, so every key still finds the record it found; TABLECLEAR of a bound table
// writes its empty index files beside the old ones before the records go and puts them in place
// after. TABLEREINDEX rebuilds consistent keys from the records in any case.
//
// Keys that cannot hold an order are refused: TABLECREATE refuses (763) a key field that is an
// unbounded String or an array other than a character array; TABLEINSERT refuses (636) a record
// whose Real key field holds NaN.
//
// With the run-time checking switch on (set_consistency_checks), every insertion, deletion and
// rebuild ends with a check of the table's keys: each tree sound (INDEXCHECK 0) and holding one
// entry per record; 636 otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "datafiles/index_file.h"
#include "runtime/value.h"

namespace rt {

inline constexpr int32_t TABLE_RECORD = 7;   // element kind of a typed table
inline constexpr int32_t TABLE_UNTYPED = 0;  // element kind of an untyped table
inline constexpr int32_t KEY_NAME_MAX = 1024;

using PackedKeys = std::array<int32_t, 5>;

// ---- Creating and describing ---------------------------------------------------------------
// Fills the table value anew (what it held before goes). Element kind 0 makes the untyped table
// (no record type, unbounded, no file flag, no keys, no text); kind 7 a table of records shaped
// like the record type, with the keys given (key 1 required, the others 0 or valid, no gaps)
// and the text describing the record type. With the file flag the table is file-bindable (its
// records go to the data file the binding names). 762 for refused arguments, 763 for refused
// keys, 660 when no file binding can be made; the table value is then left as it was.
void TABLECREATE(Value& table, int32_t max, const Value& record_type, int32_t element_kind, bool file_flag,
                 const PackedKeys& packed_keys, const Value& type_text);
// The table's type-description text as a new unbounded String; empty for anything else.
void TABLETYPETEXT(const Value& table, Value& out);
inline void TABLETYPETEXT_2(const Value& table, Value& out) { TABLETYPETEXT(table, out); }
// A new list of Strings (at most 1024 characters each): one name per field of a typed table.
void TABLEFIELDNAMES(const Value& table, Value& out);
void TABLEFIELDNAMES_ANY(const Value& table, Value& out);
// A new list of Strings: per key, the names of its fields joined by single blanks.
void TABLEKEYNAMES(const Value& table, Value& out);
void TABLEKEYNAMES_ANY(const Value& table, Value& out);

// ---- Adding, finding, replacing and deleting by key ----------------------------------------
// Inserts the record when the table is untyped or the record has its record type; 611 otherwise.
void TABLEADD(const Value& record, Value& table);
void TABLEADD_ANY(const Value& record, Value& table);
// Adds the record and its key entries (an untyped table first takes the record's type and a
// key of its first eligible fields). 635 when a key value is already present.
void TABLEINSERT(const Value& record, Value& table);

// Records inserted one after another into one table, each as TABLEINSERT inserts it (the same
// checks, the same errors raised, the same key entries), for filling a new table: in a typed
// table in memory a record is moved in where a copy would come out the same, and a record whose
// key comes after every key of its tree (records in key order, as a file sorted on the key gives
// them) gets its entry without a search. Nothing else may change the table while it is filled.
// `expected`: the number of records that will probably come, for which room is made at once.
class TableFill {
 public:
  explicit TableFill(Value& table, int32_t expected = 0);
  ~TableFill();
  TableFill(const TableFill&) = delete;
  TableFill& operator=(const TableFill&) = delete;
  // TABLEINSERT(record, table); the record may be left without meaning.
  void insert(Value& record);

 private:
  struct Keys;
  Value& table_;
  bool direct_ = false;
  std::unique_ptr<Keys> keys_;
};

// The record whose key n equals the key value into `out`; cleared when there is none.
void TABLELOOKUP(Value& table, int32_t n, const Value& key_value, Value& out, bool& found);
void TABLEGET(Value& table, int32_t n, const Value& key_value, Value& out);
void TABLEGET_FLAG(Value& table, int32_t n, const Value& key_value, Value& out, bool& found);
void TABLEGET_ANY(Value& table, int32_t n, const Value& key_value, Value& out);
void TABLEGET_FLAG_ANY(Value& table, int32_t n, const Value& key_value, Value& out, bool& found);

// Replaces the record found by key n with the new record, which must keep every key value (634).
void TABLEREPLACE(const Value& record, int32_t n, const Value& key_value, Value& table, bool& found);
void TABLEPUT(const Value& record, int32_t n, const Value& key_value, Value& table);
void TABLEPUT_FLAG(const Value& record, int32_t n, const Value& key_value, Value& table, bool& found);
void TABLEPUT_ANY(const Value& record, int32_t n, const Value& key_value, Value& table);
void TABLEPUT_FLAG_ANY(const Value& record, int32_t n, const Value& key_value, Value& table, bool& found);

// Deletes the record found by key n; the last record takes its number.
void TABLEREMOVE(int32_t n, const Value& key_value, Value& table, bool& found);
void TABLEDELETE(int32_t n, const Value& key_value, Value& table);
inline void TABLEDELETE_2(int32_t n, const Value& key_value, Value& table) { TABLEDELETE(n, key_value, table); }
void TABLEDELETE_FLAG(int32_t n, const Value& key_value, Value& table, bool& found);
inline void TABLEDELETE_FLAG_2(int32_t n, const Value& key_value, Value& table, bool& found) {
  TABLEDELETE_FLAG(n, key_value, table, found);
}

// ---- Searching, counting and index upkeep --------------------------------------------------
// Searches key n with the operation ("EQ", "FIRST", "NEXT" ...). A record of the table's type
// gives the key and receives the record found; with the key-value flag a key value gives it and
// receives the key fields of the entry found. Cleared when nothing is found; `record_number` is
// the record found, 0 when none.
void TABLEFINDKEYTEXT(std::string_view operation, Value& table, int32_t n, bool key_value_flag, Value& record,
                      int32_t& record_number);
// The same with the operation as a String value (its first 255 characters) and the flag set.
void TABLEFINDKEYTEXT_STR(const Value& operation, Value& table, int32_t n, Value& record, int32_t& record_number);
inline void TABLEFINDKEYTEXT_STR_2(const Value& operation, Value& table, int32_t n, Value& record,
                                   int32_t& record_number) {
  TABLEFINDKEYTEXT_STR(operation, table, n, record, record_number);
}
// The number of records whose key n lies between the two key values, both included.
void TABLECOUNTRANGE(Value& table, int32_t n, const Value& low, const Value& high, int32_t& count);
inline void TABLECOUNTRANGE_2(Value& table, int32_t n, const Value& low, const Value& high, int32_t& count) {
  TABLECOUNTRANGE(table, n, low, high, count);
}
// The number of entries of key n's index.
void TABLEINDEXSIZE(Value& table, int32_t n, int32_t& count);
inline void TABLEINDEXSIZE_2(Value& table, int32_t n, int32_t& count) { TABLEINDEXSIZE(table, n, count); }
// The picture of key n's tree into the String `out` (756 for another kind).
void TABLEINDEXPRINT(Value& table, int32_t n, Value& out);
// Removes every record and empties every key.
void TABLECLEAR(Value& table);
// Rebuilds every key from the records; `count` is the number of entries of the last key. A
// record whose key value is already present gets no entry (635) and the rebuild goes on.
void TABLEREINDEX(Value& table, int32_t& count);
// Makes key n empty: an empty tree, or a new empty index file for a bound table. 763 when key n
// does not exist or its tree is not empty.
void TABLEKEYINIT(Value& table, int32_t n);

// ---- For the file binding and the load and save engine -------------------------------------
// The index handle of key n of the table: its index file for a table bound to a data file, the
// in-memory tree otherwise.
INDEXHANDLE table_index_handle(const Value& table, int32_t n);

}  // namespace rt
