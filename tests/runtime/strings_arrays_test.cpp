/*
 * Exercises the runtime routines that join, split, compact, sort and assign elements of a
 * one-dimensional array of Strings. A typical test builds an array Value with strings(), calls one
 * routine, reads the elements back with items_of() and compares them with a literal list; where an
 * error is expected or must be absent, rt::pending() is checked too. The pending error is state
 * outside the arguments that outlasts a call, so a test that goes on after an expected error calls
 * rt::clear() first. Growable and fixed arrays are tried separately because the routines resize
 * the former and can only fill or blank the latter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/strings.h"

namespace {

using rt::Str;
using rt::Value;
using Items = std::vector<std::string>;

// A one-dimensional array of Strings of maximum `max` with the given elements from `lb` on.
Value strings(const Items& items, bool growable = true, int32_t max = rt::UNBOUNDED, int32_t lb = 1) {
  // An empty list still yields one element, because bounds of lb to lb + n - 1 need n to be at
  // least 1; strings({}, true, 2) is therefore an array holding a single empty String.
  int32_t n = std::max<int32_t>(static_cast<int32_t>(items.size()), 1);
  Value v = Value::array(lb, lb + n - 1, Value::string({}, max), growable);
  // Elements are stored from index 0 whatever lb is, so the lower bound plays no part in this
  // loop.
  for (std::size_t k = 0; k < items.size(); ++k) v.as_array().elements[k].as_str().assign(items[k]);
  return v;
}

// Returns the elements without their bounds, so a test that cares about the bounds has to look at
// lo and hi itself.
Items items_of(const Value& v) {
  Items out;
  for (const Value& e : v.as_array().elements) out.push_back(e.as_str().str());
  return out;
}

// An empty element between others still gets its separator, so "a", "" and "b" give "a, , b". An
// array whose single element is empty joins to nothing even when a trailing separator is asked
// for, whereas two empty elements give ", , ".
TEST(StringsArrays, Join) {
  struct Case {
    Items items;
    const char* separator;
    bool trailing;
    const char* result;
  };
  const Case cases[] = {
      {{"a", "", "b"}, ", ", false, "a, , b"},
      {{"a", "", "b"}, ", ", true, "a, , b, "},
      {{""}, ", ", true, ""},
      {{"", ""}, ", ", true, ", , "},
      {{"x"}, "", true, "x"},
      {{"a", "b"}, "\n", true, "a\nb\n"},
  };
  for (const Case& c : cases) {
    // The target starts with a value so that a routine that appended to it, or left it alone,
    // would fail the comparison.
    Str out("old");
    rt::STRARRAYJOIN(strings(c.items), c.separator, c.trailing, out);
    EXPECT_EQ(out.str(), c.result);
  }
  EXPECT_EQ(rt::pending(), 0);

  // The joined text "ab, cd" has six characters and the target holds three, so the first three are
  // delivered and 615 is raised.
  Str small("", 3);
  rt::STRARRAYJOIN(strings({"ab", "cd"}), ", ", false, small);
  EXPECT_EQ(small.str(), "ab,");
  EXPECT_EQ(rt::pending(), 615);
}

// Element index 1 is separator and target at once. The expected text is a, b, b, b, c run
// together, which comes out only if the separator is still "b" when the last piece is joined;
// writing into the target too early would change it.
TEST(StringsArrays, JoinIntoAnElementOfTheSameArray) {
  Value v = strings({"a", "b", "c"});
  rt::STRARRAYJOIN(v, v.as_array().elements[1].as_str(), false, v.as_array().elements[1].as_str());
  EXPECT_EQ(items_of(v), (Items{"a", "abbbc", "c"}));
}

// Two elements of 3,000,000 characters and two separators make 6,000,002 characters. The result is
// cut to exactly MAX_TEXT and reports 990, not the 615 of a target that is too small. The comma at
// index 3000000 shows that the cut is taken from the end.
TEST(StringsArrays, JoinCutsAtTheLongestText) {
  Value v = strings({std::string(3000000, 'a'), std::string(3000000, 'b')});
  Str out;
  rt::STRARRAYJOIN(v, ",", true, out);
  EXPECT_EQ(out.size(), static_cast<std::size_t>(rt::MAX_TEXT));
  EXPECT_EQ(out.str()[3000000], ',');
  EXPECT_EQ(rt::pending(), 990);
}

// Four unsuitable values are tried: an array of integers, a two-dimensional array of Strings, a
// plain String and a default Value. Each routine must answer with 760 and leave its argument, or
// the join target, as it was.
TEST(StringsArrays, OnlyOneDimensionalStringArraysAreTaken) {
  const Value wrong[] = {
      Value::array(1, 3, Value::integer(0)),
      Value::array({{1, 2}, {1, 2}}, Value::string()),
      Value::string("a,b"),
      Value(),
  };
  for (const Value& w : wrong) {
    Value v = w;
    Str out("old");
    rt::clear();
    rt::STRARRAYJOIN(v, ",", false, out);
    EXPECT_EQ(out.str(), "old");
    EXPECT_EQ(rt::pending(), 760);
    // The unary plus turns each captureless lambda into a plain function pointer, which gives the
    // braced list one element type to loop over. The same v goes through the five calls without
    // being rebuilt, which works because each call must leave it equal to w.
    for (auto call : {+[](Value& x) { rt::STRARRAYSPLIT("a,b", ",", -1, 0, false, false, x); },
                      +[](Value& x) { rt::STRARRAYSORTWORK('A', 0, false, x); },
                      +[](Value& x) { rt::STRARRAYSORT("A", 0, false, x); },
                      +[](Value& x) { rt::STRARRAYSETAT(x, 1, "z"); },
                      +[](Value& x) {
                        int32_t n = -1;
                        EXPECT_EQ(rt::STRARRAYCOMPACT(x, n), 0);
                      }}) {
      rt::clear();
      call(v);
      EXPECT_EQ(rt::pending(), 760);
      EXPECT_TRUE(v == w);
    }
  }
}

TEST(StringsArrays, SplitIntoADynamicArray) {
  struct Case {
    const char* text;
    const char* separator;
    int32_t max_count;
    int32_t mode;
    bool at_end;
    bool drop_empty;
    Items result;
  };
  // A max_count of -1 sets no limit; 2 keeps the first two parts and discards the remaining text,
  // and 0 leaves one empty element. The flag at_end suppresses the empty part after a final
  // separator. Mode 1 ignores case, while mode 2 does so for the one-character "x" but not for
  // "xx". Matching runs from left to right, so "a---b" split at "--" gives "a" and "-b". If
  // drop_empty removes each part, one empty element remains.
  const Case cases[] = {
      {"a,b,", ",", -1, 0, false, false, {"a", "b", ""}},
      {"a,b,", ",", -1, 0, true, false, {"a", "b"}},
      {",,a", ",", -1, 0, false, false, {"", "", "a"}},
      {"", ",", -1, 0, false, false, {""}},
      {"abc", "", -1, 0, false, false, {"abc"}},
      {"aXbxc", "x", -1, 0, false, false, {"aXb", "c"}},
      {"aXbxc", "x", -1, 1, false, false, {"a", "b", "c"}},
      {"aXbxc", "x", -1, 2, false, false, {"a", "b", "c"}},
      {"a--b--c", "--", 2, 0, false, false, {"a", "b"}},
      {"a--b--c", "--", 0, 0, false, false, {""}},
      {"a--b--", "--", -1, 0, true, false, {"a", "b"}},
      {"a--b--", "--", -1, 0, false, false, {"a", "b", ""}},
      {"aXXbxx", "xx", -1, 1, false, false, {"a", "b", ""}},
      {"aXXbxx", "xx", -1, 2, false, false, {"aXXb", ""}},
      {"a---b", "--", -1, 0, false, false, {"a", "-b"}},
      {",,a,,b,", ",", -1, 0, false, true, {"a", "b"}},
      {",,,", ",", -1, 0, false, true, {""}},
  };
  for (const Case& c : cases) {
    // Five old elements from lower bound 3 on show that the array shrinks to the parts found and
    // keeps its lower bound: three parts give bounds 3 to 5.
    Value v = strings({"old", "old", "old", "old", "old"}, true, rt::UNBOUNDED, 3);
    rt::STRARRAYSPLIT(c.text, c.separator, c.max_count, c.mode, c.at_end, c.drop_empty, v);
    EXPECT_EQ(items_of(v), c.result) << c.text << " / " << c.separator;
    EXPECT_EQ(v.as_array().lo[0], 3);
    EXPECT_EQ(v.as_array().hi[0], 3 + static_cast<int32_t>(c.result.size()) - 1);
  }
  EXPECT_EQ(rt::pending(), 0);
}

// A fixed array keeps its size. Surplus parts are dropped with error 990 after the array has been
// filled.
TEST(StringsArrays, SplitIntoAFixedArray) {
  Value one = strings({"old"}, false);
  rt::STRARRAYSPLIT("x,y,z", ",", -1, 0, false, false, one);
  EXPECT_EQ(items_of(one), (Items{"x"}));
  EXPECT_EQ(rt::pending(), 990);
  rt::clear();

  Value two = strings({"old", "old"}, false);
  rt::STRARRAYSPLIT("a,b,c", ",", -1, 0, false, false, two);
  EXPECT_EQ(items_of(two), (Items{"a", "b"}));
  EXPECT_EQ(rt::pending(), 990);
  rt::clear();

  // With fewer parts than elements, the old texts "3" and "4" must be blanked rather than left
  // behind, and no error is raised.
  Value four = strings({"1", "2", "3", "4"}, false);
  rt::STRARRAYSPLIT("a,b", ",", -1, 0, false, false, four);
  EXPECT_EQ(items_of(four), (Items{"a", "b", "", ""}));
  EXPECT_EQ(rt::pending(), 0);
}

TEST(StringsArrays, SplitCutsPartsToTheElementWithoutAnError) {
  // Elements hold two characters, so "abc" arrives as "ab". The array starts with one element and
  // grows to two, and the new element obeys the same maximum.
  Value v = strings({}, true, 2);
  rt::STRARRAYSPLIT("abc,d", ",", -1, 0, false, false, v);
  EXPECT_EQ(items_of(v), (Items{"ab", "d"}));
  EXPECT_EQ(rt::pending(), 0);
  // The whole text for an empty separator is an ordinary (copy) assignment.
  rt::STRARRAYSPLIT("abc", "", -1, 0, false, false, v);
  EXPECT_EQ(items_of(v), (Items{"ab"}));
  EXPECT_EQ(rt::pending(), 615);
}

// The text to split lives in element index 0 of the array being rewritten, so storing "p" there
// must not disturb the reading of "q" and "r".
TEST(StringsArrays, SplitAnElementOfTheSameArray) {
  Value v = strings({"p|q|r", "x"});
  rt::STRARRAYSPLIT(v.as_array().elements[0].as_str(), "|", -1, 0, false, false, v);
  EXPECT_EQ(items_of(v), (Items{"p", "q", "r"}));
}

// 40000 commas make 40001 parts, which would need an upper bound of 40001, above the highest bound
// of 32767. The call raises 602 before it touches the array.
TEST(StringsArrays, SplitBeyondTheBoundsLimitChangesNothing) {
  Value v = strings({"keep"});
  rt::STRARRAYSPLIT(std::string(40000, ','), ",", -1, 0, false, false, v);
  EXPECT_EQ(rt::pending(), 602);
  EXPECT_EQ(items_of(v), (Items{"keep"}));
}

// Non-empty elements keep their order and move to the front. A growable array then shrinks to
// them, while a fixed one blanks its tail. The number kept is both returned and stored in count.
TEST(StringsArrays, Compact) {
  Value dyn = strings({"", "a", "", "b"});
  int32_t count = -1;
  EXPECT_EQ(rt::STRARRAYCOMPACT(dyn, count), 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(items_of(dyn), (Items{"a", "b"}));

  // With nothing to keep the count is 0, yet one empty element remains at the old lower bound, so
  // the bounds become -2 to -2.
  Value none = strings({"", ""}, true, rt::UNBOUNDED, -2);
  EXPECT_EQ(rt::STRARRAYCOMPACT(none, count), 0);
  EXPECT_EQ(items_of(none), (Items{""}));
  EXPECT_EQ(none.as_array().lo[0], -2);
  EXPECT_EQ(none.as_array().hi[0], -2);

  Value fixed = strings({"", "a", "", "b", "c"}, false);
  EXPECT_EQ(rt::STRARRAYCOMPACT(fixed, count), 3);
  EXPECT_EQ(items_of(fixed), (Items{"a", "b", "c", "", ""}));
}

TEST(StringsArrays, SortDropsEmptyElements) {
  struct Case {
    Items items;
    const char* order;
    int32_t mode;
    bool drop_duplicates;
    Items result;
  };
  // Mode 0 compares unsigned bytes, hence "A" (65), "_" (95), "z" (122), "\xC8" (200). Mode 1
  // folds to lower case, which puts "_" before "A" because "A" then counts as 97. Duplicates are
  // judged by the same comparison: under mode 1 "B" is dropped as a repeat of "b", and without
  // dropping the two keep their original order.
  const Case cases[] = {
      {{"b", "", "a", "B"}, "A", 0, false, {"B", "a", "b"}},
      {{"b", "", "a", "B"}, "A", 1, true, {"a", "b"}},
      {{"b", "", "a", "B"}, "ascending", 1, false, {"a", "b", "B"}},
      {{"b", "", "a", "B"}, "Ascending", 0, false, {"B", "a", "b"}},
      {{"b", "", "a", "B"}, "descending", 0, false, {"b", "a", "B"}},
      {{"b", "", "a", "B"}, "", 0, false, {"b", "a", "B"}},
      {{"x", "x", "y", "x"}, "A", 0, true, {"x", "y"}},
      {{"", ""}, "A", 0, true, {""}},
      {{"\xC8", "z", "_", "A"}, "A", 0, false, {"A", "_", "z", "\xC8"}},
      {{"\xC8", "z", "_", "A"}, "A", 1, false, {"_", "A", "z", "\xC8"}},
  };
  for (const Case& c : cases) {
    Value v = strings(c.items);
    rt::STRARRAYSORT(c.order, c.mode, c.drop_duplicates, v);
    EXPECT_EQ(items_of(v), c.result) << c.order << " " << c.mode;
  }
}

// Dropping the second "b" and the empty element leaves two texts in four places, and the blanks go
// to the back even in ascending order, where a plain sort would put them first.
TEST(StringsArrays, SortWorkOnAFixedArray) {
  Value v = strings({"", "b", "a", "b"}, false);
  rt::STRARRAYSORTWORK('a', 0, true, v);
  EXPECT_EQ(items_of(v), (Items{"a", "b", "", ""}));
  rt::STRARRAYSORTWORK('D', 0, false, v);
  EXPECT_EQ(items_of(v), (Items{"b", "a", "", ""}));
}

TEST(StringsArrays, SortAgreesWithAnOrdinarySort) {
  uint32_t seed = 7;
  Items items;
  for (int i = 0; i < 2000; ++i) {
    std::string s;
    // The top four bits of the generator give a length from 0 to 15, so empty strings occur among
    // the items as well. The fixed seed makes a failure repeatable.
    for (int k = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 28); k > 0; --k)
      s += "aAbB_"[(seed = seed * 1103515245u + 12345u) >> 16 & 3];
    items.push_back(s);
  }
  for (int32_t mode = 0; mode <= 1; ++mode) {
    Value v = strings(items);
    rt::STRARRAYSORTWORK('A', mode, false, v);
    Items got = items_of(v);
    Items want;
    std::copy_if(items.begin(), items.end(), std::back_inserter(want), [](const std::string& s) { return !s.empty(); });
    ASSERT_EQ(got.size(), want.size());
    // In mode 1 texts that differ only in case may stand in either order, so the result is not
    // compared with one exact sequence. It is checked for order first, then both lists are sorted
    // bytewise to prove that no text was lost, added or altered.
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [mode](const std::string& a, const std::string& b) {
      return rt::STRCOMPARE(a, b, mode) < 0;
    }));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

// Writing above the upper bound of a growable array extends it to the index plus 100, so index 5
// gives an upper bound of 105. An index below the lower bound is ignored and the bounds stay.
TEST(StringsArrays, SetAt) {
  Value v = strings({"a"});
  rt::STRARRAYSETAT(v, 5, "five");
  EXPECT_EQ(v.as_array().lo[0], 1);
  EXPECT_EQ(v.as_array().hi[0], 105);
  EXPECT_EQ(v.as_array().elements[0].as_str().str(), "a");
  EXPECT_EQ(v.as_array().elements[4].as_str().str(), "five");
  rt::STRARRAYSETAT(v, 0, "zero");
  EXPECT_EQ(v.as_array().hi[0], 105);
  EXPECT_EQ(v.as_array().lo[0], 1);

  // A fixed array ignores an index on either side of its bounds, and a text longer than the
  // element is cut. Neither raises an error.
  Value fixed = strings({"a", "b"}, false, 3);
  rt::STRARRAYSETAT(fixed, 3, "c");
  rt::STRARRAYSETAT(fixed, 0, "c");
  EXPECT_EQ(items_of(fixed), (Items{"a", "b"}));
  rt::STRARRAYSETAT(fixed, 2, "longer");
  EXPECT_EQ(items_of(fixed), (Items{"a", "lon"}));
  EXPECT_EQ(rt::pending(), 0);
  // An error that was already pending must survive a call that itself succeeds.
  rt::raise(615);
  rt::STRARRAYSETAT(fixed, 1, "x");
  EXPECT_EQ(rt::pending(), 615);
  EXPECT_EQ(items_of(fixed), (Items{"x", "lon"}));
}

// The usual 100 spare places would take index 32700 to 32800, so the upper bound stops at 32767
// instead. An index beyond that limit raises 602 and leaves the bounds alone.
TEST(StringsArrays, SetAtStaysWithinTheBoundsLimit) {
  Value v = strings({"a"});
  rt::STRARRAYSETAT(v, 32700, "near the top");
  EXPECT_EQ(v.as_array().hi[0], 32767);
  EXPECT_EQ(v.as_array().at(32700)->as_str().str(), "near the top");
  EXPECT_EQ(rt::pending(), 0);
  rt::STRARRAYSETAT(v, 40000, "beyond");
  EXPECT_EQ(rt::pending(), 602);
  EXPECT_EQ(v.as_array().hi[0], 32767);
}

// The source is an element of the array that has to grow, so its text must stay readable while the
// elements are extended.
TEST(StringsArrays, SetAtAnElementOfTheSameArray) {
  Value v = strings({"copy me"});
  rt::STRARRAYSETAT(v, 50, v.as_array().elements[0].as_str());
  EXPECT_EQ(v.as_array().at(50)->as_str().str(), "copy me");
}

}  // namespace
