#include "library/timeutil.h"

#include <array>

#include "library/system.h"
#include "runtime/datetime.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace TIMEUTIL {

rt::UnitState unit;

namespace {

constexpr const char* CLASS = "TIMEUTIL";
// The empty time value, completing partial time strings.
constexpr std::string_view TEMPLATE = "0000-01-01 00:00:00.0000";
constexpr std::array<FieldPos, 7> FIELDS{YEAR, MONTH, DAY, HOUR, MINUTE, SECOND, FRACTION};

std::string_view field(std::string_view time, FieldPos f) {
  return time.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.width));
}

// The seven fields of a 24-character text as STRTOINT reads them; false when one does not read.
bool read_fields(std::string_view time, std::array<int32_t, 7>& values) {
  if (time.size() != static_cast<std::size_t>(SYSTEM::TIMESTR_LEN)) return false;
  for (std::size_t i = 0; i < FIELDS.size(); ++i) {
    bool ok = false;
    rt::STRTOINT(field(time, FIELDS[i]), values[i], ok);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string FORMATTIME(std::string_view time, std::string_view picture) {
  rt::Call call(CLASS, "FORMATTIME");
  if (time.size() != static_cast<std::size_t>(SYSTEM::TIMESTR_LEN)) return {};
  struct Token {
    std::string_view name;
    FieldPos pos;
  };
  static constexpr Token TOKENS[] = {{"YYYY", YEAR}, {"MM", MONTH},  {"DD", DAY},         {"hh", HOUR},
                                     {"mm", MINUTE}, {"ss", SECOND}, {"dddd", FRACTION}};
  std::string out(picture);
  for (const Token& t : TOKENS) out = SYSTEM::STRCHG(out, t.name, field(time, t.pos), 1, SYSTEM::MAXINT, false);
  return out;
}

bool ISGREGORIANLEAPYEAR(int32_t year) { return rt::ISLEAPYEAR(year); }

bool ISDATEVALID(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                 int32_t fraction) {
  // The run-time's month lengths (0 for a month outside 1..12); the year 0 counts here too.
  return year >= 0 && year <= 9999 && day >= 1 && day <= rt::DAYSINMONTH(year, month) && hour >= 0 && hour <= 23 &&
         minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && fraction >= 0 && fraction <= 9999;
}

bool ISDATESTRVALID(std::string_view text) {
  rt::Call call(CLASS, "ISDATESTRVALID");
  std::array<int32_t, 7> v{};
  return read_fields(text, v) && ISDATEVALID(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}

std::string TIMEMAKEFULLSTR(std::string_view text) {
  rt::Call call(CLASS, "TIMEMAKEFULLSTR");
  const int32_t n = static_cast<int32_t>(std::min(text.size(), TEMPLATE.size()));
  return std::string(text.substr(0, static_cast<std::size_t>(n))) + SYSTEM::STRRIGHT(TEMPLATE, SYSTEM::TIMESTR_LEN - n);
}

int32_t TIMEGETDAYNUMBER(std::string_view time) {
  rt::Call call(CLASS, "TIMEGETDAYNUMBER");
  std::array<int32_t, 7> v{};
  if (!ISDATESTRVALID(time) || !read_fields(time, v)) return 0;
  // The run-time's day of the week counts from the year 1. The Gregorian calendar repeats every
  // 400 years, a whole number of weeks, so the year 0 falls on the weekdays of the year 400.
  return rt::DAYOFWEEK(v[0] == 0 ? 400 : v[0], v[1], v[2]) - 1;
}

std::string TIMEDAYNUMBERTOSTR(int32_t day) {
  return day >= 0 && day <= 6 ? std::string(rt::weekday_name(day + 1)) : std::string();  // 0 is Sunday
}

rt::Fixed TIMEDIFFERENCE(std::string_view a, std::string_view b) {
  rt::Call call(CLASS, "TIMEDIFFERENCE");
  int64_t va = 0;
  int64_t vb = 0;
  rt::TIMESTRTOVALUE(a, va);
  rt::TIMESTRTOVALUE(b, vb);
  return rt::Fixed{va - vb};
}

void TIMEUTIL_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
}

void TIMEUTIL_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace TIMEUTIL
