/*
 * Checks that values of many kinds turn into text under different flags, and that such text reads
 * back into equal values. Small builders make the lists, sets and arrays; text_of writes a value
 * out and read parses a text into a target that already has its type. The round-trip tests join
 * the two halves, so a form the writer produces must also be one the reader accepts. Some calls
 * report through an error number and position, others through the pending error, which a test
 * clears before it provokes the next one.
 */
#include "datafiles/value_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "datafiles/file_binding.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/memory_binding.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using rt::Kind;
using rt::Value;

// The integer 0 only gives the list its element type; the items themselves go in through
// LISTAPPEND. A caller that passes max gets a list of that capacity, as the test of a list beyond
// its maximum needs.
Value ints(std::initializer_list<int32_t> items, int32_t max = rt::UNBOUNDED) {
  Value list = Value::list(Value::integer(0), max);
  for (int32_t i : items) rt::LISTAPPEND(Value::integer(i), list);
  return list;
}

Value set_of(int32_t lo, int32_t hi, std::initializer_list<int32_t> members) {
  Value s = Value::set(lo, hi);
  for (int32_t m : members) s.as_set().add(m);
  return s;
}

// Numbers the elements from 1 in storage order, so the text shows which index runs fastest:
// grid(2, 2) must print as {{1,2},{3,4}}, with the last index moving first.
Value grid(int32_t rows, int32_t columns) {
  Value a = Value::array({{1, rows}, {1, columns}}, Value::integer(0));
  for (std::size_t i = 0; i < a.as_array().elements.size(); ++i) a.as_array().elements[i] = Value::integer(static_cast<int32_t>(i) + 1);
  return a;
}

Value chars(std::string_view text) {
  Value a = Value::array(1, static_cast<int32_t>(text.size()), Value::enumeration(' ', 256));
  // The cast keeps bytes above 127 in the range 128 to 255; where char is signed they would
  // otherwise become negative enumeration values.
  for (std::size_t i = 0; i < text.size(); ++i) a.as_array().elements[i].as_enum() = static_cast<unsigned char>(text[i]);
  return a;
}

std::string text_of(const Value& v, int32_t flags = 0) {
  std::string out;
  rt::value_text(v, flags, out);
  return out;
}

TEST(ValueText, TextFormsByKind) {
  Value record = Value::record({Value::integer(1), Value::string("a,b"), Value::boolean(true)});
  Value cube = Value::array({{1, 2}, {1, 2}, {1, 2}}, Value::integer(0));
  for (std::size_t i = 0; i < 8; ++i) cube.as_array().elements[i] = Value::integer(static_cast<int32_t>(i) + 1);
  struct Case {
    const char* what;
    Value value;
    int32_t flags;
    const char* text;
  };
  // Fixed values are given as raw counts of ten-thousandths, so 5000 prints as 0.5000 and -123400
  // as -12.3400. Hexadecimal shows the 32-bit pattern, which is why -1 becomes 0xFFFFFFFF. In
  // sets, VT_RANGES changes the range sign from a colon to two dots, and a run of only two members
  // is still written as a range.
  const Case cases[] = {
      {"true", Value::boolean(true), 0, "True"},
      {"false", Value::boolean(false), 0, "False"},
      {"enum", Value::enumeration(65, 256), 0, "65"},
      {"negative integer", Value::integer(-5), 0, "-5"},
      {"hexadecimal", Value::integer(255), rt::VT_HEX, "0xFF"},
      {"negative hexadecimal", Value::integer(-1), rt::VT_HEX, "0xFFFFFFFF"},
      {"hexadecimal zero", Value::integer(0), rt::VT_HEX, "0x0"},
      {"fixed half", Value::fixed(5000), 0, "0.5000"},
      {"negative fixed", Value::fixed(-123400), 0, "-12.3400"},
      {"real", Value::real(3.14159), 0, "+3.14159E+0000"},
      {"real one", Value::real(1.0), 0, "+1.0E+0000"},
      {"small negative real", Value::real(-0.002), 0, "-2.0E-0003"},
      {"large real", Value::real(1.5e300), 0, "+1.5E+0300"},
      {"string", Value::string("say \"hi\"\n\t\\"), 0, R"("say ""hi""\n\t\\")"},
      {"string above 126", Value::string("\xE9"), 0, R"("\xE9")"},
      {"record", record, 0, R"({1,"a,b",True})"},
      {"record, data line", record, rt::VT_NO_BRACES | rt::VT_RANGES, R"(1,"a,b",True)"},
      {"record, blanks", record, rt::VT_BLANK_SEPARATOR, R"({1 "a,b" True})"},
      {"union", Value::union_of({Value::integer(1), Value::real(2)}), 0, "{1,+2.0E+0000}"},
      {"set with ranges", set_of(0, 9, {1, 2, 3, 5}), rt::VT_RANGES, "[1..3,5]"},
      {"set with colons", set_of(0, 9, {1, 2, 3, 5}), 0, "[1:3,5]"},
      {"set, run of two", set_of(-9, 9, {-2, -1, 7}), rt::VT_RANGES, "[-2..-1,7]"},
      {"empty set", Value::set(1, 8), 0, "[]"},
      {"two dimensions", grid(2, 2), 0, "{{1,2},{3,4}}"},
      {"two dimensions, no braces", grid(2, 2), rt::VT_NO_BRACES, "{1,2},{3,4}"},
      {"three dimensions", cube, 0, "{{{1,2},{3,4}},{{5,6},{7,8}}}"},
      {"list", ints({1, 2, 3}), 0, "{1,2,3}"},
      {"list, line per element", ints({1, 2}), rt::VT_LINE_PER_ELEMENT, "{1\n,2\n}\n"},
      {"list, lines and indent", ints({1, 2}), rt::VT_LINE_PER_ELEMENT | rt::VT_INDENT, "   {1\n   ,2\n   }\n"},
      {"empty list", ints({}), 0, "{}"},
      {"character array", chars("ab "), rt::VT_CHARS_AS_STRINGS, R"("ab ")"},
      {"character array, trimmed", chars("ab "), rt::VT_CHARS_AS_STRINGS | rt::VT_TRIM, R"("ab")"},
      {"character array as numbers", chars("ab"), 0, "{97,98}"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.value, c.flags), c.text) << c.what;

  // The list takes its element type from an emptied copy of the record. VT_NO_INNER_BRACES must
  // drop the braces of each record but keep those of the list itself.
  Value records = Value::list(record.empty_like());
  rt::LISTAPPEND(record, records);
  rt::LISTAPPEND(record, records);
  EXPECT_EQ(text_of(records), R"({{1,"a,b",True},{1,"a,b",True}})");
  EXPECT_EQ(text_of(records, rt::VT_NO_INNER_BRACES), R"({1,"a,b",True,1,"a,b",True})");
  EXPECT_EQ(text_of(records, rt::VT_LINE_PER_ELEMENT), "{{1,\"a,b\",True}\n,{1,\"a,b\",True}\n}\n");
}

TEST(ValueText, StopsAfterThePartThatFillsTheOutputAndCutsSilently) {
  Value list = ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  // Ten characters hold exactly the opening brace, five digits and four commas, so the text ends
  // after the 5 and no error is left pending.
  rt::Str out(10);
  rt::VALUETOTEXT(list, 0, out);
  EXPECT_EQ(out.str(), "{1,2,3,4,5");
  EXPECT_EQ(rt::pending(), 0);

  rt::Str unbounded;
  rt::VALUETOTEXT(list, 0, unbounded);  // an unbounded String receives nothing
  EXPECT_EQ(unbounded.str(), "");

  Value big = Value::list(Value::integer(0));
  // The full text would need 108,891 characters: 88,890 digits, 19,999 commas and two braces. The
  // String must therefore stop at VALUE_STRING_MAX, and its old content must be gone.
  for (int32_t i = 0; i < 20000; ++i) rt::LISTAPPEND(Value::integer(i), big);
  Value s = Value::string("old");
  rt::VALUETOSTRING(big, 0, s);
  EXPECT_EQ(s.as_str().size(), rt::VALUE_STRING_MAX);
  EXPECT_EQ(s.as_str().str().substr(0, 6), "{0,1,2");

  Value not_string = Value::integer(0);
  rt::VALUETOSTRING(big, 0, not_string);
  EXPECT_EQ(rt::pending(), rt::ERR_STRING_TYPE);
  rt::clear();
  rt::VALUETOSTRING(Value(), 0, s);
  EXPECT_EQ(rt::pending(), rt::ERR_UNIDENTIFIABLE);
}

// Reads a text into an empty value of the given type; the error number.
int32_t read(std::string_view text, Value& target, int32_t* position = nullptr, int32_t* error_position = nullptr) {
  // Positions count from 1. The two results start at -1 so that a call which left them unset could
  // not pass for success, where the error number is 0.
  int32_t pos = 1;
  int32_t err_pos = -1;
  int32_t err = -1;
  rt::TEXTTOVALUE(text, pos, true, err_pos, err, target);
  if (position != nullptr) *position = pos;
  if (error_position != nullptr) *error_position = err_pos;
  return err;
}

TEST(TextToValue, EveryWrittenFormReadsBack) {
  Value growable = Value::array(1, 2, Value::string({}, 8), true);
  growable.as_array().elements[1] = Value::string("x\"y", 8);
  const Value values[] = {
      Value::boolean(true),
      Value::enumeration(200, 256),
      Value::integer(INT32_MIN),
      Value::fixed(-123456789),
      Value::string("quote \" and \\ and \r\n and \x01\xFF"),
      Value::record({Value::integer(1), Value::string("a,b"), Value::boolean(true)}),
      Value::union_of({Value::real(0.1), Value::set(1, 9)}),
      set_of(-20, 20, {-20, -19, 0, 5, 6, 7, 20}),
      grid(3, 2),
      growable,
      chars("xyz"),
      ints({5, -6, 7}),
      Value::list(Value::record({Value::string({}, 4), ints({}, 2)})),
  };
  // The three flag sets cover colon ranges, dotted ranges, and blanks with line breaks and
  // indents, so the reader has to accept each of these layouts without being told which one was
  // used.
  for (int32_t flags : {0, rt::VT_RANGES, rt::VT_BLANK_SEPARATOR | rt::VT_LINE_PER_ELEMENT | rt::VT_INDENT}) {
    for (const Value& v : values) {
      const std::string text = text_of(v, flags);
      Value target = v.empty_like();
      EXPECT_EQ(read(text, target), 0) << text;
      EXPECT_EQ(target, v) << text;
    }
  }
  // The text is 0xFFFE1DC0, the 32-bit pattern of -123456; reading it must give the negative
  // number again and not an overflow.
  Value hex = Value::integer(0);
  EXPECT_EQ(read(text_of(Value::integer(-123456), rt::VT_HEX), hex), 0);
  EXPECT_EQ(hex.as_int(), -123456);
  // Trimming leaves only two characters in the text for an array of three, so the last element
  // must come back as a blank.
  Value text_chars = chars("   ");
  EXPECT_EQ(read(text_of(chars("ab "), rt::VT_CHARS_AS_STRINGS | rt::VT_TRIM), text_chars), 0);
  EXPECT_EQ(text_chars, chars("ab "));
}

TEST(TextToValue, RealsReadBackAsTheSameDouble) {
  for (double d : {3.14159, 1.0 / 3.0, -2.0e-3, 0.1 + 0.2, DBL_MAX, DBL_MIN, 4.9e-324, -0.0, 123456789.0123456789}) {
    Value r = Value::real(0);
    EXPECT_EQ(read(rt::real_value_text(d), r), 0) << d;
    EXPECT_EQ(r.as_real(), d) << rt::real_value_text(d);
    // -0.0 compares equal to 0.0, so the comparison above would not notice a lost sign; the sign
    // bit has to be checked by itself.
    EXPECT_EQ(std::signbit(r.as_real()), std::signbit(d)) << d;
  }
}

TEST(TextToValue, DynamicArraysTakeTheirSizeFromTheText) {
  Value one = Value::array(1, 1, Value::integer(0), true);
  EXPECT_EQ(read("{ 4 , 5,6 }", one), 0);
  EXPECT_EQ(one.as_array().hi[0], 3);
  EXPECT_EQ(text_of(one), "{4,5,6}");

  Value two = Value::array({{1, 1}, {1, 1}}, Value::string({}, 5), true);
  // The comma and brace inside "b,}" belong to a quoted string. Counting them as structure would
  // give the wrong size instead of two rows of three.
  EXPECT_EQ(read(R"({{"a","b,}","c"},{"d","e","f"}})", two), 0);
  EXPECT_EQ(two.as_array().hi[0], 2);
  EXPECT_EQ(two.as_array().hi[1], 3);
  EXPECT_EQ(two.as_array().at(1, 2)->as_str().str(), "b,}");

  Value empty = Value::array(1, 4, Value::integer(0), true);
  EXPECT_EQ(read("{}", empty), 0);
  EXPECT_EQ(empty.as_array().count(), 0u);

  // Without the closing brace the size cannot be settled, so the dynamic array reports 990; the
  // fixed array that is too short, in the failure cases, reports 983.
  Value untold = Value::array(1, 1, Value::integer(0), true);
  EXPECT_EQ(read("{1,2", untold), 990);
}

TEST(TextToValue, Failures) {
  // The error position counts from 1 and tells where reading stopped. A bad scalar is consumed
  // first, so "abc" gives 4, one past its end. "{1,2,3}" read into a record of two fields gives 6,
  // the place of the 3, where a closing brace was due.
  struct Case {
    const char* what;
    const char* text;
    Value target;
    int32_t error;
    int32_t error_position;
  };
  const Case cases[] = {
      {"unquoted string", "abc", Value::string(), 986, 4},
      {"bad integer", "  x12", Value::integer(7), 983, 6},
      {"bad boolean", "maybe", Value::boolean(true), 981, 6},
      {"bad real", "e5", Value::real(1), 985, 3},
      {"integer too large", "2147483648", Value::integer(0), 983, 11},
      {"record without braces", "1,2", Value::record({Value::integer(0), Value::integer(0)}), 987, 2},
      {"record not closed", "{1,2,3}", Value::record({Value::integer(0), Value::integer(0)}), 987, 6},
      {"union not closed", "{1", Value::union_of({Value::integer(0)}), 988, 3},
      {"set without brackets", "1,2", Value::set(0, 9), 989, 1},
      {"set member outside", "[1..20]", Value::set(0, 9), rt::ERR_FIXED_SET, 8},
      {"fixed array too short", "{1,2}", Value::array(1, 3, Value::integer(0)), 983, 6},
      {"list without braces", "1,2", ints({9}), 991, 2},
      {"list beyond its maximum", "{1,2,3}", ints({}, 2), 991, 6},
      {"untyped list", "{1}", Value::list(Value()), 991, 2},
      {"no target", "1", Value(), rt::ERR_UNIDENTIFIABLE, 1},
  };
  for (const Case& c : cases) {
    Value target = c.target;
    int32_t error_position = 0;
    EXPECT_EQ(read(c.text, target, nullptr, &error_position), c.error) << c.what;
    EXPECT_EQ(error_position, c.error_position) << c.what;
    EXPECT_EQ(target, c.target.empty_like()) << c.what;  // emptied at the outermost call
  }
  // Reading reports its failures through the error number alone and leaves nothing pending.
  EXPECT_EQ(rt::pending(), 0);
}

TEST(TextToValue, AStringEndsAtASeparatorAndMovesThePositionPastItsText) {
  Value r = Value::record({Value::string({}, 3), Value::integer(0), Value::string()});
  int32_t position = 0;
  // The closing brace is character 13, so the position ends at 14 and the tail stays unread
  // without an error. Nothing stands before the first comma, which gives an empty String.
  EXPECT_EQ(read(R"({,5,"abcdef"} tail)", r, &position), 0);
  EXPECT_EQ(r, Value::record({Value::string({}, 3), Value::integer(5), Value::string("abcdef")}));
  EXPECT_EQ(position, 14);
  Value cut = Value::string({}, 3);
  EXPECT_EQ(read(R"("abcdef")", cut), 0);
  EXPECT_EQ(cut.as_str().str(), "abc");
  EXPECT_EQ(rt::pending(), 0);
}

TEST(TextToValue, ABoundListIsFilledThroughItsFile) {
  testing_support::TempFolder dir;
  Value list = Value::list(Value::integer(0));
  rt::BINDFILE(list, Kind::List, dir / "l.dat");
  EXPECT_EQ(read("{10,20,30}", list), 0);
  EXPECT_EQ(rt::list_count(list), 3);
  // Three integers of four bytes each make 12 bytes, which shows that the elements went into the
  // bound file.
  EXPECT_EQ(testing_support::TempFolder::read(dir / "l.dat").size(), 12u);
  EXPECT_EQ(text_of(list), "{10,20,30}");

  // A file-bindable list without a file name is written as empty braces.
  Value unnamed = ints({});
  test::bind_in_memory(unnamed, "");
  EXPECT_EQ(text_of(unnamed), "{}");
}

}  // namespace
