// The index engine: the AVL trees behind table keys. Key probes, the order of keys, searches by
// operation name, insertion and deletion with their rotations, re-pointing, counting, the tree
// check and the text picture of a tree.
//
// Layer: above the node storage (index_file.h), below the table routines (table.h). Every
// algorithm here reaches nodes only through the node storage, so the same code serves trees
// in memory and trees in index files, with the same results.
//
// Each of INDEXSEARCH, INDEXINSERT, INDEXDELETE, INDEXREPOINT, INDEXNODECOUNT, INDEXCOUNTRANGE,
// INDEXPRINT and INDEXCHECK is one complete operation: it opens the index, works, and closes it
// on every path. An index that cannot be opened gives the empty result (record number 0, count
// 0, no change, INDEXCHECK -1) with the open's error raised. An index file whose tree cannot be
// walked (a descent deeper than any AVL tree holds, a node met twice or links that loop, a link
// to a node the file does not hold) gives 656 and is left as it was; one whose
// node cannot be read gives 651 and is left as it was too. A search, insertion or deletion judges
// what it meets on its way: every link of every node it reads (those of its path and those its
// rotations read) must lead to a node it has not met yet, as in a tree where each node has one
// parent; only a walk of the whole tree (INDEXCHECK, the counts) sees damage off that way.
//
// Key order (INDEXCOMPARE), field by field in key order, the first difference deciding: Boolean
// and Enum as unsigned bytes, Integer and Fixed signed, Real as doubles (a NaN on either side
// makes the probe the greater), String bytewise unsigned with the shorter text first on a common
// start (case counts), a character array bytewise unsigned.
//
// The routines in UPPER CASE raise their errors; the lower-case forms give them back, for the
// table routines, which decide from them whether to go on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/index_file.h"
#include "runtime/value.h"

namespace rt {

// ---- Probes --------------------------------------------------------------------------------
// The shape of key n of a table: the kinds and sizes of the record fields its packed key names
// (field numbers above the record's field count are skipped). A key of no fields for anything else.
KeyShape key_shape(const Value& table, int32_t n);
// An empty probe for key n; with a key value (a record of at most as many fields as the key,
// each of the key field's kind, a character array one-dimensional from 1 with Enum elements)
// its fields are copied in, a text longer than its field's maximum cut to it (615). 636 when the
// key value does not fit: no probe is made (the probe is left empty).
void MAKEKEYNODE(const Value& table, int32_t n, const Value* key_value, KEYNODE& probe);
int32_t make_key_node(const Value& table, int32_t n, const Value* key_value, KEYNODE& probe);
// The probe's key fields from the record's fields named by the packed key (757 when the value is
// not a record); the probe must have been made for key n of the table.
void NODEKEYFROMRECORD(const Value& table, int32_t n, const Value& record, KEYNODE& probe);
// A probe made for key n of the table and filled from the record; 757 as above.
int32_t record_probe(const Value& table, int32_t n, const Value& record, KEYNODE& probe);
// The key value's fields, in order, from the probe's key fields (texts by copy delivery, a
// character array as many bytes as the shorter holds).
void NODEKEYTOKEYVALUE(const KEYNODE& probe, Value& key_value);
// True when a Real field of the probe holds NaN: such a key has no place in the key order.
bool key_has_nan(const KEYNODE& probe);
// Compares two key byte strings of the shape: -1, 0 or 1 as `a` is smaller, equal or greater.
int32_t compare_keys(const KeyShape& shape, const unsigned char* a, const unsigned char* b);

// ---- Handles -------------------------------------------------------------------------------
// The handle of key n's index file made from the table's data file name; the in-memory handle
// when the name is empty.
void INDEXHANDLEINIT(const KEYNODE& probe, std::string_view table_file, int32_t n, INDEXHANDLE& handle);
void INDEXHANDLEFREE(INDEXHANDLE& handle);

// ---- Operations ----------------------------------------------------------------------------
// The probe against node n of the open index: -1, 0 or 1 as the probe's key is smaller, equal or
// greater.
int32_t INDEXCOMPARE(const KEYNODE& probe, int32_t n);

// The searches, by the first 10 characters of their name in any case.
enum class SearchOp { None, Equal, First, Last, GreaterEqual, LessEqual, Greater, Less };
// "EQ"/"EQUALS", "FIRST", "LAST", "GE", "LE", "GT"/"NEXT", "LT"/"PREVIOUS"; None for any other.
SearchOp search_op(std::string_view name);

// The record number of the entry the operation finds, 0 when none (an unknown operation finds
// nothing and raises nothing). When found the probe's key becomes the entry's key.
int32_t INDEXSEARCH(std::string_view operation, KeyTree* root, const INDEXHANDLE& handle, KEYNODE& probe);
int32_t index_search(SearchOp op, KeyTree* root, const INDEXHANDLE& handle, KEYNODE& probe, int32_t& record);
// Adds an entry for the probe's key pointing to the record number; 635 when the key is present,
// 636 when it holds a NaN.
void INDEXINSERT(KeyTree* root, const INDEXHANDLE& handle, KEYNODE& probe, int32_t record);
int32_t index_insert(KeyTree* root, const INDEXHANDLE& handle, KEYNODE& probe, int32_t record);
// Removes the entry whose key equals the probe's; 604 when there is none.
void INDEXDELETE(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe);
int32_t index_delete(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe);
// Points the entry whose key equals the probe's to the record number; nothing when none.
void INDEXREPOINT(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, int32_t record);
int32_t index_repoint(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, int32_t record);
// Insertions into a tree in memory of keys that each come after every key the tree holds (a
// table filled from a file sorted on the key gets them so): each adds the entry INDEXINSERT
// would add, with the same balances and rotations, without a descent from the root. The tree's
// right spine (the root and each right child down to the greatest key) is kept between
// insertions, so anything else that changes the tree meanwhile must call forget().
class AscendingInsertion {
 public:
  explicit AscendingInsertion(KeyTree& tree) : tree_(&tree) {}
  // Whether the probe's key comes after every key of the tree (true for an empty tree).
  bool follows(const KEYNODE& probe);
  // Adds the entry for the probe's key, which follows every key, pointing to the record.
  void append(const KEYNODE& probe, int32_t record);
  // The tree was changed otherwise: the spine is found again at the next insertion.
  void forget() { known_ = false; }

 private:
  void find_spine();
  KeyTree* tree_;
  std::vector<int32_t> spine_;
  bool known_ = false;
};
// The number of entries.
int32_t INDEXNODECOUNT(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe);
int32_t index_node_count(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, int32_t& count);
// Hands each entry of the tree to `use` in key order: its record number and its key bytes (valid
// during the call). The walk's error (656 for an unsound tree, whose walk stops there).
using IndexEntryVisitor = std::function<void(int32_t record, const unsigned char* key)>;
int32_t index_entries_in_order(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe,
                               const IndexEntryVisitor& use);
// The record numbers of every entry in key order, read in one opening of the index (empty on an
// error).
int32_t index_records_in_order(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe,
                               std::vector<int32_t>& records);
// The number of entries whose key lies between the two probes' keys, both included.
int32_t INDEXCOUNTRANGE(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& low, const KEYNODE& high);
int32_t index_count_range(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& low, const KEYNODE& high,
                          int32_t& count);
// The first node, in post-order, whose balance is not its right height minus its left height or
// lies outside -1 to 1; 0 for a sound tree; -1 when the index does not open.
int32_t INDEXCHECK(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe);
// Whether the free nodes of an index file form one chain from its head (each a node of the file
// marked free whose back link names the one before, none met twice) that with the `live` nodes
// of the tree fills every slot; an insertion reuses them, so an index that fails this cannot take
// one. An index in memory has no free nodes. The open's error, or 656 for a link outside the file.
int32_t index_free_chain_check(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, int32_t live,
                               bool& sound);
// The same without raising: the open's or the walk's error, and the unsound node in `bad`.
int32_t index_check(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, int32_t& bad);
// The text picture of the tree (at most 32 nodes), or "Cannot open table index.", "Index is
// empty.", "Cannot print, too many nodes (maximum is 32).". 763 without a key root.
void INDEXPRINT(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, std::string& text);
// The first key field of node n of the open index as text: "True"/"False", an Enum's ordinal, an
// Integer, Fixed or Real number as the run-time writes numbers, a String's text, a character
// array's bytes (at most 255).
std::string NODEKEYTEXT(int32_t n, const KEYNODE& probe);

}  // namespace rt
