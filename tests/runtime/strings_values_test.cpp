/*
 * Checks the conversions from text to Boolean, integer, enumeration, fixed, real and string
 * values, and the conversions between time texts and time values. Most number cases run through
 * one table helper that checks both the value and the success flag. Fixed values are 64-bit
 * integers counting ten-thousandths, and time values count ten-thousandths of a second from the
 * start of 1600. The time tests share a fixture because one of them replaces the process-wide
 * clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/clock.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace {

using rt::Str;

template <class T>
struct Conversion {
  std::string text;
  T value;
  bool success;
};

// Runs a text-to-value routine over a table; the out-arguments start off the expected values.
template <class T>
void expect_conversions(void (*convert)(std::string_view, T&, bool&), const std::vector<Conversion<T>>& cases) {
  for (const Conversion<T>& c : cases) {
    // The value and the flag start out different from what is expected, so a routine that leaves
    // either one unwritten fails. A failed conversion must therefore store zero itself. An
    // expected 0 starts as 1, and an expected 42 starts as 0.
    T value = c.value == T{} ? static_cast<T>(1) : T{};
    bool success = !c.success;
    convert(c.text, value, success);
    EXPECT_EQ(value, c.value) << "[" << c.text << "]";
    EXPECT_EQ(success, c.success) << "[" << c.text << "]";
  }
}

TEST(StringsValues, ToBool) {
  expect_conversions<bool>(rt::STRTOBOOL, {
      {" yes ", true, true},  {"FALSE", false, true}, {"\tTrue\r\n", true, true}, {"no", false, true},
      {"YES", true, true},    {"True1", false, false}, {"Tru e", false, false},  {"", false, false},
      {"maybe", false, false}, {"1", false, false},
  });
}

TEST(StringsValues, ToIntAndEnum) {
  // The accepted range is symmetric: -2147483647 passes, but -2147483648 is refused although an
  // int32_t could hold it. Leading zeros do not count against the length.
  expect_conversions<int32_t>(rt::STRTOINT, {
      {" -42 ", -42, true},       {"+7", 7, true},          {"00000000042", 42, true}, {"2147483647", 2147483647, true},
      {"-2147483647", -2147483647, true}, {"2147483648", 0, false}, {"-2147483648", 0, false},
      {"99999999999999999999999", 0, false}, {"+", 0, false}, {"12a", 0, false}, {"4 2", 0, false},
      {"", 0, false},           {" ", 0, false},          {"0x10", 0, false},
  });
  expect_conversions<int32_t>(rt::STRTOENUM,
                              {{"255", 255, true}, {"0", 0, true}, {"256", 0, false}, {"-1", 0, false}, {"x", 0, false}});
}

TEST(StringsValues, ToFixed) {
  // Four decimals are kept and further ones are cut, not rounded: "1.23456" gives 12345. Text
  // after the number is allowed only behind white space, so "12 abc" passes and "12abc" fails.
  // With 98 leading spaces both digits of "12" lie within the first 100 characters; with 99 only
  // the 1 does, which gives 1.0000.
  expect_conversions<int64_t>(rt::STRTOFIXED, {
      {".5", 5000, true},
      {"5.", 0, false},
      {"1.23456", 12345, true},
      {"-0.0001", -1, true},
      {"+3", 30000, true},
      {"12 abc", 120000, true},
      {"12abc", 0, false},
      {"12\t", 120000, true},
      {".", 0, false},
      {"-", 0, false},
      {"", 0, false},
      {"x1", 0, false},
      {"922337203685477.5807", INT64_MAX, true},
      {"-922337203685477.5808", INT64_MIN, true},
      {"922337203685477.5808", 0, false},
      {"99999999999999999999999", 0, false},
      // only the first 100 characters are looked at
      {std::string(98, ' ') + "12", 120000, true},
      {std::string(99, ' ') + "12", 10000, true},
  });
}

TEST(StringsValues, ToReal) {
  // The size is judged on the whole number, not on the written exponent. "0.0001e309" is 1e305 and
  // fits, while "123e307" is 1.23e309 and is too large for a double.
  expect_conversions<double>(rt::STRTOREAL, {
      {"1e3", 1000.0, true},  {"1.5 x", 1.5, true},   {"1.5x", 0.0, false}, {"e", 0.0, false},
      {"1e+", 0.0, false},    {"1e", 0.0, false},     {"5.", 5.0, true},    {".5", 0.5, true},
      {"-2.5E-1", -0.25, true}, {"+4", 4.0, true},    {"1.2.3", 0.0, false}, {"1-2", 0.0, false},
      {"", 0.0, false},       {".", 0.0, false},      {"0.1", 0.1, true},   {"1e400", 0.0, false},
      {"-1e400", 0.0, false}, {"1e-400", 0.0, true},  {" \t7\n", 7.0, true},
      // out of range: too large fails, too small is zero, judged by the first nonzero digit
      {"123e307", 0.0, false}, {"00.00012e-330", 0.0, true}, {"0.0001e309", 1e305, true},
      {"-1E-99999999999", 0.0, true}, {"+9E+99999999999", 0.0, false},
  });
}

TEST(StringsValues, ToStringUnescapes) {
  Str out;
  bool success = false;
  rt::STRTOSTRING("a\\tb\"\"", out, success);
  EXPECT_TRUE(success);
  EXPECT_EQ(out.str(), "a\tb\"");
}

class StringsTime : public ::testing::Test {
 protected:
  // Drops the clock a test has set, so that its fixed time does not reach later tests.
  void TearDown() override { os::set_clock({}); }
};

TEST_F(StringsTime, NowFromTheLocalClock) {
  os::set_clock({[] {
                   os::LocalTime t;
                   t.year = 2024;
                   t.month = 2;
                   t.day = 29;
                   t.hour = 13;
                   t.minute = 5;
                   t.second = 9;
                   t.millisecond = 123;
                   return t;
                 },
                 {}});
  Str now;
  rt::TIMENOWSTR(now);
  // The fraction has four digits, so 123 milliseconds appear as 1230 ten-thousandths.
  EXPECT_EQ(now.str(), "2024-02-29 13:05:09.1230");
  // Ten characters hold just the date. The time is cut off and 615 records the cut.
  Str small("", 10);
  rt::TIMENOWSTR(small);
  EXPECT_EQ(small.str(), "2024-02-29");
  EXPECT_EQ(rt::pending(), 615);
}

TEST_F(StringsTime, TextToValue) {
  struct Case {
    const char* text;
    int64_t value;
  };
  // A text that is malformed or names an impossible date gives 0, the same value as the first
  // moment of 1600, so the result alone cannot tell them apart. All four decimals are required,
  // and text after them is ignored. 1600 is a leap year, hence 366 days up to 1601.
  const Case cases[] = {
      {"1600-01-01 00:00:00.0000", 0},
      {"1600-01-01 00:00:01.0000", 10000},
      {"1600-01-01 00:00:00.0001", 1},
      {"1601-01-01 00:00:00.0000", 366LL * 86400 * 10000},
      {"1600-01-01 00:00:01.0000 and more", 10000},
      {"1600-01-01 00:00:01.000", 0},
      {"2000-02-30 00:00:00.0000", 0},
      {"2000-13-01 00:00:00.0000", 0},
      {"2000-01-01 24:00:00.0000", 0},
      {"0000-01-01 00:00:00.0000", 0},
      {"1600-01-01 00:00:0x.0000", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    int64_t value = -1;
    rt::TIMESTRTOVALUE(c.text, value);
    EXPECT_EQ(value, c.value) << c.text;
  }
  int64_t before = 0;
  int64_t after = 0;
  rt::TIMESTRTOVALUE("1599-03-01 00:00:00.0000", before);
  rt::TIMESTRTOVALUE("1600-03-01 00:00:00.0000", after);
  // March 1 is day 60 of 1599 and day 61 of 1600. Only that leap day separates the two values, as
  // the year 1599 itself takes nothing off.
  EXPECT_EQ(after - before, 86400LL * 10000);
}

TEST_F(StringsTime, ValueToTextAndBack) {
  const char* texts[] = {"1600-01-01 00:00:00.0000", "1601-01-01 00:00:00.0000", "1602-01-01 00:00:00.0000",
                         "1971-01-01 00:00:00.0000", "2000-02-29 23:59:59.9999", "2000-12-12 23:59:59.1234",
                         "2400-12-31 12:00:00.0000", "9999-12-31 23:59:59.9999"};
  for (const char* text : texts) {
    int64_t value = 0;
    rt::TIMESTRTOVALUE(text, value);
    // The target starts with a maximum of 5, far too short for the 24 characters. The routine
    // replaces the string together with its limit, so the full text arrives and the result is no
    // longer bounded.
    Str back("x", 5);
    rt::TIMEVALUETOSTR(value, back);
    EXPECT_EQ(back.str(), text);
    EXPECT_FALSE(back.bounded());
  }
  Str t;
  // 366 days for 1600 and 365 for 1601 lead exactly to the start of 1602.
  rt::TIMEVALUETOSTR((366LL + 365) * 86400 * 10000, t);
  EXPECT_EQ(t.str(), "1602-01-01 00:00:00.0000");
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
