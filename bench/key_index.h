// One key of a small table for the table benchmark and the index stress program: records of an
// Integer and a String[30], keyed on the Integer alone or on both fields, the key's tree in
// memory or in an index file in a temporary folder of its own.
#pragma once

#include <string>

#include "datafiles/index_engine.h"
#include "datafiles/table.h"
#include "datafiles/typetext.h"
#include "sized_files.h"

namespace bench {

class KeyIndex {
 public:
  KeyIndex(bool pair, bool in_file) : pair_(pair) {
    rt::Value record = rt::Value::record({rt::Value::integer(0), rt::Value::string({}, 30)});
    rt::TABLECREATE(table_, rt::UNBOUNDED, record, rt::TABLE_RECORD, false, {pair ? 0x01020000 : 0x01000000, 0, 0, 0, 0},
                    rt::Value::string("id : integer\nname : string[30]\n"));
    rt::make_key_node(table_, 1, nullptr, blank_);
    if (in_file) {
      const std::string data = folder_ / "keys.dat";
      rt::INDEXHANDLEINIT(blank_, data, 1, handle_);
      rt::INDEXFILECREATE(handle_.file_name, data, rt::INDEXKEYTEXT(table_, 1));
    }
  }

  // A probe for the key (number) or, keyed on both fields, (number, text); make_key_node's error.
  int32_t make_probe(int32_t number, const std::string& text, rt::KEYNODE& probe) {
    rt::Value key = pair_ ? rt::Value::record({rt::Value::integer(number), rt::Value::string(text)})
                          : rt::Value::record({rt::Value::integer(number)});
    return rt::make_key_node(table_, 1, &key, probe);
  }

  bool pair() const { return pair_; }
  rt::KeyTree* root() { return rt::TABLEKEYROOT(table_, 1); }
  const rt::INDEXHANDLE& handle() const { return handle_; }
  const rt::KEYNODE& blank() const { return blank_; }

 private:
  BenchFolder folder_;
  bool pair_;
  rt::Value table_;
  rt::KEYNODE blank_;
  rt::INDEXHANDLE handle_;
};

}  // namespace bench
