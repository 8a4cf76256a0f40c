/*
 * Supplies local time, monotonic milliseconds and sleeping, from the system unless a replacement
 * function is installed. The replacements live in function-local statics that are consulted on
 * every call. The wait clock has its own slot, so replacing monotonic_ms leaves wait_clock_ms on
 * system time, and the reverse.
 */
#include "os/clock.h"
#include "os/wait_clock.h"

#include <cerrno>
#include <ctime>

namespace os {

namespace {
Clock& installed() {
  static Clock c;
  return c;
}
std::function<int64_t()>& installed_wait_clock() {
  static std::function<int64_t()> c;
  return c;
}
int64_t system_monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
std::function<void(int64_t)>& installed_sleep() {
  static std::function<void(int64_t)> s;
  return s;
}
}  // namespace

LocalTime local_now() {
  if (installed().local_now) return installed().local_now();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  LocalTime lt = local_time(ts.tv_sec);
  // local_time works in whole seconds, so the milliseconds are added from the same reading.
  lt.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return lt;
}

LocalTime local_time(int64_t seconds) {
  time_t s = static_cast<time_t>(seconds);
  tm t{};
  localtime_r(&s, &t);
  LocalTime lt;
  // tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2.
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
  return system_monotonic_ms();
}

int64_t wait_clock_ms() {
  if (installed_wait_clock()) return installed_wait_clock()();
  return system_monotonic_ms();
}

void set_wait_clock(std::function<int64_t()> clock) { installed_wait_clock() = std::move(clock); }

void sleep_ms(int64_t ms) {
  if (installed_sleep()) return installed_sleep()(ms);
  if (ms <= 0) return;
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  // nanosleep stores the time still left in ts, so after a signal the loop sleeps just the rest.
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void set_clock(Clock clock) { installed() = std::move(clock); }

void set_sleep(std::function<void(int64_t)> sleep) { installed_sleep() = std::move(sleep); }

}  // namespace os
