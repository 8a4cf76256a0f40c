// Ending a started program that has outlived its time, with everything it started.
//
// A program the environment waits for leads a process group of its own (SpawnOptions::
// own_group), so that what it started ends with it. Times are on the wait clock (wait_clock.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/process.h"

namespace os {

// Ends the program and every process of its group: SIGTERM (a program may remove its temporary
// files then), at most a second to end, then SIGKILL; its end is collected, so that nothing of it
// runs on and no trace of it stays among the processes. Nothing happens for a program that ended.
void end_with_group(Child& child);

// run_with_input with a time limit: a program that has not ended after `limit_ms` milliseconds
// (negative: no limit) is ended with its group and the result is -1.
int32_t run_with_input(const std::string& path, const std::vector<std::string>& argv, std::string_view input,
                       std::string& output, int limit_ms);

}  // namespace os
