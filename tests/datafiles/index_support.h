// Key trees for the index tests: one key of a small table, kept in memory or in an index file,
// with short ways to insert, delete and search keys and to draw the tree's shape.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "datafiles/index_engine.h"
#include "datafiles/layout.h"
#include "datafiles/table.h"
#include "datafiles/typetext.h"
#include "runtime/errors.h"
#include "support/temp_dir.h"

namespace test {

// A table of the record type and text with the given keys; it must be accepted.
inline rt::Value make_table(const rt::Value& record, const std::string& text, const rt::PackedKeys& packed_keys,
                            int32_t max = rt::UNBOUNDED) {
  rt::Value table;
  rt::TABLECREATE(table, max, record, rt::TABLE_RECORD, false, packed_keys, rt::Value::string(text));
  EXPECT_EQ(rt::pending(), 0) << text;
  return table;
}

// One key of a table, its tree in memory or in the index file "keys.i1" of a temporary folder.
class TestIndex {
 public:
  // Key 1 of a table whose record is `record` (type text `text`), packed key `packed`.
  TestIndex(bool in_file, const rt::Value& record, const std::string& text, int32_t packed = 0x01000000)
      : table_(make_table(record, text, {packed, 0, 0, 0, 0})) {
    rt::make_key_node(table_, 1, nullptr, blank_);
    if (in_file) {
      data_file_ = dir_.file("keys.dat");
      rt::INDEXHANDLEINIT(blank_, data_file_, 1, handle_);
      rt::INDEXFILECREATE(handle_.file_name, data_file_, rt::INDEXKEYTEXT(table_, 1));
    }
  }
  // An Integer key.
  explicit TestIndex(bool in_file) : TestIndex(in_file, rt::Value::record({rt::Value::integer(0)}), "id : integer\n") {}

  rt::KEYNODE probe(const rt::Value& key_value) const {
    rt::KEYNODE p;
    rt::MAKEKEYNODE(table_, 1, &key_value, p);
    return p;
  }
  rt::KEYNODE probe(int32_t key) const { return probe(rt::Value::record({rt::Value::integer(key)})); }

  // Inserts the keys with record numbers 1, 2, 3 ... in order; the first error.
  template <class... Keys>
  int32_t insert(Keys... keys) {
    int32_t err = 0;
    for (int32_t k : {keys...}) {
      rt::KEYNODE p = probe(k);
      int32_t e = rt::index_insert(root(), handle_, p, ++records_);
      if (err == 0) err = e;
    }
    return err;
  }
  int32_t insert_value(const rt::Value& key_value) {
    rt::KEYNODE p = probe(key_value);
    return rt::index_insert(root(), handle_, p, ++records_);
  }
  int32_t erase(int32_t key) { return rt::index_delete(root(), handle_, probe(key)); }

  // The record number the search finds; `found` gets the key it found (Integer keys).
  int32_t search(std::string_view op, int32_t key, int32_t* found = nullptr) {
    rt::KEYNODE p = probe(key);
    int32_t record = rt::INDEXSEARCH(op, root(), handle_, p);
    if (found != nullptr) {
      rt::Value out = rt::Value::record({rt::Value::integer(0)});
      rt::NODEKEYTOKEYVALUE(p, out);
      *found = out.component(1)->as_int();
    }
    return record;
  }

  int32_t count() { return rt::INDEXNODECOUNT(root(), handle_, blank_); }
  int32_t check() { return rt::INDEXCHECK(root(), handle_, blank_); }
  std::string print() {
    std::string text;
    rt::INDEXPRINT(root(), handle_, blank_, text);
    return text;
  }

  // The tree in pre-order: key[balance](left,right), "-" for no child.
  std::string shape() {
    std::string out;
    if (rt::index_open(root(), handle_, &blank_, false) != 0) return "(cannot open)";
    draw(rt::INDEXREADROOT(), out);
    rt::index_close();
    return out;
  }
  // The root's node number.
  int32_t root_node() {
    if (rt::index_open(root(), handle_, &blank_, false) != 0) return -1;
    int32_t r = rt::INDEXREADROOT();
    rt::index_close();
    return r;
  }

  rt::KeyTree* root() { return rt::TABLEKEYROOT(table_, 1); }
  const rt::INDEXHANDLE& handle() const { return handle_; }
  const std::string& file() const { return handle_.file_name; }
  rt::Value& table() { return table_; }
  const rt::KEYNODE& blank() const { return blank_; }

 private:
  void draw(int32_t n, std::string& out) {
    if (n == 0) {
      out += "-";
      return;
    }
    rt::NodeWords w = rt::INDEXREADNODE(n);
    out += rt::NODEKEYTEXT(n, blank_) + "[" + std::to_string(w.balance) + "]";
    if (w.left == 0 && w.right == 0) return;
    out += "(";
    draw(w.left, out);
    out += ",";
    draw(w.right, out);
    out += ")";
  }

  TempDir dir_;
  rt::Value table_;
  rt::KEYNODE blank_;
  rt::INDEXHANDLE handle_;
  std::string data_file_;
  int32_t records_ = 0;
};

}  // namespace test
