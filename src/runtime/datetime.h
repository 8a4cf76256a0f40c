// Dates and times.
//
// Dates travel as the 24-character date-time text "YYYY-MM-DD hh:mm:ss.ffff" (ffff: ten-
// thousandths of a second; texts made from the clock hold the milliseconds times 10, file dates
// "0000") and are computed on as a time value: a Fixed number of seconds since
// 1600-01-01 00:00:00.0000, one unit of its 64-bit integer being a ten-thousandth of a second.
// The calendar is the Gregorian one throughout. Valid years are 1 to 9999.
//
// Conversions are direct calendar arithmetic (days from a civil date and back). A year before
// 1600 counts no whole years: its value is that of the same day and time in 1600, counted with
// the year's own February (1599-03-01 is 1600-03-01 less one day).
//
// No routine here sets a run-time error (but TEXTTODATETIME, given a value that is no String).
// Invalid input gives 0, all-zero fields, false or an empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

inline constexpr int32_t DATETIME_TEXT_LENGTH = 24;

// The seven fields, in the order the routines exchange them.
struct DateTimeFields {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t fraction = 0;  // ten-thousandths of a second
  friend bool operator==(const DateTimeFields&, const DateTimeFields&) = default;
};

// ---- Conversions --------------------------------------------------------------------------
// The fields read by position from a text of exactly 24 characters; all 0 for another length.
// Each field is a decimal number after optional blanks or tabs and one sign; anything else makes
// it 0. The separators are not looked at.
DateTimeFields DATETIMEFIELDS(std::string_view text);
// The text of seven fields, each right-aligned in its width with "0" (year and fraction 4,
// the others 2; a negative number keeps its "-"; a longer number keeps its first digits). No
// field is checked.
std::string DATETIMEFIELDSTOTEXT(const DateTimeFields& f);
// The same into a caller's buffer: emptied when length > 0, written only when length > 24.
void DATETIMEFIELDSTOTEXT(const DateTimeFields& f, char* buf, int32_t length);
// The time value of a valid 24-character text; 0 for another length or an invalid field.
int64_t PARSEDATETIME(std::string_view text);
// PARSEDATETIME of the first 24 characters of a String value (another kind: 756 and 0).
int64_t TEXTTODATETIME(const Value& text);
// The text of a time value; values outside 1600-01-01 .. 9999-12-31 23:59:59.9999 give the
// nearest end of that range.
std::string DATETIMETOTEXT(int64_t value);
// The same into a caller's buffer: written when length >= 25, else emptied (length > 0).
void DATETIMETOTEXT(int64_t value, char* buf, int32_t length);
// The current local date and time, fraction = milliseconds times 10.
std::string NOWTEXT();
// The same into a caller's buffer; nothing when the length is below 25.
void NOWTEXTBUFFER(char* buf, int32_t length);
// The last-write time of a file in local time, fraction "0000"; the empty text for an empty
// name, a missing file or a folder. A name that names no file but holds "*" or "?" takes the
// first match.
std::string FILEDATE(std::string_view name);
// The same into a caller's buffer: zero-filled when given, written only when length > 24.
void FILEDATE(std::string_view name, char* buf, int32_t length);
// The fields of a date and time written freely in the common English forms ("2000-01-31",
// "Jan-31-2000", "March 31, 2000", "31 March, 2000", "Sun 26 March, 2000 11:30:33.1234 PM");
// all 0 when the text is not one.
DateTimeFields FREEFORMDATETIME(std::string_view text);
// True when FREEFORMDATETIME gives a year, month and day above 0.
bool ISDATETEXT(std::string_view text);
// The fields of an MS-DOS date and time word (fraction 0).
DateTimeFields DOSDATETIME(int32_t date, int32_t time);

// The pieces of FREEFORMDATETIME: the date part and the time part, each read from `pos` on;
// they return the position after what they read. Digit and letter runs are kept as texts of
// at most 24 characters.
struct DateScan {
  std::string year, month, day;  // digits
  std::string month_name;
  std::string weekday;
  bool numeric_month = false;  // the four-digit form was read
  bool void_date = false;      // a weekday form held a numeric month or a second weekday
  bool missing_year = false;   // a form with a month name lacks the year: the current one holds
};
std::size_t SCANDATE(std::string_view text, std::size_t pos, DateScan& scan);
struct TimeScan {
  std::string hour, minute, second, fraction;
  char meridiem = 0;  // 'A' or 'P' when "AM" or "PM" followed
};
std::size_t SCANTIME(std::string_view text, std::size_t pos, TimeScan& scan);

// ---- Arithmetic ---------------------------------------------------------------------------
// Unit codes, compared after upper-casing a-z: "YYYY"; "MM", "M"; "DD", "D"; "HH", "H";
// "MI", "N"; "SS", "S"; "MS" (milliseconds; in DATEPART the fraction field).
//
// The text moved by count units; the empty text when the text is not 24 characters long, the
// text unchanged for an unknown unit. Years and months keep the time and cut the day to the new
// month's length; the other units go through the time value (count times the unit's seconds is
// formed in 64 bits, so any count is exact within the years 1 to 9999).
std::string DATEADD(std::string_view unit, int32_t count, std::string_view text);
// The same into a caller's buffer: emptied, and written only when length > 24.
void DATEADD(std::string_view unit, int32_t count, std::string_view text, char* buf, int32_t length);
// The selected field; 0 for an unknown unit or a text of another length.
int32_t DATEPART(std::string_view unit, std::string_view text);
// The seconds of the years first .. last as a Fixed number (raw ten-thousandths); 0 when last
// is below first.
int64_t SECONDSINYEARS(int32_t first, int32_t last);
// The seconds of the months first .. last of a year as a Fixed number; 0 when a month lies
// outside 1-12 or last is below first.
int64_t SECONDSINMONTHS(int32_t year, int32_t first, int32_t last);

// ---- Calendar -----------------------------------------------------------------------------
bool ISLEAPYEAR(int32_t year);
int32_t DAYSINMONTH(int32_t year, int32_t month);  // 0 for a month outside 1-12
bool ISVALIDDATETIME(const DateTimeFields& f);
int32_t DAYOFWEEK(int32_t year, int32_t month, int32_t day);  // 1 Sunday .. 7 Saturday; 0 invalid
int32_t MONTHNUMBER(std::string_view name);    // "January"/"Jan" .. "December"/"Dec"; else 0
int32_t WEEKDAYNUMBER(std::string_view name);  // "Sunday"/"Sun" 1 .. "Saturday"/"Sat" 7; else 0
bool ISMONTHABBREV(std::string_view text);     // the first three characters name a month
// The English name of weekday 1 (Sunday) to 7 (Saturday); empty for any other number.
std::string_view weekday_name(int32_t number);
bool ISWEEKDAYABBREV(std::string_view text);   // the first three characters name a weekday

}  // namespace rt
