/*
 * Checks how a text is split into the lines of a String list, how such a list is sorted and how a
 * String is found in it. Lists are built and read back through the same element routines whether
 * they live in memory or are bound to a file, so one set of expected lines serves both. The
 * pending error is shared between calls, so several tests check that it stayed 0, and rt::clear()
 * separates calls that are expected to fail.
 */
#include "datafiles/string_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "datafiles/file_binding.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using rt::Kind;
using rt::Value;
using testing_support::TempFolder;

// Elements get a bounded width by default because TEXTTOLINES only empties a list whose String
// elements are unbounded.
Value strings(std::initializer_list<std::string_view> items, int32_t max = rt::UNBOUNDED, int32_t width = 20) {
  Value list = Value::list(Value::string({}, width), max);
  for (std::string_view s : items) rt::LISTAPPEND(Value::string(s), list);
  return list;
}

std::vector<std::string> texts_of(const Value& list) {
  std::vector<std::string> out;
  for (int32_t n = 1; n <= rt::list_count(list); ++n) {
    // The target takes its type from the list's own element, so lists of any String width can be
    // read.
    Value e = list.as_list().element.empty_like();
    rt::LISTGET(list, n, e);
    out.push_back(e.as_str().str());
  }
  return out;
}

using Lines = std::vector<std::string>;

TEST(TextToLines, SplitsAtLineFeeds) {
  struct Case {
    const char* what;
    std::string text;
    int32_t max;
    int32_t width;
    Lines lines;
  };
  // A final line feed ends the last line and starts no empty one: "a\nb\n" gives two lines, while
  // "\n\nx" gives two empty lines and "x".
  const Case cases[] = {
      {"two lines", "a\nb", rt::UNBOUNDED, 20, {"a", "b"}},
      {"two lines and a line feed", "a\nb\n", rt::UNBOUNDED, 20, {"a", "b"}},
      {"empty text", "", rt::UNBOUNDED, 20, {}},
      {"empty lines", "\n\nx", rt::UNBOUNDED, 20, {"", "", "x"}},
      {"carriage returns stay", "a\r\nb\r\n", rt::UNBOUNDED, 20, {"a\r", "b\r"}},
      {"cut to the element", "abcdef\ngh", rt::UNBOUNDED, 3, {"abc", "gh"}},
      {"the first lines of a bounded list", "1\n2\n3\n4\n5\n", 3, 20, {"1", "2", "3"}},
  };
  for (const Case& c : cases) {
    // The "old" element must be gone afterwards: the lines replace the contents and are not
    // appended to them.
    Value list = strings({"old"}, c.max, c.width);
    rt::TEXTTOLINES(Value::string(c.text), list);
    EXPECT_EQ(texts_of(list), c.lines) << c.what;
  }
  // Cutting a line to the element width and dropping lines beyond the maximum both pass without an
  // error.
  EXPECT_EQ(rt::pending(), 0);
}

TEST(TextToLines, DoesNotStopAtAFixedNumberOfLines) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "line\n";
  Value list = strings({});
  rt::TEXTTOLINES(Value::string(text), list);
  EXPECT_EQ(rt::list_count(list), 200000);
}

TEST(TextToLines, UnsuitableArgumentsOnlyEmptyTheList) {
  Value unbounded = Value::list(Value::string());
  rt::LISTAPPEND(Value::string("x"), unbounded);
  rt::TEXTTOLINES(Value::string("a\nb"), unbounded);
  EXPECT_EQ(rt::list_count(unbounded), 0);
  Value list = strings({"x"});
  rt::TEXTTOLINES(Value::integer(1), list);
  EXPECT_EQ(rt::list_count(list), 0);
  // A target that is not a list keeps its value, and none of these calls leaves an error pending.
  Value number = Value::integer(3);
  rt::TEXTTOLINES(Value::string("a"), number);
  EXPECT_EQ(number, Value::integer(3));
  EXPECT_EQ(rt::pending(), 0);
}

TEST(ListSortStrings, OrderModeAndDuplicates) {
  struct Case {
    const char* what;
    char order;
    int32_t mode;
    bool drop;
    Lines sorted;
  };
  // The empty element is dropped in every case, even without duplicate removal, so five elements
  // give at most four. With mode 1 "A" and "a" are equal: they keep their input order in both
  // directions, and "A", the earlier one, is kept when duplicates go.
  const Case cases[] = {
      {"ascending, case folded", 'A', 1, false, {"A", "a", "b", "C"}},
      {"without duplicates", 'a', 1, true, {"A", "b", "C"}},
      {"descending", 'D', 1, false, {"C", "b", "A", "a"}},
      {"exact: upper case first", 'A', 0, false, {"A", "C", "a", "b"}},
  };
  for (const Case& c : cases) {
    Value list = strings({"b", "", "A", "a", "C"});
    EXPECT_EQ(rt::LISTSORTSTRINGS(c.order, c.mode, c.drop, list), 0) << c.what;
    EXPECT_EQ(texts_of(list), c.sorted) << c.what;
  }
  Value numbers = Value::list(Value::integer(0));
  // The wrong list type is only returned here; nothing becomes pending.
  EXPECT_EQ(rt::LISTSORTSTRINGS('A', 0, false, numbers), rt::ERR_LIST_TYPE);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(ListSortStrings, ABoundListIsSortedThroughItsFile) {
  // Declared before the lists, the folder is destroyed after them and so outlives their bindings.
  TempFolder dir;
  Value list = strings({}, 10);
  rt::BINDFILE(list, Kind::List, dir / "s.dat");
  rt::TEXTTOLINES(Value::string("pear\n\nfig\napple\nfig\n"), list);
  EXPECT_EQ(rt::list_count(list), 5);
  // Five records become three: the empty line and the second "fig" go.
  EXPECT_EQ(rt::LISTSORTSTRINGS('A', 0, true, list), 0);
  EXPECT_EQ(texts_of(list), (Lines{"apple", "fig", "pear"}));
  // The file keeps its maximum number of records, blank after the count.
  EXPECT_EQ(TempFolder::read(dir / "s.dat").size(), 4u + 10u * 24u);
  // A second list bound to the same file sees the sorted records, which shows that the sort
  // reached the file and not just the first list.
  Value fresh = strings({}, 10);
  rt::BINDFILE(fresh, Kind::List, dir / "s.dat");
  EXPECT_EQ(texts_of(fresh), (Lines{"apple", "fig", "pear"}));
  EXPECT_EQ(rt::pending(), 0);
}

TEST(ListSortStringsText, TakesTheOrderFromTheTextAndRaisesItsErrors) {
  Value list = strings({"b", "a", "b"});
  EXPECT_EQ(rt::LISTSORTSTRINGS_TEXT(Value::string("ascending"), 0, 1, list), 0);
  EXPECT_EQ(texts_of(list), (Lines{"a", "b"}));
  // A text beginning with neither A nor D sorts descending. The duplicates are already gone, so
  // this call shows nothing about dropping them.
  EXPECT_EQ(rt::LISTSORTSTRINGS_TEXT(Value::string("x"), 0, 2, list), 0);
  EXPECT_EQ(texts_of(list), (Lines{"b", "a"}));
  EXPECT_EQ(rt::LISTSORTSTRINGS_TEXT(Value::integer(1), 0, 0, list), rt::ERR_STRING_TYPE);
  rt::clear();
  Value numbers = Value::list(Value::integer(0));
  EXPECT_EQ(rt::LISTSORTSTRINGS_TEXT(Value::string("A"), 0, 0, numbers), rt::ERR_LIST_TYPE);
}

TEST(ListFindString, FirstEqualElement) {
  TempFolder dir;
  Value memory = strings({});
  Value bound = strings({});
  rt::BINDFILE(bound, Kind::List, dir / "f.dat");
  // Pointers let the loop fill and search the two lists themselves, with the same expectations for
  // memory and file.
  for (Value* list : {&memory, &bound}) {
    rt::TEXTTOLINES(Value::string("one\nTwo\ntwo\n"), *list);
    int32_t position = 0;
    // Mode 1 ignores case and stops at "Two", position 2; mode 0 compares exactly and goes on to
    // "two", position 3.
    EXPECT_EQ(rt::LISTFINDSTRING(*list, Value::string("two"), 1, position), 0);
    EXPECT_EQ(position, 2);
    rt::LISTFINDSTRING(*list, Value::string("two"), 0, position);
    EXPECT_EQ(position, 3);
    rt::LISTFINDSTRING(*list, Value::string("three"), 0, position);
    EXPECT_EQ(position, -1);
    rt::LISTFINDSTRING(*list, Value::string(""), 0, position);
    EXPECT_EQ(position, -1);
  }
  int32_t position = 0;
  // Finding nothing is no error: the result is 0 and the position -1, for an empty list too.
  EXPECT_EQ(rt::LISTFINDSTRING(strings({}), Value::string("x"), 0, position), 0);
  EXPECT_EQ(position, -1);
  EXPECT_EQ(rt::LISTFINDSTRING(Value::list(Value::integer(0)), Value::string("x"), 0, position), rt::ERR_LIST_TYPE);
  rt::clear();
  EXPECT_EQ(rt::LISTFINDSTRING(strings({"x"}), Value::integer(0), 0, position), rt::ERR_STRING_TYPE);
}

}  // namespace
