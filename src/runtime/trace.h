// The trace level and the trace output.
//
// One trace level for the whole program, 0 at start:
//   0  no trace;
//   1  each trace line goes to the debug output (standard error), followed by a line feed;
//   2  each trace line is appended as a line to the trace file "\trace.txt", a file in the
//      root folder of the current drive (this system has one root: the file is /trace.txt),
//      which is created when missing. The debugger options show, open and delete this same
//      file; where it cannot be written (a user who may not write the root folder), nothing is
//      traced.
// While the level is 1 or 2 every routine entry the call-stack record announces is traced as
// the line CLASS:ROUTINE(line). Trace lines are at most 255 characters. Writing the trace never
// leaves an error.
#pragma once

#include <cstdint>
#include <string_view>

namespace rt {

inline constexpr const char* TRACE_FILE = "\\trace.txt";

int32_t GETTRACE();
// For a level 0 to 2: makes it the level, tells KESH (SetTrace, result not examined), and then
// writes the header through the new level's output: 40 hyphens; the executable's full file name,
// a blank, the date (YYYY-MM-DD), a blank, the time (hh:mm), " trace=" and the level; 40
// hyphens. Any other level is ignored: nothing changes and nothing is written.
void SETTRACE(int32_t level);
// Writes one line (its first 255 characters) to the current level's output.
void trace_line(std::string_view line);

}  // namespace rt
