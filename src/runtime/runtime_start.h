// The run-time's start and end around the class units: the single-instance lock, the system
// version check, the random-number generator's first draw, and the end that shows an error still
// pending before the program exit.
//
// Layer: run-time, on os (the lock, the system's version) and kesh (windows, cursor). The lock is
// held from RUNTIMESTART to HALTPROGRAM (registered with at_program_exit, in the order the
// program exit takes its steps); a process that ends otherwise loses it with its open files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

inline constexpr int32_t ERR_CANNOT_INITIALIZE = 805;
inline constexpr int32_t ERR_ALREADY_RUNNING = 807;

// How long a start waits for the single-instance lock.
inline constexpr int32_t INSTANCE_WAIT_MS = 1000;

// The single-instance name of a program file: its base name (no folder, no extension) with the
// letters a-z upper-cased and nothing else changed.
std::string instance_name(std::string_view module_file);

// Starts the run-time: CHECKSINGLEINSTANCE, CHECKWINDOWSVERSION, then one random draw that is
// dropped (every run yields the same sequence). The heap-checking switch is kept and not used.
void RUNTIMESTART(int32_t heap_check);
// Takes the lock named after the running program, waiting at most INSTANCE_WAIT_MS; leaves 807
// pending when another instance holds it, and 805 with a line for the error box that names the
// folder or file and the reason when the lock cannot be had at all (no private runtime folder).
void CHECKSINGLEINSTANCE();
// Leaves 805 pending when the system's major version is below 4.
void CHECKWINDOWSVERSION();
// Shows an error still pending in the fatal box without a location, then HALTPROGRAM.
void RUNTIMEEND();
// Whether this process holds the single-instance lock; release_single_instance lets it go.
bool holds_single_instance();
void release_single_instance();

}  // namespace rt
