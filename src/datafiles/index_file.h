// Index files and the node storage of key trees: where the nodes of a table key's search tree
// live, in an index file beside the table's data file or in memory, and how they are read,
// written, allocated and freed one at a time.
//
// Layer: below the index engine (index_engine.h), which runs the tree algorithms over this
// storage without knowing which of the two it works on, and above the file layer and the stored
// value layout. The table layer (table.h) keeps one in-memory tree per key in Table::keys
// (TableKeys) and, for a table whose records are bound to a data file, one index file per key.
//
// Index file layout (every integer 32-bit, most significant byte first):
//   0     4     stamp: the header size 1104 (00 00 04 50)
//   4     4     0
//   8     41    the data file's base name and extension (at most 40 characters), zero-filled
//   49    1025  the key text (INDEXKEYTEXT, at most 1024 characters), zero-filled
//   1074  6     zero
//   1080  24    six state words: 0, 0, root node, first free node, 0, 0
//   1104        node 1; node n at 1104 + (n - 1) x node size
// Node: six words, then the key bytes (node size = 24 + key size):
//   live: record number, balance (-1, 0, 1), print column, print link, left child, right child
//   free: 0, -999, 0, 0, previous free node, next free node (the key bytes are left as they were)
// Key bytes: the key's fields in key order, each in its stored layout (Boolean and Enum 1 byte,
// Integer 4, Fixed 8 big-endian, Real 8 least significant first, String 4-byte length then the
// characters zero-filled to the maximum, a character array its bytes).
//
// Invariants of a file: its size is 1104 + k x node size; its last node is never free; the free
// nodes form one chain from state word 3; the live nodes form one AVL tree from state word 2.
//
// The open index: one global state holds the index an operation works on. INDEXOPEN starts an
// operation and INDEXCLOSE ends it; every node routine works on the open index in between, so
// index operations do not nest. Within an operation each node is read from its file at most once
// (whole: words and key together) and written at most once, when INDEXCLOSE finds it changed; the
// state words are read once at the open and written once at the close when they changed. Nothing
// is locked between operations; an index file stays open, and the nodes read stay in memory,
// only while the file is unchanged (see index_file.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/invariant.h"
#include "runtime/value.h"

namespace rt {

inline constexpr int32_t ERR_TABLE_NOT_FOUND = 604;  // "Table reference not found"
inline constexpr int32_t ERR_KEYS_CHANGED = 634;     // "Indexed fields have changed"
inline constexpr int32_t ERR_DUPLICATE = 635;        // "New record has duplicate fields"
inline constexpr int32_t ERR_INDEX_VALUE = 636;      // "Table index value is incorrect"
inline constexpr int32_t ERR_INDEX_SIZE = 656;       // "Index on disk is the wrong size"

inline constexpr int32_t INDEX_HEADER = 1104;
inline constexpr int32_t NODE_WORDS = 24;
inline constexpr int32_t FREE_BALANCE = -999;        // the balance word of a free node
inline constexpr int32_t INDEX_NAME_ROOM = 40;       // characters of the data file name kept
inline constexpr int32_t INDEX_KEY_TEXT_ROOM = 1024; // characters of the key text kept

// The six words of a node.
struct NodeWords {
  int32_t record = 0;
  int32_t balance = 0;
  int32_t column = 0;  // print column, 0 outside INDEXPRINT
  int32_t link = 0;    // print link, 0 outside INDEXPRINT
  int32_t left = 0;
  int32_t right = 0;
  friend bool operator==(const NodeWords&, const NodeWords&) = default;
};

// One field of a key: its kind and its room in the key bytes.
struct KeyField {
  Kind kind = Kind::None;
  int32_t field = 0;   // its component number in the record type
  int32_t max = 0;     // a String's maximum length, a character array's number of characters
  int32_t offset = 0;  // where its bytes start in the key
  int32_t width = 0;   // its encoded bytes
};

// The fields of one key, in key order.
struct KeyShape {
  std::array<KeyField, 4> fields{};
  int32_t count = 0;
  int32_t key_size = 0;
};

// A key probe (and the form a node takes when it is read whole): the six words and the key
// bytes of one key value. Made by MAKEKEYNODE (index_engine.h) for one key of one table.
struct KEYNODE {
  NodeWords words;
  KeyShape shape;
  std::string key;  // shape.key_size bytes
};

// The tree of one key of a table in memory. Node numbers count from 1; 0 is none. The nodes
// keep their key bytes in the same encoding an index file uses, so searches compare the same
// bytes in memory and in files and give the same results.
class KeyTree {
 public:
  int32_t root() const { return root_; }
  void set_root(int32_t n) { root_ = n; }
  bool empty() const { return root_ == 0; }
  // The number of node slots, live or free.
  int32_t slots() const { return slots_; }
  int32_t key_size() const { return key_size_; }
  NodeWords& words(int32_t n) { return cells_[cell(n)]; }
  const NodeWords& words(int32_t n) const { return cells_[cell(n)]; }
  const unsigned char* key(int32_t n) const { return reinterpret_cast<const unsigned char*>(cells_.data() + cell(n) + 1); }
  // A node holding the words and key bytes given; its number.
  int32_t add(const NodeWords& w, std::string_view key);
  // Room for `nodes` nodes of keys of `key_size` bytes, so that adding them moves no node.
  void reserve(std::size_t nodes, int32_t key_size);
  // Frees node n; once no node is live the whole storage goes.
  void release(int32_t n);
  // Frees every node: an empty tree.
  void clear();

 private:
  // A node is its words followed by its key bytes, in whole cells of the words' size, so that a
  // descent finds both in one place. Node numbers run from 1 to the number of slots.
  static int32_t stride_of(int32_t key_size) { return 1 + (key_size + NODE_WORDS - 1) / NODE_WORDS; }
  std::size_t cell(int32_t n) const {
    IDE_INVARIANT(n >= 1 && n <= slots_);
    return static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(stride_);
  }
  // Every slot is live or free: the live count and the free list fill the slots.
  void check_counts() const {
    IDE_INVARIANT(live_ >= 0 && static_cast<std::size_t>(live_) + free_.size() == static_cast<std::size_t>(slots_));
  }

  int32_t root_ = 0;
  int32_t key_size_ = 0;
  int32_t stride_ = 1;  // cells per node
  int32_t slots_ = 0;
  int32_t live_ = 0;
  std::vector<NodeWords> cells_;
  std::vector<int32_t> free_;
};

// The in-memory trees of a table's keys 1 to 5, attached to Table::keys. Copying a table copies
// its trees.
class TableKeys : public Extension {
 public:
  std::unique_ptr<Extension> clone() const override { return std::make_unique<TableKeys>(*this); }
  std::array<KeyTree, 5> trees;
};

// The key root of key n: the in-memory tree of that key of a typed table (a file-bound table
// keeps it empty: its tree lives in the index file); nullptr when the value is no typed table or
// n is not between 1 and the key count. The first form attaches the trees when the table has
// none yet; the second gives an empty tree then.
KeyTree* TABLEKEYROOT(Value& table, int32_t n);
const KeyTree* TABLEKEYROOT(const Value& table, int32_t n);

// What the node storage works on: an index file (header 1104, node size 24 + key size, its name)
// or, with node size 0, the in-memory tree of the key root.
struct INDEXHANDLE {
  int32_t header_size = 0;
  int32_t node_size = 0;
  std::string file_name;
  bool in_memory() const { return node_size == 0; }
};

// ---- Index files ---------------------------------------------------------------------------
int32_t INDEXHEADERSIZE();
// 24 + the key size for a table whose records are file-bound (a binding attached) and n from 1
// to 5; 0 otherwise.
int32_t INDEXNODESIZE(const Value& table, int32_t n);
// The index file name of key n of a file-bound table, made from its data file name; empty for any
// other value, for n outside 1 to 5, and while the table has no data file name.
std::string INDEXFILENAME(const Value& table, int32_t n);
// The index file name of key n made from a data file name (its first 255 characters): drive,
// folder and base name (the whole name for a temporary table file, whose extension begins with
// "~": "x.~sv" -> "x.~sv.i1"), then ".i" and the digit n. Empty for an empty name, for n outside 1 to 5,
// and when the result would be the data file itself (a data file named "x.i1" has no key 1
// index: creating one would overwrite it).
std::string index_file_name(std::string_view data_file, int32_t n);
void INDEXHANDLEFILENAME(std::string_view data_file, int32_t n, Str& out);
// Creates the index file, or empties an existing one, and writes its header (the data file's
// base name and extension, the key text): an empty index. A failed open or write is raised.
void INDEXFILECREATE(std::string_view index_file, std::string_view data_file, std::string_view key_text);
int32_t index_file_create(std::string_view index_file, std::string_view data_file, std::string_view key_text);
// The key text in an index file's header, at most size - 1 characters; empty when the file is
// shorter than 1104 bytes, does not start with the stamp, or cannot be read (nothing raised).
std::string INDEXFILEKEYTEXT(std::string_view index_file, int32_t size = INDEX_KEY_TEXT_ROOM + 1);
// The data file an index file records in its header (base name and extension, at most 40
// characters); empty under the same conditions.
std::string index_file_data_name(std::string_view index_file);
// What an index file's header records of a data file name: its base name and extension, cut to
// 40 characters.
std::string index_data_name(std::string_view data_file);

// ---- The open index ------------------------------------------------------------------------
// Opens the index for one operation; true when open. 763 without a key root or probe. An index
// file must exist, hold at least the header and a whole number of nodes (656 otherwise), and open
// for reading and writing (the file layer's error otherwise) and its state words read (651); a
// failed open is raised and the result is false: an index that cannot be read is never taken for
// an empty tree.
bool INDEXOPEN(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE* probe);
// The same, giving the error instead of raising it. `writing` keeps every node read in the
// operation until the close (operations that change the tree); a walk that only reads keeps one.
int32_t index_open(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE* probe, bool writing);
// The same for an operation that can run twice with the same result: an index file kept from an
// earlier operation is taken, under its lock, without looking whether it changed since; that
// look is made once, before the first read from the file or else by the close. When the file had
// changed the close writes nothing and gives INDEX_STALE: the operation worked on nodes that may
// not hold, and runs again after index_open.
int32_t index_open_kept(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE* probe, bool writing);
inline constexpr int32_t INDEX_STALE = -1;
// Ends the operation: writes what changed and closes the file. A failed write is raised; when
// the nodes the operation appended cannot be written (a full disk) nothing is written and the
// file stays as it was.
void INDEXCLOSE();
// The same, giving the first error met while the index was open (also a failed write).
int32_t index_close();
bool index_is_open();
// Closes the index files kept open between operations (outside an operation).
void index_files_release();
// Marks the open index unsound (a descent that never ends, a node number outside the file): the
// operation gives its empty result and the close reports 656.
void index_corrupt();

// The number of node slots, live or free, of the open index: no walk of a sound tree meets more.
int32_t index_node_slots();
// Whether the open index is a file, whose links anyone may have written, rather than a tree in
// memory, which this engine alone writes.
bool index_in_file();
// The words of node n (a number outside the index reads as zero words). In an index file a
// number outside it fails the operation (656: a link to a node the file lacks), and a node whose
// read fails reads as zero words too and fails the operation (651); the close writes nothing.
NodeWords INDEXREADNODE(int32_t n);
// Replaces the words of node n; its key bytes never change.
void INDEXWRITENODE(const NodeWords& words, int32_t n);
// The key bytes of node n (zero bytes for a number outside the index, which in an index file
// fails the operation as above); valid until the next node routine.
const unsigned char* index_node_key(int32_t n);
int32_t INDEXREADROOT();
void INDEXWRITEROOT(int32_t n);
// The first free node of an index file; always 0 in memory, where writing it does nothing.
int32_t INDEXREADFREEHEAD();
void INDEXWRITEFREEHEAD(int32_t n);
// A new node holding the probe's record number, balance, print column and link, no children,
// and its key: a free node is reused first, else the index grows by one node.
void INDEXNEWNODE(const KEYNODE& probe, int32_t& n);
// Frees node n (n becomes 0): the last node of a file is cut off, with every free node that then
// ends the file; any other goes to the front of the free chain.
void INDEXFREENODE(int32_t& n);

// The probe's key bytes written into the buffer at the 1-based position, which moves past them.
void NODEKEYTOBYTES(const KEYNODE& probe, std::string& buffer, int32_t& position);
// The probe's key bytes read from the buffer at the 1-based position, which moves past them; a
// String's stored length is cut to its maximum. Missing bytes read as zero.
void NODEKEYFROMBYTES(std::string_view buffer, int32_t& position, KEYNODE& probe);

// Writes key n's in-memory tree of a table in memory as a new index file (saved whole: a failed
// save leaves the old file): the nodes in post-order numbered from 1, the root last, no free
// node. 762 unless the value is a typed table in memory and the data file name is not empty; 763
// unless key n exists and the index file name is not empty.
void INDEXSAVEFILE(const Value& table, int32_t n, std::string_view index_file, std::string_view data_file);
// The bytes of an index file holding the tree: the header, then the nodes in post-order.
std::string index_file_image(const KeyTree& tree, std::string_view data_file, std::string_view key_text);

}  // namespace rt
