/*
 * Checks reading, appending, replacing, clearing and removing list elements, first on lists held
 * in memory, then on tables and on lists whose elements live in a bound file. Elements are
 * numbered from one, and a value is fitted to the type of the place it goes to: the list's element
 * type when storing, the out value's own type when reading. Failures are not returned but left in
 * the runtime's pending error, which the routines share; rt::clear() has to come between steps
 * that expect different errors. The last part checks the copying into a typed target by itself.
 */
#include "datafiles/list_access.h"

#include <gtest/gtest.h>

#include "datafiles/layout.h"
#include "datafiles/memory_binding.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"

namespace {

using rt::Kind;
using rt::Value;

// The zero serves as a pattern for the element type and is not itself an element; the new list is
// empty.
Value int_list(int32_t max = rt::UNBOUNDED) { return Value::list(Value::integer(0), max); }

// Does not look at the pending error, so a refused append shows only in what the caller checks
// afterwards.
void append_all(Value& list, std::initializer_list<int32_t> items) {
  for (int32_t i : items) rt::LISTAPPEND(Value::integer(i), list);
}

// Starts from -1 because a refused read leaves 0: the two can be told apart if the routine does
// not write at all.
int32_t get_int(const Value& list, int32_t n) {
  Value out = Value::integer(-1);
  rt::LISTGET(list, n, out);
  return out.as_int();
}

TEST(ListGet, OutOfBoundsGives603AndAClearedValue) {
  Value list = int_list();
  append_all(list, {10, 20});
  // With two elements, 0 and -1 lie below the range and 3 just above it. The out value starts at
  // 42, so the 0 afterwards proves that it was cleared and not just left alone.
  for (int32_t n : {0, 3, -1}) {
    rt::clear();
    Value out = Value::integer(42);
    rt::LISTGET(list, n, out);
    EXPECT_EQ(rt::pending(), rt::ERR_LIST_BOUNDS) << n;
    EXPECT_EQ(out, Value::integer(0)) << n;
  }
  rt::clear();
  EXPECT_EQ(get_int(list, 2), 20);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(ListGet, RefusalsClearTheOutValue) {
  Value list = int_list();
  append_all(list, {10});
  struct Case {
    const char* what;
    Value list;
    // The out value also carries the type expected by the caller; in the last row it has none,
    // which is an error of its own.
    Value out;
    int32_t error;
  };
  Case cases[] = {
      {"not a list", Value::integer(1), Value::integer(5), rt::ERR_LIST_TYPE},
      {"untyped table", Value::table(Value()), Value::record({Value::integer(5)}), rt::ERR_LIST_TYPE},
      {"wrong kind", list, Value::string("abc", 5), rt::ERR_WRONG_DATATYPE},
      {"no out value", list, Value(), rt::ERR_COMPONENT_MISSING},
  };
  for (Case& c : cases) {
    rt::clear();
    // Taken before the call, which changes c.out. Clearing keeps the type: an Integer becomes 0, a
    // string becomes empty, and a missing value stays missing.
    Value expected = c.out.empty_like();
    rt::LISTGET(c.list, 1, c.out);
    EXPECT_EQ(rt::pending(), c.error) << c.what;
    EXPECT_EQ(c.out, expected) << c.what;
  }
}

TEST(ListGet, AStringElementIsCutToTheOutStringWith615) {
  Value list = Value::list(Value::string({}, 20));
  rt::LISTAPPEND(Value::string("abcdefgh"), list);
  // The out string holds 5 characters, the element type 20. The 8 characters stored whole are cut
  // only on the way out, and the shortened text is delivered along with the error.
  Value out = Value::string({}, 5);
  rt::LISTGET(list, 1, out);
  EXPECT_EQ(out.as_str().str(), "abcde");
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_STRING);
}

TEST(ListAppend, AnUntypedListTakesTheTypeOfItsFirstValue) {
  Value list = Value::list(Value());
  rt::LISTAPPEND(Value::integer(7), list);
  EXPECT_TRUE(list.as_list().element.is(Kind::Integer));
  // The first append fixed the type as Integer, so from now on a string is refused and the count
  // stays at 1.
  rt::LISTAPPEND(Value::string("x"), list);
  EXPECT_EQ(rt::pending(), rt::ERR_WRONG_DATATYPE);
  EXPECT_EQ(rt::list_count(list), 1);

  // A structured first value gives its own empty copy as the element type.
  Value strings = Value::list(Value());
  rt::LISTAPPEND(Value::string("ab", 10), strings);
  EXPECT_EQ(strings.as_list().element, Value::string({}, 10));
  // Values compare equal without regard to a string's maximum, so the maximum needs a check of its
  // own.
  EXPECT_EQ(strings.as_list().element.as_str().max(), 10);
}

TEST(ListAppend, TakingTheValueGivesTheSameListAsCopyingIt) {
  // The pattern both lists are made from: a string of at most 5 characters and an Integer. The
  // rows below differ from it in length, in maximum, in the order, number or kind of components,
  // or in not being a record.
  const Value element = Value::record({Value::string({}, 5), Value::integer(0)});
  // Values that the list could take as they are, and values its element type has to reshape.
  const Value values[] = {
      Value::record({Value::string("abc", 5), Value::integer(4)}),
      Value::record({Value::string("abcdefgh"), Value::integer(4)}),
      Value::record({Value::string("abc", 9), Value::integer(4)}),
      Value::record({Value::integer(1), Value::string("ab", 5)}),
      Value::record({Value::string("ab", 5), Value::integer(4), Value::integer(5)}),
      Value::record({Value::string("ab", 5), Value::list(Value::integer(0))}),
      Value::integer(3),
  };
  for (std::size_t i = 0; i < std::size(values); ++i) {
    // Each row goes once through the copying append and once through the taking one, into lists
    // made from the same pattern. Error and resulting list must agree, so the copying append sets
    // the standard and no row needs an expected result written out.
    Value copied = Value::list(element);
    rt::LISTAPPEND(values[i], copied);
    const int32_t copy_error = rt::pending();
    rt::clear();
    Value taken = Value::list(element);
    // The taking append works on a copy, which leaves the row itself whole.
    Value value = values[i];
    rt::list_append_taking(value, taken);
    EXPECT_EQ(rt::pending(), copy_error) << i;
    rt::clear();
    EXPECT_EQ(taken, copied) << i;
    // Only a row that was accepted has an element to look at; the count is tested first so that
    // items[0] is not read from an empty list. Components count from one, items from zero.
    if (rt::list_count(copied) == 1 && copied.as_list().items[0].is(Kind::Record) &&
        copied.as_list().items[0].component(1)->is(Kind::String)) {
      // The list comparison above does not see a differing maximum. A record taken over with its
      // own string maximum of 9, instead of the 5 of the element type, would come to light only
      // here.
      EXPECT_EQ(taken.as_list().items[0].component(1)->as_str().max(),
                copied.as_list().items[0].component(1)->as_str().max())
          << i;
    }
  }

  // An untyped list takes the type of its first value either way.
  Value untyped = Value::list(Value());
  Value first = Value::string("ab", 10);
  rt::list_append_taking(first, untyped);
  EXPECT_EQ(untyped.as_list().element.as_str().max(), 10);
  EXPECT_EQ(untyped.as_list().items[0], Value::string("ab", 10));
}

TEST(ListAppend, AFixedListRefusesAFourthElementUntilCleared) {
  Value list = int_list(3);
  append_all(list, {1, 2, 3});
  EXPECT_EQ(rt::pending(), 0);
  // The fourth element exceeds the maximum of 3; the three stored before it stay.
  rt::LISTAPPEND(Value::integer(4), list);
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_LIST);
  EXPECT_EQ(rt::list_count(list), 3);
  rt::clear();
  // Emptying gives the room back but keeps the maximum, and exactly three more elements fit.
  rt::LISTCLEAR(list);
  EXPECT_EQ(rt::list_count(list), 0);
  append_all(list, {5, 6, 7});
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(get_int(list, 3), 7);
}

TEST(ListAppend, RefusesMissingAndEmptyStructuredValues) {
  // One untyped list serves all the rows. A refused value must not leave its type behind, or the
  // next row would be judged against that type instead of being refused for its own lack of
  // content.
  Value records = Value::list(Value());
  const std::pair<const char*, Value> refused[] = {
      {"no value", Value()},
      {"empty record", Value::record({})},
      {"empty union", Value::union_of({})},
      {"empty array", Value::array(1, 0, Value::integer(0))},
      {"untyped list", Value::list(Value())},
      {"empty list without a maximum", Value::list(Value::integer(0))},
      {"untyped table", Value::table(Value())},
  };
  for (const auto& [what, value] : refused) {
    rt::clear();
    rt::LISTAPPEND(value, records);
    EXPECT_EQ(rt::pending(), rt::ERR_COMPONENT_MISSING) << what;
    EXPECT_EQ(rt::list_count(records), 0) << what;
    EXPECT_FALSE(records.as_list().typed()) << what;
  }
}

TEST(ListAppend, AnElementOfTheListItselfIsCopied) {
  Value list = Value::list(Value::string({}, 4));
  rt::LISTAPPEND(Value::string("ab"), list);
  // The value handed in is a reference into the list's own storage, which may move when the list
  // grows. The append has to hold on to the contents before it makes room, or it would read an
  // element that is no longer there. One first element and 100 copies make 101.
  for (int i = 0; i < 100; ++i) rt::LISTAPPEND(list.as_list().items[0], list);
  EXPECT_EQ(rt::list_count(list), 101);
  EXPECT_EQ(list.as_list().items[100].as_str().str(), "ab");
  EXPECT_EQ(list.as_list().items[100].as_str().max(), 4);
}

TEST(ListSet, ReplacesAnElementKeepingTheElementType) {
  Value list = Value::list(Value::string({}, 3));
  rt::LISTAPPEND(Value::string("a"), list);
  rt::LISTAPPEND(Value::string("b"), list);
  // The new text is cut to the element type's 3 characters and stored in spite of the error; the
  // maximum stays that of the list.
  rt::LISTSET(Value::string("xyzw"), 2, list);
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_STRING);
  EXPECT_EQ(list.as_list().items[1].as_str().str(), "xyz");
  EXPECT_EQ(list.as_list().items[1].as_str().max(), 3);
  rt::clear();
  // Place 3 is one past the end of two elements. Setting does not append, unlike LISTAPPEND.
  rt::LISTSET(Value::string("q"), 3, list);
  EXPECT_EQ(rt::pending(), rt::ERR_LIST_BOUNDS);
  rt::clear();
  // A value of another kind is refused before anything is written, so the first element keeps its
  // "a".
  rt::LISTSET(Value::integer(1), 1, list);
  EXPECT_EQ(rt::pending(), rt::ERR_WRONG_DATATYPE);
  EXPECT_EQ(list.as_list().items[0].as_str().str(), "a");
}

TEST(ListClear, KeepsTheTypeAndLeavesAnUntypedListAlone) {
  Value list = Value::list(Value::record({Value::integer(0), Value::string({}, 8)}));
  rt::LISTAPPEND(Value::record({Value::integer(1), Value::string("one")}), list);
  rt::LISTCLEAR(list);
  EXPECT_EQ(rt::list_count(list), 0);
  // With no element left, the string's maximum of 8 can come only from the element type, which
  // clearing must keep for later appends.
  EXPECT_EQ(list.as_list().element.component(2)->as_str().max(), 8);
  Value untyped = Value::list(Value());
  rt::LISTCLEAR(untyped);
  EXPECT_FALSE(untyped.as_list().typed());
  EXPECT_EQ(rt::pending(), 0);
  // The assignment inside the call turns the variable into a string first, so the routine is
  // handed something that is no list.
  rt::LISTCLEAR(untyped = Value::string("x"));
  EXPECT_EQ(rt::pending(), rt::ERR_LIST_TYPE);
}

TEST(ListRemoveLast, RemovesTheLastElementOnly) {
  Value list = int_list(5);
  append_all(list, {1, 2});
  rt::LISTREMOVELAST(list);
  EXPECT_EQ(rt::list_count(list), 1);
  EXPECT_EQ(get_int(list, 1), 1);
  rt::LISTREMOVELAST(list);
  // The second call above emptied the list; this one finds nothing to remove and raises no error.
  rt::LISTREMOVELAST(list);  // an empty list is left alone
  EXPECT_EQ(rt::list_count(list), 0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(ListAccess, ATableStandsForItsRecordList) {
  Value table = Value::table(Value::record({Value::integer(0), Value::string({}, 4)}));
  // The maximum is set on the table itself, and the append respects it as it would a list's: the
  // second record is refused.
  table.as_table().max = 1;
  rt::LISTAPPEND(Value::record({Value::integer(3), Value::string("abc")}), table);
  EXPECT_EQ(rt::list_count(table), 1);
  rt::LISTAPPEND(Value::record({Value::integer(4), Value::string("d")}), table);
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_LIST);
  rt::clear();
  // An empty record of the table's own row type, into which the first row can be read without any
  // reshaping.
  Value out = table.as_table().record.empty_like();
  rt::LISTGET(table, 1, out);
  EXPECT_EQ(out, Value::record({Value::integer(3), Value::string("abc")}));
}

// ---- Bound lists: the element routines' side of the file binding ------------------------------

TEST(BoundList, WithoutAFileNameEveryRoutineGives661) {
  Value list = int_list();
  // The empty name stands for a binding that has no file yet.
  test::MemoryBinding& file = test::bind_in_memory(list, "");
  Value out = Value::integer(5);
  rt::LISTGET(list, 1, out);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_NOT_OPENED);
  EXPECT_EQ(out, Value::integer(0));
  // The plus sign turns each lambda into a plain function pointer, giving the four different
  // lambda types the one common type that the braced list needs.
  for (auto routine : {+[](Value& l) { rt::LISTAPPEND(Value::integer(1), l); }, +[](Value& l) { rt::LISTCLEAR(l); },
                       +[](Value& l) { rt::LISTSET(Value::integer(1), 1, l); }, +[](Value& l) { rt::LISTREMOVELAST(l); }}) {
    rt::clear();
    routine(list);
    EXPECT_EQ(rt::pending(), rt::ERR_FILE_NOT_OPENED);
  }
  // None of the refused calls reached the binding's records.
  EXPECT_TRUE(file.records.empty());
}

TEST(BoundList, ElementsTravelAsRecordsInTheStoredLayout) {
  // At most two elements, each with a string of at most 3 characters. The limit holds for a bound
  // list too.
  Value list = Value::list(Value::record({Value::integer(0), Value::string({}, 3)}), 2);
  test::MemoryBinding& file = test::bind_in_memory(list);
  rt::LISTAPPEND(Value::record({Value::integer(1), Value::string("ab")}), list);
  rt::LISTAPPEND(Value::record({Value::integer(2), Value::string("abcdef")}), list);  // cut to 3: 615
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_STRING);
  rt::clear();
  ASSERT_EQ(file.records.size(), 2u);
  // Four bytes of Integer, high byte first, then four bytes of string length and the string's 3
  // bytes filled up with zero: 4 + 4 + 3 = 11 bytes for {1, "ab"}.
  EXPECT_EQ(test::hex(file.records[0]), "00 00 00 01 00 00 00 02 61 62 00");
  // A bound list keeps its elements in the file and leaves items empty, so code has to ask
  // list_count and not the size of items.
  EXPECT_TRUE(list.as_list().items.empty());
  EXPECT_EQ(rt::list_count(list), 2);

  // The third element is over the maximum of 2, and no record is written for it.
  rt::LISTAPPEND(Value::record({Value::integer(3), Value::string("c")}), list);
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_LIST);
  EXPECT_EQ(file.records.size(), 2u);
  rt::clear();

  // Overwrites record 1 in place. The second read shows that its neighbour is unchanged, still
  // with the "abc" that its append cut from "abcdef".
  rt::LISTSET(Value::record({Value::integer(9), Value::string("z")}), 1, list);
  Value out = list.as_list().element.empty_like();
  rt::LISTGET(list, 1, out);
  EXPECT_EQ(out, Value::record({Value::integer(9), Value::string("z")}));
  rt::LISTGET(list, 2, out);
  EXPECT_EQ(out, Value::record({Value::integer(2), Value::string("abc")}));

  rt::LISTREMOVELAST(list);
  EXPECT_EQ(rt::list_count(list), 1);
  rt::LISTCLEAR(list);
  EXPECT_EQ(rt::list_count(list), 0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(BoundList, TheBindingsErrorsAreRaisedAndAFailedReadClearsTheValue) {
  Value list = int_list();
  test::MemoryBinding& file = test::bind_in_memory(list);
  append_all(list, {4});
  // Set after one good append, so that the list has an element which the read would otherwise
  // deliver.
  file.fail = rt::ERR_FILE_DISAPPEARED;
  Value out = Value::integer(8);
  rt::LISTGET(list, 1, out);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_DISAPPEARED);
  // The 8 is gone: a read that fails in the file clears the out value just as one out of bounds
  // does.
  EXPECT_EQ(out, Value::integer(0));
  rt::clear();
  rt::LISTAPPEND(Value::integer(5), list);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_DISAPPEARED);
  // The failed append added nothing, and the count still answers 1.
  EXPECT_EQ(rt::list_count(list), 1);
}

// ---- Copying into a typed target ------------------------------------------------------------

TEST(CopyInto, KeepsTheTargetsType) {
  // The target ranges over 1 to 8, the source over 1 to 16 with members 3 and 12. Member 3 fits
  // and is kept, 12 lies outside and is dropped with the error, and the target's upper bound stays
  // 8.
  Value set = Value::set(1, 8);
  Value wide = Value::set(1, 16);
  wide.as_set().add(3);
  wide.as_set().add(12);
  rt::copy_into(set, wide);
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_SET);
  EXPECT_TRUE(set.as_set().has(3));
  EXPECT_EQ(set.as_set().hi(), 8);
  rt::clear();

  // Three elements do not go into a fixed array of two, and none is copied: unlike a set or a
  // string, an array of the wrong size is not filled in part.
  Value fixed = Value::array(1, 2, Value::integer(0));
  rt::copy_into(fixed, Value::array(1, 3, Value::integer(1)));
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_ARRAY);
  EXPECT_EQ(fixed, Value::array(1, 2, Value::integer(0)));
  rt::clear();

  // Components are fitted one by one. Cutting "abc" to the target's 2 characters raises the error
  // but does not stop the copy, so the Integer after it still arrives.
  Value record = Value::record({Value::string({}, 2), Value::integer(0)});
  rt::copy_into(record, Value::record({Value::string("abc"), Value::integer(4)}));
  EXPECT_EQ(record, Value::record({Value::string("ab"), Value::integer(4)}));
  EXPECT_EQ(record.component(1)->as_str().max(), 2);
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_STRING);
  rt::clear();

  // Two elements against a maximum of one: the target stays empty and does not take the first
  // element.
  Value small = int_list(1);
  Value two = int_list();
  append_all(two, {1, 2});
  rt::copy_into(small, two);
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_LIST);
  EXPECT_EQ(rt::list_count(small), 0);
}

}  // namespace
