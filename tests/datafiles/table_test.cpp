/*
 * Exercises keyed record tables through the rt::TABLE... calls: creating, inserting, finding,
 * replacing, deleting, counting, rebuilding, storing and binding to files. Most tests build a
 * small parts table with two keys, call an operation, then look at rt::pending(), the record count
 * and each key's entries, so that a refusal shows both its error and that nothing moved. An error
 * stays pending through later successful calls, so the tests call rt::clear() between steps that
 * are judged apart. The later tests repeat the work on tables whose records sit in a binding and
 * whose keys sit in index files.
 */
#include "datafiles/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "datafiles/index_support.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/memory_binding.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"

namespace {

using rt::Kind;
using rt::Value;

// Parts: id (key 1), name and qty (key 2), note (no key).
const char* const PARTS_TEXT = "id : integer\nname : string[30]\nqty : integer\nnote : string[10]\n";
// Each word is one key, and each byte from the high end is a field number, with 0 ending the key.
// 0x02030000 is therefore field 2 followed by field 3, name then qty.
constexpr rt::PackedKeys PARTS_KEYS{0x01000000, 0x02030000, 0, 0, 0};

// The string lengths 30 and 10 must match PARTS_TEXT, since a record whose fields differ in type
// from the table's is refused. part(0) doubles as the cleared record that a failed search leaves
// behind.
Value part(int32_t id, std::string_view name = "", int32_t qty = 0, std::string_view note = "") {
  return Value::record({Value::integer(id), Value::string(name, 30), Value::integer(qty), Value::string(note, 10)});
}
// A key value is a record of the key's fields alone, in key order, not a whole table record.
Value id_key(int32_t id) { return Value::record({Value::integer(id)}); }

// The record passed to make_table only gives the type; the new table holds no records. With a max
// the table is of fixed size and refuses an insertion once it is full.
Value parts_table(int32_t max = rt::UNBOUNDED) { return test::make_table(part(0), PARTS_TEXT, PARTS_KEYS, max); }

int32_t count_of(Value& table) { return rt::list_count(table); }

int32_t index_size(Value& table, int32_t n) {
  // Starts at -1, a size no key can have, so a call that leaves the count alone cannot pass for an
  // empty key.
  int32_t count = -1;
  rt::TABLEINDEXSIZE(table, n, count);
  return count;
}

// The record number of the record whose key 1 is the id; 0 when none.
int32_t number_of(Value& table, int32_t id) {
  // The search writes the key it finds back into its key argument, so it needs a variable of its
  // own here.
  Value key = id_key(id);
  int32_t number = 0;
  rt::TABLEFINDKEYTEXT("EQ", table, 1, true, key, number);
  return number;
}

// The ids of the records in the order of key n, walked with FIRST and NEXT.
std::vector<int32_t> walk(Value& table, int32_t n, const char* first = "FIRST", const char* next = "NEXT") {
  std::vector<int32_t> ids;
  Value record = part(0);
  int32_t number = 0;
  // Each step starts from the key fields that the previous one left in record, so record must not
  // be changed inside the loop. Number 0 marks the end, and also an empty table, which gives an
  // empty result.
  for (rt::TABLEFINDKEYTEXT(first, table, n, false, record, number); number != 0;
       rt::TABLEFINDKEYTEXT(next, table, n, false, record, number))
    ids.push_back(record.component(1)->as_int());
  return ids;
}

// ---- Creating --------------------------------------------------------------------------------

TEST(TableCreate, MakesTypedAndUntypedTables) {
  Value table = parts_table();
  EXPECT_EQ(rt::TABLEKEYCOUNT(table), 2);
  EXPECT_EQ(count_of(table), 0);
  Value text;
  rt::TABLETYPETEXT(table, text);
  EXPECT_EQ(text, Value::string(PARTS_TEXT));
  EXPECT_EQ(index_size(table, 2), 0);

  // Starts from a typed table, to show that TABLECREATE can take the type away again.
  Value untyped = parts_table();
  rt::TABLECREATE(untyped, rt::UNBOUNDED, Value(), rt::TABLE_UNTYPED, false, {}, Value::string(""));
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_FALSE(untyped.as_table().typed());
  rt::TABLETYPETEXT(untyped, text);
  EXPECT_EQ(text, Value::string(""));
}

// Every row must fail with its own error and leave the table with its one record. The lookup by id
// at the end goes through key 1, so the key must have survived as well as the record.
TEST(TableCreate, RefusalsLeaveTheTableAsItWas) {
  const Value record = part(0);
  const Value text = Value::string(PARTS_TEXT);
  // A string made without a length is unbounded, which is what the "unbounded String key" row
  // needs for its field 2.
  const Value unbounded = Value::record({Value::integer(0), Value::string("")});
  const Value int_array = Value::record({Value::array(1, 3, Value::integer(0))});
  struct Case {
    const char* what;
    int32_t max;
    Value record;
    int32_t kind;
    bool file;
    rt::PackedKeys packed_keys;
    Value text;
    int32_t error;
  };
  // The packed keys are read byte by byte. 0x05000000 names field 5 of a record with four, and
  // 0x01000300 has a 0 between fields 1 and 3. The last row asks for a bound table while no
  // binding maker is installed, so it depends on other tests putting the maker back to nullptr.
  const Case cases[] = {
      {"element kind 5", rt::UNBOUNDED, record, 5, false, PARTS_KEYS, text, rt::ERR_TABLE_TYPE},
      {"untyped with a record type", rt::UNBOUNDED, record, 0, false, {}, Value::string(""), rt::ERR_TABLE_TYPE},
      {"untyped with a maximum", 5, Value(), 0, false, {}, Value::string(""), rt::ERR_TABLE_TYPE},
      {"untyped bound to a file", rt::UNBOUNDED, Value(), 0, true, {}, Value::string(""), rt::ERR_TABLE_TYPE},
      {"untyped with a key", rt::UNBOUNDED, Value(), 0, false, PARTS_KEYS, Value::string(""), rt::ERR_TABLE_TYPE},
      {"untyped with a text", rt::UNBOUNDED, Value(), 0, false, {}, text, rt::ERR_TABLE_TYPE},
      {"record of no fields", rt::UNBOUNDED, Value::record({}), 7, false, PARTS_KEYS, text, rt::ERR_TABLE_TYPE},
      {"text of another record", rt::UNBOUNDED, record, 7, false, PARTS_KEYS, Value::string("id : integer\n"),
       rt::ERR_TABLE_TYPE},
      {"maximum 0", 0, record, 7, false, PARTS_KEYS, text, rt::ERR_TABLE_TYPE},
      {"negative maximum", -5, record, 7, false, PARTS_KEYS, text, rt::ERR_TABLE_TYPE},
      {"no key 1", rt::UNBOUNDED, record, 7, false, {0, 0x02000000, 0, 0, 0}, text, rt::ERR_INDEX_TYPE},
      {"field above the count", rt::UNBOUNDED, record, 7, false, {0x05000000, 0, 0, 0, 0}, text, rt::ERR_INDEX_TYPE},
      {"key 3 after no key 2", rt::UNBOUNDED, record, 7, false, {0x01000000, 0, 0x02000000, 0, 0}, text,
       rt::ERR_INDEX_TYPE},
      {"a gap inside a packed key", rt::UNBOUNDED, record, 7, false, {0x01000300, 0, 0, 0, 0}, text,
       rt::ERR_INDEX_TYPE},
      {"unbounded String key", rt::UNBOUNDED, unbounded, 7, false, {0x02000000, 0, 0, 0, 0},
       Value::string("a : integer\nb : string[-1000000]\n"), rt::ERR_INDEX_TYPE},
      {"Integer array key", rt::UNBOUNDED, int_array, 7, false, {0x01000000, 0, 0, 0, 0},
       Value::string("a : Tchars[1:3]\n"), rt::ERR_INDEX_TYPE},
      {"bound, no binding to be had", rt::UNBOUNDED, record, 7, true, PARTS_KEYS, text, rt::ERR_NOT_STORABLE},
  };
  for (const Case& c : cases) {
    // Without this the error of the row before would still be pending, and a row that raised
    // nothing could seem to fail as expected.
    rt::clear();
    Value table = parts_table();
    rt::TABLEINSERT(part(1, "a"), table);
    const Value before = table;
    rt::TABLECREATE(table, c.max, c.record, c.kind, c.file, c.packed_keys, c.text);
    EXPECT_EQ(rt::pending(), c.error) << c.what;
    EXPECT_EQ(table, before) << c.what;
    EXPECT_EQ(number_of(table, 1), 1) << c.what;
  }
}

TEST(TableCreate, MakingATableAnewDropsWhatItHeld) {
  Value table = parts_table();
  rt::TABLEINSERT(part(1, "a"), table);
  rt::TABLECREATE(table, rt::UNBOUNDED, part(0), rt::TABLE_RECORD, false, PARTS_KEYS, Value::string(PARTS_TEXT));
  EXPECT_EQ(count_of(table), 0);
  EXPECT_EQ(index_size(table, 1), 0);
  // Id 1 goes in a second time without a duplicate error, which it could not do if an old key
  // entry had stayed.
  rt::TABLEINSERT(part(1, "a"), table);
  EXPECT_EQ(rt::pending(), 0);
}

// ---- Adding ----------------------------------------------------------------------------------

TEST(TableInsert, DuplicateKeysAreRefusedAndNothingChanges) {
  Value table = parts_table();
  rt::TABLEINSERT(part(1, "bolt", 5), table);
  struct Case {
    const char* what;
    Value record;
  };
  // The second row has a new id and so gets past key 1, failing only on key 2 with ("bolt", 5).
  // The sizes of both keys are compared because an entry for id 2 left in key 1 would point at a
  // record that does not exist.
  const Case cases[] = {
      {"same key 1", part(1, "nut", 7)},
      {"same key 2", part(2, "bolt", 5)},
  };
  for (const Case& c : cases) {
    rt::clear();
    rt::TABLEINSERT(c.record, table);
    EXPECT_EQ(rt::pending(), rt::ERR_DUPLICATE) << c.what;
    EXPECT_EQ(count_of(table), 1) << c.what;
    EXPECT_EQ(index_size(table, 1), 1) << c.what;
    EXPECT_EQ(index_size(table, 2), 1) << c.what;
  }
}

TEST(TableInsert, Refusals) {
  // Filled to its maximum of 2, so the row that uses it fails for lack of room and not for its
  // keys, which are new.
  Value full = parts_table(2);
  rt::TABLEINSERT(part(1), full);
  rt::TABLEINSERT(part(2, "x"), full);
  ASSERT_EQ(rt::pending(), 0);
  struct Case {
    const char* what;
    Value record;
    Value table;
    int32_t error;
  };
  // The empty record and a value that is no record give the same error, while a record with the
  // wrong fields gives another. NaN compares neither below, above nor equal to a number, so it has
  // no place in an ordered key.
  const Case cases[] = {
      {"not a table", part(3), Value::integer(1), rt::ERR_TABLE_TYPE},
      {"not a record", Value::integer(3), parts_table(), rt::ERR_COMPONENT_MISSING},
      {"the empty record", Value::record({}), parts_table(), rt::ERR_COMPONENT_MISSING},
      {"a record of another type", id_key(3), parts_table(), rt::ERR_WRONG_DATATYPE},
      {"a full fixed-size table", part(3, "y"), full, rt::ERR_FIXED_TABLE},
      {"a NaN key field", Value::record({Value::real(std::nan(""))}),
       test::make_table(Value::record({Value::real(0)}), "r : real\n", {0x01000000, 0, 0, 0, 0}), rt::ERR_INDEX_VALUE},
  };
  for (const Case& c : cases) {
    rt::clear();
    // A copy, because the cases are const and the call takes a table it may change.
    Value table = c.table;
    const int32_t before = rt::list_count(table);
    rt::TABLEINSERT(c.record, table);
    EXPECT_EQ(rt::pending(), c.error) << c.what;
    EXPECT_EQ(rt::list_count(table), before) << c.what;
  }
}

TEST(TableInsert, AnUntypedTableTakesTheTypeAndADefaultKeyOfTheFirstRecord) {
  Value table;
  rt::TABLECREATE(table, rt::UNBOUNDED, Value(), rt::TABLE_UNTYPED, false, {}, Value());
  // A boolean cannot be part of a key, so the default key is made from the other two fields: 2 and
  // 3, packed as 0x02030000. The fields get the names FIELD1 to FIELD3 because the record brings
  // none.
  const Value record = Value::record({Value::boolean(true), Value::integer(7), Value::string("abc", 30)});
  rt::TABLEADD(record, table);
  ASSERT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::TABLEKEYSPEC(table, 1), 0x02030000);
  EXPECT_EQ(rt::TABLEKEYCOUNT(table), 1);
  Value names;
  rt::TABLEKEYNAMES(table, names);
  EXPECT_EQ(names.as_list().items, (std::vector<Value>{Value::string("FIELD2 FIELD3", 1024)}));
  Value text;
  rt::TABLETYPETEXT(table, text);
  EXPECT_EQ(text, Value::string("FIELD1 : boolean\nFIELD2 : integer\nFIELD3 : string[30]\n"));

  // A record without any field a key can be made of leaves the table untyped.
  Value other;
  rt::TABLECREATE(other, rt::UNBOUNDED, Value(), rt::TABLE_UNTYPED, false, {}, Value());
  rt::TABLEINSERT(Value::record({Value::boolean(true)}), other);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_TYPE);
  EXPECT_FALSE(other.as_table().typed());
}

// Each key's tree node by node: root, then every node's words and key bytes.
std::string tree_image(Value& table, int32_t n) {
  // Slots are numbered from 1. Since the image holds slot numbers and balances, two equal images
  // mean the same tree shape with every node in the same slot, which is more than the same key
  // order.
  const rt::KeyTree& tree = *rt::TABLEKEYROOT(table, n);
  std::string image = "root " + std::to_string(tree.root()) + ";";
  for (int32_t node = 1; node <= tree.slots(); ++node) {
    // The key is copied by its size and not as a C string, as its bytes may include zeros.
    const rt::NodeWords& w = tree.words(node);
    image += " " + std::to_string(w.record) + "/" + std::to_string(w.balance) + "/" + std::to_string(w.left) + "/" +
             std::to_string(w.right) + ":" +
             std::string(reinterpret_cast<const char*>(tree.key(node)), static_cast<std::size_t>(tree.key_size()));
  }
  return image;
}

TEST(TableFill, FillsAsTableInsertDoesRecordAfterRecord) {
  // Key 1 is the id, key 2 name and qty: records in the order of key 1 but not of key 2, in
  // reverse order, rising and then falling back, duplicates of either key among them, and more
  // records than a fixed-size table holds.
  std::vector<Value> rising, falling, back_and_on, duplicates;
  for (int32_t id = 1; id <= 60; ++id) {
    // The name cycles through p0 to p6, so key 2 jumps about while the ids rise. The qty is the
    // id, which keeps every key 2 value distinct.
    rising.push_back(part(id, "p" + std::to_string(id % 7), id));
    // The ids run from 60 down to 1 while qty rises, so here key 2 is the one in order.
    falling.push_back(part(61 - id, "q", id));
    // The ids are 2, 4, ... 60 for the first thirty records and then 3, 5, ... 61, so the order
    // breaks once, at id 31 of the loop, and no id comes twice.
    back_and_on.push_back(part(id <= 30 ? id * 2 : id * 2 - 59, "r", id));
  }
  duplicates = rising;
  // Position 20 held id 21; id 5 is already in the table from position 4, while the name "new" is
  // not.
  duplicates[20] = part(5, "new");            // key 1 present
  // Id 99 is new, but ("p2", 2) belongs to id 2. The record passes key 1 and must then be refused
  // on key 2 with no trace left in key 1.
  duplicates[40] = part(99, "p2", 2);         // key 2 present
  duplicates.push_back(part(100, "", 1000));  // after them, in order again
  struct Case {
    const char* what;
    // Refers to the vectors above without copying them, so they must outlive the cases.
    const std::vector<Value>& records;
    int32_t max;
  } cases[] = {
      {"in the order of key 1", rising, rt::UNBOUNDED},
      {"in reverse order", falling, rt::UNBOUNDED},
      {"rising, then from below again", back_and_on, rt::UNBOUNDED},
      {"with duplicates", duplicates, rt::UNBOUNDED},
      {"into a table of 50", rising, 50},
  };
  for (const Case& c : cases) {
    // One error is kept for each record and cleared straight after, so the two lists compare
    // refusal by refusal, not just in their last error. With a maximum of 50 the ten records after
    // the fiftieth are refused.
    std::vector<int32_t> inserted_errors, filled_errors;
    Value inserted = parts_table(c.max);
    for (const Value& record : c.records) {
      rt::TABLEINSERT(record, inserted);
      inserted_errors.push_back(rt::pending());
      rt::clear();
    }
    Value filled = parts_table(c.max);
    {
      rt::TableFill fill(filled);
      // Takes a copy, since insert is handed a record that is not const and the case's own vector
      // is still needed.
      for (Value record : c.records) {
        fill.insert(record);
        filled_errors.push_back(rt::pending());
        rt::clear();
      }
    }
    EXPECT_EQ(filled_errors, inserted_errors) << c.what;
    EXPECT_EQ(filled.as_table().rows, inserted.as_table().rows) << c.what;
    for (int32_t key = 1; key <= 2; ++key) {
      EXPECT_EQ(tree_image(filled, key), tree_image(inserted, key)) << c.what << ", key " << key;
      // INDEXCHECK returns 0 for a sound tree. It needs a node laid out for this key, and
      // make_key_node delivers that through its last argument, hence the lambda. Equal images
      // alone would not show that both trees are sound.
      EXPECT_EQ(rt::INDEXCHECK(rt::TABLEKEYROOT(filled, key), rt::table_index_handle(filled, key),
                               [&] {
                                 rt::KEYNODE probe;
                                 rt::make_key_node(filled, key, nullptr, probe);
                                 return probe;
                               }()),
                0)
          << c.what;
    }
    EXPECT_EQ(walk(filled, 1), walk(inserted, 1)) << c.what;
  }
  // A duplicate stops nothing but its own record; each key finds what TABLEINSERT's find.
  Value filled = parts_table();
  // Here the table is counted and searched while the fill is still alive, so its records and keys
  // must be in place after each insert, not only when the fill ends.
  rt::TableFill fill(filled);
  for (Value record : duplicates) fill.insert(record);
  EXPECT_EQ(rt::pending(), rt::ERR_DUPLICATE);
  rt::clear();
  // Of 61 records two are refused, which leaves 59. Id 100 came last and so has record number 59.
  // The duplicate error is still pending although that last insertion succeeded.
  EXPECT_EQ(count_of(filled), 59);
  EXPECT_EQ(number_of(filled, 100), 59);
}

TEST(TableAdd, ChecksTheKindsOfItsArguments) {
  struct Case {
    const char* what;
    Value record;
    Value table;
    bool any;
    int32_t error;
  };
  const Case cases[] = {
      {"record of another type", Value::record({Value::integer(1)}), parts_table(), false, rt::ERR_WRONG_DATATYPE},
      {"no record", Value::integer(1), parts_table(), true, rt::ERR_RECORD_TYPE},
      {"no table", part(1), Value::integer(1), true, rt::ERR_TABLE_TYPE},
      {"a record of the table's type", part(1), parts_table(), true, 0},
  };
  for (const Case& c : cases) {
    rt::clear();
    Value table = c.table;
    // The ANY form is the one given values that may not be a record or a table at all, and it
    // reports which of the two is wrong.
    if (c.any) rt::TABLEADD_ANY(c.record, table);
    else rt::TABLEADD(c.record, table);
    EXPECT_EQ(rt::pending(), c.error) << c.what;
  }
}

// ---- Finding, replacing, deleting ------------------------------------------------------------

TEST(TableGet, FindsByAnyKeyAndClearsTheRecordWhenNotFound) {
  Value table = parts_table();
  rt::TABLEINSERT(part(1, "bolt", 5, "steel"), table);
  rt::TABLEINSERT(part(2, "nut", 5), table);
  // Filled with other values first, so that the result must come from the table.
  Value out = part(9, "x");
  // The key value has key 2's fields in key order, and its string needs no declared length to
  // match string[30]. The note comes back too, though it is part of no key.
  rt::TABLEGET(table, 2, Value::record({Value::string("bolt"), Value::integer(5)}), out);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(out, part(1, "bolt", 5, "steel"));

  rt::TABLEGET(table, 1, id_key(3), out);
  EXPECT_EQ(rt::pending(), rt::ERR_TABLE_NOT_FOUND);
  EXPECT_EQ(out, part(0));

  rt::clear();
  bool found = true;
  // Filled again, because the failed search above left it cleared and a flag form that forgot to
  // clear it would not show.
  out = part(9, "x");
  // The flag form reports a missing record through found alone, where TABLEGET raises
  // ERR_TABLE_NOT_FOUND.
  rt::TABLEGET_FLAG(table, 1, id_key(3), out, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(out, part(0));

  struct Case {
    const char* what;
    int32_t n;
    Value key;
    Value out;
    int32_t error;
  };
  // These are faults in the call, not missing records, so even the flag form raises an error for
  // them, with found false. The table has keys 1 and 2, so both 0 and 3 are out of range.
  const Case cases[] = {
      {"out of another type", 1, id_key(1), Value::record({Value::integer(0)}), rt::ERR_WRONG_DATATYPE},
      {"key number 0", 0, id_key(1), part(0), rt::ERR_INDEX_VALUE},
      {"key number 3", 3, id_key(1), part(0), rt::ERR_INDEX_VALUE},
      {"key value not a record", 1, Value::integer(1), part(0), rt::ERR_INDEX_VALUE},
      {"key value of another kind", 1, Value::record({Value::string("1")}), part(0), rt::ERR_INDEX_VALUE},
  };
  for (const Case& c : cases) {
    rt::clear();
    Value o = c.out;
    rt::TABLEGET_FLAG(table, c.n, c.key, o, found);
    EXPECT_EQ(rt::pending(), c.error) << c.what;
    EXPECT_FALSE(found) << c.what;
  }
  rt::clear();
  // out is a record standing where the table belongs.
  rt::TABLEGET_ANY(out, 1, id_key(1), out);
  EXPECT_EQ(rt::pending(), rt::ERR_TABLE_TYPE);
  rt::clear();
  Value number = Value::integer(0);
  rt::TABLEGET_FLAG_ANY(table, 1, id_key(1), number, found);
  EXPECT_EQ(rt::pending(), rt::ERR_RECORD_TYPE);
}

TEST(TablePut, ReplacesRecordsButNeverTheirKeys) {
  Value table = parts_table();
  rt::TABLEINSERT(part(1, "bolt", 5), table);
  rt::TABLEINSERT(part(2, "nut", 6), table);

  // Only the note differs from the stored record. It is in neither key, so the replacement is
  // allowed.
  rt::TABLEPUT(part(1, "bolt", 5, "zinc"), 1, id_key(1), table);
  EXPECT_EQ(rt::pending(), 0);
  Value out = part(0);
  rt::TABLEGET(table, 1, id_key(1), out);
  EXPECT_EQ(out, part(1, "bolt", 5, "zinc"));

  // A key 2 field that differs: 634, the record stays.
  rt::TABLEPUT(part(1, "bolt", 7, "tin"), 1, id_key(1), table);
  EXPECT_EQ(rt::pending(), rt::ERR_KEYS_CHANGED);
  rt::clear();
  rt::TABLEGET(table, 1, id_key(1), out);
  EXPECT_EQ(out, part(1, "bolt", 5, "zinc"));
  // Taking another record's key: 634.
  rt::TABLEPUT(part(1, "nut", 6), 1, id_key(1), table);
  EXPECT_EQ(rt::pending(), rt::ERR_KEYS_CHANGED);

  rt::clear();
  rt::TABLEPUT(part(3), 1, id_key(3), table);
  EXPECT_EQ(rt::pending(), rt::ERR_TABLE_NOT_FOUND);
  rt::clear();
  bool found = true;
  // Not finding the record is no error for the flag form, but a refused replacement still is, as
  // the next call shows.
  rt::TABLEPUT_FLAG(part(3), 1, id_key(3), table, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(rt::pending(), 0);
  rt::TABLEPUT_FLAG(part(1, "bolt", 9), 1, id_key(1), table, found);
  EXPECT_FALSE(found);  // found, but the replacement was refused
  EXPECT_EQ(rt::pending(), rt::ERR_KEYS_CHANGED);
  rt::clear();
  rt::TABLEPUT(Value::record({Value::integer(1)}), 1, id_key(1), table);
  EXPECT_EQ(rt::pending(), rt::ERR_WRONG_DATATYPE);
  rt::clear();
  rt::TABLEPUT_ANY(Value::integer(1), 1, id_key(1), table);
  EXPECT_EQ(rt::pending(), rt::ERR_RECORD_TYPE);
}

TEST(TableDelete, TheLastRecordTakesTheNumberOfTheDeletedOne) {
  Value table = parts_table();
  // Inserted out of order, so that record number, id order and name order all differ: id 40 is
  // record 5, fourth by id and second by name.
  const int32_t ids[] = {30, 10, 50, 20, 40};
  const char* names[] = {"c", "e", "a", "d", "b"};
  for (int i = 0; i < 5; ++i) rt::TABLEINSERT(part(ids[i], names[i], i), table);
  ASSERT_EQ(number_of(table, 40), 5);

  // Record 5, id 40, moves into the gap at number 2, and its entry in both keys must follow. A key
  // still holding number 5 would point past the four records left, which is why key 2 is also
  // searched for ("b", 4).
  rt::TABLEDELETE(1, id_key(10), table);  // record 2
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(count_of(table), 4);
  EXPECT_EQ(number_of(table, 40), 2);
  EXPECT_EQ(number_of(table, 10), 0);
  EXPECT_EQ(walk(table, 1), (std::vector<int32_t>{20, 30, 40, 50}));
  EXPECT_EQ(walk(table, 2), (std::vector<int32_t>{50, 40, 30, 20}));  // by name a, b, c, d
  EXPECT_EQ(walk(table, 1, "LAST", "PREVIOUS"), (std::vector<int32_t>{50, 40, 30, 20}));
  Value out = part(0);
  rt::TABLEGET(table, 2, Value::record({Value::string("b"), Value::integer(4)}), out);
  EXPECT_EQ(out, part(40, "b", 4));

  // Deleting the last record (20) moves nothing.
  rt::TABLEDELETE(1, id_key(20), table);
  EXPECT_EQ(number_of(table, 50), 3);
  EXPECT_EQ(number_of(table, 40), 2);
  EXPECT_EQ(walk(table, 1), (std::vector<int32_t>{30, 40, 50}));

  rt::TABLEDELETE(1, id_key(99), table);
  EXPECT_EQ(rt::pending(), rt::ERR_TABLE_NOT_FOUND);
  rt::clear();
  bool found = true;
  rt::TABLEDELETE_FLAG(1, id_key(99), table, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(rt::pending(), 0);
  // The missing qty counts as 0, so this looks for ("a", 0) and must not delete ("a", 2) for a
  // partial match.
  rt::TABLEDELETE_FLAG_2(2, Value::record({Value::string("a")}), table, found);  // key 2 is ("a", 2)
  EXPECT_FALSE(found);
  rt::TABLEDELETE_FLAG_2(2, Value::record({Value::string("a"), Value::integer(2)}), table, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(count_of(table), 2);
  EXPECT_EQ(index_size(table, 1), 2);
  EXPECT_EQ(index_size(table, 2), 2);
}

// ---- Searching and counting ------------------------------------------------------------------

TEST(TableFindKeyText, SearchesByOperationName) {
  Value table = parts_table();
  Value record = part(0);
  int32_t number = -1;
  rt::TABLEFINDKEYTEXT("FIRST", table, 1, false, record, number);  // empty table
  EXPECT_EQ(number, 0);
  EXPECT_EQ(record, part(0));

  // Ids 3, 1, 2 become records 1, 2, 3, so id 2 is found as record 3.
  for (int32_t id : {3, 1, 2}) rt::TABLEINSERT(part(id, "n" + std::to_string(id)), table);
  record = part(1);
  // The operation name may be in lower case. The search starts from the id in record, and that id
  // need not come from an earlier search.
  rt::TABLEFINDKEYTEXT("next", table, 1, false, record, number);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(record, part(2, "n2"));

  // An unknown operation name finds nothing and clears the record, but raises no error.
  rt::TABLEFINDKEYTEXT("SKIP", table, 1, false, record, number);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(record, part(0));
  EXPECT_EQ(rt::pending(), 0);

  // With the key-value flag the record is a key value and receives the key found.
  Value key = id_key(2);
  // The first id above 2 is 3, which was inserted first and so is record 1.
  rt::TABLEFINDKEYTEXT_STR(Value::string("gt"), table, 1, key, number);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(key, id_key(3));
  rt::TABLEFINDKEYTEXT_STR_2(Value::integer(1), table, 1, key, number);
  EXPECT_EQ(rt::pending(), rt::ERR_STRING_TYPE);

  struct Case {
    const char* what;
    Value table;
    int32_t n;
    bool flag;
    Value record;
    int32_t error;
  };
  // id_key(1) has one field, so without the flag it is taken for a whole record of the wrong type.
  // With the flag, a string where key 1 has an integer does not fit either.
  const Case cases[] = {
      {"not a table", Value::integer(1), 1, false, part(1), rt::ERR_TABLE_TYPE},
      {"not a record", table, 1, false, Value::integer(1), rt::ERR_RECORD_TYPE},
      {"key number 0", table, 0, false, part(1), rt::ERR_INDEX_VALUE},
      {"a key value without the flag", table, 1, false, id_key(1), rt::ERR_WRONG_DATATYPE},
      {"a key value that does not fit", table, 1, true, Value::record({Value::string("x")}), rt::ERR_INDEX_VALUE},
  };
  for (const Case& c : cases) {
    rt::clear();
    Value t = c.table;
    Value r = c.record;
    rt::TABLEFINDKEYTEXT("EQ", t, c.n, c.flag, r, number);
    EXPECT_EQ(rt::pending(), c.error) << c.what;
    EXPECT_EQ(number, 0) << c.what;
  }
}

TEST(TableFindKeyText, APartialKeyValueCountsItsMissingFieldsAsEmpty) {
  const Value record = Value::record({Value::string({}, 10), Value::string({}, 10)});
  Value table = test::make_table(record, "a : string[10]\nb : string[10]\n", {0x01020000, 0, 0, 0, 0});
  auto row = [](const char* a, const char* b) { return Value::record({Value::string(a, 10), Value::string(b, 10)}); };
  // In key order these are ("k","b"), ("m","a"), ("m","z"), ("p",""), with record numbers 2, 3, 1,
  // 4.
  for (const Value& r : {row("m", "z"), row("k", "b"), row("m", "a"), row("p", "")}) rt::TABLEINSERT(r, table);
  // Stands for ("l", ""), and the first key at or above that is ("m", "a"), record 3.
  Value key = Value::record({Value::string("l")});
  int32_t number = 0;
  rt::TABLEFINDKEYTEXT("GE", table, 1, true, key, number);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(key, Value::record({Value::string("m")}));  // the key value receives its own fields
  Value whole = row("m", "");
  // A whole record with an empty b finds the same entry, but receives all fields and not just
  // those of a key value.
  rt::TABLEFINDKEYTEXT("GE", table, 1, false, whole, number);
  EXPECT_EQ(whole, row("m", "a"));
}

TEST(TableCountRange, CountsBetweenTwoKeyValues) {
  Value table = parts_table();
  // The names run from "b" to "h". With qty 0 throughout, they are what keeps key 2 free of
  // duplicates.
  for (int32_t id = 1; id <= 7; ++id) rt::TABLEINSERT(part(id, std::string(1, static_cast<char>('a' + id))), table);
  struct Case {
    Value low, high;
    int32_t count;
    int32_t error;
  };
  // Both ends count, so 3 to 5 gives 3 records, and a low end above the high end gives 0. An empty
  // record as the low end counts its missing id as 0 and so starts below id 1, which gives 2.
  const Case cases[] = {
      {id_key(3), id_key(5), 3, 0},
      {id_key(5), id_key(3), 0, 0},
      {id_key(4), id_key(4), 1, 0},
      {Value::record({}), id_key(2), 2, 0},
      {Value::integer(1), id_key(2), 0, rt::ERR_INDEX_VALUE},
      {id_key(1), Value::record({Value::string("x")}), 0, rt::ERR_INDEX_VALUE},
  };
  for (const Case& c : cases) {
    rt::clear();
    int32_t count = -1;
    rt::TABLECOUNTRANGE_2(table, 1, c.low, c.high, count);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(rt::pending(), c.error);
  }
}

TEST(TableNames, FieldAndKeyNames) {
  const Value record = Value::record({Value::integer(0), Value::integer(0), Value::string({}, 5)});
  // Key 1 is fields 2 and 3 and key 2 is field 1, so the names must come out in key order, not
  // field order.
  Value table = test::make_table(record, "a : integer\nb : integer\nc : string[5]\n", {0x02030000, 0x01000000, 0, 0, 0});
  Value names;
  rt::TABLEKEYNAMES(table, names);
  EXPECT_EQ(names.as_list().items, (std::vector<Value>{Value::string("b c", 1024), Value::string("a", 1024)}));
  rt::TABLEFIELDNAMES(table, names);
  EXPECT_EQ(names.as_list().items,
            (std::vector<Value>{Value::string("a", 1024), Value::string("b", 1024), Value::string("c", 1024)}));
  EXPECT_EQ(names.as_list().element, Value::string("", 1024));

  // The plain form answers a value that is no table with an empty list and no error; the ANY forms
  // raise one.
  rt::TABLEFIELDNAMES(Value::integer(1), names);
  EXPECT_TRUE(names.as_list().items.empty());
  EXPECT_EQ(rt::pending(), 0);
  rt::TABLEKEYNAMES_ANY(Value::integer(1), names);
  EXPECT_EQ(rt::pending(), rt::ERR_TABLE_TYPE);
  rt::clear();
  rt::TABLEFIELDNAMES_ANY(Value::integer(1), names);
  EXPECT_EQ(rt::pending(), rt::ERR_TABLE_TYPE);
}

TEST(TableIndexPrint, PicturesAKeyTree) {
  Value table = parts_table();
  for (int32_t id : {1, 2, 3}) rt::TABLEINSERT(part(id, std::string(1, static_cast<char>('a' + id))), table);
  Value out = Value::string("old");
  rt::TABLEINDEXPRINT(table, 1, out);
  // Only the first 29 characters are compared, 28 blanks and a bar, which also shows that the old
  // text is gone.
  EXPECT_EQ(out.as_str().str().substr(0, 29), std::string(28, ' ') + "|");
  rt::TABLEINDEXPRINT(table, 3, out);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_VALUE);
  rt::clear();
  Value number = Value::integer(0);
  rt::TABLEINDEXPRINT(table, 1, number);
  EXPECT_EQ(rt::pending(), rt::ERR_STRING_TYPE);
}

// ---- Clearing and rebuilding -----------------------------------------------------------------

TEST(TableClear, EmptiesRecordsAndKeys) {
  Value table = parts_table(3);
  for (int32_t id : {1, 2}) rt::TABLEINSERT(part(id, std::to_string(id)), table);
  rt::TABLECLEAR(table);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(count_of(table), 0);
  EXPECT_EQ(index_size(table, 1), 0);
  EXPECT_EQ(index_size(table, 2), 0);
  // The same record goes in again, which works only if both keys were emptied along with the
  // records.
  rt::TABLEINSERT(part(1, "1"), table);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(number_of(table, 1), 1);

  Value untyped;
  rt::TABLECREATE(untyped, rt::UNBOUNDED, Value(), rt::TABLE_UNTYPED, false, {}, Value());
  rt::TABLECLEAR(untyped);
  EXPECT_EQ(rt::pending(), 0);
  Value number = Value::integer(1);
  rt::TABLECLEAR(number);
  EXPECT_EQ(rt::pending(), rt::ERR_TABLE_TYPE);
}

TEST(TableReindex, RebuildsKeysFromTheRecords) {
  Value table = parts_table();
  for (int32_t id : {5, 3, 9}) rt::TABLEINSERT(part(id, std::to_string(id)), table);
  // Takes away the keys but leaves the three records, so the search below finds nothing until
  // TABLEREINDEX has run.
  table.as_table().keys.reset();  // keys lost
  EXPECT_EQ(number_of(table, 3), 0);
  int32_t count = 0;
  rt::TABLEREINDEX(table, count);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(count, 3);
  // The rebuild keeps the records where they are: id 3 was inserted second and is still number 2.
  EXPECT_EQ(number_of(table, 3), 2);
  EXPECT_EQ(walk(table, 2), (std::vector<int32_t>{3, 5, 9}));

  // A record whose key is present already gets no entry; the rebuild goes on.
  table.as_table().rows.push_back(part(3, "other"));
  table.as_table().rows.push_back(part(4, "4"));
  rt::TABLEREINDEX(table, count);
  EXPECT_EQ(rt::pending(), rt::ERR_DUPLICATE);
  EXPECT_EQ(count, 5);  // key 2: every name differs
  EXPECT_EQ(index_size(table, 1), 4);

  rt::clear();
  Value untyped;
  rt::TABLECREATE(untyped, rt::UNBOUNDED, Value(), rt::TABLE_UNTYPED, false, {}, Value());
  rt::TABLEREINDEX(untyped, count);
  EXPECT_EQ(rt::pending(), rt::ERR_TABLE_TYPE);
}

TEST(TableKeyInit, OnlyAnExistingEmptyKey) {
  Value table = parts_table();
  // Key 2 exists and has no entries yet, so making it anew is allowed.
  rt::TABLEKEYINIT(table, 2);
  EXPECT_EQ(rt::pending(), 0);
  rt::TABLEINSERT(part(1), table);
  // Key 1 now has an entry, and keys 3 and 0 do not exist; all three are refused with the same
  // error.
  for (int32_t n : {1, 3, 0}) {
    rt::clear();
    rt::TABLEKEYINIT(table, n);
    EXPECT_EQ(rt::pending(), rt::ERR_INDEX_TYPE) << n;
  }
  rt::clear();
  Value number = Value::integer(1);
  rt::TABLEKEYINIT(number, 1);
  EXPECT_EQ(rt::pending(), rt::ERR_TABLE_TYPE);
}

TEST(TableChecks, TheCheckingSwitchFindsKeysThatDoNotMatchTheRecords) {
  Value table = parts_table();
  rt::TABLEINSERT(part(1, "a"), table);
  table.as_table().rows.push_back(part(2, "b"));  // a record no key knows
  rt::TABLEINSERT(part(3, "c"), table);
  EXPECT_EQ(rt::pending(), 0);  // the switch is off
  // The switch holds for the whole program, so it is turned off right after the one insertion,
  // before an expectation is judged, and other tests do not run with it on.
  rt::set_consistency_checks(true);
  rt::TABLEINSERT(part(4, "d"), table);
  rt::set_consistency_checks(false);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_VALUE);
}

// ---- Tables in their stored layout -----------------------------------------------------------

TEST(TableStoredLayout, ReadingATableFillsItsKeys) {
  Value table = parts_table(3);
  rt::TABLEINSERT(part(2, "b"), table);
  rt::TABLEINSERT(part(1, "a"), table);
  std::string bytes;
  // Positions in the stored bytes count from 1. The call moves the position on, so it is set back
  // before reading.
  int32_t position = 1;
  rt::VALUETORECORD(table, bytes, position);
  Value back = parts_table(3);
  // Gives the target a record and key entries of its own, which reading must drop: id 7 may not be
  // found afterwards.
  rt::TABLEINSERT(part(7, "x"), back);
  position = 1;
  rt::VALUEFROMRECORD(back, bytes, position);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(count_of(back), 2);
  // The records are stored in the order they were inserted, 2 then 1, so id 1 is number 2. That it
  // is found shows that reading rebuilt the keys.
  EXPECT_EQ(number_of(back, 1), 2);
  EXPECT_EQ(number_of(back, 7), 0);
  EXPECT_EQ(walk(back, 1), (std::vector<int32_t>{1, 2}));
}

// ---- Tables bound to files -------------------------------------------------------------------

std::unique_ptr<rt::ListBinding> unnamed_binding() { return std::make_unique<test::MemoryBinding>(""); }

// A parts table whose records are kept by a binding (in memory here, a data file in the program)
// and whose keys are in index files beside the data file's name.
class BoundTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // TABLECREATE with the file flag needs a maker for the binding. It is installed for this one
    // call and removed before the assertion, which would otherwise leave it set for other tests
    // when it fails.
    rt::set_binding_maker(unnamed_binding);
    rt::TABLECREATE(table, rt::UNBOUNDED, part(0), rt::TABLE_RECORD, true, PARTS_KEYS, Value::string(PARTS_TEXT));
    rt::set_binding_maker(nullptr);
    ASSERT_EQ(rt::pending(), 0);
  }
  // Names the data file and makes the keys' empty index files, as binding to a new file does.
  void bind() {
    // The name must be set before the keys are made, because the index files take theirs from it:
    // parts.dat gives parts.i1 and parts.i2. Without a name, TABLEKEYINIT makes no file.
    rt::SETBOUNDFILENAME(table, dir.file("parts.dat"));
    for (int32_t n = 1; n <= 2; ++n) rt::TABLEKEYINIT(table, n);
    ASSERT_EQ(rt::pending(), 0);
  }
  std::string index(int32_t n) const { return dir.file("parts.i" + std::to_string(n)); }
  // Gives -1 when there is no file, which keeps a missing index file apart from an empty one. The
  // error code form of file_size does not throw.
  int64_t size(int32_t n) const {
    std::error_code ec;
    auto s = std::filesystem::file_size(index(n), ec);
    return ec ? -1 : static_cast<int64_t>(s);
  }

  // Members are destroyed in reverse order, so the table goes before the directory its files are
  // in.
  test::TempDir dir;
  Value table;
};

TEST_F(BoundTable, KeyedOperationsWaitForTheDataFile) {
  rt::TABLEINSERT(part(1), table);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_NOT_OPENED);
  rt::clear();
  Value out = part(0);
  bool found = true;
  rt::TABLELOOKUP(table, 1, id_key(1), out, found);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_NOT_OPENED);
  rt::clear();
  rt::TABLECLEAR(table);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_NOT_OPENED);
  rt::clear();
  rt::TABLEKEYINIT(table, 1);  // no data file name yet: no index file either
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(size(1), -1);
}

TEST_F(BoundTable, KeysLiveInIndexFilesAndRecordsInTheBinding) {
  bind();
  // The size of an index file with no entries; the sizes below are this plus a fixed amount for
  // each entry.
  EXPECT_EQ(size(1), 1104);
  EXPECT_EQ(rt::INDEXFILEKEYTEXT(index(2)), rt::INDEXKEYTEXT(table, 2));
  const int32_t ids[] = {30, 10, 50, 20, 40};
  // The names fall from "e" to "a" as the records go in, so by name the ids run 40, 20, 50, 10,
  // 30.
  for (int i = 0; i < 5; ++i) rt::TABLEINSERT(part(ids[i], std::string(1, static_cast<char>('e' - i)), i), table);
  ASSERT_EQ(rt::pending(), 0);
  // An entry takes 28 bytes in key 1 and 24 + 34 + 4 = 62 in key 2, so five entries make files of
  // 1244 and 1414 bytes.
  EXPECT_EQ(size(1), 1104 + 5 * 28);
  EXPECT_EQ(size(2), 1104 + 5 * (24 + 34 + 4));
  // All five records are in the binding, and both the table's own rows and its key tree in memory
  // stay empty. The keys are in the files alone.
  EXPECT_EQ(table.as_table().binding.as<test::MemoryBinding>()->records.size(), 5u);
  EXPECT_TRUE(table.as_table().rows.empty());
  EXPECT_TRUE(rt::TABLEKEYROOT(table, 1)->empty());

  rt::TABLEINSERT(part(10, "z"), table);
  EXPECT_EQ(rt::pending(), rt::ERR_DUPLICATE);
  rt::clear();
  rt::TABLEDELETE(1, id_key(10), table);
  EXPECT_EQ(rt::pending(), 0);
  // Id 40 was record 5 and takes number 2 from the deleted id 10, just as in a table held in
  // memory.
  EXPECT_EQ(number_of(table, 40), 2);
  EXPECT_EQ(walk(table, 1), (std::vector<int32_t>{20, 30, 40, 50}));
  EXPECT_EQ(walk(table, 2), (std::vector<int32_t>{40, 20, 50, 30}));

  int32_t count = 0;
  rt::TABLEREINDEX(table, count);
  EXPECT_EQ(count, 4);
  // The rebuilt file holds exactly the four entries left, 1216 bytes, with no room kept for the
  // deleted one.
  EXPECT_EQ(size(1), 1104 + 4 * 28);
  EXPECT_EQ(walk(table, 1), (std::vector<int32_t>{20, 30, 40, 50}));

  rt::TABLECLEAR(table);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(size(1), 1104);
  EXPECT_EQ(size(2), 1104);
  EXPECT_EQ(count_of(table), 0);
}

TEST_F(BoundTable, ABrokenIndexFileStopsAnInsertionBeforeAnyChange) {
  bind();
  rt::TABLEINSERT(part(1, "a"), table);
  // Breaks key 2 only. Key 1 comes first and still works, so its file size shows whether an entry
  // was left behind by the failed insertion.
  std::filesystem::remove(index(2));
  rt::TABLEINSERT(part(2, "b"), table);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  EXPECT_EQ(count_of(table), 1);
  EXPECT_EQ(size(1), 1104 + 28);
  rt::clear();
  bool found = true;
  rt::TABLEDELETE_FLAG(1, id_key(1), table, found);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  EXPECT_FALSE(found);
  EXPECT_EQ(count_of(table), 1);
  EXPECT_EQ(size(1), 1104 + 28);  // key 1's entry was put back
  rt::clear();
  // Searching by id needs only key 1's file, so it still works while key 2's is missing.
  EXPECT_EQ(number_of(table, 1), 1);
}

TEST_F(BoundTable, AnIndexFileCannotBeTheDataFile) {
  // The data file now has the very name that key 2's index file would get. Key 1 still gets
  // parts.i1; key 2 must be refused before a file is made.
  rt::SETBOUNDFILENAME(table, dir.file("parts.i2"));
  rt::TABLEKEYINIT(table, 1);
  EXPECT_EQ(rt::pending(), 0);
  rt::TABLEKEYINIT(table, 2);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_NAME);
  EXPECT_FALSE(std::filesystem::exists(dir.file("parts.i2")));
}

TEST(TableStorage, MemoryAndFileTablesAgree) {
  // The same work on a table in memory and on a bound one gives the same answers.
  test::TempDir dir;
  Value memory = parts_table();
  Value bound = parts_table();
  test::bind_in_memory(bound, dir.file("same.dat"));
  // The bound table needs its empty index files before the first insertion; the one in memory
  // needs no such step.
  for (int32_t n = 1; n <= 2; ++n) rt::TABLEKEYINIT(bound, n);
  for (Value* t : {&memory, &bound}) {
    // 17 and 40 have no common factor, so the products give each id from 0 to 39 once, in
    // scattered order: 0, 17, 34, 11 and so on. The qty keeps key 2 distinct although the names
    // repeat.
    for (int32_t id = 0; id < 40; ++id) rt::TABLEINSERT(part((id * 17) % 40, std::to_string(id % 7), id), *t);
    // Deletes 14 of the 40 records, moving the last record into the gap where needed, so both
    // tables renumber many entries.
    for (int32_t id = 0; id < 40; id += 3) rt::TABLEDELETE(1, id_key(id), *t);
  }
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(walk(memory, 1), walk(bound, 1));
  EXPECT_EQ(walk(memory, 2), walk(bound, 2));
  Value a = Value::string();
  Value b = Value::string();
  // The pictures show the shape of the trees, so they must match in more than the order of their
  // keys.
  rt::TABLEINDEXPRINT(memory, 1, a);
  rt::TABLEINDEXPRINT(bound, 1, b);
  EXPECT_EQ(a, b);
  for (int32_t n = 1; n <= 2; ++n) {
    rt::KEYNODE probe;
    rt::make_key_node(bound, n, nullptr, probe);
    rt::INDEXHANDLE handle = rt::table_index_handle(bound, n);
    EXPECT_EQ(rt::INDEXCHECK(rt::TABLEKEYROOT(bound, n), handle, probe), 0);
  }
}

}  // namespace
