// A line the error box adds to one error: a program stopped at its time limit names itself so, a
// file whose contents are not of their kind names that file.
//
// It goes with the pending-error cell of errors.h: noted for one error number, kept when that
// number is the next error made pending, dropped when another one is or when the error is cleared
// or handled. ERRORBOXTEXT shows it; handlers that word their own box add error_detail() there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

void note_error_detail(int32_t number, std::string_view text);
// Notes the line as note_error_detail does, and that the error comes from what a file holds: a
// reader raises it for contents not of the file's kind, which is no reason to end the program.
void note_contents_error(int32_t number, std::string_view text);
// The line noted for the pending error; empty when none was, or when no error is pending.
std::string error_detail();
// Whether the pending error was noted as one a file's contents gave (note_contents_error).
bool error_in_contents();

}  // namespace rt
