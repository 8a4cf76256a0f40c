// The class TIMEUTIL: time strings "YYYY-MM-DD hh:mm:ss.ffff" formatted by a picture, checked,
// completed, their day of the week and their difference.
//
// Layer: class library, on SYSTEM's string routines and the run-time's time strings and calendar.
// TIMEUTIL starts SYSTEM and raises no error of its own: a text of the wrong length or with bad
// fields gives the empty text, false, 0 or the unchanged input. The fields are read by position
// only; the separator characters are never looked at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/fixed.h"
#include "runtime/unit.h"

namespace TIMEUTIL {

// Field positions (from 1) and widths in a time string.
struct FieldPos {
  int32_t position;
  int32_t width;
};
inline constexpr FieldPos YEAR{1, 4};
inline constexpr FieldPos MONTH{6, 2};
inline constexpr FieldPos DAY{9, 2};
inline constexpr FieldPos HOUR{12, 2};
inline constexpr FieldPos MINUTE{15, 2};
inline constexpr FieldPos SECOND{18, 2};
inline constexpr FieldPos FRACTION{21, 4};  // ten-thousandths of a second

// The picture that shows a time without its fraction.
inline constexpr std::string_view TIMESTR_PICTURE = "YYYY-MM-DD hh:mm:ss";

// The picture with "YYYY", "MM", "DD", "hh", "mm", "ss" and "dddd" (the fraction) replaced by
// the fields, in that order, each case-sensitive, left to right; the empty text when the time
// string is not 24 characters long.
std::string FORMATTIME(std::string_view time, std::string_view picture);
bool ISGREGORIANLEAPYEAR(int32_t year);
// Year 0 .. 9999, a real day of the month, hour 0 .. 23, minute and second 0 .. 59, fraction
// 0 .. 9999.
bool ISDATEVALID(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                 int32_t fraction);
// 24 characters whose seven fields STRTOINT reads and ISDATEVALID accepts.
bool ISDATESTRVALID(std::string_view text);
// A shorter text completed from "0000-01-01 00:00:00.0000"; a longer one cut to 24 characters.
std::string TIMEMAKEFULLSTR(std::string_view text);
// 0 Sunday .. 6 Saturday; 0 also for an invalid time string.
int32_t TIMEGETDAYNUMBER(std::string_view time);
// "Sunday" .. "Saturday" for 0 .. 6; the empty text for any other number.
std::string TIMEDAYNUMBERTOSTR(int32_t day);
// a - b in seconds; a time string that does not convert counts as 0.
rt::Fixed TIMEDIFFERENCE(std::string_view a, std::string_view b);

// Start-up: once; checks the GUI library's version (806 pending when wrong), then starts SYSTEM.
void TIMEUTIL_UNITINIT();
// Clean-up: once after a start-up; then cleans up SYSTEM.
void TIMEUTIL_UNITFINAL();
// The unit's started flag (tests reset it to start the unit afresh).
extern rt::UnitState unit;

}  // namespace TIMEUTIL
