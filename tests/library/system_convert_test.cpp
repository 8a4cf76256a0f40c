// SYSTEM's conversions: STR, CVTB, CVTF, CVTI, CVTR, CVTS, HEXSTR, HEXVAL, CHR and ORD.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datafiles/list_access.h"
#include "library/system.h"
#include "runtime/errors.h"

namespace {

using std::string;

// A positive width pads on the left and a negative one on the right; a width shorter than the text
// cuts nothing, so 12345 at width 2 keeps its five digits. For STR(-5, 4) the two characters of
// "-5" get two blanks in front. An enumeration value is written as its number, here 3 and not the
// 5 beside it.
TEST(Str, IntegersLogicalsAndEnumsArePaddedToTheWidth) {
  struct Case {
    string got, want;
  };
  const Case cases[] = {
      {SYSTEM::STR(-5, 4), "  -5"},
      {SYSTEM::STR(-5, -4), "-5  "},
      {SYSTEM::STR(12345, 2), "12345"},
      {SYSTEM::STR(7), "7"},
      {SYSTEM::STR(std::numeric_limits<int32_t>::min()), "-2147483648"},
      {SYSTEM::STR(1, 200), string(99, ' ') + "1"},  // widths beyond 100 count as 100
      {SYSTEM::STR(1, -200), "1" + string(99, ' ')},
      {SYSTEM::STR(true, -6), "True  "},
      {SYSTEM::STR(false), "False"},
      {SYSTEM::STR(rt::EnumValue{3, 5}, 3), "  3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// The raw value counts ten-thousandths: 15000 is 1.5, and 100000 is 10 with one zero kept after
// the point. Trailing zeros beyond that first decimal are dropped. The sign has to survive an
// integer part of zero, as in -1, which gives "-0.0001", and the smallest raw value has no
// positive counterpart in int64_t, so it can't be formatted by negating it first.
TEST(Str, FixedNumbersKeepOneDecimalAtLeast) {
  struct Case {
    int64_t raw;
    const char* want;
  };
  const Case cases[] = {
      {100000, "10.0"}, {5000, "0.5"},        {-1, "-0.0001"},  {0, "0.0"},
      {20000, "2.0"},   {15000, "1.5"},       {-2500, "-0.25"}, {1, "0.0001"},
      {std::numeric_limits<int64_t>::min(), "-922337203685477.5808"},
  };
  for (const Case& c : cases) EXPECT_EQ(SYSTEM::STR(rt::Fixed{c.raw}), c.want) << c.raw;
  EXPECT_EQ(SYSTEM::STR(rt::Fixed{100000}, 6), "  10.0");
}

// Ten is the least width whatever is asked for: "+2E+0000" has eight characters and gets two
// blanks at width 0, and at -3 the same two on the right. Longer texts are kept whole, as the
// fourteen characters of 123456.0 show.
TEST(Str, RealsAreScientificWithAFourDigitExponentAndAtLeastTenWide) {
  struct Case {
    string got, want;
  };
  const Case cases[] = {
      {SYSTEM::STR(1.5), "+1.5E+0000"},
      {SYSTEM::STR(-1.5), "-1.5E+0000"},
      {SYSTEM::STR(1e100), "  +1E+0100"},
      {SYSTEM::STR(1.5e-7), "+1.5E-0007"},
      {SYSTEM::STR(0.0), "  +0E+0000"},
      {SYSTEM::STR(1.5, 3), "+1.5E+0000"},
      {SYSTEM::STR(2.0, 0), "  +2E+0000"},
      {SYSTEM::STR(2.0, -3), "+2E+0000  "},
      {SYSTEM::STR(2.0, 12), "    +2E+0000"},
      {SYSTEM::STR(123456.0), "+1.23456E+0005"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Padding is counted after escaping: "a" and a line feed become the three characters a\n, so width
// -4 adds one blank. A double quote is doubled, and bytes without a short escape become \x with
// two upper-case digits.
TEST(Str, TextsAreEscapedWithoutQuotes) {
  EXPECT_EQ(SYSTEM::STR("a\"b\nc"), "a\"\"b\\nc");
  EXPECT_EQ(SYSTEM::STR(""), "");
  EXPECT_EQ(SYSTEM::STR(string("\t\r\\\x01\xff", 5)), "\\t\\r\\\\\\x01\\xFF");
  EXPECT_EQ(SYSTEM::STR("x", 5), "    x");
  EXPECT_EQ(SYSTEM::STR("yes"), "yes");  // a literal is a text, not a logical
  EXPECT_EQ(SYSTEM::STR(rt::Value::string("a\n"), -4), "a\\n ");
  EXPECT_EQ(rt::pending(), 0);
}

// The error is cleared before each value because an error still pending from the one before would
// satisfy the check without STR having raised anything.
TEST(Str, ValuesOfScalarKindsGiveTheEmptyTextAnd764) {
  for (const rt::Value& v : {rt::Value::integer(1), rt::Value::boolean(true), rt::Value::real(1), rt::Value()}) {
    rt::clear();
    EXPECT_EQ(SYSTEM::STR(v), "");
    EXPECT_EQ(rt::pending(), 764);
  }
}

TEST(Str, ContainersAreWrittenInTheDataFileTextFormWithTheirFlags) {
  rt::Value e = rt::Value::enumeration(1, 3);
  rt::Value set = rt::Value::set(0, 7);
  set.as_set().add(2);
  set.as_set().add(3);
  // The record given to list() only describes the elements and is not one itself: the expected
  // text holds 4 and 5 but no 0.
  rt::Value records = rt::Value::list(rt::Value::record({rt::Value::integer(0)}));
  rt::LISTAPPEND(rt::Value::record({rt::Value::integer(4)}), records);
  rt::LISTAPPEND(rt::Value::record({rt::Value::integer(5)}), records);
  struct Case {
    rt::Value value;
    const char* text;
  };
  // The element kind decides on line breaks even when there are no elements: an empty list of
  // reals is "{}", while an empty table of records ends with a line feed. Adjoining set members
  // are joined into a range, so 2 and 3 give [2:3].
  const Case cases[] = {
      {rt::Value::record({e, e}), "{1,1}"},  // flags 0xC0000
      {rt::Value::record({e, rt::Value::integer(1)}), "{1,1}"},
      {rt::Value::union_of({e}), "{1}"},
      {set, "[2:3]"},
      {rt::Value::array(1, 2, rt::Value::integer(0)), "{0,0}"},
      {rt::Value::array(1, 2, rt::Value::string()), "{\"\"\n,\"\"\n}\n"},  // a line per element
      {rt::Value::list(rt::Value::real(0)), "{}"},
      {rt::Value::list(rt::Value()), "{}\n"},
      {records, "{{4}\n,{5}\n}\n"},
      {rt::Value::table(rt::Value::record({rt::Value::integer(0)})), "{}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(SYSTEM::STR(c.value, 20), c.text);  // the width is ignored
  EXPECT_EQ(rt::pending(), 0);
}

// Blanks are not trimmed, so "YES " fails although "yes" passes. A bad text gives false as well,
// which means only the pending 981 tells it from a real "no".
TEST(Cvtb, TextsAreRecognisedExactlyAfterUpperCasing) {
  struct Case {
    const char* text;
    bool value;
    int32_t error;
  };
  const Case cases[] = {
      {"yes", true, 0},  {"t", true, 0},    {"1", true, 0},      {"TrUe", true, 0}, {"Y", true, 0},
      {"no", false, 0},  {"F", false, 0},   {"0", false, 0},     {"false", false, 0},
      {"YES ", false, 981}, {" yes", false, 981}, {"", false, 981}, {"on", false, 981},
  };
  for (const Case& c : cases) {
    rt::clear();
    EXPECT_EQ(SYSTEM::CVTB(c.text), c.value) << c.text;
    EXPECT_EQ(rt::pending(), c.error) << c.text;
  }
}

TEST(Cvtb, NumbersAreTrueWhenNotZero) {
  EXPECT_FALSE(SYSTEM::CVTB(0));
  EXPECT_TRUE(SYSTEM::CVTB(-1));
  EXPECT_FALSE(SYSTEM::CVTB(rt::Fixed{0}));
  EXPECT_TRUE(SYSTEM::CVTB(rt::Fixed{1}));
  EXPECT_FALSE(SYSTEM::CVTB(0.0));
  EXPECT_FALSE(SYSTEM::CVTB(-0.0));
  // A NaN compares unequal to zero in C++, so a plain test against zero would answer true; the
  // rule here is false.
  EXPECT_FALSE(SYSTEM::CVTB(std::nan("")));
  EXPECT_TRUE(SYSTEM::CVTB(-0.1));
}

// The prefix counts only at the very start: " 0x10" goes to the decimal reader and leaves 983,
// although that reader accepts the blanks around -42. A bad hexadecimal text such as "0xZZ" gives
// 0 with no error pending, and nine digits keep their low 32 bits.
TEST(Cvti, HexadecimalPrefixGoesToHexvalOtherTextsToTheDecimalReader) {
  struct Case {
    const char* text;
    int32_t value;
    int32_t error;
  };
  const Case cases[] = {
      {"0x10", 16, 0},           {"0X10", 16, 0},  {" 0x10", 0, 983}, {"0xZZ", 0, 0},
      {"0x123456789", 0x23456789, 0}, {"42", 42, 0}, {" -42 ", -42, 0}, {"4x", 0, 983},
      {"", 0, 983},
  };
  for (const Case& c : cases) {
    rt::clear();
    EXPECT_EQ(SYSTEM::CVTI(c.text), c.value) << c.text;
    EXPECT_EQ(rt::pending(), c.error) << c.text;
  }
  EXPECT_EQ(SYSTEM::CVTI(-7), -7);
}

TEST(CvtfCvtr, NumbersConvertExactlyAndBadTextsLeaveTheirErrors) {
  EXPECT_EQ(SYSTEM::CVTF(3), rt::Fixed{30000});
  // The expected product is formed in 64 bits, since the smallest integer times 10000 does not fit
  // in 32.
  EXPECT_EQ(SYSTEM::CVTF(std::numeric_limits<int32_t>::min()).raw, int64_t{-2147483648} * 10000);
  EXPECT_EQ(SYSTEM::CVTF("1.5"), rt::Fixed{15000});
  EXPECT_EQ(SYSTEM::CVTR(rt::Fixed{15000}), 1.5);
  EXPECT_EQ(SYSTEM::CVTR(rt::Fixed{1}), 0.0001);
  EXPECT_EQ(SYSTEM::CVTR(7), 7.0);
  EXPECT_EQ(SYSTEM::CVTR("2.5e3"), 2500.0);
  EXPECT_EQ(rt::pending(), 0);

  EXPECT_EQ(SYSTEM::CVTF("x"), rt::Fixed{0});
  EXPECT_EQ(rt::pending(), 984);
  // 984 has to go before the next conversion, or it would still be the pending error when 985 is
  // expected.
  rt::clear();
  EXPECT_EQ(SYSTEM::CVTR("abc"), 0.0);
  EXPECT_EQ(rt::pending(), 985);
}

// The encoding name must match exactly: "ascii" gives the empty text, just as an unknown name
// does, and neither is told apart from an empty buffer by the result.
TEST(Cvts, CopiesAZeroTerminatedTextOutOfARunTimeBuffer) {
  const char mixed[] = "abc\0def";
  EXPECT_EQ(SYSTEM::CVTS(std::span<const char>(mixed, 7), "ASCII"), "abc");
  EXPECT_EQ(SYSTEM::CVTS(std::span<const char>(mixed, 7), "ascii"), "");
  EXPECT_EQ(SYSTEM::CVTS(std::span<const char>(mixed, 7), "UTF8"), "");
  EXPECT_EQ(SYSTEM::CVTS({}, "ASCII"), "");

  const string long_text(2000, 'a');
  // The result is capped by characters, not by buffer size: 1024 for ASCII and 512 for WCHAR,
  // where the 3000 bytes below would make 1500 characters.
  EXPECT_EQ(SYSTEM::CVTS(long_text, "ASCII"), string(1024, 'a'));
  EXPECT_EQ(SYSTEM::CVTS(std::span<const char>("xyz", 3), "ASCII"), "xyz");  // stops at the buffer's end

  // Each character is a pair with its low byte first, and only that byte is kept: 0x41, 0x01
  // becomes "A". The pair of zeros ends the text before the "z".
  const char wide[] = {'a', 0, 'b', 0, 0x41, 0x01, 0, 0, 'z', 0};
  EXPECT_EQ(SYSTEM::CVTS(std::span<const char>(wide, sizeof wide), "WCHAR"), "abA");
  EXPECT_EQ(SYSTEM::CVTS(string(3000, 'w'), "WCHAR"), string(512, 'w'));
}

// Only the first character of the fill text is used, and an empty one means a blank. A negative
// width fills on the right, so 255 at -4 with "0" reads FF00. Fixed and real numbers are rounded
// down and then held to the 32-bit range: 255.9 gives FF, and -1e20 gives 80000000.
TEST(Hexstr, WritesTheTwosComplementPaddedWithTheFillCharacter) {
  struct Case {
    string got, want;
  };
  const Case cases[] = {
      {SYSTEM::HEXSTR(255), "FF"},
      {SYSTEM::HEXSTR(255, 4), "  FF"},
      {SYSTEM::HEXSTR(255, -4, "0"), "FF00"},
      {SYSTEM::HEXSTR(-1), "FFFFFFFF"},
      {SYSTEM::HEXSTR(0, 3, ""), "  0"},
      {SYSTEM::HEXSTR(1, 3, "xyz"), "xx1"},
      {SYSTEM::HEXSTR(0x1234, 2), "1234"},
      {SYSTEM::HEXSTR(rt::Fixed{-5000}), "FFFFFFFF"},  // -0.5 rounds down to -1
      {SYSTEM::HEXSTR(rt::Fixed{int64_t{1} << 50}), "7FFFFFFF"},
      {SYSTEM::HEXSTR(rt::Fixed{std::numeric_limits<int64_t>::min()}, 9, "0"), "080000000"},
      {SYSTEM::HEXSTR(255.9), "FF"},
      {SYSTEM::HEXSTR(-0.5, -9), "FFFFFFFF "},
      {SYSTEM::HEXSTR(-1e20), "80000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(Hexstr, AWidthBeyondTheLongestTextLeaves804) {
  EXPECT_EQ(SYSTEM::HEXSTR(1, SYSTEM::MAXINT).size(), static_cast<std::size_t>(rt::MAX_TEXT));
  EXPECT_EQ(rt::pending(), 804);
}

// Leading zeros don't count towards the eight digits, so twelve of them before FF are fine. Nine
// significant digits report failure yet still deliver the low 32 bits, while a wrong character or
// a lone prefix delivers 0.
TEST(Hexval, ReadsBlanksPrefixDigitsBlanks) {
  struct Case {
    const char* text;
    int32_t value;
    bool ok;
  };
  const Case cases[] = {
      {" 0x1F ", 31, true},      {"0x", 0, false},         {"000000000000FF", 255, true},
      {"123456789", 0x23456789, false}, {"12G", 0, false}, {"-1", 0, false},
      {"", 0, false},            {"  ", 0, false},          {"ff", 255, true},
      {"0X0", 0, true},          {"FFFFFFFF", -1, true},    {"1 2", 0, false},
  };
  for (const Case& c : cases) {
    // Both outputs start with values the call must overwrite, so one it left untouched would fail
    // the checks.
    int32_t value = 99;
    bool ok = !c.ok;
    SYSTEM::HEXVAL(c.text, value, ok);
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(SYSTEM::HEXVAL(c.text), c.value) << c.text;
  }
  // Failure is told through the flag alone; a caller of the one-argument form gets no sign of it.
  EXPECT_EQ(rt::pending(), 0);
}

// Codes wrap at 256: 256 gives a text of one zero byte and -1 gives byte 255. ORD reads the first
// byte as unsigned and returns 0 for an empty text, the same as for a zero byte.
TEST(ChrOrd, ConvertBetweenCodesAndCharacters) {
  EXPECT_EQ(SYSTEM::CHR(65), "A");
  EXPECT_EQ(SYSTEM::CHR(256), string(1, '\0'));
  EXPECT_EQ(SYSTEM::CHR(-1), "\xff");
  EXPECT_EQ(SYSTEM::ORD(""), 0);
  EXPECT_EQ(SYSTEM::ORD("\xff"), 255);
  EXPECT_EQ(SYSTEM::ORD("AB"), 65);
}

}  // namespace
