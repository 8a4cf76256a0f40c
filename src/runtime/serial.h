// Serial ports: the binding routines of KESH's serial-port family.
//
// A port is opened by name ("COM1", or a terminal device's path; see os/serial.h) with a settings
// text such as "9600,N,8,1", and then addressed by the handle the open delivers. The routines
// add nothing to KESH's work: they pass texts as zero-terminated copies of at most 254
// characters, hand back every out value, and turn KESH's results into run-time errors (first
// error wins):
//   open         2 -> 958, 5 -> 956, 6 -> 957, 13 and 87 -> 959, 123 -> 960, any other -> 957
//   close        nothing: its result is not examined (a handle never opened reports nothing)
//   every other  21 (the port is not open) -> 951, any other failure -> 952 (flush),
//                953 (read), 954 (write) or 955 (state and time-outs)
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/value.h"

namespace rt {

inline constexpr int32_t ERR_PORT_NOT_OPEN = 951;
inline constexpr int32_t ERR_PORT_FLUSH = 952;
inline constexpr int32_t ERR_PORT_READ = 953;
inline constexpr int32_t ERR_PORT_WRITE = 954;
inline constexpr int32_t ERR_PORT_STATUS = 955;
inline constexpr int32_t ERR_PORT_IN_USE = 956;
inline constexpr int32_t ERR_PORT_OPEN = 957;
inline constexpr int32_t ERR_PORT_MISSING = 958;
inline constexpr int32_t ERR_PORT_SETTINGS = 959;
inline constexpr int32_t ERR_PORT_NAME = 960;

// `in_queue` and `out_queue` go to KESH as they are.
void COMMOPEN(std::string_view name, std::string_view settings, int32_t in_queue, int32_t out_queue, int32_t& handle);
void COMMCLOSE(int32_t handle);
void COMMFLUSH(int32_t handle);
// The byte read (0-255) and the count (1, or 0 when none came).
void COMMREADBYTE(int32_t handle, int32_t& byte, int32_t& count);
// Reads at most `most` bytes, and never more than the String's limit, into `text`; `count` is
// how many came. `most` of 0 or less reads nothing.
void COMMREADSTRING(int32_t handle, Str& text, int32_t most, int32_t& count);
// Writes the low 8 bits of `byte`.
void COMMWRITEBYTE(int32_t handle, int32_t byte, int32_t& count);
// Writes the text up to its first NUL.
void COMMWRITESTRING(int32_t handle, std::string_view text, int32_t& count);
// The ten figures of the port's state (os::SerialFigures).
void COMMGETERROR(int32_t handle, std::array<int32_t, 10>& figures);
// The five time-outs: read interval, read multiplier, read constant, write multiplier, write
// constant (os::SerialTimeouts).
void COMMGETTIMEOUTS(int32_t handle, std::array<int32_t, 5>& timeouts);
void COMMSETTIMEOUTS(int32_t handle, int32_t read_interval, int32_t read_multiplier, int32_t read_constant,
                     int32_t write_multiplier, int32_t write_constant);

}  // namespace rt
