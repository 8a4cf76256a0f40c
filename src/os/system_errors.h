// System error numbers the POSIX stand-ins report where the Windows calls they replace would
// report them (the GUI library hands them on to the binding routines, which map some of them to
// run-time errors).
#pragma once

#include <cstdint>

namespace os {

inline constexpr int32_t ERROR_SUCCESS = 0;
inline constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr int32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr int32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr int32_t ERROR_INVALID_DATA = 13;
inline constexpr int32_t ERROR_NOT_READY = 21;
inline constexpr int32_t ERROR_WRITE_FAULT = 29;
inline constexpr int32_t ERROR_READ_FAULT = 30;
inline constexpr int32_t ERROR_GEN_FAILURE = 31;
inline constexpr int32_t ERROR_NOT_SUPPORTED = 50;
inline constexpr int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr int32_t ERROR_INVALID_NAME = 123;
inline constexpr int32_t ERROR_MORE_DATA = 234;
inline constexpr int32_t ERROR_BADDB = 1009;
inline constexpr int32_t ERROR_TIMEOUT = 1460;

// The system error number for an errno value (ERROR_GEN_FAILURE for those without a closer one).
int32_t system_error_from_errno(int error);

}  // namespace os
