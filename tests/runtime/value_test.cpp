/*
 * Exercises the value layer of the runtime: bounded strings, the thirteen kinds a Value can have,
 * and the containers among them. The string tests pair a return value with the pending error code,
 * which is state shared by the whole runtime and not part of the string. The Value tests follow
 * one idea through copying, emptying, resizing and comparing: contents may change or go, while the
 * type (string bounds, list maximum, set range, enumeration count) stays. Record components and
 * table rows are reached through accessors that give the stored value itself, so a write through
 * them changes the container.
 */
#include <gtest/gtest.h>

#include "os/invariant.h"
#include "runtime/errors.h"
#include "runtime/value.h"

namespace {

using rt::Kind;
using rt::Value;

// The bound of 10 keeps "abcdefghij" of the twelve letters; assign reports the cut both by
// returning false and by leaving 615. Raising 702 afterwards changes nothing, because an error
// already pending is not replaced.
TEST(Str, CopyDeliveryCutsAndLeaves615FirstErrorWins) {
  rt::Str s(10);
  EXPECT_FALSE(s.assign("abcdefghijkl"));
  EXPECT_EQ(s.str(), "abcdefghij");
  EXPECT_EQ(rt::pending(), 615);
  rt::raise(702);
  EXPECT_EQ(rt::pending(), 615);
}

// The exact form does not cut: three characters do not fit the bound of 2, so the old text stays
// whole, with the same 615 as a cut.
TEST(Str, ExactDeliveryKeepsTheOldValue) {
  rt::Str s("ab", 2);
  EXPECT_FALSE(s.assign_exact("abc"));
  EXPECT_EQ(s.str(), "ab");
  EXPECT_EQ(rt::pending(), 615);
}

TEST(Str, UnboundedTakesAnyLengthAndAppendCuts) {
  // A string made without a bound has no limit, so even 100000 characters leave no error.
  rt::Str u;
  EXPECT_TRUE(u.assign(std::string(100000, 'x')));
  EXPECT_EQ(u.size(), 100000u);
  EXPECT_EQ(rt::pending(), 0);
  rt::Str b("abc", 5);
  // "abc" under a bound of 5 has room for two more, so "de" is taken, "fg" is lost and append
  // returns false.
  EXPECT_FALSE(b.append("defg"));
  EXPECT_EQ(b.str(), "abcde");
  EXPECT_EQ(rt::pending(), 615);
}

TEST(Kinds, Names) {
  // The index is the kind's code. Codes 0 and 13 lie on either side of the named kinds and give an
  // empty name, as -1 does; a null pointer would fail EXPECT_STREQ here.
  const char* names[] = {"", "Boolean", "Enum", "Integer", "Fixed", "Real", "String",
                         "Record", "Union", "Set", "Array", "List", "Table", ""};
  for (int code = 0; code <= 13; ++code) EXPECT_STREQ(rt::kind_name(code), names[code]) << code;
  EXPECT_STREQ(rt::kind_name(-1), "");
}

// The accessors check the kind in the build the tests run on: reading a value as another kind
// stops the program and names the check, instead of reading another kind's storage.
TEST(Value, ReadingAValueAsAnotherKindStopsTheProgramAndNamesTheCheck) {
  // This has to stop the test: without the checks the statements below would not die but read
  // storage of the wrong kind.
  ASSERT_TRUE(os::invariants_on) << "the tests' build checks the invariants (scripts/build)";
  const Value text = Value::string("seven");
  const Value number = Value::integer(7);
  // EXPECT_DEATH runs the statement in a child process and matches its error output, so both
  // values are still usable in the last two checks. The pattern leaves the folder and the line
  // number of value.h open.
  EXPECT_DEATH(static_cast<void>(text.as_int()), "invariant failed: is\\(Kind::Integer\\) \\(.*value.h:[0-9]+\\)");
  EXPECT_DEATH(static_cast<void>(number.as_str()), "invariant failed: is\\(Kind::String\\)");
  EXPECT_DEATH(static_cast<void>(number.as_record()), "invariant failed: is_record_like\\(\\)");
  EXPECT_DEATH(static_cast<void>(text.as_list()), "invariant failed: is\\(Kind::List\\)");
  // An empty list of bounds means zero dimensions, which is refused when the array is made and not
  // at its first use.
  EXPECT_DEATH(static_cast<void>(Value::array({}, number)), "invariant failed: a.dims >= 1 && a.dims <= 3");
  EXPECT_EQ(text.as_str().str(), "seven");
  EXPECT_EQ(number.as_int(), 7);
}

TEST(Value, EveryMakerGivesItsKindAndCopiesAndEmptyValuesKeepIt) {
  // The order matters: the loop takes the index as the expected kind code, so a new kind belongs
  // at the position of its code.
  const Value cases[] = {Value(),
                         Value::boolean(true),
                         Value::enumeration(2, 3),
                         Value::integer(-7),
                         Value::fixed(12345),
                         Value::real(1.5),
                         Value::string("text", 9),
                         Value::record({Value::integer(1), Value::string("a")}),
                         Value::union_of({Value::integer(1), Value::real(2)}),
                         Value::set(1, 8),
                         Value::array(1, 3, Value::integer(0)),
                         Value::list(Value::integer(0)),
                         Value::table(Value::record({Value::integer(0)}))};
  for (int code = 0; code <= 12; ++code) {
    const Value& v = cases[code];
    EXPECT_EQ(rt::kind_code(v.kind()), code);
    Value copy = v;
    EXPECT_EQ(copy.kind(), v.kind()) << code;
    EXPECT_TRUE(copy == v) << code;
    // Emptying yields a value of the same kind, not the kindless Value() of case 0.
    EXPECT_EQ(v.empty_like().kind(), v.kind()) << code;
    Value moved = std::move(copy);
    EXPECT_EQ(moved.kind(), v.kind()) << code;
  }
  // A union and a record of the same components are different values.
  EXPECT_FALSE(cases[8] == Value::record({Value::integer(1), Value::real(2)}));
  // Components are numbered from 1, so component(2) is the real.
  EXPECT_EQ(cases[8].component_count(), 2);
  EXPECT_EQ(cases[8].component(2)->as_real(), 2.0);
}

TEST(Value, CopiesAreDeep) {
  Value r = Value::record({Value::integer(1), Value::string("a", 5)});
  Value c = r;
  // If the copy shared its components with r, this write would show up in r as well.
  c.component(2)->as_str() = "b";
  EXPECT_EQ(r.component(2)->as_str().str(), "a");
  EXPECT_FALSE(r == c);
  // With the old text back the two are equal again: equality looks at contents, not at which
  // object holds them.
  c.component(2)->as_str() = "a";
  EXPECT_TRUE(r == c);
  EXPECT_EQ(c.component(2)->as_str().max(), 5);
}

TEST(Value, EmptyLikeKeepsTheType) {
  Value l = Value::list(Value::string({}, 8), 3);
  l.as_list().items.push_back(Value::string("abc", 8));
  // empty_like leaves l alone and builds a new value, while clear, used on the record below,
  // empties in place. Both must keep the bounds.
  Value e = l.empty_like();
  EXPECT_EQ(e.as_list().items.size(), 0u);
  EXPECT_EQ(e.as_list().max, 3);
  EXPECT_EQ(e.as_list().element.as_str().max(), 8);

  Value r = Value::record({Value::real(2.5), Value::set(1, 16), Value::boolean(true)});
  // 16 is the upper bound itself and a valid member, so there is something for clear to take out.
  r.component(2)->as_set().add(16);
  r.clear();
  EXPECT_EQ(r.component(1)->as_real(), 0.0);
  EXPECT_EQ(r.component(2)->as_set().count(), 0);
  EXPECT_EQ(r.component(2)->as_set().hi(), 16);
  EXPECT_FALSE(r.component(3)->as_bool());
}

TEST(Value, EmptyingARecordKeepsEveryComponentsType) {
  // Records of scalars and strings, nested or not, with contents and without; a record with a
  // list among its components.
  const Value records[] = {
      Value::record({Value::boolean(true), Value::enumeration(3, 5), Value::integer(-7), Value::fixed(12345),
                     Value::real(1.5), Value::string("abcdefghijklmnopqrstuvwxyz", 30), Value::string("x")}),
      Value::union_of({Value::string({}, 4), Value::record({Value::integer(2), Value::string({}, 6)})}),
      Value::record({Value::string({}, 9), Value::integer(0)}),
      Value::record({Value::integer(4), Value::list(Value::string({}, 3), 2)}),
  };
  // Entry i is what records[i] must become, so the two arrays need the same order. Numbers turn to
  // zero and the list loses nothing but items; the bounds 30, 4, 6, 9 and 3 remain.
  const Value empty[] = {
      Value::record({Value::boolean(false), Value::enumeration(0, 5), Value::integer(0), Value::fixed(0),
                     Value::real(0.0), Value::string({}, 30), Value::string({})}),
      Value::union_of({Value::string({}, 4), Value::record({Value::integer(0), Value::string({}, 6)})}),
      Value::record({Value::string({}, 9), Value::integer(0)}),
      Value::record({Value::integer(0), Value::list(Value::string({}, 3), 2)}),
  };
  // Compares the types separately from the contents compared by ==. The lambda receives itself as
  // self in order to recurse into nested records, and it returns void because ASSERT_EQ leaves the
  // function with a plain return.
  auto same_types = [](const Value& a, const Value& b, auto& self) -> void {
    ASSERT_EQ(a.kind(), b.kind());
    if (a.is(Kind::String)) {
      EXPECT_EQ(a.as_str().max(), b.as_str().max());
    } else if (a.is(Kind::Enum)) {
      EXPECT_EQ(a.enum_count(), b.enum_count());
    } else if (a.is(Kind::List)) {
      EXPECT_EQ(a.as_list().max, b.as_list().max);
    } else if (a.is_record_like()) {
      for (int n = 1; n <= a.component_count(); ++n) self(*a.component(n), *b.component(n), self);
    }
  };
  for (std::size_t i = 0; i < std::size(records); ++i) {
    const Value made = records[i].empty_like();
    EXPECT_EQ(made, empty[i]) << i;
    same_types(made, empty[i], same_types);
    // The records are const and clear works in place, hence the copy.
    Value cleared = records[i];
    cleared.clear();
    EXPECT_EQ(cleared, empty[i]) << i;
    same_types(cleared, empty[i], same_types);
  }
}

TEST(Set, MembershipAndBounds) {
  // Both bounds belong to the set and the lower one may be negative. Adding 201 returns false and
  // leaves the set as it was, so the count is 2.
  Value v = Value::set(-3, 200);
  rt::Set& s = v.as_set();
  EXPECT_TRUE(s.add(-3));
  EXPECT_TRUE(s.add(200));
  EXPECT_FALSE(s.add(201));
  EXPECT_TRUE(s.has(-3));
  EXPECT_FALSE(s.has(0));
  EXPECT_EQ(s.count(), 2);
  s.remove(-3);
  EXPECT_EQ(s.count(), 1);
}

TEST(Array, BoundsAndRowMajorOrder) {
  // Two rows (1 to 2) of three columns (0 to 2) make 2 * 3 = 6 elements.
  Value a = Value::array({{1, 2}, {0, 2}}, Value::integer(0));
  rt::Array& arr = a.as_array();
  EXPECT_EQ(arr.count(), 6u);
  *arr.at(2, 0) = Value::integer(7);
  // The last index runs fastest: (2, 0) is one full row of three past the start, so it is element
  // 1 * 3 + 0 = 3.
  EXPECT_EQ(arr.elements[3].as_int(), 7);
  // An index outside the bounds gives a null pointer and does not stop the program, so callers
  // have to test the result of at.
  EXPECT_EQ(arr.at(3, 0), nullptr);
  EXPECT_EQ(arr.at(1), nullptr);  // wrong number of indexes

  Value g = Value::array(1, 3, Value::string({}, 4), true);
  *g.as_array().at(3) = Value::string("c", 4);
  // The new bounds 2 to 5 give 5 - 2 + 1 = 4 elements. Index 3 keeps its text although its
  // position in storage moves, and the added index 5 gets the element type with its bound of 4.
  g.as_array().resize(2, 5);
  EXPECT_EQ(g.as_array().count(), 4u);
  EXPECT_EQ(g.as_array().at(3)->as_str().str(), "c");
  EXPECT_EQ(g.as_array().at(5)->as_str().max(), 4);
}

TEST(Table, HoldsRecordsOfItsPrototype) {
  Value t = Value::table(Value::record({Value::integer(0), Value::string({}, 30)}), "id : integer\nname : string[30]\n");
  EXPECT_EQ(t.as_table().record.component_count(), 2);
  // The prototype is copied into the rows, so it stays available for the next one.
  t.as_table().rows.push_back(t.as_table().record);
  Value copy = t;
  EXPECT_TRUE(copy == t);
  // Clearing t must not reach the row held by the copy made before.
  t.clear();
  EXPECT_TRUE(t.as_table().rows.empty());
  EXPECT_EQ(copy.as_table().rows.size(), 1u);
}

}  // namespace
