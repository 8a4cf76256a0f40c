#include "datafiles/index_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>

#include "os/bytes.h"
#include "os/files.h"
#include "datafiles/index_support.h"
#include "datafiles/memory_binding.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "support/file_size_limit.h"

namespace {

using rt::Value;
using test::hex;
using test::TestIndex;

int64_t file_size(const std::string& name) {
  std::error_code ec;
  auto size = std::filesystem::file_size(name, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

int32_t word_at(const std::string& bytes, std::size_t offset) {
  return os::bytes::get_be32(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}

// State word n of an index file.
int32_t state_word(const std::string& file, int n) { return word_at(test::read_file(file), 1080 + 4 * static_cast<std::size_t>(n)); }

// The six words of node n of an index file of the node size.
std::vector<int32_t> node_words(const std::string& file, int32_t n, int32_t node_size = 28) {
  const std::string bytes = test::read_file(file);
  std::vector<int32_t> words;
  for (int i = 0; i < 6; ++i) words.push_back(word_at(bytes, 1104 + static_cast<std::size_t>((n - 1) * node_size + 4 * i)));
  return words;
}

TEST(IndexFile, ANewIndexFileIsItsHeader) {
  test::TempDir dir;
  const std::string index = dir.file("parts.i1");
  rt::INDEXFILECREATE(index, "C:\\data\\parts.dbf", "Index1 : record\n\tid : integer\nend record\n");
  ASSERT_EQ(rt::pending(), 0);
  const std::string bytes = test::read_file(index);
  ASSERT_EQ(bytes.size(), 1104u);
  EXPECT_EQ(hex(bytes.substr(0, 8)), "00 00 04 50 00 00 00 00");
  EXPECT_EQ(bytes.substr(8, 10), std::string("parts.dbf\0", 10));
  EXPECT_EQ(bytes.substr(49, 41), std::string("Index1 : record\n\tid : integer\nend record\n\0", 41));
  EXPECT_EQ(bytes.substr(1080), std::string(24, '\0'));
  EXPECT_EQ(rt::INDEXFILEKEYTEXT(index), "Index1 : record\n\tid : integer\nend record\n");
  EXPECT_EQ(rt::INDEXFILEKEYTEXT(index, 7), "Index1");

  // Only 40 characters of a long data file name are kept, then a zero byte; creating the file
  // again empties it.
  test::write_file(index, std::string(2000, 'x'));
  rt::INDEXFILECREATE(index, "/d/" + std::string(50, 'n'), "k");
  const std::string again = test::read_file(index);
  ASSERT_EQ(again.size(), 1104u);
  EXPECT_EQ(again.substr(8, 41), std::string(40, 'n') + '\0');
  EXPECT_EQ(rt::pending(), 0);
}

TEST(IndexFile, KeyTextOnlyFromAnIndexFile) {
  test::TempDir dir;
  const std::string good = dir.file("a.i1");
  rt::INDEXFILECREATE(good, "a.dat", "text");
  std::string bytes = test::read_file(good);
  const std::string short_file = dir.file("short.i1");
  test::write_file(short_file, bytes.substr(0, 1103));
  const std::string stamp = dir.file("stamp.i1");
  bytes[3] = 0x51;
  test::write_file(stamp, bytes);
  for (const std::string& name : {short_file, stamp, dir.file("missing.i1"), std::string()})
    EXPECT_EQ(rt::INDEXFILEKEYTEXT(name), "") << name;
  EXPECT_EQ(rt::INDEXFILEKEYTEXT(good, 0), "");
  EXPECT_EQ(rt::pending(), 0);
}

TEST(IndexFile, NamesBesideTheDataFile) {
  struct Case {
    const char* data_file;
    int32_t n;
    const char* index;
  };
  const Case cases[] = {
      {"C:\\data\\parts.dbf", 1, "C:\\data\\parts.i1"},
      {"orders", 2, "orders.i2"},
      {"x.y/orders.dat", 2, "x.y/orders.i2"},
      {"/w/a.b.c", 5, "/w/a.b.i5"},
      // Data files of one base name share their index files: the stored names allow no other.
      {"/w/parts.xml", 1, "/w/parts.i1"},
      // ... except a temporary table file's, named after its whole name.
      {"/w/PARTS.~sv", 3, "/w/PARTS.~sv.i3"},
      // A data file named like an index file has no index of that number: it would be itself.
      {"/w/keys.i1", 1, ""},
      {"/w/keys.i1", 2, "/w/keys.i2"},
      {"/w/a.dat", 0, ""},
      {"/w/a.dat", 6, ""},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::index_file_name(c.data_file, c.n), c.index) << c.data_file << " " << c.n;
    rt::Str out;
    rt::INDEXHANDLEFILENAME(c.data_file, c.n, out);
    EXPECT_EQ(out.str(), c.index);
  }
}

TEST(IndexFile, NamesAndNodeSizesOfBoundTables) {
  Value table = test::make_table(Value::record({Value::integer(0), Value::string({}, 30)}),
                                 "id : integer\nname : string[30]\n", {0x01020000, 0x02000000, 0, 0, 0});
  EXPECT_EQ(rt::INDEXNODESIZE(table, 1), 0);  // in memory
  EXPECT_EQ(rt::INDEXFILENAME(table, 1), "");
  test::bind_in_memory(table, "/w/orders.dat");
  EXPECT_EQ(rt::INDEXNODESIZE(table, 1), 62);
  EXPECT_EQ(rt::INDEXNODESIZE(table, 2), 58);
  EXPECT_EQ(rt::INDEXNODESIZE(table, 6), 0);
  EXPECT_EQ(rt::INDEXFILENAME(table, 2), "/w/orders.i2");
  EXPECT_EQ(rt::INDEXHEADERSIZE(), 1104);
}

TEST(IndexFile, NodesAreAppendedFreedAndReused) {
  TestIndex index(true);
  const std::string& file = index.file();
  index.insert(1, 2, 3);
  EXPECT_EQ(file_size(file), 1104 + 3 * 28);
  EXPECT_EQ(state_word(file, 2), 2);  // the root is node 2 (key 2)
  EXPECT_EQ(node_words(file, 2), (std::vector<int32_t>{2, 0, 0, 0, 1, 3}));
  EXPECT_EQ(hex(test::read_file(file).substr(1104 + 24, 4)), "00 00 00 01");  // node 1's key

  // Freeing the last node shortens the file.
  EXPECT_EQ(index.erase(3), 0);
  EXPECT_EQ(file_size(file), 1104 + 2 * 28);

  // An inner node goes to the free chain and the next insertion takes it back.
  index.insert(3, 4);  // nodes 3 and 4
  EXPECT_EQ(index.erase(2), 0);
  EXPECT_EQ(file_size(file), 1104 + 4 * 28);
  EXPECT_EQ(state_word(file, 3), 2);
  EXPECT_EQ(node_words(file, 2), (std::vector<int32_t>{0, -999, 0, 0, 0, 0}));
  EXPECT_EQ(index.insert(9), 0);
  EXPECT_EQ(file_size(file), 1104 + 4 * 28);
  EXPECT_EQ(state_word(file, 3), 0);
  EXPECT_EQ(hex(test::read_file(file).substr(1104 + 28 + 24, 4)), "00 00 00 09");
  EXPECT_EQ(index.check(), 0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(IndexFile, FreeNodesThatEndTheFileAreCutOff) {
  TestIndex index(true);
  index.insert(1, 2, 3);
  EXPECT_EQ(index.erase(2), 0);  // the root, node 2: freed inside the file
  EXPECT_EQ(file_size(index.file()), 1104 + 3 * 28);
  EXPECT_EQ(index.erase(3), 0);  // node 3, the last: cut, and the free node 2 behind it
  EXPECT_EQ(file_size(index.file()), 1104 + 28);
  EXPECT_EQ(state_word(index.file(), 3), 0);
  EXPECT_EQ(state_word(index.file(), 2), 1);
  EXPECT_EQ(index.shape(), "1[0]");
}

TEST(IndexFile, TheFreeChainIsDoublyLinked) {
  TestIndex index(true);
  index.insert(1, 2, 3, 4, 5, 6, 7);
  for (int32_t k : {1, 3, 5}) EXPECT_EQ(index.erase(k), 0);  // nodes 1, 3, 5
  EXPECT_EQ(state_word(index.file(), 3), 5);
  EXPECT_EQ(node_words(index.file(), 5), (std::vector<int32_t>{0, -999, 0, 0, 0, 3}));
  EXPECT_EQ(node_words(index.file(), 3), (std::vector<int32_t>{0, -999, 0, 0, 5, 1}));
  EXPECT_EQ(node_words(index.file(), 1), (std::vector<int32_t>{0, -999, 0, 0, 3, 0}));
  // Reusing the head unlinks it.
  index.insert(8);
  EXPECT_EQ(state_word(index.file(), 3), 3);
  EXPECT_EQ(node_words(index.file(), 3)[4], 0);
  // Freeing the last node (7) leaves node 6 live at the end.
  EXPECT_EQ(index.erase(7), 0);
  EXPECT_EQ(file_size(index.file()), 1104 + 6 * 28);
  EXPECT_EQ(index.check(), 0);
}

TEST(IndexFile, KeyBytesAndTextByKind) {
  struct Case {
    Value field;
    const char* type;
    Value key;
    const char* bytes;
    const char* text;  // the key as the tree picture shows it
  };
  Value chars = Value::array(1, 3, Value::enumeration(0));
  Value abc = chars;
  for (int i = 0; i < 3; ++i) abc.as_array().elements[static_cast<std::size_t>(i)].as_enum() = 'a' + i;
  const Case cases[] = {
      {Value::string({}, 10), "string[10]", Value::string("abc", 10), "00 00 00 03 61 62 63 00 00 00 00 00 00 00", "abc"},
      {Value::integer(0), "integer", Value::integer(-2), "FF FF FF FE", "-2"},
      {Value::fixed(0), "fixed", Value::fixed(15000), "00 00 00 00 00 00 3A 98", "1.5"},
      {Value::real(0), "real", Value::real(1.0), "00 00 00 00 00 00 F0 3F", "+1E+0000"},
      {Value::boolean(false), "boolean", Value::boolean(true), "01", "True"},
      {Value::enumeration(0, 5), "enum", Value::enumeration(3, 5), "03", "3"},
      {chars, "Tchars[1:3]", abc, "61 62 63", "abc"},
  };
  for (const Case& c : cases) {
    TestIndex index(true, Value::record({c.field}), std::string("k : ") + c.type + "\n");
    index.insert_value(Value::record({c.key}));
    EXPECT_EQ(hex(test::read_file(index.file()).substr(1104 + 24)), c.bytes) << c.type;
    ASSERT_EQ(rt::index_open(index.root(), index.handle(), &index.blank(), false), 0) << c.type;
    EXPECT_EQ(rt::NODEKEYTEXT(1, index.blank()), c.text);
    rt::index_close();

    rt::KEYNODE probe = index.probe(Value::record({c.key}));
    std::string buffer = "x";
    int32_t position = 2;
    rt::NODEKEYTOBYTES(probe, buffer, position);
    EXPECT_EQ(hex(buffer.substr(1)), c.bytes);
    rt::KEYNODE back = index.blank();
    position = 2;
    rt::NODEKEYFROMBYTES(buffer, position, back);
    EXPECT_EQ(back.key, probe.key);
    EXPECT_EQ(position, 2 + static_cast<int32_t>(probe.key.size()));
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST(IndexFile, AStoredLengthBeyondTheMaximumIsCut) {
  TestIndex index(false, Value::record({Value::string({}, 4)}), "s : string[4]\n");
  rt::KEYNODE probe = index.blank();
  const std::string bytes("\x00\x00\x00\x09" "abcd", 8);
  int32_t position = 1;
  rt::NODEKEYFROMBYTES(bytes, position, probe);
  Value out = Value::record({Value::string({}, 4)});
  rt::NODEKEYTOKEYVALUE(probe, out);
  EXPECT_EQ(out.component(1)->as_str().str(), "abcd");
  EXPECT_EQ(position, 9);
}

TEST(IndexFile, AnIndexOfTheWrongSizeIsRefusedAndLeftAlone) {
  TestIndex index(true);
  index.insert(1, 2);
  test::write_file(index.file(), test::read_file(index.file()) + std::string(14, '\0'));  // 2.5 nodes
  const std::string before = test::read_file(index.file());
  EXPECT_EQ(index.search("EQ", 1), 0);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  rt::clear();
  EXPECT_EQ(index.insert(3), rt::ERR_INDEX_SIZE);
  EXPECT_EQ(index.count(), 0);
  EXPECT_EQ(index.check(), -1);
  rt::clear();
  EXPECT_EQ(index.print(), "Cannot open table index.");
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  EXPECT_EQ(test::read_file(index.file()), before);
}

TEST(IndexFile, AMissingIndexFileIsAFailureNotAnEmptyTree) {
  TestIndex index(true);
  index.insert(1);
  std::filesystem::remove(index.file());
  EXPECT_EQ(index.insert(2), rt::ERR_INDEX_SIZE);
  EXPECT_FALSE(std::filesystem::exists(index.file()));
  EXPECT_EQ(index.search("FIRST", 0), 0);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  rt::clear();
  EXPECT_FALSE(rt::INDEXOPEN(index.root(), index.handle(), &index.blank()));
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  EXPECT_FALSE(rt::index_is_open());
}

TEST(IndexFile, ANodeLinkThatGoesRoundIsAnUnsoundIndex) {
  TestIndex index(true);
  index.insert(1, 2, 3);
  // Node 1 (a leaf) made to point back at the root.
  std::string bytes = test::read_file(index.file());
  os::bytes::put_be32(reinterpret_cast<unsigned char*>(bytes.data()) + 1104 + 16, 2);
  test::write_file(index.file(), bytes);
  EXPECT_EQ(index.count(), 0);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  rt::clear();
  EXPECT_EQ(index.search("FIRST", 0), 0);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  rt::clear();
  EXPECT_EQ(index.insert(0), rt::ERR_INDEX_SIZE);
  EXPECT_EQ(test::read_file(index.file()), bytes);
}

TEST(IndexFile, ANodeThatCannotBeReadFailsTheOperation) {
  // Node 3 (key 3, the last leaf) is cut from the file by someone else while an operation has the
  // index open: its read fails. Taken as zero words it would look like an empty leaf, end a
  // search without finding, and an insertion below it would write it back as record 0.
  // With the nodes kept from earlier operations the operation reads them as they were when it
  // began, and its close finds the file changed: it fails the same way and writes nothing.
  for (bool kept : {false, true}) {
    for (bool writing : {false, true}) {
      TestIndex index(true);
      index.insert(1, 2, 3);
      if (!kept) rt::index_files_release();
      ASSERT_EQ(rt::index_open(index.root(), index.handle(), &index.blank(), writing), 0);
      std::filesystem::resize_file(index.file(), 1104 + 2 * 28);
      const std::string cut = test::read_file(index.file());
      const rt::NodeWords as_it_was{3, 0, 0, 0, 0, 0};
      EXPECT_EQ(rt::INDEXREADNODE(3), kept ? as_it_was : rt::NodeWords{}) << kept;
      if (writing) {
        rt::KEYNODE probe = index.probe(4);
        int32_t added = 0;
        rt::INDEXNEWNODE(probe, added);
        rt::INDEXWRITENODE(rt::NodeWords{0, 1, 0, 0, 0, added}, 3);
      }
      EXPECT_EQ(rt::index_close(), rt::ERR_FILE_READ) << writing << kept;
      EXPECT_TRUE(test::read_file(index.file()) == cut) << writing << kept;  // nothing written
      EXPECT_EQ(rt::pending(), 0);
    }
  }
}

TEST(IndexFile, WhatOthersDoBetweenOperationsIsSeenAtOnce) {
  // The nodes an operation read stay for the next one only while the file is unchanged: a change
  // of the same size in place, a file of the same size put in its place, a removed file and a
  // file another program holds are each seen by the very next operation.
  enum class Change { InPlace, Replaced, Removed, Held };
  for (Change change : {Change::InPlace, Change::Replaced, Change::Removed, Change::Held}) {
    const int c = static_cast<int>(change);
    TestIndex index(true);
    index.insert(1, 2, 3);
    ASSERT_EQ(index.search("EQ", 2), 2) << c;
    // Node 2 (key 2) with another record number.
    std::string bytes = test::read_file(index.file());
    os::bytes::put_be32(reinterpret_cast<unsigned char*>(bytes.data()) + 1104 + 28, 42);
    os::File other;
    switch (change) {
      case Change::InPlace: {
        std::fstream f(index.file(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(1104 + 28);
        f.write(bytes.data() + 1104 + 28, 4);
        break;
      }
      case Change::Replaced:
        test::write_file(index.file() + ".new", bytes);
        std::filesystem::rename(index.file() + ".new", index.file());
        break;
      case Change::Removed: std::filesystem::remove(index.file()); break;
      case Change::Held: ASSERT_EQ(other.open(index.file(), os::Access::Read, os::Share::Read, os::Disposition::Existing), 0); break;
    }
    rt::KEYNODE probe = index.probe(2);
    int32_t record = 0;
    const int32_t err = rt::index_search(rt::SearchOp::Equal, index.root(), index.handle(), probe, record);
    const int32_t expected_err[] = {0, 0, rt::ERR_INDEX_SIZE, rt::ERR_FILE_WRITE};
    EXPECT_EQ(err, expected_err[c]) << c;
    EXPECT_EQ(record, err == 0 ? 42 : 0) << c;
    if (change == Change::Held) {
      other.close();
      EXPECT_EQ(index.search("EQ", 2), 2);
    }
    EXPECT_FALSE(rt::index_is_open());
    EXPECT_EQ(rt::pending(), 0) << c;
  }
}

TEST(IndexFile, AnOperationAfterAChangeWorksOnTheFileAsItIsNow) {
  // The nodes kept from earlier operations hold 1, 5, 9; the file is then rewritten in place or
  // replaced by one holding 1, 4, 5, 9 (records 1 to 4). Each operation gives what it gives on an
  // index that always held 1, 4, 5, 9 (never what the kept nodes would give) and changes the
  // new file the same way.
  struct Case {
    const char* what;
    std::function<int32_t(TestIndex&)> run;
    int32_t result;
  };
  // A search's record number when it finds the key expected, else minus the key it found.
  auto search = [](const char* op, int32_t key, int32_t expected) {
    return [=](TestIndex& i) {
      int32_t found = 0;
      const int32_t record = i.search(op, key, &found);
      return found == expected ? record : -found;
    };
  };
  const Case cases[] = {
      {"LT 6 finds 5", search("LT", 6, 5), 3},
      {"GE 2 finds 4", search("GE", 2, 4), 2},
      {"insert 4: a duplicate", [](TestIndex& i) { return i.insert(4); }, rt::ERR_DUPLICATE},
      {"insert 3", [](TestIndex& i) { return i.insert(3); }, 0},
      {"delete 4", [](TestIndex& i) { return i.erase(4); }, 0},
      {"repoint 4", [](TestIndex& i) {
         rt::INDEXREPOINT(i.root(), i.handle(), i.probe(4), 42);
         return i.search("EQ", 4);
       }, 42},
  };
  for (bool replaced : {false, true}) {
    for (const Case& c : cases) {
      TestIndex model(true);
      model.insert(1, 4, 5, 9);
      const std::string now = test::read_file(model.file());
      EXPECT_EQ(c.run(model), c.result) << c.what;
      TestIndex index(true);
      index.insert(1, 5, 9);
      ASSERT_EQ(index.search("EQ", 5), 2) << c.what;
      if (replaced) {
        test::write_file(index.file() + ".new", now);
        std::filesystem::rename(index.file() + ".new", index.file());
      } else {
        test::write_file(index.file(), now);
      }
      rt::clear();
      EXPECT_EQ(c.run(index), c.result) << c.what << replaced;
      rt::clear();
      EXPECT_EQ(index.shape(), model.shape()) << c.what << replaced;
      EXPECT_EQ(index.check(), 0) << c.what << replaced;
    }
  }
}

TEST(IndexFile, NoLockIsHeldBetweenOperations) {
  TestIndex index(true);
  index.insert(1, 2, 3);
  EXPECT_EQ(index.search("EQ", 3), 3);
  os::File alone;
  EXPECT_EQ(alone.open(index.file(), os::Access::ReadWrite, os::Share::None, os::Disposition::Existing), 0);
  alone.close();
  EXPECT_EQ(index.insert(4), 0);
  EXPECT_EQ(index.shape(), "2[1](1[0],3[1](-,4[0]))");
  EXPECT_EQ(index.check(), 0);
}

TEST(IndexFile, ALinkToANodeOutsideTheFileIsAnUnsoundIndex) {
  // Node 2 (the root) points right to node 9 of a file of three nodes. Read as an empty node it
  // would end a search without finding and without an error.
  TestIndex index(true);
  index.insert(1, 2, 3);
  std::string bytes = test::read_file(index.file());
  os::bytes::put_be32(reinterpret_cast<unsigned char*>(bytes.data()) + 1104 + 28 + 20, 9);
  test::write_file(index.file(), bytes);
  EXPECT_EQ(index.search("EQ", 3), 0);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  rt::clear();
  EXPECT_EQ(index.search("EQ", 1), 1);  // a search that does not pass the link is not hindered
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(index.count(), 0);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
  rt::clear();
  EXPECT_EQ(index.insert(4), rt::ERR_INDEX_SIZE);
  EXPECT_EQ(test::read_file(index.file()), bytes);
}

// A copy of the index file with one word of one node changed.
std::string with_word(const std::string& file, int32_t node, int word, int32_t value, int32_t node_size = 28) {
  std::string bytes = test::read_file(file);
  os::bytes::put_be32(reinterpret_cast<unsigned char*>(bytes.data()) + 1104 + (node - 1) * node_size + 4 * word, value);
  return bytes;
}

TEST(IndexFile, SharedOrLoopingLinksAreAnUnsoundIndex) {
  // Keys 1..7 inserted in order: node 4 is the root, 2 and 6 its children, 1, 3, 5, 7 the leaves.
  struct Case {
    const char* what;
    int32_t node;
    int word;
    int32_t value;
    bool on_the_path;  // a descent to the node below it meets the damage itself
  };
  const Case cases[] = {
      {"a node both children of its parent", 2, 5, 1, true},  // node 2: left 1, right 1
      {"a leaf linking back to the root", 1, 4, 4, true},
      {"a node its own child", 6, 5, 6, true},
      // Node 3 under node 2 and node 6: only a walk over the whole tree can see it.
      {"one node below two parents", 6, 4, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestIndex index(true);
    index.insert(1, 2, 3, 4, 5, 6, 7);
    ASSERT_EQ(index.check(), 0);
    const std::string damaged = with_word(index.file(), c.node, c.word, c.value);
    test::write_file(index.file(), damaged);

    EXPECT_GT(index.check(), 0);
    EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
    rt::clear();
    EXPECT_EQ(index.count(), 0);
    EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
    rt::clear();
    EXPECT_EQ(index.print(), "Cannot open table index.");
    rt::clear();
    if (!c.on_the_path) continue;
    // Every search, insertion and deletion that meets the damage gives 656 and writes nothing.
    const int32_t below = c.node == 6 ? 5 : 1;
    EXPECT_EQ(index.search("EQ", below), 0);
    EXPECT_EQ(rt::pending(), rt::ERR_INDEX_SIZE);
    rt::clear();
    EXPECT_EQ(index.insert(below == 1 ? 0 : 8), rt::ERR_INDEX_SIZE);
    EXPECT_EQ(index.erase(below), rt::ERR_INDEX_SIZE);
    EXPECT_TRUE(test::read_file(index.file()) == damaged);
    rt::clear();
  }
}

TEST(IndexFile, AnInsertionOrDeletionThatMeetsANodeTwiceWritesNothing) {
  // Damage an operation meets on its way without walking round it: a link of a node it reads
  // leads to a node it met already as another node's link. Walked on, the insertion would hang
  // its new node below two parents and the deletion would link the freed node back in.
  struct Change {
    int32_t node;
    int word;  // 4: left, 5: right
    int32_t value;
  };
  struct Case {
    const char* what;
    std::vector<int32_t> keys;  // inserted in order: node n holds the n-th key
    std::vector<Change> damage;
    bool insert;  // else delete
    int32_t key;
  };
  // Keys 1, 2, 3: node 2 is the root, 1 and 3 its leaves.
  const Case cases[] = {
      {"two leaves each other's left child, an insertion beside them", {1, 2, 3}, {{1, 4, 3}, {3, 4, 1}}, true, 4},
      {"two leaves each other's left child, a deletion of one", {1, 2, 3}, {{1, 4, 3}, {3, 4, 1}}, false, 3},
      {"two leaves each other's right child, an insertion beside them", {1, 2, 3}, {{1, 5, 3}, {3, 5, 1}}, true, 0},
      {"two leaves each other's right child, a deletion of one", {1, 2, 3}, {{1, 5, 3}, {3, 5, 1}}, false, 1},
      // Keys 1 to 4: 2(1, 3(-, 4)). Deleting 1 rotates node 3 into the root's place; node 3's left
      // link leads to the node deleted.
      {"the node a rotation lifts links to the node deleted", {1, 2, 3, 4}, {{3, 4, 1}}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestIndex index(true);
    for (int32_t k : c.keys) index.insert(k);
    ASSERT_EQ(index.check(), 0);
    std::string damaged = test::read_file(index.file());
    for (const Change& d : c.damage)
      os::bytes::put_be32(reinterpret_cast<unsigned char*>(damaged.data()) + 1104 + (d.node - 1) * 28 + 4 * d.word,
                          d.value);
    test::write_file(index.file(), damaged);
    EXPECT_NE(index.check(), 0);
    rt::clear();
    EXPECT_EQ(c.insert ? index.insert(c.key) : index.erase(c.key), rt::ERR_INDEX_SIZE);
    EXPECT_TRUE(test::read_file(index.file()) == damaged) << "the damaged index was written";
    EXPECT_EQ(rt::pending(), 0);
  }
}

TEST(IndexFile, DamagedIndexFilesNeverHangOrGrowWithoutBound) {
  // Each run damages a few bytes of a sound index file of 40 nodes at random and runs every
  // operation on it: each must end, and the tree picture stays a short text.
  TestIndex index(true);
  for (int32_t k = 1; k <= 40; ++k) index.insert((k * 17) % 41);
  const std::string sound = test::read_file(index.file());
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int run = 0; run < 400; ++run) {
    std::string bytes = sound;
    const int changes = 1 + static_cast<int>(next() % 4);
    for (int i = 0; i < changes; ++i) {
      // Mostly link and balance words of nodes, sometimes the state words.
      const std::size_t at = next() % 8 == 0 ? 1080 + next() % 24 : 1104 + next() % (bytes.size() - 1104);
      const uint32_t pick = next() % 3;
      bytes[at] = static_cast<char>(pick == 0 ? 0 : pick == 1 ? next() % 42 : next() % 256);
    }
    test::write_file(index.file(), bytes);
    index.count();
    index.check();
    EXPECT_LE(index.print().size(), 4096u);
    index.search("FIRST", 0);
    index.search("GE", 20);
    index.insert(100);
    index.erase(next() % 41);
    rt::clear();
  }
}

TEST(IndexFile, AnInsertionThatCannotGrowTheFileChangesNothing) {
  // The disk is full: the new node cannot be appended. The nodes and state words the insertion
  // changed must not be written either, or the file would link to a node it does not hold.
  struct Case {
    std::vector<int32_t> keys;
    int32_t added;
    const char* shape;  // after the insertion
  };
  const Case cases[] = {
      {{2, 1, 3}, 4, "2[1](1[0],3[1](-,4[0]))"},  // links and balances change
      {{1, 2}, 3, "2[0](1[0],3[0])"},                 // a single rotation, a new root
      {{3, 1}, 2, "2[0](1[0],3[0])"},                 // a double rotation
  };
  for (const Case& c : cases) {
    TestIndex index(true);
    for (int32_t k : c.keys) index.insert(k);
    const std::string before = test::read_file(index.file());
    const std::string shape = index.shape();
    {
      test::FileSizeLimit full(before.size());
      EXPECT_EQ(index.insert(c.added), rt::ERR_DISK_FULL) << c.shape;
    }
    // Compared whole: a file left linking to a node it lacks cannot even be drawn.
    ASSERT_TRUE(test::read_file(index.file()) == before) << c.shape;
    EXPECT_EQ(index.shape(), shape);
    EXPECT_EQ(index.search("EQ", c.added), 0);
    EXPECT_EQ(rt::pending(), 0) << c.shape;
    // With room again the same insertion succeeds.
    EXPECT_EQ(index.insert(c.added), 0);
    EXPECT_EQ(index.shape(), c.shape);
    EXPECT_EQ(index.check(), 0);
  }
}

TEST(IndexFile, SavingAnInMemoryTree) {
  TestIndex memory(false);
  memory.insert(1, 2, 3, 4);
  test::TempDir dir;
  const std::string file = dir.file("t.i1");
  rt::INDEXSAVEFILE(memory.table(), 1, file, dir.file("t.dat"));
  ASSERT_EQ(rt::pending(), 0);
  // Post-order: 1, 4, 3, 2 numbered 1 to 4, the root last.
  EXPECT_EQ(file_size(file), 1104 + 4 * 28);
  EXPECT_EQ(state_word(file, 2), 4);
  EXPECT_EQ(state_word(file, 3), 0);
  EXPECT_EQ(node_words(file, 4), (std::vector<int32_t>{2, 1, 0, 0, 1, 3}));
  EXPECT_EQ(node_words(file, 3), (std::vector<int32_t>{3, 1, 0, 0, 0, 2}));
  EXPECT_EQ(rt::INDEXFILEKEYTEXT(file), rt::INDEXKEYTEXT(memory.table(), 1));
  rt::INDEXHANDLE handle{1104, 28, file};
  rt::KEYNODE probe = memory.probe(4);
  EXPECT_EQ(rt::INDEXSEARCH("EQ", memory.root(), handle, probe), 4);
  EXPECT_EQ(rt::INDEXCHECK(memory.root(), handle, probe), 0);

  // An empty tree gives the header alone.
  TestIndex empty(false);
  rt::INDEXSAVEFILE(empty.table(), 1, file, "t.dat");
  EXPECT_EQ(file_size(file), 1104);

  struct Refusal {
    const char* what;
    Value table;
    int32_t n;
    std::string index, data;
    int32_t error;
  };
  Value bound = memory.table();
  test::bind_in_memory(bound, "/w/t.dat");
  const Refusal refusals[] = {
      {"no table", Value::integer(1), 1, file, "t.dat", rt::ERR_TABLE_TYPE},
      {"bound table", bound, 1, file, "t.dat", rt::ERR_TABLE_TYPE},
      {"no data file name", memory.table(), 1, file, "", rt::ERR_TABLE_TYPE},
      {"no such key", memory.table(), 2, file, "t.dat", rt::ERR_INDEX_TYPE},
      {"no index file name", memory.table(), 1, "", "t.dat", rt::ERR_INDEX_TYPE},
  };
  for (const Refusal& r : refusals) {
    rt::clear();
    rt::INDEXSAVEFILE(r.table, r.n, r.index, r.data);
    EXPECT_EQ(rt::pending(), r.error) << r.what;
  }
}

}  // namespace
