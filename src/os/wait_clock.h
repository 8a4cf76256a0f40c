// The clock of waits for other processes (the single-instance lock, a started program): the real
// monotonic clock. The clock of os/clock.h is the one a script driver replaces, and it moves
// only with the script, so it must never hold such a wait up; tests replace this one on its own.
#pragma once

#include <cstdint>
#include <functional>

namespace os {

// Milliseconds of the real monotonic clock, never going back.
int64_t wait_clock_ms();
// Replaces it; an empty function restores the system clock.
void set_wait_clock(std::function<int64_t()> clock);

}  // namespace os
