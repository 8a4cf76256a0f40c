/*
 * Checks that an index tree stays height-balanced, ordered and free of duplicate keys while it is
 * filled, emptied, searched, counted, repointed and drawn. A test fills a TestIndex and compares
 * its shape text and return codes, or calls the rt functions directly with the index's root, its
 * handle and a probe node. The probe carries a key in and, after a successful search, the found
 * key out, so a walk can go from FIRST through repeated NEXT. Errors of the direct calls are read
 * from rt::pending() and cleared with rt::clear() before another one is expected.
 */
#include "datafiles/index_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "datafiles/index_support.h"
#include "runtime/errors.h"

namespace {

using rt::Value;
using test::TestIndex;

// Every test of the engine runs on a tree in memory and on one in an index file: the results
// must be the same.
class IndexEngine : public ::testing::TestWithParam<bool> {
 protected:
  bool in_file() const { return GetParam(); }
};

// The storage name ends the full test name, as in Storage/IndexEngine.CountsAndRanges/File, so one
// storage can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Storage, IndexEngine, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return param_info.param ? "File" : "Memory";
                         });

TEST_P(IndexEngine, InsertionsRotateIntoBalancedShapes) {
  struct Case {
    std::vector<int32_t> keys;
    // Written as key[balance](left,right), with "-" for an absent child. The balance is the right
    // height minus the left height: 2[-1](1[0],-) has a left child only.
    const char* shape;
  };
  // In the last case, adding 1 below 2 makes the left side of 5 three levels high against one on
  // the right. A single rotation lifts 3 to the root, and its former right child 4 moves under 5.
  const Case cases[] = {
      {{1, 2, 3}, "2[0](1[0],3[0])"},  // single rotation
      {{3, 1, 2}, "2[0](1[0],3[0])"},  // double rotation
      {{3, 2, 1}, "2[0](1[0],3[0])"},
      {{1, 3, 2}, "2[0](1[0],3[0])"},
      {{1, 2, 3, 4, 5, 6, 7}, "4[0](2[0](1[0],3[0]),6[0](5[0],7[0]))"},
      {{5, 3, 8, 2, 4, 1}, "3[0](2[-1](1[0],-),5[0](4[0],8[0]))"},
  };
  for (const Case& c : cases) {
    TestIndex index(in_file());
    for (int32_t k : c.keys) EXPECT_EQ(index.insert(k), 0);
    EXPECT_EQ(index.shape(), c.shape);
    EXPECT_EQ(index.check(), 0);
    EXPECT_EQ(index.count(), static_cast<int32_t>(c.keys.size()));
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_P(IndexEngine, DuplicateKeysAreRefusedAndChangeNothing) {
  TestIndex index(in_file());
  index.insert(1, 2, 3);
  EXPECT_EQ(index.insert(2), rt::ERR_DUPLICATE);
  EXPECT_EQ(index.shape(), "2[0](1[0],3[0])");
  EXPECT_EQ(index.count(), 3);
}

TEST_P(IndexEngine, DeletionsKeepTheTreeBalanced) {
  struct Case {
    std::vector<int32_t> keys;
    int32_t erase;
    const char* shape;
  };
  // Deleting 4 from the seven-key tree moves 3 up to the root, so node 2 loses its right child and
  // its balance becomes -1. Deleting 1 from four keys leaves 2 with nothing on the left and two
  // levels on the right, hence the rotation around 3.
  const Case cases[] = {
      {{1, 2, 3}, 2, "1[1](-,3[0])"},  // the largest key of the left subtree takes the root's place
      {{1, 2, 3}, 1, "2[1](-,3[0])"},
      {{1, 2, 3, 4}, 1, "3[0](2[0],4[0])"},  // the root's left side shrank: a rotation
      {{1, 2, 3, 4, 5, 6, 7}, 4, "3[0](2[-1](1[0],-),6[0](5[0],7[0]))"},
      {{1}, 1, ""},
  };
  for (const Case& c : cases) {
    TestIndex index(in_file());
    for (int32_t k : c.keys) index.insert(k);
    EXPECT_EQ(index.erase(c.erase), 0);
    std::string shape = index.shape();
    // An empty tree may be drawn with the mark of an absent child; it is mapped to the empty text
    // so that the last case matches either form.
    EXPECT_EQ(shape == "-" ? std::string() : shape, c.shape);
    EXPECT_EQ(index.check(), 0);
  }
}

TEST_P(IndexEngine, DeletingAMissingKeyGives604AndChangesNothing) {
  TestIndex index(in_file());
  index.insert(1, 2, 3);
  EXPECT_EQ(index.erase(9), rt::ERR_TABLE_NOT_FOUND);
  EXPECT_EQ(index.shape(), "2[0](1[0],3[0])");
  TestIndex empty(in_file());
  EXPECT_EQ(empty.erase(1), rt::ERR_TABLE_NOT_FOUND);
}

TEST_P(IndexEngine, SearchesByOperationName) {
  TestIndex index(in_file());
  index.insert(10, 20, 30, 40);  // record numbers 1 to 4
  struct Case {
    const char* op;
    int32_t probe;
    int32_t record;  // 0: nothing found
    int32_t key;     // the key found
  };
  // Operation names ignore case and have synonyms: NEXT acts as GT and PREVIOUS as LT. The probe
  // need not be in the tree (PREVIOUS from 35 gives 30), and FIRST and LAST ignore it. An unknown
  // name such as NEXTX finds nothing and leaves no error pending.
  const Case cases[] = {
      {"EQ", 30, 3, 30},       {"equals", 20, 2, 20},  {"EQ", 25, 0, 0},        {"FIRST", 99, 1, 10},
      {"LAST", 0, 4, 40},      {"GE", 25, 3, 30},      {"GE", 30, 3, 30},       {"GE", 41, 0, 0},
      {"LE", 25, 2, 20},       {"LE", 9, 0, 0},        {"GT", 40, 0, 0},        {"GT", 30, 4, 40},
      {"next", 10, 2, 20},     {"NeXt", 5, 1, 10},     {"LT", 10, 0, 0},        {"PREVIOUS", 35, 3, 30},
      {"lt", 40, 3, 30},       {"NEXTX", 10, 0, 0},    {"NE", 10, 0, 0},        {"", 10, 0, 0},
      {"EQUALSXXXXX", 10, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t found = 0;
    EXPECT_EQ(index.search(c.op, c.probe, &found), c.record) << c.op << " " << c.probe;
    // A search that finds nothing leaves the probe's key as it was: GE 41 still reports 41, not
    // the nearest key.
    EXPECT_EQ(found, c.record != 0 ? c.key : c.probe) << c.op << " " << c.probe;
  }
  EXPECT_EQ(rt::pending(), 0);

  TestIndex empty(in_file());
  EXPECT_EQ(empty.search("FIRST", 0), 0);
  EXPECT_EQ(empty.search("LAST", 0), 0);
}

TEST_P(IndexEngine, CountsAndRanges) {
  TestIndex index(in_file());
  index.insert(1, 2, 3, 4, 5, 6, 7);
  struct Case {
    int32_t low, high, count;
  };
  // Both ends belong to the range and neither has to be a stored key: -5..1 counts only key 1. A
  // low end above the high end counts 0.
  const Case cases[] = {{3, 5, 3}, {6, 2, 0}, {4, 4, 1}, {0, 100, 7}, {8, 9, 0}, {-5, 1, 1}};
  for (const Case& c : cases) {
    rt::KEYNODE low = index.probe(c.low);
    rt::KEYNODE high = index.probe(c.high);
    EXPECT_EQ(rt::INDEXCOUNTRANGE(index.root(), index.handle(), low, high), c.count) << c.low << ".." << c.high;
  }
  EXPECT_EQ(index.count(), 7);
}

TEST_P(IndexEngine, RepointingChangesOnlyTheRecordNumber) {
  TestIndex index(in_file());
  index.insert(1, 2, 3);
  rt::INDEXREPOINT(index.root(), index.handle(), index.probe(3), 9);
  rt::INDEXREPOINT(index.root(), index.handle(), index.probe(7), 8);  // no such entry: nothing
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(index.search("EQ", 3), 9);
  EXPECT_EQ(index.search("EQ", 1), 1);
  EXPECT_EQ(index.shape(), "2[0](1[0],3[0])");
}

TEST_P(IndexEngine, PictureOfATree) {
  TestIndex index(in_file());
  EXPECT_EQ(index.print(), "Index is empty.");
  index.insert(1, 2, 3);
  EXPECT_EQ(index.print(),
            "                            |\n"
            "     ----------------------2[0]---------------------\n"
            "     |                                             |\n"
            "    1[0]                                          3[0]\n");
  // The scratch fields are clear again afterwards.
  ASSERT_EQ(rt::index_open(index.root(), index.handle(), &index.blank(), false), 0);
  // Nodes are numbered from 1, and these reads name no index: they use the one opened just above,
  // so the loop has to end before index_close.
  for (int32_t n = 1; n <= rt::index_node_slots(); ++n) {
    EXPECT_EQ(rt::INDEXREADNODE(n).column, 0);
    EXPECT_EQ(rt::INDEXREADNODE(n).link, 0);
  }
  rt::index_close();

  // Keys 1 to 3 are already there, so this makes 33 nodes, one more than can be drawn.
  for (int32_t k = 4; k <= 33; ++k) index.insert(k);
  EXPECT_EQ(index.print(), "Cannot print, too many nodes (maximum is 32).");
  EXPECT_EQ(rt::pending(), 0);
}

TEST_P(IndexEngine, PictureOfAFullTreeShowsEveryLevel) {
  TestIndex index(in_file());
  for (int32_t k = 1; k <= 32; ++k) index.insert(k);
  const std::string text = index.print();
  // Ascending insertion of 31 keys fills five levels completely, so the 32nd opens a sixth. Each
  // level takes two lines of the picture, one of connectors and one of nodes.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * 6);  // 32 nodes in AVL order: six levels
  for (int32_t k = 1; k <= 32; ++k) EXPECT_NE(text.find(std::to_string(k) + "["), std::string::npos) << k;
}

TEST_P(IndexEngine, StringAndCompositeKeysOrderBytewise) {
  // (Integer, String[10]): 1 "b" comes before 2 "a"; "ab" before "abc"; "B" before "a".
  const Value record = Value::record({Value::integer(0), Value::string({}, 10)});
  TestIndex index(in_file(), record, "n : integer\ns : string[10]\n", 0x01020000);
  auto key = [](int32_t n, const char* s) { return Value::record({Value::integer(n), Value::string(s, 10)}); };
  for (const Value& k : {key(2, "a"), key(1, "b"), key(1, "abc"), key(1, "ab"), key(1, "B"), key(1, "a")})
    EXPECT_EQ(index.insert_value(k), 0);
  std::vector<std::string> order;
  // The probe starts without a key because FIRST needs none. Each search then writes the key it
  // found into it, and the following NEXT starts from there.
  rt::KEYNODE p = index.probe(Value::record({}));
  for (int32_t r = rt::INDEXSEARCH("FIRST", index.root(), index.handle(), p); r != 0;
       r = rt::INDEXSEARCH("NEXT", index.root(), index.handle(), p)) {
    Value out = key(0, "");
    rt::NODEKEYTOKEYVALUE(p, out);
    order.push_back(std::to_string(out.component(1)->as_int()) + out.component(2)->as_str().str());
  }
  // Text length does not decide the order: the single "b" comes after the longer "abc".
  EXPECT_EQ(order, (std::vector<std::string>{"1B", "1a", "1ab", "1abc", "1b", "2a"}));

  // A key value of only the first field counts its missing field as the empty text.
  rt::KEYNODE partial = index.probe(Value::record({Value::integer(1)}));
  // The probe counts as (1, ""), which sorts before every stored key that starts with 1, so GE
  // lands on the smallest of them, inserted fifth.
  EXPECT_EQ(rt::INDEXSEARCH("GE", index.root(), index.handle(), partial), 5);  // 1 "B"
  EXPECT_EQ(rt::pending(), 0);
}

TEST_P(IndexEngine, ALongerKeyTextIsSearchedAsItsFirstCharacters) {
  const Value record = Value::record({Value::string({}, 30)});
  TestIndex index(in_file(), record, "s : string[30]\n");
  const std::string text(30, 'x');
  index.insert_value(Value::record({Value::string(text, 30)}));
  // The probe text has 40 characters and the key holds 30. The cut leaves an error pending, yet
  // the probe is usable and equals the stored key.
  rt::KEYNODE p = index.probe(Value::record({Value::string(text + "0123456789")}));
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_STRING);
  rt::clear();
  EXPECT_EQ(rt::INDEXSEARCH("EQ", index.root(), index.handle(), p), 1);
}

TEST_P(IndexEngine, RealKeysOrderAsNumbersAndRefuseNaN) {
  TestIndex index(in_file(), Value::record({Value::real(0)}), "r : real\n");
  // Real key bytes are stored low byte first, so comparing them bytewise would not give numeric
  // order; they have to be compared as numbers.
  for (double d : {2.5, -1.0, 0.0}) EXPECT_EQ(index.insert_value(Value::record({Value::real(d)})), 0);
  // Negative zero has other bits than 0.0 but is equal as a number, so it meets the key already
  // stored.
  EXPECT_EQ(index.insert_value(Value::record({Value::real(-0.0)})), rt::ERR_DUPLICATE);
  // NaN is neither below, above nor equal to any number, so it could have no place in the order.
  // As a probe, further down, it simply finds nothing.
  EXPECT_EQ(index.insert_value(Value::record({Value::real(std::nan(""))})), rt::ERR_INDEX_VALUE);
  EXPECT_EQ(index.count(), 3);
  rt::KEYNODE p = index.probe(Value::record({Value::real(1.0)}));
  EXPECT_EQ(rt::INDEXSEARCH("GT", index.root(), index.handle(), p), 1);  // 2.5
  rt::KEYNODE nan = index.probe(Value::record({Value::real(std::nan(""))}));
  EXPECT_EQ(rt::INDEXSEARCH("EQ", index.root(), index.handle(), nan), 0);
}

TEST_P(IndexEngine, KeyValuesThatDoNotFitTheKeyAreRefused) {
  TestIndex index(in_file());
  // Too many fields are an error, whereas too few are accepted and filled up, as the partial key
  // of the composite test shows.
  const Value refused[] = {
      Value::integer(1),                                        // not a record
      Value::record({Value::integer(1), Value::integer(2)}),    // more fields than the key
      Value::record({Value::string("1")}),                      // another kind
  };
  for (const Value& v : refused) {
    rt::clear();
    rt::KEYNODE p;
    rt::MAKEKEYNODE(index.table(), 1, &v, p);
    EXPECT_EQ(rt::pending(), rt::ERR_INDEX_VALUE);
  }
}

TEST_P(IndexEngine, RandomInsertionsAndDeletionsStayBalancedAndOrdered) {
  TestIndex index(in_file());
  // The fixed seed gives the same sequence in each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::set<int32_t> keys;
  for (int32_t step = 0; step < 600; ++step) {
    // With 600 steps over only 200 possible keys, duplicates and deletions of missing keys come up
    // often. About two steps in three insert, so the tree grows while it is also being cut.
    const int32_t k = static_cast<int32_t>(random() % 200);
    if (random() % 3 != 0) {
      // The set is the model: it makes the same change in the same step, and its own result says
      // which code the index must return.
      EXPECT_EQ(index.insert(k), keys.insert(k).second ? 0 : rt::ERR_DUPLICATE);
    } else {
      EXPECT_EQ(index.erase(k), keys.erase(k) != 0 ? 0 : rt::ERR_TABLE_NOT_FOUND);
    }
  }
  EXPECT_EQ(index.check(), 0);
  EXPECT_EQ(index.count(), static_cast<int32_t>(keys.size()));
  std::vector<int32_t> walked;
  int32_t found = 0;
  // The found key is also the next probe, so the walk needs no other position and must give the
  // set's ascending order.
  for (int32_t r = index.search("FIRST", 0, &found); r != 0; r = index.search("NEXT", found, &found))
    walked.push_back(found);
  EXPECT_EQ(walked, std::vector<int32_t>(keys.begin(), keys.end()));
}

TEST_P(IndexEngine, OperationsNeedAKeyRootAndAProbe) {
  TestIndex index(in_file());
  rt::KEYNODE p = index.probe(1);
  rt::INDEXINSERT(nullptr, index.handle(), p, 1);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_TYPE);
  rt::clear();
  // A valid root and handle are not enough: opening also needs a node to work with, and without
  // one it returns false and leaves an error pending.
  EXPECT_FALSE(rt::INDEXOPEN(index.root(), index.handle(), nullptr));
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_TYPE);
  std::string text;
  rt::clear();
  rt::INDEXPRINT(nullptr, index.handle(), p, text);
  EXPECT_EQ(rt::pending(), rt::ERR_INDEX_TYPE);
}

}  // namespace
