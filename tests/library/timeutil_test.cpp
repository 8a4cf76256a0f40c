// TIMEUTIL: time strings formatted, checked, completed, their day of the week and difference.
#include <gtest/gtest.h>

#include <string>

#include "library/timeutil.h"
#include "runtime/errors.h"

namespace {

using std::string;

// A full time string has 24 characters, and its last four digits are ten-thousandths of a second.
constexpr const char* TIME = "2024-05-17 09:03:07.1250";

// Tokens respect case: MM is the month, mm the minute, and yyyy is no token. Letters left over
// stay, so "YYYYY" gives "2024Y". In the last case the year field is the text "MMss"; once
// inserted, its MM turns into 05 and its ss into 07.
TEST(FormatTime, ReplacesTheTokensInOrder) {
  struct Case {
    const char* picture;
    const char* want;
  };
  const Case cases[] = {
      {"DD.MM.YYYY hh:mm:ss", "17.05.2024 09:03:07"},
      {"dddd", "1250"},
      {"mm/MM", "03/05"},
      {"yyyy", "yyyy"},
      {"YYYYY", "2024Y"},
      {"MMM", "05M"},
      {"", ""},
      {"no tokens", "no tokens"},
      {TIMEUTIL::TIMESTR_PICTURE.data(), "2024-05-17 09:03:07"},
  };
  for (const Case& c : cases) EXPECT_EQ(TIMEUTIL::FORMATTIME(TIME, c.picture), c.want) << c.picture;
  // One character too few or too many gives an empty text, not an error.
  EXPECT_EQ(TIMEUTIL::FORMATTIME(string(TIME).substr(0, 23), "YYYY"), "");
  EXPECT_EQ(TIMEUTIL::FORMATTIME(string(TIME) + " ", "YYYY"), "");
  // Fields are cut by position only: a year of letters is inserted as it is, and later tokens
  // are looked for in the result.
  EXPECT_EQ(TIMEUTIL::FORMATTIME("MMss-05-17 09:03:07.1250", "YYYY"), "0507");
  EXPECT_EQ(rt::pending(), 0);
}

// Years divisible by 4 are leap years, except full hundreds not divisible by 400. The rule also
// holds for 0 and negative years, although ISDATEVALID limits years to 0 to 9999.
TEST(TimeStrings, LeapYearsAndValidDates) {
  for (int32_t y : {2000, 2024, 0, -4, -400}) EXPECT_TRUE(TIMEUTIL::ISGREGORIANLEAPYEAR(y)) << y;
  for (int32_t y : {1900, 2023, -100, -1}) EXPECT_FALSE(TIMEUTIL::ISGREGORIANLEAPYEAR(y)) << y;

  EXPECT_FALSE(TIMEUTIL::ISDATEVALID(2023, 2, 29, 0, 0, 0, 0));
  EXPECT_TRUE(TIMEUTIL::ISDATEVALID(2024, 2, 29, 23, 59, 59, 9999));
  EXPECT_TRUE(TIMEUTIL::ISDATEVALID(0, 1, 1, 0, 0, 0, 0));
  EXPECT_FALSE(TIMEUTIL::ISDATEVALID(10000, 1, 1, 0, 0, 0, 0));
  EXPECT_FALSE(TIMEUTIL::ISDATEVALID(2024, 4, 31, 0, 0, 0, 0));
  EXPECT_FALSE(TIMEUTIL::ISDATEVALID(2024, 13, 1, 0, 0, 0, 0));
  EXPECT_FALSE(TIMEUTIL::ISDATEVALID(2024, 1, 1, 24, 0, 0, 0));
  EXPECT_FALSE(TIMEUTIL::ISDATEVALID(2024, 1, 1, 0, 0, 60, 0));
  EXPECT_FALSE(TIMEUTIL::ISDATEVALID(2024, 1, 1, 0, 0, 0, 10000));
  EXPECT_FALSE(TIMEUTIL::ISDATEVALID(2024, 1, 0, 0, 0, 0, 0));
}

// Fields are read by position, so the separators may be other characters, and a blank before a
// digit is accepted, as in " 5". The length must be exactly 24, and a letter inside a field fails.
TEST(TimeStrings, DateStringsAreReadFieldByField) {
  for (const char* ok : {"0000-01-01 00:00:00.0000", "2024x05x17x09x03x07x1250", "2024-02-29 23:59:59.9999",
                         "2024- 5-17 09:03:07.1250"})
    EXPECT_TRUE(TIMEUTIL::ISDATESTRVALID(ok)) << ok;
  for (const char* bad : {"2024-13-01 00:00:00.0000", "2023-02-29 00:00:00.0000", "2024-05-17 09:03:07.125",
                          "2024-05-17 09:03:07.12500", "2024-0a-17 09:03:07.1250", ""})
    EXPECT_FALSE(TIMEUTIL::ISDATESTRVALID(bad)) << bad;
}

// The given text replaces the beginning of "0000-01-01 00:00:00.0000" and the rest is kept:
// "2024-05" takes over "-01 00:00:00.0000". Anything after 24 characters is cut.
TEST(TimeStrings, PartialStringsAreCompletedFromTheEmptyValue) {
  EXPECT_EQ(TIMEUTIL::TIMEMAKEFULLSTR("2024-05-17 10"), "2024-05-17 10:00:00.0000");
  EXPECT_EQ(TIMEUTIL::TIMEMAKEFULLSTR("2024-05"), "2024-05-01 00:00:00.0000");
  EXPECT_EQ(TIMEUTIL::TIMEMAKEFULLSTR(""), "0000-01-01 00:00:00.0000");
  EXPECT_EQ(TIMEUTIL::TIMEMAKEFULLSTR("2024-05-17 09:03:07.1250xxxxxx"), TIME);
}

// Sunday is 0, and so is the answer for a text that is no valid date, so 0 alone does not tell the
// two apart. The dates cover both ends of the year range and 1900, which has no 29 February.
TEST(TimeStrings, DayNumbersAndNames) {
  struct Case {
    const char* time;
    int32_t day;
  };
  const Case cases[] = {
      {"2024-01-01 00:00:00.0000", 1}, {"2024-02-29 00:00:00.0000", 4}, {"2000-01-01 00:00:00.0000", 6},
      {TIME, 5},                       {"1900-03-01 00:00:00.0000", 4}, {"0000-01-01 00:00:00.0000", 6},
      {"9999-12-31 00:00:00.0000", 5}, {"2024-02-30 00:00:00.0000", 0}, {"tomorrow", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TIMEUTIL::TIMEGETDAYNUMBER(c.time), c.day) << c.time;

  const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // The index in names is the day number, so the order of that array matters.
  for (int32_t d = 0; d < 7; ++d) EXPECT_EQ(TIMEUTIL::TIMEDAYNUMBERTOSTR(d), names[d]);
  EXPECT_EQ(TIMEUTIL::TIMEDAYNUMBERTOSTR(7), "");
  EXPECT_EQ(TIMEUTIL::TIMEDAYNUMBERTOSTR(-1), "");
}

// The second time is subtracted from the first. Fixed counts ten-thousandths, so one day and
// 0.1250 seconds is 864000000 + 1250. From 28 February to 1 March 2024 is two days because of the
// leap day.
TEST(TimeStrings, DifferenceInSeconds) {
  EXPECT_EQ(TIMEUTIL::TIMEDIFFERENCE("2024-05-17 09:03:07.1250", "2024-05-16 09:03:07.0000"),
            rt::Fixed{(86400 * 10000LL) + 1250});
  EXPECT_EQ(TIMEUTIL::TIMEDIFFERENCE("2024-03-01 00:00:00.0000", "2024-02-28 00:00:00.0000"),
            rt::Fixed::of(2 * 86400));
  EXPECT_EQ(TIMEUTIL::TIMEDIFFERENCE("2024-05-16 00:00:00.0000", "2024-05-17 00:00:00.0000"), rt::Fixed::of(-86400));
  // A text that does not convert counts as 0.
  EXPECT_EQ(TIMEUTIL::TIMEDIFFERENCE("garbage", "garbage"), rt::Fixed{0});
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
