/*
 * Converts dates and times between a fixed 24-character text, seven separate fields and a 64-bit
 * count of ten-thousandths of a second from 1600-01-01, and calculates with them. The fields are
 * the hub: text is cut into fields by a slot table, checked, and summed into the count, and a
 * count goes back through fields to text. Free-form text takes another route: scanners collect
 * runs of digits and letters, and the reader turns these into numbers and accepts them only if
 * they make a valid date and time. Adding years or months works on the fields, smaller units on
 * the count.
 */
#include "runtime/datetime.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "os/clock.h"
#include "runtime/find.h"
#include "runtime/path.h"
#include "runtime/strings.h"
#include "runtime/text_args.h"

namespace rt {

namespace {

constexpr int64_t TICKS_PER_SECOND = 10000;  // a time value counts ten-thousandths
constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr int64_t TICKS_PER_DAY = SECONDS_PER_DAY * TICKS_PER_SECOND;
constexpr int32_t EPOCH_YEAR = 1600;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (any year).
constexpr int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  // The year is made to start in March, so January and February belong to the year before and a
  // leap day comes last, where it shifts no later month.
  y -= m <= 2 ? 1 : 0;
  // Division truncates toward zero, so a negative year is moved down first to land in the right
  // 400-year block.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // (153 * n + 2) / 5 gives the days before the n-th month counted from March: 0, 31, 61, 92 and
  // so on.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year block has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01.
  // For 2000-03-01 the block is 5 and the day within it 0, so the result is 730485 - 719468 =
  // 11017.
  return era * 146097 + doe - 719468;
}

// The date of a day counted from 1970-01-01.
void civil_from_days(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  // Undoes days_from_civil step by step, so the two must keep the same constants and the same
  // March start.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out the leap days before dividing by 365; the last one keeps the final
  // day of the block, 146096, in year 399 instead of 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // Month numbers 0 to 9 are March to December; 10 and 11 are January and February, for which the
  // next line adds the year back.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Negative, -135140: subtracting it turns a day counted from 1970 into one counted from 1600, and
// adding it goes back.
constexpr int64_t EPOCH_DAYS = days_from_civil(EPOCH_YEAR, 1, 1);
// The last value that still has a four-digit year: 9999-12-31 23:59:59.9999.
constexpr int64_t LAST_TICK = (days_from_civil(10000, 1, 1) - EPOCH_DAYS) * TICKS_PER_DAY - 1;

// Rounds toward minus infinity where "/" rounds toward zero: -1 by 12 gives -1, not 0. Month
// arithmetic going back over a January depends on it.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

int32_t saturate32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Days of the months 1 .. month - 1 of a year.
int64_t days_before_month(int32_t year, int32_t month) {
  int64_t days = 0;
  // A month of 13 is allowed and gives the length of the whole year; SECONDSINMONTHS relies on
  // this for December.
  for (int32_t m = 1; m < month; ++m) days += DAYSINMONTH(year, m);
  return days;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A field of the 24-character text: optional blanks or tabs, one sign, then only digits.
int32_t read_field(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Blanks alone, or a sign with nothing after it, count as 0.
  if (i == s.size()) return 0;
  int32_t v = 0;
  for (; i < s.size(); ++i) {
    // One wrong character makes the whole field 0, a blank after the digits included; the digits
    // before it are not kept.
    if (!is_digit(s[i])) return 0;
    v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

// A number right-aligned in `width` characters, padded with "0"; a longer one keeps its first
// characters.
void put_field(char* out, int32_t v, int width) {
  if (v >= 0) {
    // Only widths 4 and 2 occur in the slot table, so these two limits are enough.
    int64_t limit = width == 4 ? 10000 : 100;
    if (v < limit) {
      for (int i = width - 1; i >= 0; --i, v /= 10) out[i] = static_cast<char>('0' + v % 10);
      return;
    }
  }
  char tmp[16];
  // Reached by negative or too long numbers. In width 4, -5 becomes "-005" and 12345 is cut to
  // "1234"; 16 characters hold any 32-bit number.
  std::snprintf(tmp, sizeof tmp, "%0*d", width, v);
  std::memcpy(out, tmp, static_cast<std::size_t>(width));
}

// Where each of the seven fields lies in the 24-character text, and the character after it.
struct FieldSlot {
  int32_t DateTimeFields::*field;
  std::size_t at;
  int width;
  char after;
};
// The offsets and widths leave one place between fields for the separator, and the last entry puts
// the closing zero at index 24. Reading and writing share this table, so a change here alters
// both.
constexpr FieldSlot SLOTS[] = {
    {&DateTimeFields::year, 0, 4, '-'},    {&DateTimeFields::month, 5, 2, '-'},
    {&DateTimeFields::day, 8, 2, ' '},     {&DateTimeFields::hour, 11, 2, ':'},
    {&DateTimeFields::minute, 14, 2, ':'}, {&DateTimeFields::second, 17, 2, '.'},
    {&DateTimeFields::fraction, 20, 4, '\0'},
};

// The 24 characters of the text of seven fields, and a terminating zero.
void format_fields(const DateTimeFields& f, char out[25]) {
  for (const FieldSlot& slot : SLOTS) {
    put_field(out + slot.at, f.*slot.field, slot.width);
    out[slot.at + static_cast<std::size_t>(slot.width)] = slot.after;
  }
}

// Copies a text into a caller's buffer when the length leaves room for it and its zero;
// otherwise leaves the buffer empty (when it has a length at all).
void deliver(const std::string& text, char* buf, int32_t length) {
  if (buf == nullptr || length <= 0) return;
  buf[0] = '\0';
  // A text that does not fit is never cut: the caller gets an empty buffer instead.
  if (static_cast<std::size_t>(length) <= text.size()) return;
  std::memcpy(buf, text.c_str(), text.size() + 1);
}

// Splits a count into fields. Values outside the range are first moved to its nearest end, so the
// year is always 1600 to 9999 and the text form keeps its length.
DateTimeFields fields_of(int64_t value) {
  if (value < 0) value = 0;
  if (value > LAST_TICK) value = LAST_TICK;
  int64_t days = value / TICKS_PER_DAY;
  // What is left within the day, below 864,000,000; the time fields and the fraction come from it.
  int64_t ticks = value - days * TICKS_PER_DAY;
  int64_t y, m, d;
  civil_from_days(days + EPOCH_DAYS, y, m, d);
  int64_t seconds = ticks / TICKS_PER_SECOND;
  DateTimeFields f;
  f.year = static_cast<int32_t>(y);
  f.month = static_cast<int32_t>(m);
  f.day = static_cast<int32_t>(d);
  f.hour = static_cast<int32_t>(seconds / 3600);
  f.minute = static_cast<int32_t>(seconds / 60 % 60);
  f.second = static_cast<int32_t>(seconds % 60);
  f.fraction = static_cast<int32_t>(ticks % TICKS_PER_SECOND);
  return f;
}

enum class Unit { Unknown, Year, Month, Day, Hour, Minute, Second, Millisecond };

// Finds the unit for a code by comparing it whole, without regard to case. "M" and "MM" are
// months, so minutes are "N" or "MI"; an unlisted code gives Unknown, which each caller handles in
// its own way.
Unit unit_of(std::string_view code) {
  static const struct {
    const char* code;
    Unit unit;
  } codes[] = {{"YYYY", Unit::Year}, {"MM", Unit::Month},  {"M", Unit::Month},    {"DD", Unit::Day},
               {"D", Unit::Day},     {"HH", Unit::Hour},   {"H", Unit::Hour},     {"MI", Unit::Minute},
               {"N", Unit::Minute},  {"SS", Unit::Second}, {"S", Unit::Second},   {"MS", Unit::Millisecond}};
  for (const auto& c : codes)
    if (STRCOMPARE(code, c.code, 1) == 0) return c.unit;
  return Unit::Unknown;
}

// A name among twelve or seven, in full or by its first three letters, a-z folded.
int32_t name_number(std::string_view name, const char* const* names, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    std::string_view full = names[i];
    // Nothing between the two lengths is accepted: "Sep" and "September" match, "Sept" does not.
    if (STRCOMPARE(name, full, 1) == 0 || STRCOMPARE(name, full.substr(0, 3), 1) == 0) return i + 1;
  }
  return 0;
}

// Looks at the first three characters only, so "Marble" passes as a month here. It merely picks
// the form to scan; name_number later compares the whole word and gives 0 for it.
bool abbrev_in(std::string_view text, const char* const* names, int32_t count) {
  if (text.size() < 3) return false;
  for (int32_t i = 0; i < count; ++i)
    if (STRCOMPARE(text.substr(0, 3), std::string_view(names[i]).substr(0, 3), 1) == 0) return true;
  return false;
}

const char* const MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                              "July",    "August",   "September", "October", "November", "December"};
const char* const WEEKDAYS[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// ---- Free-form reading ---------------------------------------------------------------------

constexpr std::size_t FIELD_TEXT_MAX = 24;

bool is_date_separator(char c) { return c == '-' || c == '.' || c == '/'; }

// Gives a zero character past the end, so the scanners can test the next character without a
// length check.
char at(std::string_view t, std::size_t pos) { return pos < t.size() ? t[pos] : '\0'; }

// A whole run of digits or of letters from pos; at most 24 characters are kept.
std::size_t take_run(std::string_view t, std::size_t pos, bool (*in_run)(char), std::string& out) {
  std::size_t end = pos;
  while (end < t.size() && in_run(t[end])) ++end;
  // The position still moves past the whole run, so the dropped rest is not scanned as another
  // field. The start must not lie beyond the end of the text, or substr throws.
  out.assign(t.substr(pos, std::min(end - pos, FIELD_TEXT_MAX)));
  return end;
}

std::size_t digit_run_length(std::string_view t, std::size_t pos) {
  std::size_t end = pos;
  while (end < t.size() && is_digit(t[end])) ++end;
  return end - pos;
}

// The forms with a month name: the first field (the day, or the month name), then either a
// separator, the second field and, when a separator follows, the year digits; or a blank, the
// second field, an optional "," and, when a blank and four digits follow, the year digits.
std::size_t take_named_form(std::string_view t, std::size_t pos, DateScan& s, std::string& first,
                            bool (*first_kind)(char), std::string& second, bool (*second_kind)(char)) {
  pos = take_run(t, pos, first_kind, first);
  if (is_date_separator(at(t, pos))) {
    pos = take_run(t, pos + 1, second_kind, second);
    // A year after a separator may have any number of digits and is taken as written: "31-Jan-99"
    // is the year 99.
    if (is_date_separator(at(t, pos))) pos = take_run(t, pos + 1, is_digit, s.year);
  } else if (at(t, pos) == ' ') {
    pos = take_run(t, pos + 1, second_kind, second);
    if (at(t, pos) == ',') ++pos;
    // Exactly four digits are required because a time may follow the blank: in "3 March 12:30" the
    // run is two digits long, so the year stays missing and 12:30 is left for the time scan.
    if (at(t, pos) == ' ' && digit_run_length(t, pos + 1) == 4) pos = take_run(t, pos + 1, is_digit, s.year);
  }
  s.missing_year = s.year.empty();
  return pos;
}

// The number of a field collected as text (digits only); saturates far above any valid field.
int32_t number_of(const std::string& digits) {
  int64_t v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    // Stopping here also keeps the 64-bit sum from overflowing on a long run of digits.
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(v);
}

}  // namespace

// ---- Conversions ---------------------------------------------------------------------------

DateTimeFields DATETIMEFIELDS(std::string_view t) {
  DateTimeFields f;
  if (t.size() != DATETIME_TEXT_LENGTH) return f;
  // Only the slots are read; the separators between them are not checked, nor are the ranges of
  // the numbers.
  for (const FieldSlot& slot : SLOTS) f.*slot.field = read_field(t.substr(slot.at, static_cast<std::size_t>(slot.width)));
  return f;
}

std::string DATETIMEFIELDSTOTEXT(const DateTimeFields& f) {
  char out[25];
  format_fields(f, out);
  return std::string(out, DATETIME_TEXT_LENGTH);
}

void DATETIMEFIELDSTOTEXT(const DateTimeFields& f, char* buf, int32_t length) {
  deliver(DATETIMEFIELDSTOTEXT(f), buf, length);
}

// Turns the text into a count: whole days from 1600 to the year, days of the earlier months, then
// the time. 1600-01-02 00:00:01.0000 gives 864,000,000 + 10,000. A wrong length or invalid date
// gives 0, the same value as the start of 1600.
int64_t PARSEDATETIME(std::string_view text) {
  if (text.size() != DATETIME_TEXT_LENGTH) return 0;
  DateTimeFields f = DATETIMEFIELDS(text);
  if (!ISVALIDDATETIME(f)) return 0;
  // A year up to 1600 adds no days, which keeps the result from being negative.
  int64_t days = f.year > EPOCH_YEAR ? days_from_civil(f.year, 1, 1) - EPOCH_DAYS : 0;
  days += days_before_month(f.year, f.month) + f.day - 1;
  int64_t seconds = int64_t{f.hour} * 3600 + int64_t{f.minute} * 60 + f.second;
  return days * TICKS_PER_DAY + seconds * TICKS_PER_SECOND + f.fraction;
}

int64_t TEXTTODATETIME(const Value& text) {
  if (!strings_given({&text})) return 0;
  // A longer string is read by its first 24 characters, where PARSEDATETIME itself would refuse
  // it.
  return PARSEDATETIME(std::string_view(text.as_str()).substr(0, DATETIME_TEXT_LENGTH));
}

std::string DATETIMETOTEXT(int64_t value) { return DATETIMEFIELDSTOTEXT(fields_of(value)); }

void DATETIMETOTEXT(int64_t value, char* buf, int32_t length) { deliver(DATETIMETOTEXT(value), buf, length); }

std::string NOWTEXT() {
  os::LocalTime now = os::local_now();
  // Milliseconds become ten-thousandths: 123 is written as ".1230".
  return DATETIMEFIELDSTOTEXT({now.year, now.month, now.day, now.hour, now.minute, now.second, now.millisecond * 10});
}

void NOWTEXTBUFFER(char* buf, int32_t length) {
  // A buffer that is too short is left untouched here, not emptied as deliver would do.
  if (buf == nullptr || length < DATETIME_TEXT_LENGTH + 1) return;
  deliver(NOWTEXT(), buf, length);
}

std::string FILEDATE(std::string_view name) {
  name = name_in_limit(name);
  os::FileInfo info;
  // A missing file and a folder both give an empty text.
  if (name.empty() || !find_first_info(name, info) || info.is_folder) return {};
  os::LocalTime t = os::local_time(info.modified);
  return DATETIMEFIELDSTOTEXT({t.year, t.month, t.day, t.hour, t.minute, t.second, 0});
}

void FILEDATE(std::string_view name, char* buf, int32_t length) {
  if (buf == nullptr || length <= 0) return;
  // The whole buffer is cleared, not just its first byte, even when it turns out too short for the
  // text.
  std::memset(buf, 0, static_cast<std::size_t>(length));
  if (length <= DATETIME_TEXT_LENGTH) return;
  deliver(FILEDATE(name), buf, length);
}

// Unpacks the 16-bit DOS date and time. Seconds are stored halved, so they come out even, and
// years count from 1980: date 0x2821 has 20, 1 and 1 in its three parts, which is 2000-01-01. The
// parts are not checked, so a month of 0 or 15 can come out.
DateTimeFields DOSDATETIME(int32_t date, int32_t time) {
  uint32_t d = static_cast<uint32_t>(date) & 0xFFFF;
  uint32_t t = static_cast<uint32_t>(time) & 0xFFFF;
  DateTimeFields f;
  f.second = static_cast<int32_t>((t & 31) * 2);
  f.minute = static_cast<int32_t>((t >> 5) & 63);
  f.hour = static_cast<int32_t>((t >> 11) & 31);
  f.day = static_cast<int32_t>(d & 31);
  f.month = static_cast<int32_t>((d >> 5) & 15);
  f.year = static_cast<int32_t>(d >> 9) + 1980;
  return f;
}

// ---- Free-form reading ---------------------------------------------------------------------

std::size_t SCANDATE(std::string_view t, std::size_t pos, DateScan& s) {
  char c = at(t, pos);
  // Exactly four digits mean the year comes first; any other run of digits is taken as a day
  // followed by a month name.
  if (is_digit(c) && digit_run_length(t, pos) == 4) {
    // 2000-01-31, 2000/1/31, 2000.01.31
    s.numeric_month = true;
    pos = take_run(t, pos, is_digit, s.year);
    if (is_date_separator(at(t, pos))) {
      pos = take_run(t, pos + 1, is_digit, s.month);
      if (is_date_separator(at(t, pos))) pos = take_run(t, pos + 1, is_digit, s.day);
    }
  } else if (is_digit(c)) {
    // 31-Jan-2000, 31 March, 2000, 3 March 2000
    pos = take_named_form(t, pos, s, s.day, is_digit, s.month_name, is_letter);
  } else if (ISMONTHABBREV(t.substr(pos))) {
    // Jan-31-2000, Jan-31, March 31, 2000, March 3 2000
    pos = take_named_form(t, pos, s, s.month_name, is_letter, s.day, is_digit);
  } else if (ISWEEKDAYABBREV(t.substr(pos))) {
    // Sun March 26, 2000; Friday 3 March 2000
    pos = take_run(t, pos, is_letter, s.weekday);
    if (at(t, pos) == ',') ++pos;
    if (at(t, pos) == ' ') ++pos;
    // A digit or a month must follow, so the inner call cannot meet a second weekday and the
    // recursion goes one level deep.
    if (is_digit(at(t, pos)) || ISMONTHABBREV(t.substr(pos))) {
      DateScan inner;
      pos = SCANDATE(t, pos, inner);
      // A weekday goes only with a month name: "Sunday 2000-03-26" is marked void. This must be
      // set before the weekday is moved in, or every date with a weekday would be void.
      inner.void_date = inner.numeric_month || !inner.weekday.empty();
      inner.weekday = std::move(s.weekday);
      s = std::move(inner);
    }
  }
  return pos;
}

std::size_t SCANTIME(std::string_view t, std::size_t pos, TimeScan& s) {
  pos = take_run(t, pos, is_digit, s.hour);
  if (at(t, pos) == ':') {
    pos = take_run(t, pos + 1, is_digit, s.minute);
    if (at(t, pos) == ':') {
      pos = take_run(t, pos + 1, is_digit, s.second);
      if (at(t, pos) == '.') pos = take_run(t, pos + 1, is_digit, s.fraction);
    }
  }
  // The blank is consumed only when AM or PM follows it; otherwise the position stays in front of
  // it.
  std::size_t p = at(t, pos) == ' ' ? pos + 1 : pos;
  for (const char* meridiem : {"AM", "PM"}) {
    if (STRCOMPARE(t.substr(std::min(p, t.size()), 2), meridiem, 1) == 0) {
      s.meridiem = meridiem[0];
      pos = p + 2;
    }
  }
  return pos;
}

// Reads a date, then an optional time, and gives default fields unless the entire text was used
// and the result is valid. The parts are not checked while scanning: bad names and huge numbers
// become 0 or very large values, which the final check refuses.
DateTimeFields FREEFORMDATETIME(std::string_view t) {
  DateTimeFields f;
  if (t.empty() || !(is_digit(t[0]) || is_letter(t[0]))) return {};
  DateScan date;
  std::size_t pos = SCANDATE(t, 0, date);
  f.year = number_of(date.year);
  if (date.missing_year) f.year = os::local_now().year;
  f.month = date.month.empty() && !date.month_name.empty() ? MONTHNUMBER(date.month_name) : number_of(date.month);
  f.day = number_of(date.day);
  // The weekday must agree with the date: "Sun March 26, 2000" passes because both sides give 1.
  // An unknown word such as "Sunny" gives 0, which no valid date has. Clearing the date makes the
  // final check fail.
  if (date.void_date || (!date.weekday.empty() && WEEKDAYNUMBER(date.weekday) != DAYOFWEEK(f.year, f.month, f.day)))
    f.year = f.month = f.day = 0;
  if (at(t, pos) == ' ') ++pos;
  if (is_digit(at(t, pos))) {
    TimeScan time;
    pos = SCANTIME(t, pos, time);
    f.hour = number_of(time.hour);
    f.minute = number_of(time.minute);
    f.second = number_of(time.second);
    f.fraction = number_of(time.fraction);
    // 3 PM becomes 15 and 12 PM stays 12. The hour may already be the largest 32-bit number, so
    // the sum is made in 64 bits.
    if (time.meridiem == 'P' && f.hour != 12) f.hour = saturate32(int64_t{f.hour} + 12);
  }
  while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t' || t[pos] == '\n' || t[pos] == '\r')) ++pos;
  // Blanks and line ends may follow the date or time, but any other text left over refuses the
  // whole.
  if (pos != t.size() || !ISVALIDDATETIME(f)) return {};
  return f;
}

bool ISDATETEXT(std::string_view text) {
  DateTimeFields f = FREEFORMDATETIME(text);
  return f.year > 0 && f.month > 0 && f.day > 0;
}

// ---- Arithmetic ----------------------------------------------------------------------------

std::string DATEADD(std::string_view unit, int32_t count, std::string_view text) {
  if (text.size() != DATETIME_TEXT_LENGTH) return {};
  Unit u = unit_of(unit);
  DateTimeFields f = DATETIMEFIELDS(text);
  int64_t seconds_per_unit = 0;
  switch (u) {
    case Unit::Unknown:
      return std::string(text);
    case Unit::Year:
      f.year = saturate32(int64_t{f.year} + count);
      // Keeps the day inside the new month: 2000-02-29 plus one year becomes 2001-02-28.
      f.day = std::min(f.day, DAYSINMONTH(f.year, f.month));
      return DATETIMEFIELDSTOTEXT(f);
    case Unit::Month: {
      // Months are counted from 0 so that division splits them into years and months. January
      // minus one gives -1: floor_div takes one year off and the remainder 11 becomes December.
      int64_t months = int64_t{count} + f.month - 1;
      f.year = saturate32(f.year + floor_div(months, 12));
      f.month = static_cast<int32_t>(months - floor_div(months, 12) * 12) + 1;
      f.day = std::min(f.day, DAYSINMONTH(f.year, f.month));
      return DATETIMEFIELDSTOTEXT(f);
    }
    case Unit::Millisecond:
      return DATETIMETOTEXT(PARSEDATETIME(text) + int64_t{count} * (TICKS_PER_SECOND / 1000));
    case Unit::Day:
      seconds_per_unit = SECONDS_PER_DAY;
      break;
    case Unit::Hour:
      seconds_per_unit = 3600;
      break;
    case Unit::Minute:
      seconds_per_unit = 60;
      break;
    case Unit::Second:
      seconds_per_unit = 1;
      break;
  }
  // The largest day count gives about 1.9e18, which fits in 64 bits. Invalid text counts from the
  // start of 1600, and a result outside 1600 to 9999 is moved to the nearest end by fields_of.
  return DATETIMETOTEXT(PARSEDATETIME(text) + int64_t{count} * seconds_per_unit * TICKS_PER_SECOND);
}

void DATEADD(std::string_view unit, int32_t count, std::string_view text, char* buf, int32_t length) {
  if (buf != nullptr && length > 0) buf[0] = '\0';
  if (text.size() != DATETIME_TEXT_LENGTH || length <= DATETIME_TEXT_LENGTH) return;
  deliver(DATEADD(unit, count, text), buf, length);
}

int32_t DATEPART(std::string_view unit, std::string_view text) {
  if (text.size() != DATETIME_TEXT_LENGTH) return 0;
  DateTimeFields f = DATETIMEFIELDS(text);
  switch (unit_of(unit)) {
    case Unit::Year: return f.year;
    case Unit::Month: return f.month;
    case Unit::Day: return f.day;
    case Unit::Hour: return f.hour;
    case Unit::Minute: return f.minute;
    case Unit::Second: return f.second;
    // Given as stored, in ten-thousandths: a text ending in ".1230" yields 1230.
    case Unit::Millisecond: return f.fraction;
    case Unit::Unknown: break;
  }
  return 0;
}

// The length of the years first to last, both included, in ten-thousandths of a second like the
// other time values: 2000 to 2000 is 366 * 864,000,000. A reversed range gives 0.
int64_t SECONDSINYEARS(int32_t first, int32_t last) {
  if (last < first) return 0;
  int64_t days = days_from_civil(int64_t{last} + 1, 1, 1) - days_from_civil(first, 1, 1);
  // Tested before multiplying, since a span of many millions of years would overflow.
  if (days > std::numeric_limits<int64_t>::max() / TICKS_PER_DAY) return std::numeric_limits<int64_t>::max();
  return days * TICKS_PER_DAY;
}

int64_t SECONDSINMONTHS(int32_t year, int32_t first, int32_t last) {
  if (first < 1 || first > 12 || last < 1 || last > 12 || last < first) return 0;
  // Also in ten-thousandths, both months included. February 2000 alone is (60 - 31) days, or
  // 25,056,000,000.
  return (days_before_month(year, last + 1) - days_before_month(year, first)) * TICKS_PER_DAY;
}

// ---- Calendar ------------------------------------------------------------------------------

bool ISLEAPYEAR(int32_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int32_t DAYSINMONTH(int32_t year, int32_t month) {
  static const int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Guards the table index; the 0 also means that no day is valid in such a month.
  if (month < 1 || month > 12) return 0;
  return month == 2 && ISLEAPYEAR(year) ? 29 : lengths[month - 1];
}

// The month is tested before its length is looked up. Years run from 1 to 9999, wider than the
// range of the count, and a second of 60 is refused.
bool ISVALIDDATETIME(const DateTimeFields& f) {
  return f.year >= 1 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
         f.day <= DAYSINMONTH(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 &&
         f.second >= 0 && f.second <= 59 && f.fraction >= 0 && f.fraction <= 9999;
}

// Numbers the days from 1 for Sunday, matching the order of WEEKDAYS, with 0 for an invalid date.
// For 2000-03-26 the sum is 26 + 2 + 7 + 2000 + 500 - 20 + 5 = 2520, which divides by 7, so the
// result is 1.
int32_t DAYOFWEEK(int32_t year, int32_t month, int32_t day) {
  if (!ISVALIDDATETIME({year, month, day, 0, 0, 0, 0})) return 0;
  int32_t y = year;
  int32_t m = month;
  // January and February count as months 13 and 14 of the year before, so the leap day falls at
  // the end.
  if (m <= 2) {
    m += 12;
    y -= 1;
  }
  return (day + 2 + (13 * m - 2) / 5 + y + y / 4 - y / 100 + y / 400) % 7 + 1;
}

int32_t MONTHNUMBER(std::string_view name) { return name_number(name, MONTHS, 12); }
int32_t WEEKDAYNUMBER(std::string_view name) { return name_number(name, WEEKDAYS, 7); }
bool ISMONTHABBREV(std::string_view text) { return abbrev_in(text, MONTHS, 12); }
std::string_view weekday_name(int32_t number) { return number >= 1 && number <= 7 ? WEEKDAYS[number - 1] : ""; }

bool ISWEEKDAYABBREV(std::string_view text) { return abbrev_in(text, WEEKDAYS, 7); }

}  // namespace rt
