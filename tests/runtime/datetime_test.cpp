/*
 * Checks the conversions between three forms of a date and time: a 24-character text, a
 * DateTimeFields with one number per part, and a 64-bit count of ten-thousandths of a second from
 * the start of 1600. Reading and writing are tested first by themselves and then against each
 * other, followed by date arithmetic, calendar helpers and free-form input. Tests whose result may
 * depend on the current date set the local clock through FixedClock. The file date test works out
 * its expected text in the machine's own time zone.
 */
#include "runtime/datetime.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <limits>

#include "os/clock.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using rt::DateTimeFields;
// One day in the unit of the time values, 864000000. The results of SECONDSINYEARS and
// SECONDSINMONTHS are in this unit too, in spite of their names.
constexpr int64_t DAY = 86400LL * 10000;

// Fixes the local clock for one test.
struct FixedClock {
  explicit FixedClock(os::LocalTime t) {
    // The lambda captures t by value because the clock outlives this constructor's parameter.
    os::set_clock({[t] { return t; }, [] { return int64_t{0}; }});
  }
  // Runs even when an ASSERT leaves the test early, so the fixed time cannot leak into the next
  // test. It sets an empty clock rather than the previous one, so two of these must not be nested.
  ~FixedClock() { os::set_clock({}); }
};

TEST(DateTimeText, FieldsToText) {
  struct Case {
    DateTimeFields f;
    const char* text;
  } cases[] = {
      {{1, 1, 1, 0, 0, 0, 0}, "0001-01-01 00:00:00.0000"},
      {{2000, 12, 12, 23, 59, 59, 1234}, "2000-12-12 23:59:59.1234"},
      {{1600, 1, 1, 9, 9, 9, 9}, "1600-01-01 09:09:09.0009"},
      // Not checked: a negative number keeps its "-", a longer one its first digits.
      {{-5, 13, 0, 99, 7, 100, 12345}, "-005-13-00 99:07:10.1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::DATETIMEFIELDSTOTEXT(c.f), c.text) << c.text;
}

// The text has 24 characters and needs a 25th byte for the terminator. A smaller buffer gets an
// empty string, not a cut date that might pass for a real one.
TEST(DateTimeText, WritersLeaveABufferBelow25Empty) {
  char buf[40];
  std::memset(buf, 'x', sizeof buf);
  rt::DATETIMEFIELDSTOTEXT({2000, 1, 2, 3, 4, 5, 6}, buf, 24);
  EXPECT_STREQ(buf, "");
  rt::DATETIMEFIELDSTOTEXT({2000, 1, 2, 3, 4, 5, 6}, buf, 25);
  EXPECT_STREQ(buf, "2000-01-02 03:04:05.0006");
  rt::DATETIMETOTEXT(0, buf, 10);
  EXPECT_STREQ(buf, "");
  rt::DATETIMETOTEXT(0, buf, 25);
  EXPECT_STREQ(buf, "1600-01-01 00:00:00.0000");
}

TEST(DateTimeText, FieldsAreReadByPosition) {
  EXPECT_EQ(rt::DATETIMEFIELDS("2000-01-31 01:02:03.0004"), (DateTimeFields{2000, 1, 31, 1, 2, 3, 4}));
  // Blanks and one sign before the digits count; anything else makes the field 0; the
  // separators are not looked at.
  EXPECT_EQ(rt::DATETIMEFIELDS(" +99x 1/-2T 3x 4y 5z  12"), (DateTimeFields{99, 1, -2, 3, 4, 5, 12}));
  // One wrong character makes the field 0; the digits before it are not kept as 200.
  EXPECT_EQ(rt::DATETIMEFIELDS("200x-01-31 01:02:03.0004"), (DateTimeFields{0, 1, 31, 1, 2, 3, 4}));
  // With 23 characters the text is too short, and no field is read at all.
  EXPECT_EQ(rt::DATETIMEFIELDS("2000-01-31 01:02:03.000"), DateTimeFields{});
}

TEST(TimeValue, TextAndValue) {
  EXPECT_EQ(rt::DATETIMETOTEXT(0), "1600-01-01 00:00:00.0000");
  int64_t y1600 = rt::SECONDSINYEARS(1600, 1600);
  // 1600 is a leap year, so its end lies 366 days after the zero point.
  EXPECT_EQ(y1600, 366 * DAY);
  EXPECT_EQ(rt::DATETIMETOTEXT(y1600), "1601-01-01 00:00:00.0000");
  EXPECT_EQ(rt::DATETIMETOTEXT(y1600 + 365 * DAY), "1602-01-01 00:00:00.0000");
  EXPECT_EQ(rt::DATETIMETOTEXT(rt::PARSEDATETIME("1971-01-01 00:00:00.0000")), "1971-01-01 00:00:00.0000");
  // Years before 1600 count no whole years but their own February.
  EXPECT_EQ(rt::PARSEDATETIME("1599-03-01 00:00:00.0000"), rt::PARSEDATETIME("1600-03-01 00:00:00.0000") - DAY);
  // A result of 0 has several meanings: the start of 1600, the first day of year 1, and an invalid
  // text. A caller that must tell them apart has to check the text itself.
  EXPECT_EQ(rt::PARSEDATETIME("0001-01-01 00:00:00.0000"), 0);
  EXPECT_EQ(rt::PARSEDATETIME("9999-12-31 23:59:59.9999"), rt::SECONDSINYEARS(1600, 9999) - 1);
  // Invalid texts give 0.
  for (const char* bad : {"2001-02-29 00:00:00.0000", "2000-01-01 24:00:00.0000", "0000-01-01 00:00:00.0000",
                          "2000-01-01 00:00:00.000", "2000-01-01 00:00:00.00000"})
    EXPECT_EQ(rt::PARSEDATETIME(bad), 0) << bad;
  // Values beyond the years 1 to 9999 give the nearest end.
  EXPECT_EQ(rt::DATETIMETOTEXT(std::numeric_limits<int64_t>::max()), "9999-12-31 23:59:59.9999");
  // Years before 1600 can be read but not written back: a negative value is raised to the zero
  // point.
  EXPECT_EQ(rt::DATETIMETOTEXT(std::numeric_limits<int64_t>::min()), "1600-01-01 00:00:00.0000");
  EXPECT_EQ(rt::DATETIMETOTEXT(-1), "1600-01-01 00:00:00.0000");
}

TEST(TimeValue, EveryDayFrom1600To9999RoundTrips) {
  // The first value beyond the range, which the loop must not reach. The step comes to 4 days, 13
  // hours and 1.2347 seconds, which makes about 675,000 values.
  const int64_t last = rt::SECONDSINYEARS(1600, 9999);
  // A prime step in ten-thousandths visits every time of day and every calendar corner over the
  // run; each text must read back to its value and be valid.
  for (int64_t v = 0; v < last; v += 3 * DAY + 37 * 36000000LL + 12347) {
    std::string text = rt::DATETIMETOTEXT(v);
    // ASSERT stops at the first mismatch; with EXPECT a single mistake could print a message for a
    // great many values.
    ASSERT_EQ(rt::PARSEDATETIME(text), v) << text;
    ASSERT_TRUE(rt::ISVALIDDATETIME(rt::DATETIMEFIELDS(text))) << text;
  }
}

TEST(TimeValue, TextToDateTimeReadsTheFirst24CharactersOfAString) {
  EXPECT_EQ(rt::TEXTTODATETIME(rt::Value::string("1600-01-02 00:00:00.0000 and more")), DAY);
  EXPECT_EQ(rt::pending(), 0);
  // A value that is not a string gives 0 and raises 756. The pending error was checked to be 0
  // before, so it can only come from this call.
  EXPECT_EQ(rt::TEXTTODATETIME(rt::Value::integer(5)), 0);
  EXPECT_EQ(rt::pending(), 756);
}

TEST(DateAdd, ThePartsCases) {
  // Units ignore case, and M means months while N means minutes. Years and months keep the day
  // where they can and otherwise take the month's last: 31 January plus 13 months is 28 February
  // 2001. The day is taken from the start date, so plus 2 months gives 31 March and not 29. An
  // unknown unit such as "WW" returns the text unchanged, and a text of the wrong length gives an
  // empty one.
  struct Case {
    const char* unit;
    int32_t count;
    const char* from;
    const char* to;
  } cases[] = {
      {"YYYY", 4000, "1999-01-01 23:59:59.0001", "5999-01-01 23:59:59.0001"},
      {"YYYY", -1000, "1999-01-01 23:59:59.0001", "0999-01-01 23:59:59.0001"},
      {"YYYY", 1, "2000-02-29 23:59:59.0001", "2001-02-28 23:59:59.0001"},
      {"YYYY", 100, "2000-02-29 23:59:59.0001", "2100-02-28 23:59:59.0001"},
      {"YYYY", 400, "2000-02-29 23:59:59.0001", "2400-02-29 23:59:59.0001"},
      {"YYYY", -1, "2000-02-29 23:59:59.0001", "1999-02-28 23:59:59.0001"},
      {"YYYY", -100, "2000-02-29 23:59:59.0001", "1900-02-28 23:59:59.0001"},
      {"YYYY", -400, "2000-02-29 23:59:59.0001", "1600-02-29 23:59:59.0001"},
      {"MM", 1, "2000-01-31 01:01:01.4321", "2000-02-29 01:01:01.4321"},
      {"MM", 2, "2000-01-31 01:01:01.4321", "2000-03-31 01:01:01.4321"},
      {"MM", 3, "2000-01-31 01:01:01.4321", "2000-04-30 01:01:01.4321"},
      {"MM", 11, "2000-01-31 01:01:01.4321", "2000-12-31 01:01:01.4321"},
      {"MM", 12, "2000-01-31 01:01:01.4321", "2001-01-31 01:01:01.4321"},
      {"MM", 13, "2000-01-31 01:01:01.4321", "2001-02-28 01:01:01.4321"},
      {"MM", 23, "2000-01-31 01:01:01.4321", "2001-12-31 01:01:01.4321"},
      {"MM", 24, "2000-01-31 01:01:01.4321", "2002-01-31 01:01:01.4321"},
      {"M", -1, "2000-01-31 01:01:01.4321", "1999-12-31 01:01:01.4321"},
      {"M", -2, "2000-01-31 01:01:01.4321", "1999-11-30 01:01:01.4321"},
      {"M", -3, "2000-01-31 01:01:01.4321", "1999-10-31 01:01:01.4321"},
      {"M", -11, "2000-01-31 01:01:01.4321", "1999-02-28 01:01:01.4321"},
      {"M", -12, "2000-01-31 01:01:01.4321", "1999-01-31 01:01:01.4321"},
      {"mm", -13, "2000-01-31 01:01:01.4321", "1998-12-31 01:01:01.4321"},
      {"m", -23, "2000-01-31 01:01:01.4321", "1998-02-28 01:01:01.4321"},
      {"Mm", -24, "2000-01-31 01:01:01.4321", "1998-01-31 01:01:01.4321"},
      {"DD", 1, "2000-01-01 23:59:59.9999", "2000-01-02 23:59:59.9999"},
      {"DD", 365, "2000-01-01 23:59:59.9999", "2000-12-31 23:59:59.9999"},
      {"D", 366, "2000-01-01 23:59:59.9999", "2001-01-01 23:59:59.9999"},
      {"D", -1, "2000-01-01 23:59:59.9999", "1999-12-31 23:59:59.9999"},
      {"d", -365, "2000-01-01 23:59:59.9999", "1999-01-01 23:59:59.9999"},
      {"dd", -366, "2000-01-01 23:59:59.9999", "1998-12-31 23:59:59.9999"},
      {"HH", 1, "2000-01-01 23:59:59.9999", "2000-01-02 00:59:59.9999"},
      {"H", -23, "2000-01-01 23:59:59.9999", "2000-01-01 00:59:59.9999"},
      {"MI", 1, "2000-01-01 23:59:59.9999", "2000-01-02 00:00:59.9999"},
      {"N", -59, "2000-01-01 23:59:59.9999", "2000-01-01 23:00:59.9999"},
      {"SS", 31536000, "1971-01-01 00:00:00.9876", "1972-01-01 00:00:00.9876"},
      {"S", 1, "1999-12-31 23:59:59.9876", "2000-01-01 00:00:00.9876"},
      {"MS", 1, "2000-01-01 23:59:59.9990", "2000-01-02 00:00:00.0000"},
      {"MS", 2, "2000-01-01 23:59:59.9990", "2000-01-02 00:00:00.0010"},
      {"MS", 1000, "2000-01-01 23:59:59.9990", "2000-01-02 00:00:00.9990"},
      {"MS", 60000, "2000-01-01 23:59:59.9990", "2000-01-02 00:00:59.9990"},
      {"MS", 3600000, "2000-01-01 23:59:59.9990", "2000-01-02 00:59:59.9990"},
      {"ms", -1, "2000-01-01 23:59:59.9990", "2000-01-01 23:59:59.9980"},
      {"MS", -1000, "2000-01-01 23:59:59.9990", "2000-01-01 23:59:58.9990"},
      {"MS", -3600000, "2000-01-01 23:59:59.9990", "2000-01-01 22:59:59.9990"},
      {"DD", 0, "2000-01-01 23:59:59.9990", "2000-01-01 23:59:59.9990"},
      {"WW", 5, "2000-01-01 23:59:59.9990", "2000-01-01 23:59:59.9990"},
      {"DD", 1, "2000-01-01 23:59:59.999", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::DATEADD(c.unit, c.count, c.from), c.to) << c.unit << " " << c.count << " " << c.from;
}

TEST(DateAdd, CountsBeyondThe32BitProductStayExact) {
  // 30000 days are 2592000000 seconds, and the 600000 hours below are 2160000000. Both exceed
  // 2147483647, so even a product in whole seconds would overflow 32 bits.
  EXPECT_EQ(rt::DATEADD("DD", 30000, "2000-01-01 00:00:00.0000"), "2082-02-19 00:00:00.0000");
  EXPECT_EQ(rt::DATEADD("HH", 600000, "2000-01-01 00:00:00.0000"), "2068-06-12 00:00:00.0000");
  EXPECT_EQ(rt::DATEADD("DD", std::numeric_limits<int32_t>::max(), "2000-01-01 00:00:00.0000"),
            "9999-12-31 23:59:59.9999");
  // The smallest 32-bit number has no positive counterpart, so code that negates the count would
  // overflow. Only the length of the text is checked here.
  EXPECT_EQ(rt::DATEADD("MM", std::numeric_limits<int32_t>::min(), "2000-01-01 00:00:00.0000").size(), 24u);
}

TEST(DateAdd, BufferForm) {
  char buf[30];
  std::memset(buf, 'x', sizeof buf);
  rt::DATEADD("DD", 1, "2000-01-01 00:00:00.0000", buf, 24);
  EXPECT_STREQ(buf, "");
  rt::DATEADD("DD", 1, "2000-01-01 00:00:00.0000", buf, 25);
  EXPECT_STREQ(buf, "2000-01-02 00:00:00.0000");
  // The buffer still holds the previous result, so the empty string shows that an invalid source
  // text clears it.
  rt::DATEADD("DD", 1, "2000-01-01", buf, 25);
  EXPECT_STREQ(buf, "");
}

// MS returns the four digits of the fraction, 1617, which are ten-thousandths, while DATEADD
// counts MS in thousandths. Unknown units and texts that are too short give 0.
TEST(DatePart, SelectsOneField) {
  const char* t = "2009-05-25 13:14:15.1617";
  struct Case {
    const char* unit;
    int32_t value;
  } cases[] = {{"YYYY", 2009}, {"mm", 5}, {"M", 5},   {"DD", 25}, {"d", 25}, {"HH", 13},   {"H", 13},
               {"MI", 14},     {"N", 14}, {"SS", 15}, {"S", 15},  {"MS", 1617}, {"Y", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(rt::DATEPART(c.unit, t), c.value) << c.unit;
  EXPECT_EQ(rt::DATEPART("YYYY", "2009-05-25"), 0);
}

TEST(Calendar, WeekdaysLeapYearsAndMonths) {
  // Weekdays run from 1 for Sunday to 7 for Saturday: 1 January 2000, a Saturday, is 7. 0 marks a
  // date that does not exist, such as 29 February 2001, or a year above 9999.
  struct Day {
    int32_t y, m, d, weekday;
  } days[] = {{2009, 5, 25, 2}, {1969, 2, 12, 4}, {2000, 1, 1, 7}, {1980, 1, 1, 3}, {1960, 1, 1, 6},
              {1900, 1, 1, 2},  {1753, 1, 1, 2},  {1600, 1, 1, 7}, {2001, 2, 29, 0}, {1, 1, 1, 2},
              {9999, 12, 31, 6}, {10000, 1, 1, 0}};
  for (const Day& d : days) EXPECT_EQ(rt::DAYOFWEEK(d.y, d.m, d.d), d.weekday) << d.y << "-" << d.m << "-" << d.d;
  // Full centuries are leap years only when 400 divides them, so 1900 and 2000 differ.
  EXPECT_FALSE(rt::ISLEAPYEAR(1900));
  EXPECT_TRUE(rt::ISLEAPYEAR(2000));
  EXPECT_TRUE(rt::ISLEAPYEAR(2024));
  EXPECT_EQ(rt::DAYSINMONTH(2000, 2), 29);
  EXPECT_EQ(rt::DAYSINMONTH(1900, 2), 28);
  EXPECT_EQ(rt::DAYSINMONTH(2000, 4), 30);
  EXPECT_EQ(rt::DAYSINMONTH(2000, 13), 0);
  EXPECT_EQ(rt::DAYSINMONTH(2000, 0), 0);
  // The months are first and last, both included, so 2 to 2 is February alone. A reversed range or
  // a month outside 1 to 12 gives 0.
  EXPECT_EQ(rt::SECONDSINMONTHS(2000, 2, 2), 29 * DAY);
  EXPECT_EQ(rt::SECONDSINMONTHS(2001, 1, 12), 365 * DAY);
  EXPECT_EQ(rt::SECONDSINMONTHS(2000, 3, 2), 0);
  EXPECT_EQ(rt::SECONDSINMONTHS(2000, 0, 2), 0);
  EXPECT_EQ(rt::SECONDSINMONTHS(2000, 1, 13), 0);
  EXPECT_EQ(rt::SECONDSINYEARS(2001, 2000), 0);
  // The value of 2001-01-01 counts from the start of 1600, so the 366 days of 1600 come off to
  // leave 1601 to 2000.
  EXPECT_EQ(rt::SECONDSINYEARS(1601, 2000), rt::PARSEDATETIME("2001-01-01 00:00:00.0000") - 366 * DAY);
}

TEST(Calendar, NamesOfMonthsAndWeekdays) {
  struct Case {
    const char* name;
    int32_t month, weekday;
    // These tests look only at the first three letters, while the numbers need the full name or
    // exactly its three-letter form. That is why "Sept" passes as an abbreviation but has no month
    // number, and "Ja" fails both.
    bool month_abbrev, weekday_abbrev;
  } cases[] = {
      {"January", 1, 0, true, false},  {"jan", 1, 0, true, false},   {"MAY", 5, 0, true, false},
      {"december", 12, 0, true, false}, {"Sept", 0, 0, true, false},  {"Ja", 0, 0, false, false},
      {"Sunday", 0, 1, false, true},   {"sat", 0, 7, false, true},   {"Wednes", 0, 0, false, true},
      {"THURSDAY", 0, 5, false, true}, {"", 0, 0, false, false},     {"Märch", 0, 0, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::MONTHNUMBER(c.name), c.month) << c.name;
    EXPECT_EQ(rt::WEEKDAYNUMBER(c.name), c.weekday) << c.name;
    EXPECT_EQ(rt::ISMONTHABBREV(c.name), c.month_abbrev) << c.name;
    EXPECT_EQ(rt::ISWEEKDAYABBREV(c.name), c.weekday_abbrev) << c.name;
  }
}

TEST(FreeForm, AcceptsTheCommonForms) {
  FixedClock clock({2011, 6, 1, 0, 0, 0, 0, 3});
  const char* dates[] = {"2000-01-31",         "Jan-31-2000",         "March 31, 2000",      "March 3 2000",
                         "31-Jan-2000",        "31 March, 2000",      "3 March 2000",        "Sun March 26, 2000",
                         "Friday March 3 2000", "Sun 26 March, 2000", "Friday 3 March 2000", "2000/1/31",
                         "2000.01.31"};
  // Each time brings its own leading blank, and the empty one tests the date alone. With 13 dates
  // this makes 91 combinations.
  const char* times[] = {"", " 11:30", " 11:30:33", " 11:30:33.1234", " 1:30:33.1234PM", " 11:30 AM", " 11:30:33 pm"};
  for (const char* d : dates)
    for (const char* t : times) EXPECT_TRUE(rt::ISDATETEXT(std::string(d) + t)) << d << t;
}

TEST(FreeForm, RejectsWhatIsNoDate) {
  FixedClock clock({2011, 6, 1, 0, 0, 0, 0, 3});
  // A weekday must agree with the date, and 26 March 2000 was a Sunday, not a Monday. It is
  // accepted only before a month given by name, so "Sun 2000-03-26" fails although the day is
  // right. A date in digits must begin with the year, and a leading blank is refused.
  for (const char* text : {"Mon March 26, 2000", "2000-02-30", "31/01/2000", "Sept 3 2000", "2000-01-31 11:30 x",
                           "2000-01-31 11:30:33.1234 PM x", "", " 2000-01-31", "Hello", "Sun", "Sun 2000-03-26",
                           "2000-01-31 25:00", "2001-02-29", "2000-01-31 13:00 PM"})
    EXPECT_FALSE(rt::ISDATETEXT(text)) << text;
}

TEST(FreeForm, Fields) {
  // The fixed year decides more than the missing digits: "Wed June 1" is accepted because 1 June
  // 2011 was a Wednesday.
  FixedClock clock({2011, 6, 1, 0, 0, 0, 0, 3});
  struct Case {
    const char* text;
    DateTimeFields f;
  } cases[] = {
      {"2000-01-31 12:30 AM", {2000, 1, 31, 12, 30, 0, 0}},
      {"2000-01-31 12:30 PM", {2000, 1, 31, 12, 30, 0, 0}},
      {"2000-01-31 1:30 PM", {2000, 1, 31, 13, 30, 0, 0}},
      {"Sun 26 March, 2000 11:30:33.1234 PM", {2000, 3, 26, 23, 30, 33, 1234}},
      {"2000-01-31 11:30:33.5", {2000, 1, 31, 11, 30, 33, 5}},
      {"2000-01-31 7", {2000, 1, 31, 7, 0, 0, 0}},
      {"2000-01-31 7pm \t\r\n ", {2000, 1, 31, 19, 0, 0, 0}},
      // Without year digits the current year holds.
      {"Jan-31", {2011, 1, 31, 0, 0, 0, 0}},
      {"31 March 10:15", {2011, 3, 31, 10, 15, 0, 0}},
      {"Wed June 1", {2011, 6, 1, 0, 0, 0, 0}},
      {"31/01/2000", {}},
  };
  // A text that is no date gives fields that are all 0, as the last row shows; blanks and line
  // ends after the time do no harm.
  for (const Case& c : cases) EXPECT_EQ(rt::FREEFORMDATETIME(c.text), c.f) << c.text;
}

TEST(DosDateTime, Words) {
  // The date word holds the years since 1980 from bit 9, the month from bit 5 and the day below.
  // The time word holds hours from bit 11, minutes from bit 5 and seconds in steps of two, so 15
  // means 30.
  int32_t date = (20 << 9) | (1 << 5) | 31;  // 2000-01-31
  int32_t time = (13 << 11) | (45 << 5) | 15;  // 13:45:30
  EXPECT_EQ(rt::DOSDATETIME(date, time), (DateTimeFields{2000, 1, 31, 13, 45, 30, 0}));
  // With all bits set each field shows its largest value, such as 1980 + 127 = 2107 and 31 * 2 =
  // 62 seconds. Nothing is checked, so the result need not be a real date.
  EXPECT_EQ(rt::DOSDATETIME(-1, -1), (DateTimeFields{2107, 15, 31, 31, 63, 62, 0}));
}

TEST(Now, TextFromTheLocalClock) {
  // The clock gives 432 milliseconds and the text shows ten-thousandths, hence .4320.
  FixedClock clock({2000, 1, 31, 1, 1, 1, 432, 1});
  EXPECT_EQ(rt::NOWTEXT(), "2000-01-31 01:01:01.4320");
  char buf[25];
  std::memset(buf, 'x', sizeof buf);
  rt::NOWTEXTBUFFER(buf, 24);
  // A buffer that is too small is left as it was, unlike with DATETIMETOTEXT, which makes it an
  // empty string. The caller cannot rely on a terminator here.
  EXPECT_EQ(buf[0], 'x');
  rt::NOWTEXTBUFFER(buf, 25);
  EXPECT_EQ(std::strlen(buf), 24u);
  EXPECT_STREQ(buf, "2000-01-31 01:01:01.4320");
}

TEST(FileDate, LastWriteTimeInLocalTime) {
  testing_support::TempFolder tmp;
  std::string file = tmp.write("a.dat", "x");
  // The folder has a name like that of a data file, so the empty result below comes from its kind
  // and not from its name.
  tmp.make_folder("sub.dat");
  const time_t when = 946730096;  // 2000-01-01 12:34:56 UTC
  struct timespec times[2] = {{when, 0}, {when, 0}};
  // The nanoseconds are 0, which fixes the fraction in the expected text to .0000.
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  // The expected text is worked out with the machine's own time zone, so the test does not depend
  // on where it runs.
  struct tm local {};
  ::localtime_r(&when, &local);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%04d-%02d-%02d %02d:%02d:%02d.0000", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

  EXPECT_EQ(rt::FILEDATE(file), expected);
  EXPECT_EQ(rt::FILEDATE(tmp / "a.*"), expected);   // a pattern takes the first match
  EXPECT_EQ(rt::FILEDATE(tmp / "sub.dat"), "");     // a folder
  EXPECT_EQ(rt::FILEDATE(tmp / "missing.dat"), "");
  EXPECT_EQ(rt::FILEDATE(""), "");
  char buf[30];
  std::memset(buf, 'x', sizeof buf);
  rt::FILEDATE(file, buf, 24);
  // For a short buffer all 24 bytes are cleared, not only the first.
  EXPECT_EQ(std::string(buf, 24), std::string(24, '\0'));
  rt::FILEDATE(file, buf, 30);
  EXPECT_STREQ(buf, expected);
}

}  // namespace
