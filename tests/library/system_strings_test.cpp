// SYSTEM's string routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/system.h"
#include "runtime/errors.h"

namespace {

using std::string;

// Braces evaluate their items from left to right, so the routine calls of a list have all run
// before expect_all compares the first pair.
struct Case {
  string got, want;
};

void expect_all(std::initializer_list<Case> cases) {
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << "case " << i++;
}

// STRADDQUOTES adds quotes when the text holds a blank and is not yet enclosed in a matching pair:
// "a b' begins and ends with different quotes, so it is wrapped once more. STRREMOVEQUOTES needs
// two equal quotes, one at each end, so a lone quote character stays.
TEST(SystemStrings, Quotes) {
  expect_all({
      {SYSTEM::STRADDQUOTES("a b"), "\"a b\""},
      {SYSTEM::STRADDQUOTES("ab"), "ab"},
      {SYSTEM::STRADDQUOTES("'a b'"), "'a b'"},
      {SYSTEM::STRADDQUOTES("\"a b\""), "\"a b\""},
      {SYSTEM::STRADDQUOTES("\"a b'"), "\"\"a b'\""},
      {SYSTEM::STRADDQUOTES("\ta"), "\ta"},  // only the blank counts
      {SYSTEM::STRREMOVEQUOTES("\""), "\""},
      {SYSTEM::STRREMOVEQUOTES("\"\""), ""},
      {SYSTEM::STRREMOVEQUOTES("\"a'"), "\"a'"},
      {SYSTEM::STRREMOVEQUOTES("'x'"), "x"},
      {SYSTEM::STRREMOVEQUOTES("\"\"x\"\""), "\"x\""},  // one pair only
  });
}

// STRCHG takes a start position counted from 1, a limit on replacements and a flag for ignoring
// case, which is on by default. With start 2, limit 1 and exact case, "Aaa" becomes "Aba": the
// second letter is replaced and the limit stops the third. Matches do not overlap, so "aaaa" with
// "aa" to "b" gives "bb". An empty search text, a start of 0 or past the end, and a limit of 0
// return the text as it was.
TEST(SystemStrings, ChangeReplacesLeftToRightWithoutSearchingTheInsertedText) {
  expect_all({
      {SYSTEM::STRCHG("Aaa", "a", "b"), "bbb"},
      {SYSTEM::STRCHG("Aaa", "a", "b", 1, SYSTEM::MAXINT, false), "Abb"},
      {SYSTEM::STRCHG("Aaa", "a", "b", 2, 1, false), "Aba"},
      {SYSTEM::STRCHG("aa", "a", "aa"), "aaaa"},
      {SYSTEM::STRCHG("aaaa", "aa", "b"), "bb"},
      {SYSTEM::STRCHG("xAxa", "a", "", 3), "xAx"},
      {SYSTEM::STRCHG("AbAb", "ab", "-", 1, 1), "-Ab"},
      {SYSTEM::STRCHG("abc", "", "x"), "abc"},
      {SYSTEM::STRCHG("abc", "b", "x", 4), "abc"},
      {SYSTEM::STRCHG("abc", "b", "x", 0), "abc"},
      {SYSTEM::STRCHG("abc", "b", "x", 1, 0), "abc"},
      {SYSTEM::STRCHG("abc", "b", "x", 3), "abc"},
      {SYSTEM::STRCHG("a", "a", ""), ""},
      {SYSTEM::STRCHG("", "a", "b"), ""},
  });
  // The out-of-range starts and empty texts above count as ordinary input, so they must leave no
  // runtime error behind.
  EXPECT_EQ(rt::pending(), 0);
}

// Positions count from 1 and 0 means not found. Unlike STRCHG, STRFIND respects case by default.
// With a start position the answer still counts from the beginning of the text: "ab" in "abab"
// from 2 is found at 3. The lowest integer is written as -2147483647 - 1 because 2147483648 does
// not fit an int.
TEST(SystemStrings, FindLeftRight) {
  EXPECT_EQ(SYSTEM::STRFIND("Abc", "b"), 2);
  EXPECT_EQ(SYSTEM::STRFIND("Abc", "a"), 0);
  EXPECT_EQ(SYSTEM::STRFIND("abab", "ab", 2), 3);
  EXPECT_EQ(SYSTEM::STRFIND("abc", ""), 0);
  expect_all({
      {SYSTEM::STRRIGHT("abc", 5), "abc"},
      {SYSTEM::STRRIGHT("abc", 0), ""},
      {SYSTEM::STRRIGHT("abc", 2), "bc"},
      {SYSTEM::STRRIGHT("abc", -2147483647 - 1), ""},
      {SYSTEM::STRLEFT("abc", -1), ""},
      {SYSTEM::STRLEFT("abc", 2), "ab"},
      {SYSTEM::STRLEFT("abc", SYSTEM::MAXINT), "abc"},
  });
}

TEST(SystemStrings, LineRanges) {
  const string text = "a\nb\nc";
  expect_all({
      {SYSTEM::STRLINES(text, 2, 1), "b\n"},
      {SYSTEM::STRLINES(text, 2, 5), "b\nc"},
      {SYSTEM::STRLINES(text, 1, 2), "a\nb\n"},
      {SYSTEM::STRLINES(text, 1, SYSTEM::MAXINT), text},
      {SYSTEM::STRLINES(text, 3, 1), ""},
      {SYSTEM::STRLINES(text, 0, 1), ""},
      {SYSTEM::STRLINES(text, 1, 0), ""},
      {SYSTEM::STRLINES("a\nb\n", 2, 2), "b\n"},
  });
}

// Blanks and line-end characters are trimmed by separate routines. The CRLF ones take CR and LF in
// whatever mix they occur and stop at the first other character, so the blank after x survives in
// "x \n\r\n".
TEST(SystemStrings, TrimmingBlanksAndLineEnds) {
  expect_all({
      {SYSTEM::STRLTRIM("  a b  "), "a b  "},
      {SYSTEM::STRRTRIM("  a b  "), "  a b"},
      {SYSTEM::STRTRIM("  a b  "), "a b"},
      {SYSTEM::STRTRIM("   "), ""},
      {SYSTEM::STRTRIM("\ta\t"), "\ta\t"},  // blanks only
      {SYSTEM::STRLTRIMCRLF("\r\n\nx\r\n"), "x\r\n"},
      {SYSTEM::STRRTRIMCRLF("\r\nx \n\r\n"), "\r\nx "},
      {SYSTEM::STRRTRIMCRLF("\n\r"), ""},
  });
}

// STRMAKE repeats its text up to a length in characters, not a number of copies: "ab" at 5 gives
// "ababa", with the last copy cut. STRNL2CRNL puts a CR before an LF that lacks one, so existing
// CRLF pairs are not doubled and a lone CR stays.
TEST(SystemStrings, MakeAndLineEndConversion) {
  expect_all({
      {SYSTEM::STRMAKE("ab", 5), "ababa"},
      {SYSTEM::STRMAKE("-", 3), "---"},
      {SYSTEM::STRMAKE("", 3), ""},
      {SYSTEM::STRMAKE("ab", 0), ""},
      {SYSTEM::STRMAKE("abc", 2), "ab"},
      {SYSTEM::STRNL2CRNL("\na\r\n"), "\r\na\r\n"},
      {SYSTEM::STRNL2CRNL("x\n\ny"), "x\r\n\r\ny"},
      {SYSTEM::STRNL2CRNL("abc\r"), "abc\r"},
  });
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(SYSTEM::STRMAKE("ab", SYSTEM::MAXINT), "");
  EXPECT_EQ(rt::pending(), 804);
  // Without this the second check of 804 could be met by the error the first call left pending.
  rt::clear();
  EXPECT_EQ(SYSTEM::STRMAKE("a", SYSTEM::MAXINT), "");
  EXPECT_EQ(rt::pending(), 804);
}

// Checks the shape of the array, growable and counted from 1, before copying its texts. The checks
// are EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<string> elements(const rt::Value& array) {
  EXPECT_TRUE(array.as_array().growable);
  EXPECT_EQ(array.as_array().lo[0], 1);
  std::vector<string> out;
  for (const rt::Value& e : array.as_array().elements) out.push_back(e.as_str().str());
  return out;
}

// The result variable comes last in each overload. A limit of 2 drops the remaining fields instead
// of joining them to the second, and -1 sets no limit.
TEST(SystemStrings, SplitMakesANewArrayFromOne) {
  using V = std::vector<string>;
  rt::Value result = rt::Value::integer(5);  // whatever it held before
  SYSTEM::STRSPLIT("a,b,,c", ",", result);
  EXPECT_EQ(elements(result), (V{"a", "b", "", "c"}));
  SYSTEM::STRSPLIT("a,b,c,d", ",", 2, result);
  EXPECT_EQ(elements(result), (V{"a", "b"}));
  SYSTEM::STRSPLIT("aXbxc", "x", -1, SYSTEM::STR_IGNORECASE, result);
  EXPECT_EQ(elements(result), (V{"a", "b", "c"}));
  // The extra true drops the empty field after a final separator; the next split, without it,
  // keeps that field.
  SYSTEM::STRSPLIT("a;b;", ";", -1, SYSTEM::STR_MATCHCASE, true, result);
  EXPECT_EQ(elements(result), (V{"a", "b"}));
  SYSTEM::STRSPLIT("a;b;", ";", result);
  EXPECT_EQ(elements(result), (V{"a", "b", ""}));
  SYSTEM::STRSPLIT("", ",", result);
  EXPECT_EQ(elements(result), (V{""}));
  // A field is cut to 1024 characters without an error, and splitting goes on at the comma, so the
  // cut-off rest does not turn up as a field.
  SYSTEM::STRSPLIT(string(1500, 'x') + ",y", ",", result);
  EXPECT_EQ(elements(result), (V{string(1024, 'x'), "y"}));
  EXPECT_EQ(rt::pending(), 0);
}

// Characters that do not fit are replaced, but a leading "_" would be no proper start, so "1st
// name" begins with "id" there and with "x" when x is the replacement. The limit is not strict:
// "9" with limit 1 gives "id", and "x" with limit 0 stays "x".
TEST(SystemStrings, Identifiers) {
  expect_all({
      {SYSTEM::STRTOIDENTIFIER("1st name", 20, "_"), "idst_name"},
      {SYSTEM::STRTOIDENTIFIER("1st name", 20, "x"), "xstxname"},
      {SYSTEM::STRTOIDENTIFIER("my_var", 20, "_"), "my_var"},
      {SYSTEM::STRTOIDENTIFIER("abcdef", 3, "_"), "abc"},
      {SYSTEM::STRTOIDENTIFIER("a-b-c", 2, "__"), "a__"},  // not cut back
      {SYSTEM::STRTOIDENTIFIER("9", 1, "_"), "id"},
      {SYSTEM::STRTOIDENTIFIER("", 5, "_"), ""},
      {SYSTEM::STRTOIDENTIFIER("x", 0, "_"), "x"},
  });
}

// The text is handled line by line: indentation is kept, the name loses its quotes or brackets and
// becomes an identifier, and the rest of the line is copied. An unquoted name ends at the first
// blank, which is why "a b" is unchanged. A last line without a line end is left out.
TEST(SystemStrings, TypeInfoFieldNamesBecomeIdentifiers) {
  expect_all({
      {SYSTEM::TYPEINFOFIXIDENTIFIERS("  \"Order Date\" : Tdate[1:8]\n", 30), "  Order_Date : Tdate[1:8]\n"},
      {SYSTEM::TYPEINFOFIXIDENTIFIERS("end\n", 30), "end\n"},
      {SYSTEM::TYPEINFOFIXIDENTIFIERS("\n", 30), "\n"},
      {SYSTEM::TYPEINFOFIXIDENTIFIERS("\t[first-name] : String\n", 30), "\tfirst_name : String\n"},
      {SYSTEM::TYPEINFOFIXIDENTIFIERS("\"open : x\n", 30), "idopen : x\n"},
      {SYSTEM::TYPEINFOFIXIDENTIFIERS("record\n 2nd\tInteger\nlast", 30), "record\n idnd\tInteger\n"},
      {SYSTEM::TYPEINFOFIXIDENTIFIERS("a b\n", 30), "a b\n"},
  });
}

// Kept outside the test because the sink is a plain function that cannot carry a test's local
// state.
std::vector<string> traced;
void trace(const rt::Frame& frame) { traced.push_back(string(frame.class_name) + "." + frame.routine); }

// The whole sequence is compared. STRFIND is in it although the test does not call it, so changing
// which routines call each other inside SYSTEM changes this expectation.
TEST(SystemStrings, RoutinesAnnounceThemselvesWhileTheyRun) {
  traced.clear();
  rt::set_trace_sink(trace);
  SYSTEM::STRADDQUOTES("a b");
  SYSTEM::STRCHG("Aaa", "a", "b");
  // The sink is global state, so it is removed before other tests run routines.
  rt::set_trace_sink(nullptr);
  EXPECT_EQ(traced, (std::vector<string>{"SYSTEM.STRADDQUOTES", "SYSTEM.STRFIND", "SYSTEM.STRCHG"}));
  EXPECT_EQ(rt::call_depth(), 0);
}

// The sign decides, as with a Windows HRESULT: 0x80004005 has its top bit set and is negative as a
// 32-bit integer.
TEST(SystemStrings, Succeeded) {
  EXPECT_TRUE(SYSTEM::SUCCEEDED(0));
  EXPECT_TRUE(SYSTEM::SUCCEEDED(1));
  EXPECT_FALSE(SYSTEM::SUCCEEDED(-1));
  EXPECT_FALSE(SYSTEM::SUCCEEDED(static_cast<int32_t>(0x80004005u)));
}

}  // namespace
