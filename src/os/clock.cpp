#include "os/clock.h"

#include <ctime>

namespace os {

namespace {
Clock& installed() {
  static Clock c;
  return c;
}
}  // namespace

LocalTime local_now() {
  if (installed().local_now) return installed().local_now();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  LocalTime lt = local_time(ts.tv_sec);
  lt.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return lt;
}

LocalTime local_time(int64_t seconds) {
  time_t s = static_cast<time_t>(seconds);
  tm t{};
  localtime_r(&s, &t);
  LocalTime lt;
  lt.year = t.tm_year + 1900;
  lt.month = t.tm_mon + 1;
  lt.day = t.tm_mday;
  lt.hour = t.tm_hour;
  lt.minute = t.tm_min;
  lt.second = t.tm_sec;
  lt.day_of_week = t.tm_wday;
  return lt;
}

int64_t monotonic_ms() {
  if (installed().monotonic_ms) return installed().monotonic_ms();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void set_clock(Clock clock) { installed() = std::move(clock); }

}  // namespace os
