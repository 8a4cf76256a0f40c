#include "datafiles/index_engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "os/bytes.h"
#include "os/invariant.h"
#include "datafiles/layout.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/number_text.h"

namespace rt {

// ---- Probes --------------------------------------------------------------------------------

namespace {

// The encoded bytes of a key field of this kind and maximum.
int32_t field_width(const Value& field) {
  switch (field.kind()) {
    case Kind::Boolean:
    case Kind::Enum: return 1;
    case Kind::Integer: return 4;
    case Kind::Fixed:
    case Kind::Real: return 8;
    case Kind::String: return field.as_str().bounded() ? 4 + field.as_str().max() : 0;
    case Kind::Array: return is_char_array(field) ? static_cast<int32_t>(field.as_array().count()) : 0;
    default: return 0;
  }
}

// Writes the value into the field's bytes (zero-filled first for a String). The value must be
// of the field's kind; another kind writes nothing. True when a text had to be cut.
bool put_key_field(const KeyField& f, const Value& v, unsigned char* out) {
  if (v.kind() != f.kind) return false;
  switch (f.kind) {
    case Kind::Boolean: *out = v.as_bool() ? 1 : 0; return false;
    case Kind::Enum: *out = static_cast<unsigned char>(v.as_enum() & 0xFF); return false;
    case Kind::Integer: os::bytes::put_be32(out, v.as_int()); return false;
    case Kind::Fixed: os::bytes::put_be64(out, v.as_fixed()); return false;
    case Kind::Real: os::bytes::put_le(out, 8, std::bit_cast<uint64_t>(v.as_real())); return false;
    case Kind::String: {
      if (f.width == 0) return false;
      const std::string& s = v.as_str().str();
      const std::size_t length = std::min(s.size(), static_cast<std::size_t>(f.max));
      std::memset(out, 0, static_cast<std::size_t>(f.width));
      os::bytes::put_be32(out, static_cast<int32_t>(length));
      std::memcpy(out + 4, s.data(), length);
      return length < s.size();
    }
    case Kind::Array: {
      const auto& elements = v.as_array().elements;
      const std::size_t n = std::min(elements.size(), static_cast<std::size_t>(f.width));
      for (std::size_t i = 0; i < n; ++i)
        out[i] = elements[i].is(Kind::Enum) ? static_cast<unsigned char>(elements[i].as_enum() & 0xFF) : 0;
      return false;
    }
    default: return false;
  }
}

// A String field's stored length, within 0 and its maximum.
int32_t stored_length(const KeyField& f, const unsigned char* p) { return std::clamp(os::bytes::get_be32(p), 0, f.max); }

// Reads the field's bytes into the value, which must be of the field's kind (texts by copy
// delivery, a character array as many bytes as the shorter holds).
void get_key_field(const KeyField& f, const unsigned char* in, Value& v) {
  if (v.kind() != f.kind) return;
  switch (f.kind) {
    case Kind::Boolean: v.as_bool() = *in != 0; return;
    case Kind::Enum: v.as_enum() = *in; return;
    case Kind::Integer: v.as_int() = os::bytes::get_be32(in); return;
    case Kind::Fixed: v.as_fixed() = os::bytes::get_be64(in); return;
    case Kind::Real: v.as_real() = std::bit_cast<double>(os::bytes::get_le(in, 8)); return;
    case Kind::String:
      if (f.width > 0) v.as_str().assign(std::string_view(reinterpret_cast<const char*>(in) + 4, static_cast<std::size_t>(stored_length(f, in))));
      return;
    case Kind::Array: {
      auto& elements = v.as_array().elements;
      const std::size_t n = std::min(elements.size(), static_cast<std::size_t>(f.width));
      for (std::size_t i = 0; i < n; ++i)
        if (elements[i].is(Kind::Enum)) elements[i].as_enum() = in[i];
      return;
    }
    default: return;
  }
}

int32_t sign(int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// A key value's field fits a key field: the same kind, a character array one-dimensional from 1
// with Enum elements.
bool fits(const KeyField& f, const Value& v) {
  if (v.kind() != f.kind) return false;
  return f.kind != Kind::Array || is_char_array(v);
}

KEYNODE empty_probe(const KeyShape& shape) {
  KEYNODE probe;
  probe.shape = shape;
  probe.key.assign(static_cast<std::size_t>(shape.key_size), '\0');
  return probe;
}

unsigned char* key_bytes(KEYNODE& probe) { return reinterpret_cast<unsigned char*>(probe.key.data()); }
const unsigned char* key_bytes(const KEYNODE& probe) { return reinterpret_cast<const unsigned char*>(probe.key.data()); }

}  // namespace

KeyShape key_shape(const Value& table, int32_t n) {
  KeyShape shape;
  if (!table.is(Kind::Table) || !table.as_table().typed()) return shape;
  const Value& record = table.as_table().record;
  const int32_t packed = TABLEKEYSPEC(table, n);
  for (int32_t i = 1; i <= 4; ++i) {
    const int32_t number = KEYFIELDNUMBER(packed, i);
    const Value* field = record.component(number);
    if (field == nullptr) continue;
    KeyField& f = shape.fields[static_cast<std::size_t>(shape.count++)];
    f.kind = field->kind();
    f.field = number;
    f.width = field_width(*field);
    f.max = f.kind == Kind::String ? std::max(0, f.width - 4) : f.width;
    f.offset = shape.key_size;
    shape.key_size += f.width;
  }
  return shape;
}

int32_t make_key_node(const Value& table, int32_t n, const Value* key_value, KEYNODE& probe) {
  const KeyShape shape = key_shape(table, n);
  probe = empty_probe(KeyShape{});
  if (key_value != nullptr) {
    if (!key_value->is(Kind::Record) || key_value->component_count() > shape.count) return ERR_INDEX_VALUE;
    for (int32_t i = 0; i < key_value->component_count(); ++i)
      if (!fits(shape.fields[static_cast<std::size_t>(i)], *key_value->component(i + 1))) return ERR_INDEX_VALUE;
  }
  probe = empty_probe(shape);
  if (key_value == nullptr) return 0;
  bool cut = false;
  for (int32_t i = 0; i < key_value->component_count(); ++i) {
    const KeyField& f = shape.fields[static_cast<std::size_t>(i)];
    cut |= put_key_field(f, *key_value->component(i + 1), key_bytes(probe) + f.offset);
  }
  if (cut) raise(ERR_FIXED_STRING);
  return 0;
}

void MAKEKEYNODE(const Value& table, int32_t n, const Value* key_value, KEYNODE& probe) {
  raise(make_key_node(table, n, key_value, probe));
}

void NODEKEYFROMRECORD(const Value& table, int32_t n, const Value& record, KEYNODE& probe) {
  if (!record.is_record_like()) {
    raise(ERR_RECORD_TYPE);
    return;
  }
  bool cut = false;
  for (int32_t i = 0; i < probe.shape.count; ++i) {
    const KeyField& f = probe.shape.fields[static_cast<std::size_t>(i)];
    if (const Value* v = record.component(f.field)) cut |= put_key_field(f, *v, key_bytes(probe) + f.offset);
  }
  if (cut) raise(ERR_FIXED_STRING);
}

int32_t record_probe(const Value& table, int32_t n, const Value& record, KEYNODE& probe) {
  probe = empty_probe(key_shape(table, n));
  if (!record.is_record_like()) return ERR_RECORD_TYPE;
  NODEKEYFROMRECORD(table, n, record, probe);
  return 0;
}

void NODEKEYTOKEYVALUE(const KEYNODE& probe, Value& key_value) {
  if (!key_value.is_record_like()) return;
  const int32_t n = std::min(probe.shape.count, key_value.component_count());
  for (int32_t i = 0; i < n; ++i) {
    const KeyField& f = probe.shape.fields[static_cast<std::size_t>(i)];
    get_key_field(f, key_bytes(probe) + f.offset, *key_value.component(i + 1));
  }
}

bool key_has_nan(const KEYNODE& probe) {
  for (int32_t i = 0; i < probe.shape.count; ++i) {
    const KeyField& f = probe.shape.fields[static_cast<std::size_t>(i)];
    if (f.kind == Kind::Real && std::isnan(std::bit_cast<double>(os::bytes::get_le(key_bytes(probe) + f.offset, 8))))
      return true;
  }
  return false;
}

int32_t compare_keys(const KeyShape& shape, const unsigned char* a, const unsigned char* b) {
  for (int32_t i = 0; i < shape.count; ++i) {
    const KeyField& f = shape.fields[static_cast<std::size_t>(i)];
    const unsigned char* x = a + f.offset;
    const unsigned char* y = b + f.offset;
    int32_t c = 0;
    switch (f.kind) {
      case Kind::Boolean:
      case Kind::Enum: c = sign(static_cast<int64_t>(*x) - *y); break;
      case Kind::Integer: c = sign(static_cast<int64_t>(os::bytes::get_be32(x)) - os::bytes::get_be32(y)); break;
      case Kind::Fixed: {
        const int64_t p = os::bytes::get_be64(x);
        const int64_t q = os::bytes::get_be64(y);
        c = p < q ? -1 : p > q ? 1 : 0;
        break;
      }
      case Kind::Real: {
        const double p = std::bit_cast<double>(os::bytes::get_le(x, 8));
        const double q = std::bit_cast<double>(os::bytes::get_le(y, 8));
        c = q > p ? -1 : !(q >= p) ? 1 : 0;
        break;
      }
      case Kind::String: {
        if (f.width == 0) break;
        const int32_t lx = stored_length(f, x);
        const int32_t ly = stored_length(f, y);
        c = sign(std::memcmp(x + 4, y + 4, static_cast<std::size_t>(std::min(lx, ly))));
        if (c == 0) c = sign(static_cast<int64_t>(lx) - ly);
        break;
      }
      case Kind::Array: c = sign(std::memcmp(x, y, static_cast<std::size_t>(f.width))); break;
      default: break;
    }
    if (c != 0) return c;
  }
  return 0;
}

// ---- Handles -------------------------------------------------------------------------------

void INDEXHANDLEINIT(const KEYNODE& probe, std::string_view table_file, int32_t n, INDEXHANDLE& handle) {
  handle = INDEXHANDLE();
  if (table_file.empty()) return;
  handle.header_size = INDEX_HEADER;
  handle.node_size = NODE_WORDS + probe.shape.key_size;
  handle.file_name = index_file_name(table_file, n);
}

void INDEXHANDLEFREE(INDEXHANDLE& handle) { handle = INDEXHANDLE(); }

// ---- Operations ----------------------------------------------------------------------------

namespace {

// No AVL tree that fits in 2^31 nodes is this deep; a descent that goes deeper is going round.
constexpr int32_t MAX_DEPTH = 64;

// What one operation on an index file has met: the root, and the links of every node it read
// (the nodes of its path and those its rotations read). In a sound tree every node has one
// parent, so no number is met twice; a number met again (two links to one node, a link back up
// the path or round to a node beside it) makes the index unsound: the operation gives its empty
// result and the close writes nothing, as it does for a descent that never ends. The index file
// may come from anywhere; a tree in memory is written by this engine alone and is not judged.
class Met {
 public:
  // Starts an operation at the root.
  void start(int32_t root) {
    judged_ = index_in_file();
    links_ = 0;
    reads_ = 0;
    if (judged_ && root != 0) link_[links_++] = root;
  }
  // Node n was read with the words w: false (and the index marked unsound) when a link of a node
  // read for the first time is a number met already. A node read again (one the operation may
  // have changed since) adds nothing.
  bool meet(int32_t n, const NodeWords& w) {
    if (!judged_) return true;
    for (std::size_t i = 0; i < reads_; ++i)
      if (read_[i] == n) return true;
    return first_meeting(n, w);
  }
  // The same for the next node of the operation's path, which it has not read before.
  bool meet_on_path(int32_t n, const NodeWords& w) { return !judged_ || first_meeting(n, w); }

 private:
  bool first_meeting(int32_t n, const NodeWords& w) {
    if (reads_ == read_.size()) return unsound();
    read_[reads_++] = n;
    for (const int32_t child : {w.left, w.right}) {
      if (child == 0) continue;
      for (std::size_t i = 0; i < links_; ++i)
        if (link_[i] == child) return unsound();
      link_[links_++] = child;
    }
    return true;
  }
  bool unsound() {
    index_corrupt();
    return false;
  }
  // A path of at most MAX_DEPTH + 1 nodes and two nodes of a rotation beside each of them.
  static constexpr std::size_t MAX_READ = 3 * (MAX_DEPTH + 1);
  bool judged_ = false;
  std::array<int32_t, MAX_READ> read_{};
  std::size_t reads_ = 0;
  std::array<int32_t, 2 * MAX_READ + 1> link_{};
  std::size_t links_ = 0;
};

Met met;

// Opens the index for one operation; the operation's result comes from `work` when the open
// succeeded. The error of the open, else of the work or the close. A work that leaves nothing
// behind but what each run sets afresh (`rerunnable`) first runs on the nodes kept from earlier
// operations, and runs again from the file when the close finds the file changed since.
template <class Work>
int32_t operation(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE* probe, bool writing, Work work,
                  bool rerunnable = false) {
  for (bool kept = rerunnable;; kept = false) {
    int32_t err = kept ? index_open_kept(root, handle, probe, writing) : index_open(root, handle, probe, writing);
    if (err != 0) return err;
    err = work();
    const int32_t closed = index_close();
    if (closed != INDEX_STALE) return err != 0 ? err : closed;
  }
}

// ---- Searches ----

int32_t search_from(SearchOp op, const KEYNODE& probe) {
  int32_t p = INDEXREADROOT();
  met.start(p);
  int32_t found = 0;
  for (int32_t depth = 0; p != 0; ++depth) {
    if (depth > MAX_DEPTH) {
      index_corrupt();
      return 0;
    }
    if (op == SearchOp::First || op == SearchOp::Last) {
      found = p;
      const NodeWords w = INDEXREADNODE(p);
      if (!met.meet_on_path(p, w)) return 0;
      p = op == SearchOp::First ? w.left : w.right;
      continue;
    }
    const int32_t c = INDEXCOMPARE(probe, p);
    const NodeWords w = INDEXREADNODE(p);
    if (!met.meet_on_path(p, w)) return 0;
    switch (op) {
      case SearchOp::Equal:
        if (c == 0) return p;
        p = c < 0 ? w.left : w.right;
        break;
      case SearchOp::GreaterEqual:
        if (c == 0) return p;
        if (c < 0) found = p;
        p = c < 0 ? w.left : w.right;
        break;
      case SearchOp::LessEqual:
        if (c == 0) return p;
        if (c > 0) found = p;
        p = c < 0 ? w.left : w.right;
        break;
      case SearchOp::Greater:
        if (c < 0) found = p;
        p = c < 0 ? w.left : w.right;
        break;
      case SearchOp::Less:
        if (c > 0) found = p;
        p = c <= 0 ? w.left : w.right;
        break;
      default: return 0;
    }
  }
  return found;
}

// ---- Rotations ----

// One side of a node: the child on it, the child on the other side, and the balance of a node
// whose subtree on this side is the higher one. Every rebalancing step exists once for a side
// and serves both as its mirror image.
struct Side {
  int32_t NodeWords::*child;
  int32_t NodeWords::*other;
  int32_t lean;
};
constexpr Side LEFT{&NodeWords::left, &NodeWords::right, -1};
constexpr Side RIGHT{&NodeWords::right, &NodeWords::left, 1};
const Side& opposite(const Side& a) { return a.lean < 0 ? RIGHT : LEFT; }

// s, p's child on side a, takes p's place, with p as its child on the other side. The caller has
// set both balances.
void single_rotation(int32_t& p, NodeWords& w, const Side& a, int32_t sn, NodeWords& s) {
  w.*a.child = s.*a.other;
  s.*a.other = p;
  INDEXWRITENODE(w, p);
  INDEXWRITENODE(s, sn);
  p = sn;
}

// g, the child of s (p's child on side a) on the other side, takes p's place with s on side a
// and p on the other side. False, and nothing written, when g's links make the index unsound.
bool double_rotation(int32_t& p, NodeWords& w, const Side& a, int32_t sn, NodeWords& s) {
  const int32_t gn = s.*a.other;
  NodeWords g = INDEXREADNODE(gn);
  if (!met.meet(gn, g)) return false;
  s.*a.other = g.*a.child;
  g.*a.child = sn;
  w.*a.child = g.*a.other;
  g.*a.other = p;
  w.balance = g.balance == a.lean ? -a.lean : 0;
  s.balance = g.balance == -a.lean ? a.lean : 0;
  g.balance = 0;
  INDEXWRITENODE(w, p);
  INDEXWRITENODE(s, sn);
  INDEXWRITENODE(g, gn);
  p = gn;
  return true;
}

// p's subtree on side a grew two levels higher than the other: one single or double rotation.
// False when a node it reads makes the index unsound.
bool rotate_after_growth(int32_t& p, NodeWords& w, const Side& a) {
  const int32_t sn = w.*a.child;
  NodeWords s = INDEXREADNODE(sn);
  if (!met.meet(sn, s)) return false;
  if (s.balance == a.lean) {
    w.balance = s.balance = 0;
    single_rotation(p, w, a, sn, s);
    return true;
  }
  return double_rotation(p, w, a, sn, s);
}

// p's subtree on side a became one level lower; p may change; `shrunk` tells whether p's whole
// subtree did. False when a node it reads makes the index unsound.
bool rebalance_after_shrink(int32_t& p, bool& shrunk, const Side& a) {
  NodeWords w = INDEXREADNODE(p);
  if (!met.meet(p, w)) return false;
  if (w.balance == a.lean) {
    w.balance = 0;
    INDEXWRITENODE(w, p);
    return true;
  }
  const Side& b = opposite(a);
  if (w.balance == 0) {
    w.balance = b.lean;
    shrunk = false;
    INDEXWRITENODE(w, p);
    return true;
  }
  const int32_t sn = w.*b.child;
  NodeWords s = INDEXREADNODE(sn);
  if (!met.meet(sn, s)) return false;
  if (s.balance == a.lean) return double_rotation(p, w, b, sn, s);
  if (s.balance == b.lean) {
    w.balance = s.balance = 0;
  } else {
    w.balance = b.lean;
    s.balance = a.lean;
    shrunk = false;
  }
  single_rotation(p, w, b, sn, s);
  return true;
}

// ---- Insertion ----

// The descent of one insertion: the probe, whether a subtree grew, the first error.
struct Insertion {
  const KEYNODE& probe;
  bool grown = false;
  int32_t error = 0;
};

void insert_into(int32_t& p, Insertion& ins, int32_t depth) {
  if (depth > MAX_DEPTH) {
    index_corrupt();
    ins.error = ERR_INDEX_SIZE;
    return;
  }
  if (p == 0) {
    INDEXNEWNODE(ins.probe, p);
    ins.grown = p != 0;
    return;
  }
  const int32_t c = INDEXCOMPARE(ins.probe, p);
  if (c == 0) {
    ins.error = ERR_DUPLICATE;
    ins.grown = false;
    return;
  }
  const Side& a = c < 0 ? LEFT : RIGHT;
  NodeWords w = INDEXREADNODE(p);
  if (!met.meet_on_path(p, w)) {
    ins.error = ERR_INDEX_SIZE;
    return;
  }
  const int32_t before = w.*a.child;
  insert_into(w.*a.child, ins, depth + 1);
  if (ins.error != 0) return;
  bool changed = w.*a.child != before;
  if (ins.grown) {
    if (w.balance == a.lean) {
      if (!rotate_after_growth(p, w, a)) ins.error = ERR_INDEX_SIZE;
      ins.grown = false;
      return;
    }
    if (w.balance == -a.lean) {
      w.balance = 0;
      ins.grown = false;
    } else {
      w.balance = a.lean;
    }
    changed = true;
  }
  // A node whose link stayed and whose subtree did not grow is not written.
  if (changed) INDEXWRITENODE(w, p);
}

// ---- Deletion ----

// Detaches the node with the largest key of subtree p into q.
bool remove_max(int32_t& p, int32_t& q, bool& shrunk, int32_t depth) {
  if (depth > MAX_DEPTH || p == 0) {
    index_corrupt();
    return false;
  }
  NodeWords w = INDEXREADNODE(p);
  if (!met.meet_on_path(p, w)) return false;
  if (w.right == 0) {
    q = p;
    p = w.left;
    shrunk = true;
    return true;
  }
  int32_t right = w.right;
  if (!remove_max(right, q, shrunk, depth + 1)) return false;
  if (right != w.right) {
    w.right = right;
    INDEXWRITENODE(w, p);
  }
  return !shrunk || rebalance_after_shrink(p, shrunk, RIGHT);
}

int32_t delete_from(int32_t& p, const KEYNODE& probe, bool& shrunk, int32_t depth) {
  if (depth > MAX_DEPTH) {
    index_corrupt();
    return ERR_INDEX_SIZE;
  }
  if (p == 0) {
    shrunk = false;
    return ERR_TABLE_NOT_FOUND;
  }
  const int32_t c = INDEXCOMPARE(probe, p);
  NodeWords w = INDEXREADNODE(p);
  if (!met.meet_on_path(p, w)) return ERR_INDEX_SIZE;
  if (c != 0) {
    const Side& a = c < 0 ? LEFT : RIGHT;
    const int32_t before = w.*a.child;
    const int32_t err = delete_from(w.*a.child, probe, shrunk, depth + 1);
    if (err == ERR_INDEX_SIZE) return err;
    if (w.*a.child != before) INDEXWRITENODE(w, p);
    if (shrunk && !rebalance_after_shrink(p, shrunk, a)) return ERR_INDEX_SIZE;
    return err;
  }
  int32_t gone = p;
  if (w.left != 0 && w.right != 0) {
    // The largest key of the left subtree takes the node's place.
    int32_t left = w.left;
    int32_t q = 0;
    if (!remove_max(left, q, shrunk, depth + 1)) return ERR_INDEX_SIZE;
    NodeWords qw = INDEXREADNODE(q);
    qw.balance = w.balance;
    qw.left = left;
    qw.right = w.right;
    INDEXWRITENODE(qw, q);
    p = q;
    if (shrunk && !rebalance_after_shrink(p, shrunk, LEFT)) return ERR_INDEX_SIZE;
  } else {
    p = w.left != 0 ? w.left : w.right;
    shrunk = true;
  }
  INDEXFREENODE(gone);
  return 0;
}

// ---- Walks ----

// A walk over the whole tree. It enters each node at most once: a node met again (two links
// share it, or the links loop), a number outside the index or a descent deeper than any sound
// tree makes the index unsound, and the walk stops there.
struct Walk {
  std::vector<bool> seen = std::vector<bool>(static_cast<std::size_t>(std::max(index_node_slots(), 0)) + 1);
  int32_t depth = 0;
  bool enter(int32_t p) {
    if (p < 1 || static_cast<std::size_t>(p) >= seen.size() || seen[static_cast<std::size_t>(p)] || depth > MAX_DEPTH) {
      index_corrupt();
      return false;
    }
    seen[static_cast<std::size_t>(p)] = true;
    ++depth;
    return true;
  }
  void leave() { --depth; }
};

int32_t count_nodes(int32_t p, Walk& walk) {
  if (p == 0 || !walk.enter(p)) return 0;
  const NodeWords w = INDEXREADNODE(p);
  const int32_t count = 1 + count_nodes(w.left, walk) + count_nodes(w.right, walk);
  walk.leave();
  return count;
}

// Hands each entry of the subtree at p, in key order, to `use`.
void walk_in_order(int32_t p, const IndexEntryVisitor& use, Walk& walk) {
  if (p == 0 || !walk.enter(p)) return;
  const NodeWords w = INDEXREADNODE(p);
  walk_in_order(w.left, use, walk);
  use(w.record, index_node_key(p));
  walk_in_order(w.right, use, walk);
  walk.leave();
}

int32_t count_range(int32_t p, const KEYNODE& low, const KEYNODE& high, Walk& walk) {
  if (p == 0 || !walk.enter(p)) return 0;
  const int32_t cl = INDEXCOMPARE(low, p);
  const int32_t ch = INDEXCOMPARE(high, p);
  const NodeWords w = INDEXREADNODE(p);
  int32_t count = 0;
  if (cl < 0) count += count_range(w.left, low, high, walk);
  if (cl <= 0 && ch >= 0) ++count;
  if (ch > 0) count += count_range(w.right, low, high, walk);
  walk.leave();
  return count;
}

// The height of subtree p; `bad` becomes the first node, in post-order, whose balance is wrong,
// or the first node the walk met twice or could not enter.
int32_t check_heights(int32_t p, int32_t& bad, Walk& walk) {
  if (p == 0) return 0;
  if (!walk.enter(p)) {
    if (bad == 0) bad = p;
    return 0;
  }
  const NodeWords w = INDEXREADNODE(p);
  const int32_t left = check_heights(w.left, bad, walk);
  const int32_t right = check_heights(w.right, bad, walk);
  if (bad == 0 && (w.balance != right - left || w.balance < -1 || w.balance > 1)) bad = p;
  walk.leave();
  return 1 + std::max(left, right);
}

// The live nodes of a tree in memory form one AVL tree whose keys rise in order. The engine is
// their only writer (an index file may come from anywhere and is judged, not asserted), so a
// tree that fails this after an insertion or deletion is the engine's fault (debug builds).
void check_memory_tree(const INDEXHANDLE& handle, const KEYNODE& probe) {
  if constexpr (os::invariants_on) {
    if (!handle.in_memory()) return;
    const int32_t root_node = INDEXREADROOT();
    int32_t bad = 0;
    Walk heights;
    check_heights(root_node, bad, heights);
    IDE_INVARIANT(bad == 0);
    std::string previous;
    Walk order;
    walk_in_order(root_node, [&](int32_t, const unsigned char* key) {
      IDE_INVARIANT(previous.empty() ||
                    compare_keys(probe.shape, reinterpret_cast<const unsigned char*>(previous.data()), key) < 0);
      previous.assign(reinterpret_cast<const char*>(key), static_cast<std::size_t>(probe.shape.key_size));
    }, order);
  }
}

// ---- The tree picture ----

constexpr int32_t PRINT_MAX = 32;

// Numbers the nodes of subtree p in key order from k and writes their print columns.
void place_nodes(int32_t p, int32_t& k, int32_t count, Walk& walk) {
  if (p == 0 || !walk.enter(p)) return;
  NodeWords w = INDEXREADNODE(p);
  place_nodes(w.left, k, count, walk);
  w = INDEXREADNODE(p);
  w.column = 5 + 70 * k / count;
  ++k;
  INDEXWRITENODE(w, p);
  place_nodes(w.right, k, count, walk);
  walk.leave();
}

void pad_to(std::string& line, int32_t& position, int32_t end, char fill) {
  while (position < end) {
    line += fill;
    ++position;
  }
}

// The two lines of one level (its nodes chained through their print links from `first`); the
// first node of the next level, chained from left to right.
int32_t print_level(int32_t first, const KEYNODE& probe, std::string& text) {
  std::string line;
  int32_t position = 0;
  // A level holds at most every node of the picture; links that run on longer are not followed.
  int32_t guard = 0;
  for (int32_t p = first; p != 0 && guard < PRINT_MAX; p = INDEXREADNODE(p).link, ++guard) {
    line += ' ';
    ++position;
    pad_to(line, position, INDEXREADNODE(p).column, ' ');
    line += '|';
    ++position;
  }
  text += line + '\n';
  line.clear();
  position = 0;
  int32_t next = 0;  // the next level, rightmost first
  guard = 0;
  for (int32_t p = first; p != 0 && guard < PRINT_MAX; p = INDEXREADNODE(p).link, ++guard) {
    const NodeWords w = INDEXREADNODE(p);
    std::string label = (NODEKEYTEXT(p, probe) + "[" + std::to_string(w.balance) + "]").substr(0, 10);
    const int32_t length = static_cast<int32_t>(label.size());
    const int32_t start = w.column - (length - 1) / 2;
    const int32_t end = start + length;
    const int32_t left_edge = w.left != 0 ? INDEXREADNODE(w.left).column : start;
    const int32_t right_edge = w.right != 0 ? INDEXREADNODE(w.right).column + 1 : end;
    pad_to(line, position, left_edge, ' ');
    pad_to(line, position, start, '-');
    line += label;
    position = end;
    pad_to(line, position, right_edge, '-');
    for (int32_t child : {w.left, w.right}) {
      if (child == 0) continue;
      NodeWords cw = INDEXREADNODE(child);
      cw.link = next;
      INDEXWRITENODE(cw, child);
      next = child;
    }
  }
  text += line + '\n';
  int32_t reversed = 0;
  for (guard = 0; next != 0 && guard < PRINT_MAX; ++guard) {
    NodeWords w = INDEXREADNODE(next);
    const int32_t after = w.link;
    w.link = reversed;
    INDEXWRITENODE(w, next);
    reversed = next;
    next = after;
  }
  return reversed;
}

void clear_print_fields(int32_t p, Walk& walk) {
  if (p == 0 || !walk.enter(p)) return;
  NodeWords w = INDEXREADNODE(p);
  w.column = w.link = 0;
  INDEXWRITENODE(w, p);
  clear_print_fields(w.left, walk);
  clear_print_fields(w.right, walk);
  walk.leave();
}

}  // namespace

int32_t INDEXCOMPARE(const KEYNODE& probe, int32_t n) {
  return compare_keys(probe.shape, key_bytes(probe), index_node_key(n));
}

SearchOp search_op(std::string_view name) {
  const std::string op = os::fold(name.substr(0, 10));
  if (op == "EQ" || op == "EQUALS") return SearchOp::Equal;
  if (op == "FIRST") return SearchOp::First;
  if (op == "LAST") return SearchOp::Last;
  if (op == "GE") return SearchOp::GreaterEqual;
  if (op == "LE") return SearchOp::LessEqual;
  if (op == "GT" || op == "NEXT") return SearchOp::Greater;
  if (op == "LT" || op == "PREVIOUS") return SearchOp::Less;
  return SearchOp::None;
}

int32_t index_search(SearchOp op, KeyTree* root, const INDEXHANDLE& handle, KEYNODE& probe, int32_t& record) {
  record = 0;
  if (op == SearchOp::None) return 0;
  // The probe takes the entry's key once the search is over: a search run again starts from the
  // same probe.
  std::string key;
  bool found = false;
  const int32_t err = operation(
      root, handle, &probe, false,
      [&] {
        const int32_t n = search_from(op, probe);
        found = n != 0;
        if (found) {
          key.assign(reinterpret_cast<const char*>(index_node_key(n)), probe.key.size());
          record = INDEXREADNODE(n).record;
        }
        return 0;
      },
      true);
  if (found) {
    std::memcpy(key_bytes(probe), key.data(), probe.key.size());
    probe.words = NodeWords{};
  }
  if (err != 0 || !found) record = 0;
  return err;
}

int32_t INDEXSEARCH(std::string_view operation_name, KeyTree* root, const INDEXHANDLE& handle, KEYNODE& probe) {
  int32_t record = 0;
  const int32_t err = index_search(search_op(operation_name), root, handle, probe, record);
  raise(err);
  return err == 0 ? record : 0;
}

int32_t index_insert(KeyTree* root, const INDEXHANDLE& handle, KEYNODE& probe, int32_t record) {
  if (key_has_nan(probe)) return ERR_INDEX_VALUE;
  return operation(root, handle, &probe, true, [&] {
    probe.words = NodeWords{record, 0, 0, 0, 0, 0};
    Insertion ins{probe};
    int32_t r = INDEXREADROOT();
    met.start(r);
    const int32_t before = r;
    insert_into(r, ins, 0);
    if (r != before) INDEXWRITEROOT(r);
    check_memory_tree(handle, probe);
    return ins.error;
  }, true);
}

void INDEXINSERT(KeyTree* root, const INDEXHANDLE& handle, KEYNODE& probe, int32_t record) {
  raise(index_insert(root, handle, probe, record));
}

void AscendingInsertion::find_spine() {
  spine_.clear();
  for (int32_t p = tree_->root(); p != 0; p = tree_->words(p).right) spine_.push_back(p);
  known_ = true;
}

bool AscendingInsertion::follows(const KEYNODE& probe) {
  if (!known_) find_spine();
  return spine_.empty() || compare_keys(probe.shape, key_bytes(probe), tree_->key(spine_.back())) > 0;
}

void AscendingInsertion::append(const KEYNODE& probe, int32_t record) {
  IDE_INVARIANT(known_ && follows(probe));
  const int32_t added = tree_->add(NodeWords{record, 0, 0, 0, 0, 0}, probe.key);
  if (spine_.empty()) {
    tree_->set_root(added);
    spine_.push_back(added);
    return;
  }
  tree_->words(spine_.back()).right = added;
  spine_.push_back(added);
  // Back up the spine as insert_into goes back up its path, which is the spine: the right
  // subtree of each node above grew until a node balances it or turns it (a single rotation:
  // its right child grew on its right).
  for (std::size_t i = spine_.size() - 1; i-- > 0;) {
    NodeWords& w = tree_->words(spine_[i]);
    if (w.balance == -1) {
      w.balance = 0;
      break;
    }
    if (w.balance == 0) {
      w.balance = 1;
      continue;
    }
    const int32_t sn = spine_[i + 1];
    NodeWords& s = tree_->words(sn);
    w.balance = s.balance = 0;
    w.right = s.left;
    s.left = spine_[i];
    if (i == 0) tree_->set_root(sn);
    else tree_->words(spine_[i - 1]).right = sn;
    spine_.erase(spine_.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  if constexpr (os::invariants_on) {
    // The tree as a whole, as after any insertion into a tree in memory.
    int32_t root = tree_->root();
    const int32_t err = operation(tree_, INDEXHANDLE(), &probe, false, [&] {
      check_memory_tree(INDEXHANDLE(), probe);
      return 0;
    });
    IDE_INVARIANT(err == 0 && root == tree_->root());
  }
}

int32_t index_delete(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe) {
  return operation(root, handle, &probe, true, [&] {
    int32_t r = INDEXREADROOT();
    met.start(r);
    const int32_t before = r;
    bool shrunk = false;
    const int32_t err = delete_from(r, probe, shrunk, 0);
    if (r != before) INDEXWRITEROOT(r);
    check_memory_tree(handle, probe);
    return err;
  }, true);
}

void INDEXDELETE(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe) {
  raise(index_delete(root, handle, probe));
}

int32_t index_repoint(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, int32_t record) {
  return operation(root, handle, &probe, true, [&] {
    const int32_t found = search_from(SearchOp::Equal, probe);
    if (found != 0) {
      NodeWords w = INDEXREADNODE(found);
      w.record = record;
      INDEXWRITENODE(w, found);
    }
    return 0;
  }, true);
}

void INDEXREPOINT(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, int32_t record) {
  raise(index_repoint(root, handle, probe, record));
}

int32_t index_node_count(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, int32_t& count) {
  count = 0;
  const int32_t err = operation(root, handle, &probe, false, [&] {
    Walk walk;
    count = count_nodes(INDEXREADROOT(), walk);
    return 0;
  });
  if (err != 0) count = 0;
  return err;
}

int32_t index_entries_in_order(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe,
                               const IndexEntryVisitor& use) {
  return operation(root, handle, &probe, false, [&] {
    Walk walk;
    walk_in_order(INDEXREADROOT(), use, walk);
    return 0;
  });
}

int32_t index_records_in_order(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe,
                               std::vector<int32_t>& records) {
  records.clear();
  const int32_t err = index_entries_in_order(root, handle, probe,
                                             [&records](int32_t record, const unsigned char*) { records.push_back(record); });
  if (err != 0) records.clear();
  return err;
}

int32_t INDEXNODECOUNT(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe) {
  int32_t count = 0;
  raise(index_node_count(root, handle, probe, count));
  return count;
}

int32_t index_count_range(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& low, const KEYNODE& high,
                          int32_t& count) {
  count = 0;
  const int32_t err = operation(root, handle, &low, false, [&] {
    Walk walk;
    count = count_range(INDEXREADROOT(), low, high, walk);
    return 0;
  });
  if (err != 0) count = 0;
  return err;
}

int32_t INDEXCOUNTRANGE(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& low, const KEYNODE& high) {
  int32_t count = 0;
  raise(index_count_range(root, handle, low, high, count));
  return count;
}

int32_t index_check(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, int32_t& bad) {
  bad = 0;
  return operation(root, handle, &probe, false, [&] {
    Walk walk;
    check_heights(INDEXREADROOT(), bad, walk);
    return 0;
  });
}

int32_t index_free_chain_check(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, int32_t live,
                               bool& sound) {
  sound = handle.in_memory();
  if (sound) return 0;
  return operation(root, handle, &probe, false, [&] {
    const int32_t slots = index_node_slots();
    int32_t count = 0;
    for (int32_t n = INDEXREADFREEHEAD(), previous = 0; n != 0;) {
      if (++count > slots) return 0;  // a chain that loops
      const NodeWords w = INDEXREADNODE(n);
      if (w.balance != FREE_BALANCE || w.left != previous) return 0;
      previous = n;
      n = w.right;
    }
    sound = count + live == slots;
    return 0;
  });
}

int32_t INDEXCHECK(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe) {
  int32_t bad = 0;
  const int32_t err = index_check(root, handle, probe, bad);
  raise(err);
  // A tree the walk found unsound gives the node where it found it; an index that does not open
  // gives -1.
  return bad != 0 ? bad : err != 0 ? -1 : 0;
}

void INDEXPRINT(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE& probe, std::string& text) {
  text.clear();
  if (root == nullptr) {
    raise(ERR_INDEX_TYPE);
    return;
  }
  int32_t count = 0;
  if (const int32_t err = index_node_count(root, handle, probe, count); err != 0) {
    raise(err);
    text = "Cannot open table index.";
    return;
  }
  const int32_t err = operation(root, handle, &probe, true, [&] {
    if (count == 0) {
      text = "Index is empty.";
      return 0;
    }
    if (count > PRINT_MAX) {
      text = "Cannot print, too many nodes (maximum is " + std::to_string(PRINT_MAX) + ").";
      return 0;
    }
    const int32_t r = INDEXREADROOT();
    Walk placing;
    int32_t k = 0;
    place_nodes(r, k, count, placing);
    NodeWords w = INDEXREADNODE(r);
    w.link = 0;
    INDEXWRITENODE(w, r);
    for (int32_t level = r, depth = 0; level != 0 && depth <= MAX_DEPTH; ++depth) level = print_level(level, probe, text);
    Walk clearing;
    clear_print_fields(r, clearing);
    return 0;
  });
  if (err != 0) {
    raise(err);
    text = "Cannot open table index.";
  }
}

std::string NODEKEYTEXT(int32_t n, const KEYNODE& probe) {
  if (probe.shape.count == 0) return "Unknown key type";
  const KeyField& f = probe.shape.fields[0];
  const unsigned char* p = index_node_key(n) + f.offset;
  switch (f.kind) {
    case Kind::Boolean: return *p != 0 ? "True" : "False";
    case Kind::Enum: return std::to_string(*p);
    case Kind::Integer: return std::to_string(os::bytes::get_be32(p));
    case Kind::Fixed: return fixed_text(os::bytes::get_be64(p));
    case Kind::Real: return real_text(std::bit_cast<double>(os::bytes::get_le(p, 8)));
    case Kind::String:
      if (f.width == 0) return {};
      return std::string(reinterpret_cast<const char*>(p) + 4, static_cast<std::size_t>(stored_length(f, p)));
    case Kind::Array:
      return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(std::min(f.width, 255)));
    default: return "Unknown key type";
  }
}

}  // namespace rt
