// Tables bound to data files and tables through the load and save engine: index files made,
// checked and rebuilt when binding, copies between memory and files, and tables as value text,
// delimited and binary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "datafiles/binding.h"
#include "datafiles/file_binding.h"
#include "datafiles/index_file.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/table.h"
#include "datafiles/typetext.h"
#include "datafiles/value_text.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace {

using rt::Kind;
using rt::Value;
using testing_support::TempFolder;

// Items: code (key 1), name and size (key 2).
const char* const ITEM_TEXT = "code : integer\nname : string[8]\nsize : integer\n";
// Each word is one key and each byte, from the highest down, a component number; a zero byte ends
// the key. 0x02030000 is component 2, then component 3. The three zero words are keys not in use.
constexpr rt::PackedKeys ITEM_KEYS{0x01000000, 0x02030000, 0, 0, 0};

// The components must stay in the order and sizes of ITEM_TEXT, since the key numbers and the
// record size in the files depend on them. The 8 is the maximum length from string[8].
Value item(int32_t code, std::string_view name = "", int32_t size = 0) {
  return Value::record({Value::integer(code), Value::string(name, 8), Value::integer(size)});
}

// item(0) only gives the table its record shape; no record is inserted. The file flag decides
// whether the table can be bound to a file later, and max limits the number of records.
Value items_table(bool file, int32_t max = rt::UNBOUNDED) {
  Value table;
  rt::TABLECREATE(table, max, item(0), rt::TABLE_RECORD, file, ITEM_KEYS, Value::string(ITEM_TEXT));
  EXPECT_EQ(rt::pending(), 0);
  return table;
}

// Builds a table in memory. Code 4 becomes the record 4, "n4", 40, and record numbers follow the
// order of the list, so {4, 2, 9} has a record order that differs from its key order.
Value filled(std::initializer_list<int32_t> codes) {
  Value table = items_table(false);
  for (int32_t c : codes) rt::TABLEINSERT(item(c, "n" + std::to_string(c), c * 10), table);
  return table;
}

// The codes in the order of key 1.
std::vector<int32_t> codes(const Value& table) {
  std::vector<int32_t> out;
  rt::for_each_in_key_order(table, [&out](const Value& r) {
    out.push_back(r.component(1)->as_int());
    return true;
  });
  return out;
}

// The codes in record-number order.
std::vector<int32_t> records(const Value& table) {
  std::vector<int32_t> out;
  for (int32_t n = 1; n <= rt::list_count(table); ++n) {
    // LISTGET is given a fresh record of the table's shape, so nothing from the previous round can
    // be mistaken for its result.
    Value r = item(0);
    rt::LISTGET(table, n, r);
    out.push_back(r.component(1)->as_int());
  }
  return out;
}

// Looks the code up through key 1. The search value is a record of the key's components alone,
// here just the code, while out has the shape of a whole item.
bool found(Value& table, int32_t code) {
  Value out = item(0);
  bool hit = false;
  rt::TABLELOOKUP(table, 1, Value::record({Value::integer(code)}), out, hit);
  return hit;
}

// Tables made with the file flag get the data-file binding, as in the program.
class BoundTables : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::start_file_binding();
    rt::set_bindfile(nullptr);  // only the maker of bindings is wanted here
  }
  // The binding maker is global state: it is taken away again so that the tests outside this
  // fixture do not run with it.
  void TearDown() override { rt::set_binding_maker(nullptr); }
  // A file-bindable table bound to the file `name` in the folder.
  Value bound(const std::string& name, int32_t max = rt::UNBOUNDED) {
    // Errors are left pending for the caller to check. A file that exists already is opened with
    // its records, which is how the tests read back what an earlier table wrote.
    Value table = items_table(true, max);
    rt::BINDFILE(table, Kind::Table, dir / name);
    return table;
  }

  TempFolder dir;
};

TEST_F(BoundTables, ANewDataFileGetsAnEmptyIndexFilePerKeyAndLoosesOtherIndexes) {
  dir.write("items.i3", "an index of an older key 3");
  Value table = bound("items.dat");
  ASSERT_EQ(rt::pending(), 0);
  // Binding to a name that does not exist creates the data file with no bytes at all: it has no
  // header of its own.
  EXPECT_EQ(TempFolder::read(dir / "items.dat"), "");
  for (int32_t n : {1, 2}) {
    const std::string index = dir / ("items.i" + std::to_string(n));
    EXPECT_EQ(TempFolder::read(index).size(), static_cast<std::size_t>(rt::INDEX_HEADER)) << n;
    // The key's description is stored in the index file and must equal the table's own; a
    // difference makes a later binding fail, as IndexFilesAreCheckedOrRebuilt shows.
    EXPECT_EQ(rt::INDEXFILEKEYTEXT(index), rt::INDEXKEYTEXT(table, n)) << n;
  }
  EXPECT_FALSE(TempFolder::exists(dir / "items.i3"));

  for (int32_t c : {30, 10, 20}) rt::TABLEINSERT(item(c, "x", c), table);
  EXPECT_EQ(rt::pending(), 0);
  // A record takes 20 bytes: 4 for the code, 12 for the string[8] and 4 for the size. Three
  // records make 60.
  EXPECT_EQ(TempFolder::read(dir / "items.dat").size(), 3u * (4 + 12 + 4));
  EXPECT_EQ(codes(table), (std::vector<int32_t>{10, 20, 30}));

  // A second table on the same file sees the three records that went in through the first, and
  // finds them by key.
  Value again = bound("items.dat");
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::list_count(again), 3);
  EXPECT_TRUE(found(again, 20));
  EXPECT_FALSE(found(again, 25));
}

TEST_F(BoundTables, CopiesMadeBeforeBindingAreBoundApart) {
  Value first = items_table(true);
  // The copy is taken while neither table has a file. Each must then get a binding of its own, or
  // the insert into first would show up in second.
  Value second = first;
  rt::BINDFILE(first, Kind::Table, dir / "first.dat");
  rt::BINDFILE(second, Kind::Table, dir / "second.dat");
  EXPECT_EQ(rt::pending(), 0);
  rt::TABLEINSERT(item(1), first);
  EXPECT_EQ(rt::list_count(second), 0);
  // BOUNDFILENAME gives the length of the bound name here; for a table without a file the tests
  // expect 0.
  EXPECT_EQ(rt::BOUNDFILENAME(second), static_cast<int32_t>((dir / "second.dat").size()));
}

TEST_F(BoundTables, IndexFilesAreCheckedOrRebuilt) {
  {
    // The inner block ends the table's life, so the files are released before the index files are
    // tampered with.
    Value table = bound("items.dat");
    for (int32_t c : {3, 1, 2}) rt::TABLEINSERT(item(c, "x", c), table);
  }
  // A missing index: every index is rebuilt from the records.
  std::filesystem::remove(dir / "items.i2");
  // The other index is emptied as well. codes walks key 1, so the right order below shows that
  // items.i1 was rebuilt along with the missing items.i2.
  dir.write("items.i1", "");
  Value rebuilt = bound("items.dat");
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(codes(rebuilt), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_GT(TempFolder::read(dir / "items.i2").size(), static_cast<std::size_t>(rt::INDEX_HEADER));

  // An index of another key: 656, the table stays unbound and the files as they were.
  const std::string i2 = TempFolder::read(dir / "items.i2");
  std::string other = i2;
  // The replacement has the same four characters' length, so the file keeps its size and the key
  // text is the one thing that differs.
  other.replace(other.find("name"), 4, "NOTE");
  dir.write("items.i2", other);
  Value refused = items_table(true);
  rt::BINDFILE(refused, Kind::Table, dir / "items.dat");
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  EXPECT_EQ(rt::BOUNDFILENAME(refused), 0);
  EXPECT_EQ(TempFolder::read(dir / "items.i2"), other);

  // An index of a size that is no whole number of nodes: 656 too.
  rt::clear();
  // The good index comes back with one byte added, so the key text fits again and the size alone
  // causes the refusal.
  dir.write("items.i2", i2 + "x");
  rt::BINDFILE(refused, Kind::Table, dir / "items.dat");
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
}

TEST_F(BoundTables, AnXbaseTableHidesDeletedRecordsAndIndexesTheOthers) {
  // The Xbase record shape: the delete flag, a code of 3 characters (key 1), 2 more characters.
  auto chars = [](std::string_view text, int32_t n) {
    // Elements start as blanks, so a shorter text is padded: chars("", 3) is three blanks. The
    // text must not be longer than n, as it is written element by element without a check.
    Value a = Value::array(1, n, Value::enumeration(' ', 256));
    for (std::size_t i = 0; i < text.size(); ++i) a.as_array().elements[i].as_enum() = static_cast<unsigned char>(text[i]);
    return a;
  };
  auto record = [&chars](std::string_view code, std::string_view xy) {
    return Value::record({Value::enumeration(' ', 256), chars(code, 3), chars(xy, 2)});
  };
  auto make = [&record] {
    Value table;
    // The single key is component 2, the code; component 1 is the delete flag, which belongs to
    // each record but to no key.
    rt::TABLECREATE(table, rt::UNBOUNDED, record("", ""), rt::TABLE_RECORD, true, {0x02000000, 0, 0, 0, 0},
                    Value::string("flag : Tchar\ncode : Tchars[1:3]\nxy : Tchars[1:2]\n"));
    return table;
  };
  const std::string name = dir / "parts.dbf";
  {
    Value table = make();
    rt::BINDFILE(table, Kind::Table, name);
    for (const char* code : {"ccc", "aaa", "bbb"}) rt::TABLEINSERT(record(code, "xy"), table);
    ASSERT_EQ(rt::pending(), 0);
  }
  // Another program marks record 1 ("ccc") deleted; the index files still hold it.
  std::string bytes = TempFolder::read(dir / "parts.dbf");
  // The first record follows the Xbase header of 32 bytes, two field descriptions of 32 and one
  // end byte: 32 + 64 + 1 = 97. Its first byte is the delete flag, and '*' marks the record as
  // deleted.
  bytes[97] = '*';
  dir.write("parts.dbf", bytes);
  Value table = make();
  rt::BINDFILE(table, Kind::Table, name);
  ASSERT_EQ(rt::pending(), 0);
  // Binding leaves the data file byte for byte as it was; the deleted record is hidden, not
  // removed.
  EXPECT_EQ(TempFolder::read(name), bytes);
  EXPECT_EQ(rt::list_count(table), 2);
  Value out = record("", "");
  bool hit = false;
  rt::TABLELOOKUP(table, 1, Value::record({chars("bbb", 3)}), out, hit);
  EXPECT_TRUE(hit);
  EXPECT_EQ(out, record("bbb", "xy"));
  // hit is still true from the lookup before, so the call has to set it to false itself.
  rt::TABLELOOKUP(table, 1, Value::record({chars("ccc", 3)}), out, hit);
  EXPECT_FALSE(hit);
  std::vector<std::string> order;
  rt::for_each_in_key_order(table, [&order](const Value& r) {
    order.push_back(std::string(1, static_cast<char>(r.component(2)->as_array().elements[0].as_enum())));
    return true;
  });
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(BoundTables, DetachingKeepsTheTableReadyToBeAttachedAgain) {
  Value table = bound("items.dat");
  rt::TABLEINSERT(item(1), table);
  rt::TABLEDETACHFILE(table);
  EXPECT_EQ(rt::list_count(table), 0);
  EXPECT_EQ(TempFolder::read(dir / "items.dat").size(), 20u);  // the file stays
  rt::TABLEINSERT(item(5), table);
  // A detached table does not fall back to holding records in memory: the insert fails, and the
  // error is cleared before the file is attached again.
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_NOT_OPENED);
  rt::clear();

  rt::TABLEATTACHFILE(Value::string(dir / "items.dat"), table);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(found(table, 1));
  Value name;
  rt::TABLEFILENAME(table, name);
  EXPECT_EQ(name, Value::string(dir / "items.dat"));

  struct Case {
    const char* what;
    void (*call)();
    int32_t error;
  };
  // The lambdas capture nothing, which lets them be stored as plain function pointers; each makes
  // the values it needs.
  const Case cases[] = {
      {"name no String", [] { Value t = items_table(false); rt::TABLEATTACHFILE(Value::integer(1), t); }, rt::ERR_STRING_TYPE},
      {"no table", [] { Value l = Value::list(item(0)); rt::TABLEATTACHFILE(Value::string("x.dat"), l); }, rt::ERR_TABLE_TYPE},
      {"made without the file flag", [] { Value t = items_table(false); rt::TABLEATTACHFILE(Value::string("x.dat"), t); },
       rt::ERR_NOT_STORABLE},
      {"detach no table", [] { Value l = Value::list(item(0)); rt::TABLEDETACHFILE(l); }, rt::ERR_TABLE_TYPE},
      {"detach a table in memory", [] { Value t = items_table(false); rt::TABLEDETACHFILE(t); }, rt::ERR_NOT_STORABLE},
      {"name of no table", [] { Value n; rt::TABLEFILENAME(Value::integer(1), n); }, rt::ERR_TABLE_TYPE},
  };
  for (const Case& c : cases) {
    // A pending error stays until it is cleared, so one left by the previous case would otherwise
    // be taken for this one's.
    rt::clear();
    c.call();
    EXPECT_EQ(rt::pending(), c.error) << c.what;
  }
}

// Every key of the table finds, for each code, the record of that code and no other; the
// table holds those records only.
void expect_keys_find(Value& table, const std::vector<int32_t>& codes_held) {
  // Works for tables whose records were inserted as code, "n" + code and code * 10; with any other
  // name or size the key 2 lookups below miss.
  EXPECT_EQ(rt::list_count(table), static_cast<int32_t>(codes_held.size()));
  for (int32_t c : codes_held) {
    Value out = item(0);
    bool hit = false;
    rt::TABLELOOKUP(table, 1, Value::record({Value::integer(c)}), out, hit);
    EXPECT_TRUE(hit && out.component(1)->as_int() == c) << "key 1, code " << c;
    // Key 2 has two components and both are derived from the code: for code 5 the search value is
    // "n5", 50.
    rt::TABLELOOKUP(table, 2, Value::record({Value::string("n" + std::to_string(c), 8), Value::integer(c * 10)}), out,
                    hit);
    EXPECT_TRUE(hit && out.component(1)->as_int() == c) << "key 2, code " << c;
  }
  int32_t entries = 0;
  for (int32_t k = 1; k <= 2; ++k) {
    // Looking up the held codes cannot reveal an entry left over from a removed record, so the
    // number of entries in each index is compared too.
    rt::TABLEINDEXSIZE(table, k, entries);
    EXPECT_EQ(entries, static_cast<int32_t>(codes_held.size())) << "key " << k;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(BoundTables, ADeletionThatFailsLeavesEveryKeyFindingItsRecord) {
  // Deleting code 2 moves record 5 into its place: the failure comes at each step in turn.
  const char* const held[] = {"items.i1", "items.i2", "items.dat", nullptr};
  for (const char* file : held) {
    SCOPED_TRACE(file != nullptr ? file : "writes beyond the first bytes fail");
    // Each case starts from an empty folder, so files left by the case before cannot affect it.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    Value table = bound("items.dat");
    for (int32_t c = 1; c <= 5; ++c) rt::TABLEINSERT(item(c, "n" + std::to_string(c), c * 10), table);
    ASSERT_EQ(rt::pending(), 0);
    {
      rt::DATAFILE reader;  // another reader holds the file: it cannot be written
      // The limit is held in an optional because it applies to the nullptr case only. Both it and
      // the reader end with the block, so the checks after it run with the files writable again.
      std::optional<test::FileSizeLimit> full;
      if (file != nullptr) ASSERT_EQ(rt::FILEOPEN(dir / file, 'R', reader), 0);
      else full.emplace(8);
      rt::TABLEDELETE(1, Value::record({Value::integer(2)}), table);
      // Which error is reported may depend on the step that failed, so any error will do here.
      EXPECT_NE(rt::pending(), 0);
      rt::clear();
    }
    expect_keys_find(table, {1, 2, 3, 4, 5});
    // The same checks through a newly bound table show that the files were put right as well, and
    // not just the state of the first table.
    Value again = bound("items.dat");
    expect_keys_find(again, {1, 2, 3, 4, 5});
    // The same deletion goes through once the file is free.
    rt::TABLEDELETE(1, Value::record({Value::integer(2)}), again);
    EXPECT_EQ(rt::pending(), 0);
    expect_keys_find(again, {1, 3, 4, 5});
    // The last record fills the gap: 1, 2, 3, 4, 5 without record 2 becomes 1, 5, 3, 4. Key order
    // does not show this, so the record numbers are read.
    EXPECT_EQ(records(again), (std::vector<int32_t>{1, 5, 3, 4}));
  }
}

TEST_F(BoundTables, AClearThatCannotResetAnIndexLeavesTheTableAsItWas) {
  Value table = bound("items.dat");
  for (int32_t c = 1; c <= 3; ++c) rt::TABLEINSERT(item(c, "n" + std::to_string(c), c * 10), table);
  {
    // Key 2's index file is held by another reader.
    rt::DATAFILE reader;
    // Key 2 is chosen so that the data file and key 1's index could be reset before the failure;
    // the clear must still leave all of them as they were.
    ASSERT_EQ(rt::FILEOPEN(dir / "items.i2", 'R', reader), 0);
    rt::TABLECLEAR(table);
    EXPECT_EQ(rt::pending(), rt::ERR_FILE_WRITE);
    rt::clear();
  }
  expect_keys_find(table, {1, 2, 3});
  {
    // No room for a new index file.
    test::FileSizeLimit full(100);
    rt::TABLECLEAR(table);
    EXPECT_NE(rt::pending(), 0);
    rt::clear();
  }
  expect_keys_find(table, {1, 2, 3});
  rt::TABLECLEAR(table);
  EXPECT_EQ(rt::pending(), 0);
  // With no codes given, the helper checks that the record count and the entries of both keys are
  // 0.
  expect_keys_find(table, {});
  EXPECT_EQ(TempFolder::read(dir / "items.dat"), "");
  // A record of a key value that was there before is taken (no 635 from a stale entry).
  rt::TABLEINSERT(item(2, "n2", 20), table);
  expect_keys_find(table, {2});
}

TEST_F(BoundTables, IndexFilesThatNoLongerFitTheDataFileAreRebuilt) {
  // The data file is written anew behind its index files by a save of the same layout.
  const std::vector<int32_t> replacements[] = {{7, 8, 9}, {3, 2, 1}, {2, 3}};
  for (const std::vector<int32_t>& codes_now : replacements) {
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    {
      Value table = bound("items.dat");
      for (int32_t c : {1, 2, 3}) rt::TABLEINSERT(item(c, "n" + std::to_string(c), c * 10), table);
      Value other = bound("other.dat");
      for (int32_t c : codes_now) rt::TABLEINSERT(item(c, "n" + std::to_string(c), c * 10), other);
    }
    // Only the data file is replaced. items.i1 and items.i2 still describe the records 1, 2, 3,
    // and both tables are gone by now, so their files are released.
    std::filesystem::copy_file(dir / "other.dat", dir / "items.dat", std::filesystem::copy_options::overwrite_existing);
    Value again = bound("items.dat");
    ASSERT_EQ(rt::pending(), 0);
    expect_keys_find(again, codes_now);
    if (codes_now[0] == 7) {
      EXPECT_FALSE(found(again, 1));
    }
    // An index file records the name of its data file; after the rebuild that must be items.dat.
    EXPECT_EQ(rt::index_file_data_name(dir / "items.i1"), "items.dat");
  }
}

TEST_F(BoundTables, DataFilesOfOneBaseNameNeverTakeEachOthersIndexFiles) {
  Value parts = bound("parts.dat");
  for (int32_t c : {1, 2, 3}) rt::TABLEINSERT(item(c, "n" + std::to_string(c), c * 10), parts);
  // Index names are made from the base name without its extension, so parts.dat and parts.tab
  // would share these two files. Their bytes are kept to compare after each refusal.
  const std::string i1 = TempFolder::read(dir / "parts.i1");
  const std::string i2 = TempFolder::read(dir / "parts.i2");
  {
    Value elsewhere = bound("other.dat");
    rt::TABLEINSERT(item(5, "n5", 50), elsewhere);
  }
  std::filesystem::copy_file(dir / "other.dat", dir / "existing.tab");

  // parts.tab, new or existing, would use parts.i1 and parts.i2: refused, nothing written.
  for (const char* name : {"parts.tab", "existing.tab"}) {
    // In the first round parts.tab does not exist; in the second it is a real data file with one
    // record. Both bindings must be refused.
    if (std::string_view(name) == "existing.tab") std::filesystem::rename(dir / "existing.tab", dir / "parts.tab");
    const std::string data = TempFolder::exists(dir / "parts.tab") ? TempFolder::read(dir / "parts.tab") : "";
    Value refused = items_table(true);
    rt::BINDFILE(refused, Kind::Table, dir / "parts.tab");
    EXPECT_EQ(rt::pending(), rt::ERR_FILE_NAME) << name;
    rt::clear();
    EXPECT_EQ(rt::BOUNDFILENAME(refused), 0) << name;
    EXPECT_TRUE(TempFolder::read(dir / "parts.i1") == i1) << name;
    EXPECT_TRUE(TempFolder::read(dir / "parts.i2") == i2) << name;
    EXPECT_EQ(TempFolder::exists(dir / "parts.tab") ? TempFolder::read(dir / "parts.tab") : "", data) << name;
  }
  expect_keys_find(parts, {1, 2, 3});

  // Once parts.dat is gone its index files are of no use: parts.tab takes them over, rebuilt.
  std::filesystem::remove(dir / "parts.dat");
  Value taken = bound("parts.tab");
  EXPECT_EQ(rt::pending(), 0);
  // parts.tab holds the single record with code 5 from other.dat. Finding just that one shows that
  // the entries for 1, 2 and 3 were dropped from the indexes.
  expect_keys_find(taken, {5});
  EXPECT_EQ(rt::index_file_data_name(dir / "parts.i2"), "parts.tab");
}

TEST_F(BoundTables, CopiesBetweenMemoryAndFiles) {
  Value memory = filled({4, 2, 9});
  Value a = bound("a.dat");
  EXPECT_EQ(rt::COPYMEMORYTOFILE(memory, a, Kind::Table), 0);
  EXPECT_EQ(rt::list_count(a), 3);
  EXPECT_TRUE(found(a, 9));
  EXPECT_EQ(codes(a), (std::vector<int32_t>{2, 4, 9}));

  Value b = bound("b.dat");
  EXPECT_EQ(rt::COPYFILETOFILE(a, b, Kind::Table), 0);
  EXPECT_EQ(rt::list_count(b), 3);
  EXPECT_TRUE(found(b, 4));
  // The index files are copied whole; each records its own data file.
  EXPECT_TRUE(TempFolder::read(dir / "b.i2").substr(49) == TempFolder::read(dir / "a.i2").substr(49));
  EXPECT_EQ(rt::index_file_data_name(dir / "b.i2"), "b.dat");
  EXPECT_EQ(codes(bound("b.dat")), (std::vector<int32_t>{2, 4, 9}));

  Value back = items_table(false);
  // A record is put in first so that the copy can be seen to replace the contents of the table
  // instead of adding to them.
  rt::TABLEINSERT(item(77), back);
  EXPECT_EQ(rt::COPYFILETOMEMORY(b, back, Kind::Table), 0);
  EXPECT_EQ(records(back), (std::vector<int32_t>{2, 4, 9}));  // inserted in key order
  EXPECT_FALSE(found(back, 77));

  // The target takes 2 records at most and the source has 3, so the copy fails.
  Value small = items_table(false, 2);
  EXPECT_EQ(rt::COPYFILETOMEMORY(b, small, Kind::Table), rt::ERR_FIXED_TABLE);
  rt::clear();
  Value other_keys;
  // The same record, but with one key on the name instead of the two item keys: tables with equal
  // fields and different keys are not copied into each other.
  rt::TABLECREATE(other_keys, rt::UNBOUNDED, item(0), rt::TABLE_RECORD, false, {0x02000000, 0, 0, 0, 0},
                  Value::string(ITEM_TEXT));
  EXPECT_EQ(rt::COPYMEMORYTOFILE(other_keys, a, Kind::Table), rt::ERR_TABLE_TYPE);
  rt::clear();

  // Between bound tables of other keys the copy is refused the same way, the target untouched.
  Value keyed_by_size;
  rt::TABLECREATE(keyed_by_size, rt::UNBOUNDED, item(0), rt::TABLE_RECORD, true, {0x03000000, 0, 0, 0, 0},
                  Value::string(ITEM_TEXT));
  rt::BINDFILE(keyed_by_size, Kind::Table, dir / "c.dat");
  // The target gets a record of its own, so a refused copy that had already written something
  // would show in the bytes compared below.
  rt::TABLEINSERT(item(5, "five", 50), keyed_by_size);
  const std::string c_data = TempFolder::read(dir / "c.dat");
  const std::string c_index = TempFolder::read(dir / "c.i1");
  EXPECT_EQ(rt::COPYFILETOFILE(a, keyed_by_size, Kind::Table), rt::ERR_TABLE_TYPE);
  EXPECT_TRUE(TempFolder::read(dir / "c.dat") == c_data);
  EXPECT_TRUE(TempFolder::read(dir / "c.i1") == c_index);
  // The source has two keys and the target one; copying the index files before the check would
  // have left a c.i2 behind.
  EXPECT_FALSE(TempFolder::exists(dir / "c.i2"));
}

TEST_F(BoundTables, LoadingIntoABoundTableWritesItsFiles) {
  const std::string rows = dir.write("rows.csv", "3,\"c\",30\n1,\"a\",10\n2,\"b\",20\n");
  Value table = bound("t.dat");
  rt::LOADFILE_TABLE(rows, rt::FILE_DELIMITED, Value(), table);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::list_count(table), 3);
  EXPECT_TRUE(found(table, 2));
  // A new binding reads what is on disk, so this shows that the loaded rows reached the data file
  // and its indexes.
  Value fresh = bound("t.dat");
  EXPECT_EQ(codes(fresh), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(BoundTables, AnXmlFileFromOneBoundTableLoadsIntoAnother) {
  Value source = bound("a.dat");
  for (int32_t c : {3, 1, 2}) rt::TABLEINSERT(item(c, "n" + std::to_string(c), c), source);
  rt::SAVEFILE_TABLE(dir / "a.xml", rt::FILE_XML, Value(), source);
  EXPECT_EQ(rt::pending(), 0);
  Value target = bound("b.dat");
  rt::LOADFILE_TABLE(dir / "a.xml", rt::FILE_XML, Value(), target);
  EXPECT_EQ(rt::pending(), 0);
  // The records went in as 3, 1, 2 but come out numbered 1, 2, 3, because the XML file is written
  // in key order.
  EXPECT_EQ(records(target), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(found(target, 3));
  EXPECT_EQ(codes(bound("b.dat")), (std::vector<int32_t>{1, 2, 3}));
}

// ---- Tables through the load and save engine ---------------------------------------------------

TEST(TableFiles, ValueTextAndDelimitedLinesAreInKeyOrder) {
  Value table = filled({3, 1, 2});
  EXPECT_EQ(rt::VALUETOSTRING(table, 0), R"({{1,"n1",10},{2,"n2",20},{3,"n3",30}})");
  Value back = items_table(false);
  int32_t position = 1;
  int32_t error_position = 0;
  int32_t error = 0;
  rt::TEXTTOVALUE(rt::VALUETOSTRING(table, 0), position, true, error_position, error, back);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(records(back), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(found(back, 3));

  testing_support::TempFolder dir;
  // The option 1 asks for one header line with the field names. The load below must pass the same
  // option, or the names would be read as a row.
  rt::SAVEFILE_TABLE(dir / "t.txt", rt::FILE_DELIMITED, Value::record({Value::integer(1)}), table);
  EXPECT_EQ(TempFolder::read(dir / "t.txt"),
            "code,name,size\n"
            "1,\"n1\",10\n2,\"n2\",20\n3,\"n3\",30\n");
  Value loaded = items_table(false);
  rt::LOADFILE_TABLE(dir / "t.txt", rt::FILE_DELIMITED, Value::record({Value::integer(1)}), loaded);
  EXPECT_EQ(codes(loaded), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(rt::pending(), 0);
}

TEST(TableFiles, ADuplicateKeyFailsTheLoadAndLeavesTheTableEmpty) {
  testing_support::TempFolder dir;
  const std::string name = dir.write("dup.csv", "1,\"a\",1\n1,\"b\",2\n");
  // The table starts with a record so that the test can tell a failed load that empties it from
  // one that leaves it alone.
  Value table = filled({9});
  int32_t position = 0;
  int32_t error = 0;
  rt::LOADFILE_DISPATCH(name, rt::FILE_DELIMITED, Value(), &table, Kind::Table, position, error);
  EXPECT_EQ(error, 992);
  // The position is the line of the second row, where code 1 comes up again.
  EXPECT_EQ(position, 2);
  EXPECT_EQ(rt::pending(), rt::ERR_DUPLICATE);
  EXPECT_EQ(rt::list_count(table), 0);
  EXPECT_FALSE(found(table, 9));
}

TEST(TableFiles, ABinaryFileKeepsTheRecordNumberOrder) {
  testing_support::TempFolder dir;
  Value table = filled({5, 7, 6});
  rt::SAVEFILE_TABLE(dir / "t.bin", rt::FILE_BINARY, Value(), table);
  // A binary file is the bare records, three of 20 bytes, with no header.
  EXPECT_EQ(TempFolder::read(dir / "t.bin").size(), 3u * 20u);
  Value back = items_table(false);
  rt::LOADFILE_TABLE(dir / "t.bin", rt::FILE_BINARY, Value(), back);
  EXPECT_EQ(rt::pending(), 0);
  // Records are written by record number and not by key, so loading gives 5, 7, 6 again, while key
  // order is 5, 6, 7.
  EXPECT_EQ(records(back), (std::vector<int32_t>{5, 7, 6}));
  EXPECT_EQ(codes(back), (std::vector<int32_t>{5, 6, 7}));
}

}  // namespace
