// POSIX stand-ins for the process-level Windows calls: ending the process.
// Nothing above src/os calls exit, _Exit or the C library's process functions directly.
#pragma once

namespace os {

// Flushes the standard streams and ends the process with the given code at once:
// no static destructors, no atexit handlers (the language's program exit does its own clean-up).
[[noreturn]] void exit_process(int code);

}  // namespace os
