// Index files: a table bound to a data file of three records has one of its index files (the
// input's first byte chooses key 1 or 2) replaced by the input's other bytes, then is bound again.
// The bind either refuses the index (656 and friends) or accepts it, checked or rebuilt; an
// accepted table finds each record by each key, takes an insertion and a deletion with the
// consistency checks on (every tree sound, one entry per record), and lists its keys in order.
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/binding.h"
#include "datafiles/file_binding.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/table.h"
#include "fuzz_target.h"
#include "runtime/errors.h"
#include "runtime/reference.h"

namespace {

using rt::Value;

constexpr rt::PackedKeys ITEM_KEYS{0x01000000, 0x02030000, 0, 0, 0};

Value item(int32_t code, std::string_view name = "", int32_t size = 0) {
  return Value::record({Value::integer(code), Value::string(name, 8), Value::integer(size)});
}

Value bound(const std::string& file) {
  Value table;
  rt::TABLECREATE(table, rt::UNBOUNDED, item(0), rt::TABLE_RECORD, true, ITEM_KEYS,
                  Value::string("code : integer\nname : string[8]\nsize : integer\n"));
  rt::BINDFILE(table, rt::Kind::Table, file);
  return table;
}

bool finds(Value& table, int32_t key, const Value& key_value) {
  Value out = item(0);
  bool hit = false;
  rt::TABLELOOKUP(table, key, key_value, out, hit);
  return hit;
}

}  // namespace

FUZZ_TARGET(index_file) {
  static const bool started = (rt::start_file_binding(), rt::set_bindfile(nullptr), true);
  (void)started;
  const std::string dir = fuzz::folder() + "/index";
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::create_directories(dir);
  const std::string data = dir + "/items.dat";
  rt::set_consistency_checks(false);
  {
    Value table = bound(data);
    for (int32_t c : {30, 10, 20}) rt::TABLEINSERT(item(c, "n" + std::to_string(c), c / 10), table);
    fuzz::require(rt::pending() == 0, "the table is made");
  }
  const int32_t key = !input.empty() && (static_cast<unsigned char>(input[0]) & 1) ? 2 : 1;
  fuzz::put_file("index/items.i" + std::to_string(key), input.empty() ? input : input.substr(1));

  Value table = bound(data);
  if (rt::pending() != 0) {  // the index was refused
    rt::clear();
    return;
  }
  rt::set_consistency_checks(true);
  fuzz::require(rt::list_count(table) == 3, "the records stay");
  for (int32_t c : {10, 20, 30}) {
    fuzz::require(finds(table, 1, Value::record({Value::integer(c)})), "key 1 finds each record");
    fuzz::require(finds(table, 2, Value::record({Value::string("n" + std::to_string(c), 8), Value::integer(c / 10)})),
                  "key 2 finds each record");
  }
  rt::TABLEINSERT(item(40, "n40", 4), table);
  bool removed = false;
  rt::TABLEREMOVE(1, Value::record({Value::integer(10)}), table, removed);
  fuzz::require(rt::pending() == 0 && removed, "an insertion and a deletion with sound keys");
  std::vector<int32_t> codes;
  rt::for_each_in_key_order(table, [&codes](const Value& r) {
    codes.push_back(r.component(1)->as_int());
    return true;
  });
  fuzz::require(codes == std::vector<int32_t>({20, 30, 40}), "the keys in order");
  rt::set_consistency_checks(false);
}
