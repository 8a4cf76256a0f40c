// The clock: local date and time, a monotonic millisecond count, and sleeping.
// Tests replace the clock (set_clock) so that no test waits for time.
#pragma once

#include <cstdint>
#include <functional>

namespace os {

struct LocalTime {
  int year = 0;    // 1 .. 9999
  int month = 0;   // 1 .. 12
  int day = 0;     // 1 .. 31
  int hour = 0;    // 0 .. 23
  int minute = 0;  // 0 .. 59
  int second = 0;  // 0 .. 59
  int millisecond = 0;
  int day_of_week = 0;  // 0 Sunday .. 6 Saturday
};

// The current local date and time.
LocalTime local_now();
// The local date and time of an instant given in seconds since 1970-01-01 00:00:00 UTC
// (millisecond 0).
LocalTime local_time(int64_t seconds);
// Milliseconds from an arbitrary start, never going back.
int64_t monotonic_ms();

// Replaces the clock; an empty function restores the system clock.
struct Clock {
  std::function<LocalTime()> local_now;
  std::function<int64_t()> monotonic_ms;
};
void set_clock(Clock clock);

// Returns after `ms` milliseconds (at once for 0 or less), sleeping.
void sleep_ms(int64_t ms);
// Replaces the sleep (tests record it instead of waiting); an empty function restores it.
void set_sleep(std::function<void(int64_t)> sleep);

}  // namespace os
