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

// Ends the program with everything it started: every process of its group, and every process
// below it that left the group (found by its parent, and known by its id and start time so that
// a later process given the same id is never hit): SIGTERM (a program may remove its temporary
// files then), at most a second to end, then SIGKILL; its end is collected, so that nothing of it
// runs on and no trace of it stays among the processes. Nothing happens for a program that ended.
void end_with_group(Child& child);

// A program this process waits for ends with this process, however it ends but by SIGKILL: at
// the program exit (exit_process), at the exit after a processor fault (exit_at_once) and at a
// signal that ends it (end_by_signal, after the work was kept), the way end_with_group ends it.
// Child::end_with_this_process lists a program; its end, once collected, or release() takes it
// off the list. At most a few programs are listed at once; one more is not.
//
// Ends every listed program of this process with everything it started, as end_with_group does
// (the leaders' ends are collected). Async-signal-safe.
void end_listed_programs();
// The list itself, kept by Child: lists a program that leads its group (false when the list is
// full) and takes it off again. Async-signal-safe.
bool list_program(pid_t leader);
void unlist_program(pid_t leader);

// run_with_input with a time limit: a program that has not ended after `limit_ms` milliseconds
// (negative: no limit) is ended with its group and the result is -1.
int32_t run_with_input(const std::string& path, const std::vector<std::string>& argv, std::string_view input,
                       std::string& output, int limit_ms);

}  // namespace os
