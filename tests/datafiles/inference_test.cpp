/*
 * Checks how a field type is inferred from a sample text and how two descriptions of a record are
 * reconciled. A sample is sorted into a one-letter class with two numbers, and the same classes
 * reappear as finished type lines. Type lines are then merged singly, lined up across two texts
 * that differ by inserted lines, and finally merged as whole texts. The tests are mostly tables of
 * rows fed to the routines, and they share no state, so they can run in any order.
 */
#include "datafiles/inference.h"

#include <gtest/gtest.h>

namespace {

// `first` and `second` depend on the class: for 'S' `first` is the length of the text, and for ':'
// they are the lowest and highest member. "[-3 : 2,7..9]" gives -3 and 9, so the gap between 2 and
// 7 is lost.
struct ClassCase {
  const char* text;
  char cls;
  int32_t first;
  int32_t second;
};

TEST(SampleValueClass, ClassesOfFieldTexts) {
  const ClassCase cases[] = {
      {"12", 'I', 0, 0},
      {" +7 \r\n", 'I', 0, 0},
      {"12.5", 'F', 0, 0},
      {"-.5", 'F', 0, 0},
      {"1e5", 'R', 0, 0},
      {"1.5E-3", 'R', 0, 0},
      {"12.", 'S', 3, 0},    // a point must be followed by a digit
      {"1e+", 'S', 3, 0},    // a sign after E must be followed by a digit
      {"12x", 'S', 3, 0},
      {"Y", 'B', 0, 0},
      {"no", 'B', 0, 0},
      {"Tru", 'B', 0, 0},
      {"fa  ", 'B', 0, 0},
      {"Truth", 'S', 5, 0},
      {"yes sir", 'S', 7, 0},
      {"", ' ', 0, 0},
      {" \t\r\n ", ' ', 0, 0},
      {"NULL", ' ', 0, 0},
      {"nullable", ' ', 0, 0},  // the null word is compared over its own length
      {"2000-01-31 11:30", 'D', 24, 0},
      {"[1..5, 8]", ':', 1, 8},
      {"[-3 : 2,7..9]", ':', -3, 9},
      {"[ ]", ':', 0, 0},
      {"[4", ':', 4, 4},
      {"[1..5] x", 'S', 8, 0},
      {"[a]", 'S', 3, 0},
      {"[1..99999999999]", 'S', 16, 0},
      {" abc\n", 'S', 5, 0},  // the whole text as given
  };
  for (const ClassCase& c : cases) {
    rt::SampleClass got = rt::SAMPLEVALUECLASS(c.text, "NULL");
    EXPECT_EQ(got.cls, c.cls) << '"' << c.text << '"';
    EXPECT_EQ(got.first, c.first) << '"' << c.text << '"';
    EXPECT_EQ(got.second, c.second) << '"' << c.text << '"';
  }
  EXPECT_EQ(rt::SAMPLEVALUECLASS("NULL", "").cls, 'S');
}

// The set line carries the outer bounds only: "[1..5, 8]" becomes set[1:8], although 6 and 7 are
// not in the sample. A date gets 24 whether or not a time follows it, so that number is not the
// length of the sample.
TEST(TypeLineFromSample, OneLinePerClass) {
  const std::pair<const char*, const char*> cases[] = {
      {"[1..5, 8]", "col : set[1:8]\n"}, {"true", "col : boolean\n"},
      {"2000-01-31", "col : Tdatetime[24]\n"}, {"3.25", "col : fixed\n"},
      {"-4", "col : integer\n"},         {"2E3", "col : real\n"},
      {"abc", "col : string[3]\n"},      {"", "col : Any\n"},
      {"null", "col : Any\n"},
  };
  for (const auto& [text, line] : cases)
    EXPECT_EQ(rt::TYPELINEFROMSAMPLE(text, "col", "NULL", "col : Any\n"), line) << text;
  EXPECT_EQ(rt::TYPELINEFROMSAMPLE("12", "", "NULL", "x : Any\n"), "");
  // With 10 as the last argument the result ends after the nine characters "column : ", before any
  // part of the type.
  EXPECT_EQ(rt::TYPELINEFROMSAMPLE("abc", "column", "NULL", "", 10), "column : ");
}

// Merging a number with a string gives a length of at least 40: string[12] grows to 40 while
// string[60] stays. Real takes in neither integer nor fixed, unlike fixed, which takes in integer.
TEST(TypeTextMergeLine, WideningRules) {
  struct Case {
    const char* a;
    const char* b;
    const char* merged;
  };
  const Case cases[] = {
      {"a : integer", "a : string[12]", "\ta : string[40]\n"},
      {"a : string[60]", "a : real", "\ta : string[60]\n"},
      {"a : bit", "a : nchar[3]", "\ta : nchar[40]\n"},
      {"a : integer", "a : fixed", "\ta : fixed\n"},
      {"a : money", "a : int", "\ta : money\n"},
      {"a : Any", "a : set[1:4]", "\ta : set[1:4]\n"},
      {"a : Tdatetime[24]", "a : any", "\ta : Tdatetime[24]\n"},
      {"r : record", "r : list", "\tr : list\n"},
      {"end list", "end record", "\tend list\n"},
      {"a : integer", "a : real", ""},
      {"a : fixed", "a : real", ""},
      {"a : boolean", "a : integer", ""},
      {"a : Tdatetime[24]", "a : string[10]", ""},
  };
  // The first argument is the indentation put before the merged line; a pair that cannot be merged
  // yields no line, not even the indentation.
  for (const Case& c : cases) EXPECT_EQ(rt::TYPETEXTMERGELINE("\t", c.a, c.b), c.merged) << c.a << " / " << c.b;
}

TEST(TypeTextFindShift, CountsLinesBeforeTheMatchAtTheSameDepth) {
  const std::string x = "a : integer\nr : record\n\tb : integer\nend record\nb : integer\n";
  // Both counts start at -1, so the 0 expected for `cy` shows that the call has set it.
  int32_t cx = -1;
  int32_t cy = -1;
  rt::TYPETEXTFINDSHIFT(x, cx, "b : integer\n", cy);
  EXPECT_EQ(cx, 4);  // the b inside the record is deeper
  EXPECT_EQ(cy, 0);
  rt::TYPETEXTFINDSHIFT("a : int\nb : int\n", cx, "b : real\nc : int\n", cy);
  EXPECT_EQ(cx, 0);  // a name alone does not match
  EXPECT_EQ(cy, 0);
  // "end record" closes the block before y is reached, so no shift is found even though the same
  // line follows.
  rt::TYPETEXTFINDSHIFT("x : int\nend record\ny : int\n", cx, "y : int\n", cy);
  EXPECT_EQ(cx, 0);  // the walk ends where the block the texts are in ends
  rt::TYPETEXTFINDSHIFT("x : int\nend record\n", cx, "end : record\n", cy);
  EXPECT_EQ(cx, 1);  // the line that ends the block is still read
  rt::TYPETEXTFINDSHIFT("x : int\n\ny : int\n", cx, "y : int\n", cy);
  EXPECT_EQ(cx, 0);  // a line without a name ends the walk
  rt::TYPETEXTFINDSHIFT("x : int\nl : list\n\ty : int\nend list\n\"q r\" : int\nY : INT\n", cx, "y : int\n", cy);
  EXPECT_EQ(cx, 5);  // the walk goes through a deeper block and on; names and types in any case
  EXPECT_EQ(cy, 0);
}

struct MergeCase {
  const char* what;
  const char* a;
  const char* b;
  const char* merged;
  const char* message;
};

// On a conflict the lines merged so far are kept: "renamed" returns the line for a and stops at b
// against x, while "integer and real" fails on its first line and has nothing to keep.
TEST(TypeTextMerge, RowsWidenOrStopWithAMessage) {
  const MergeCase cases[] = {
      {"number to string", "a : integer\n", "a : string[12]\n", "a : string[40]\n", ""},
      {"integer to fixed", "a : integer\n", "a : fixed\n", "a : fixed\n", ""},
      {"integer and real", "a : integer\n", "a : real\n", "",
       "The type of element 'a' changed, from integer to real"},
      {"longer string", "a : string[10]\n", "a : string[25]\n", "a : string[25]\n", ""},
      {"wider set", "s : set[1:5]\n", "s : set[3:9]\n", "s : set[1:9]\n", ""},
      {"same line", "a : Tchars[1:4]\n", "A : TCHARS[1:4]\n", "a : Tchars[1:4]\n", ""},
      {"B lacks b", "a : int\nb : int\nc : int\n", "a : int\nc : int\n", "a : int\nb : int\nc : int\n", ""},
      {"A lacks b", "a : int\nc : int\n", "a : int\nb : int\nc : int\n", "a : int\nb : int\nc : int\n", ""},
      {"renamed", "a : int\nb : int\n", "a : int\nx : int\n", "a : int\n",
       "The name of an element changed, from 'b' to 'x'"},
      {"shorter text ends the walk", "a : int\nb : int\nc : int\n", "a : int\nb : int\n", "a : int\nb : int\n", ""},
      {"a last piece without a line feed is no line", "a : int\nb : int", "a : int\nb : real\n", "a : int\n", ""},
      {"taken lines are indented to the block", "r : record\n\ta : integer\nend record\n",
       "r : record\nz : integer\n\ta : integer\nend record\n",
       "r : record\n\tz : integer\n\ta : integer\nend record\n", ""},
  };
  for (const MergeCase& c : cases) {
    // Both outputs start with old text, so a call that left either one untouched would fail the
    // row.
    std::string merged = "old";
    std::string message = "old";
    rt::TYPETEXTMERGE(c.a, c.b, merged, message);
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_EQ(merged, c.merged) << c.what;
  }
  std::string merged = "old";
  std::string message = "old";
  rt::TYPETEXTMERGE("", "a : int\n", merged, message);
  EXPECT_EQ(merged, "");
  EXPECT_EQ(message, "");
}

TEST(TypeTextMerge, LongNamesAndLongTexts) {
  // At 40 characters the name must still appear whole in the message.
  const std::string name(40, 'n');
  std::string merged;
  std::string message;
  rt::TYPETEXTMERGE(name + " : integer\n", name + " : real\n", merged, message);
  EXPECT_EQ(message, "The type of element '" + name + "' changed, from integer to real");
  // Texts longer than 8192 characters are read up to their 8192nd character.
  rt::TYPETEXTMERGE(std::string(9000, '\n'), std::string(9000, '\n'), merged, message);
  // Each line feed is a line of its own and is copied, so the size of the result shows how many
  // characters were read.
  EXPECT_EQ(merged.size(), 8192u);
}

}  // namespace
