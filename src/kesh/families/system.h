// KESH routines: the system around the program: free disk space, the system's name and version,
// the running processes and applications, a tone, the HTML help viewer and the trace level.
// What the system cannot do here is answered as not done, never as done.
#pragma once

#include <cstdint>

#define KESH_SYSTEM_ROUTINES(X)                                                                    \
  /* The free bytes (for this user) of the file system holding `root` into *free_bytes, its     \
     size into *other; both -1, with ERROR_PATH_NOT_FOUND, when it cannot tell (a missing path). \
     The root is read as every file name is (os::native_path): "\" is "/", and "C:\" the one   \
     tree's root. */                                                                             \
  X(int32_t, DiskSpace, (const char* root, int64_t* free_bytes, int64_t* other), (root, free_bytes, other)) \
  /* The system's name (at most 40 characters, such as "Linux") and the major and minor numbers  \
     of its version; *patch gets the third number. */                                           \
  X(int32_t, SystemInfo, (char* buf, int32_t size, int32_t* major, int32_t* minor, int32_t* patch), \
    (buf, size, major, minor, patch))                                                           \
  /* The running processes' executable names without folder (os::process_names), one line     \
     each, as many whole lines as fit; *count is the number of lines. `mode` is not used. */    \
  X(int32_t, ProcessList, (int32_t mode, char* buf, int32_t size, int32_t* count),             \
    (mode, buf, size, count))                                                                   \
  /* Which processes own windows on the display cannot be known here: the list is empty,       \
     *count 0, and the result ERROR_NOT_SUPPORTED says so. */                                   \
  X(int32_t, ApplicationList, (int32_t mode, char* buf, int32_t size, int32_t* count),         \
    (mode, buf, size, count))                                                                   \
  /* There is no tone generator: for a duration above 0 the terminal bell rings once in place  \
     of the tone (standard error being a terminal) and the routine returns at once. Result 0    \
     when the bell rang or nothing was asked (duration 0 or less), ERROR_NOT_SUPPORTED when no   \
     sound could be made, ERROR_INVALID_PARAMETER for a frequency outside 37 to 32767 Hz. */     \
  X(int32_t, Sound, (int32_t frequency, int32_t milliseconds), (frequency, milliseconds))      \
  /* Shows a help file. The data is `text` for the text form of the call, else `number`. There  \
     is no viewer for such help files here: nothing is shown and the result, the help window's   \
     handle, is 0. */                                                                           \
  X(int32_t, HtmlHelpApi,                                                                       \
    (int32_t window, const char* file, int32_t command, const char* text, int32_t number),      \
    (window, file, command, text, number))                                                      \
  /* Keeps the program's trace level (trace_level() reads it). */                               \
  X(int32_t, SetTrace, (int32_t level), (level))

namespace kesh {
// The level last given to SetTrace, 0 before.
int32_t trace_level();
}  // namespace kesh
