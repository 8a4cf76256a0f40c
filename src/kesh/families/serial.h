// KESH routines: serial ports (os/serial.h gives port names, the settings text and the
// time-outs).
//
// A port is addressed by the handle CommOpen delivers (a small number from the library's own
// table, never 0). Results: 0; 21 (ERROR_NOT_READY) for a handle that is not open; for CommOpen
// the system error numbers 2 (no such port), 5 (in use or not permitted), 6 (other failure),
// 87 (empty or invalid settings), 123 (not a port name); for the others a further failure
// number (30 read, 29 write, 1460 write time-out, 31 flush or state). Out values are written in
// every case, 0 when nothing was read or written.
#pragma once

#define KESH_SERIAL_ROUTINES(X)                                                                     \
  /* Opens a port with a settings text such as "9600,N,8,1". The two integers are the sizes of   \
     the input and output queues asked for; the terminal driver keeps queues of its own, so they \
     are not used. */                                                                              \
  X(int32_t, CommOpen,                                                                              \
    (const char* name, const char* settings, int32_t in_queue, int32_t out_queue, int32_t* handle), \
    (name, settings, in_queue, out_queue, handle))                                                  \
  X(int32_t, CommClose, (int32_t handle), (handle))                                                 \
  /* Discards what was received and not read and what was written and not yet sent. */           \
  X(int32_t, CommFlush, (int32_t handle), (handle))                                                 \
  /* The ten figures of the port's state (os::SerialFigures) into figures[0..9]. */               \
  X(int32_t, CommGetError, (int32_t handle, int32_t* figures), (handle, figures))                   \
  /* The five time-outs (os::SerialTimeouts, MAXDWORD as -1) into timeouts[0..4]. */              \
  X(int32_t, CommGetTimeouts, (int32_t handle, int32_t* timeouts), (handle, timeouts))              \
  X(int32_t, CommSetTimeouts,                                                                       \
    (int32_t handle, int32_t read_interval, int32_t read_multiplier, int32_t read_constant,         \
     int32_t write_multiplier, int32_t write_constant),                                             \
    (handle, read_interval, read_multiplier, read_constant, write_multiplier, write_constant))      \
  /* One byte (0-255) into *byte; *count is 1, or 0 when none came within the time-outs. */       \
  X(int32_t, CommReadByte, (int32_t handle, int32_t* byte, int32_t* count), (handle, byte, count))  \
  /* At most `size` bytes into buf (raw bytes, no NUL added); *count is how many. */              \
  X(int32_t, CommReadString, (int32_t handle, char* buf, int32_t size, int32_t* count),            \
    (handle, buf, size, count))                                                                     \
  /* Writes the low 8 bits of `byte`. */                                                          \
  X(int32_t, CommWriteByte, (int32_t handle, int32_t byte, int32_t* count), (handle, byte, count))  \
  /* Writes a zero-terminated text, without its NUL. */                                           \
  X(int32_t, CommWriteString, (int32_t handle, const char* text, int32_t* count),                  \
    (handle, text, count))
