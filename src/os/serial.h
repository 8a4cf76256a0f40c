// Serial ports on terminal devices (termios), for the GUI library's serial-port routines.
//
// A port is named the Windows way, "COMn" (also "\\.\COMn", any case, n from 1 to 256), or by
// the path of a terminal device. COMn is the device the environment variable IDE_COMn names
// (IDE_COM1=/dev/ttyUSB0), else /dev/ttyS(n-1). A port is held exclusively: a second open, by
// this program or another, is refused as "in use".
//
// Settings text: "baud[,parity[,data bits[,stop bits]]]", such as "9600,N,8,1": a baud rate the
// terminal driver knows (50 to 4000000), parity N, E, O, M (mark) or S (space) in any case, 5 to 8
// data bits, 1 or 2 stop bits; missing fields are N, 8 and 1. The port runs raw (no line editing,
// no translation of bytes), without flow control, and ignores the modem lines.
//
// Time-outs follow the Windows serial ports' five figures, in milliseconds:
// - a read ends when the bytes asked for have come, when the gap after a byte exceeds the
//   interval time-out (0: no such limit), or when multiplier * bytes asked + constant has passed
//   (both 0: no such limit);
// - interval MAXDWORD with multiplier and constant 0 (the figures a port is opened with) gives
//   at once what has come, possibly nothing; interval and multiplier MAXDWORD with a constant
//   between 0 and MAXDWORD give at once what has come, or wait up to the constant for a byte;
// - a write ends when all is written or write multiplier * bytes + write constant has passed
//   (both 0: no limit); a write cut short by its time-out reports ERROR_TIMEOUT with the count
//   written.
// A read that times out is no failure: it reports the bytes it got.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "os/system_errors.h"

namespace os {

inline constexpr uint32_t MAXDWORD = 0xFFFFFFFFu;

struct SerialTimeouts {
  uint32_t read_interval = MAXDWORD;
  uint32_t read_multiplier = 0;
  uint32_t read_constant = 0;
  uint32_t write_multiplier = 0;
  uint32_t write_constant = 0;
};

// The ten figures of a port's state, in this order: line errors since the last query (bits:
// 0x1 input overflow, 0x2 overrun, 0x4 parity, 0x8 framing, 0x10 break), waiting for CTS, for
// DSR, for RLSD, holding for XOFF received, XOFF sent, EOF received, a byte waiting to be sent
// at once (these six are 0: the port runs without flow control), bytes received and not read,
// bytes written and not yet sent.
using SerialFigures = std::array<int32_t, 10>;

// The device path a port name stands for: 0, or ERROR_INVALID_NAME.
int32_t serial_device(std::string_view name, std::string& device);

class SerialPort {
 public:
  // Opens the port `name` with the settings text. Returns 0 or a system error number:
  // ERROR_INVALID_NAME for a name that is no port (nor a terminal device), ERROR_FILE_NOT_FOUND
  // for a missing device, ERROR_ACCESS_DENIED for a port in use or not permitted,
  // ERROR_INVALID_PARAMETER for empty or invalid settings, ERROR_INVALID_HANDLE for any other
  // failure.
  static int32_t open(std::string_view name, std::string_view settings, std::unique_ptr<SerialPort>& port);
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Reads at most `max` bytes into `buf` under the time-outs; `count` is what was read.
  // Returns 0 or ERROR_READ_FAULT.
  int32_t read(char* buf, std::size_t max, std::size_t& count);
  // Writes `data` under the time-outs. Returns 0, ERROR_TIMEOUT or ERROR_WRITE_FAULT.
  int32_t write(std::string_view data, std::size_t& count);
  // Discards what was received and not read and what was written and not yet sent.
  int32_t flush();
  int32_t figures(SerialFigures& out);

  const SerialTimeouts& timeouts() const { return timeouts_; }
  void set_timeouts(const SerialTimeouts& t) { timeouts_ = t; }

 private:
  explicit SerialPort(int fd);
  int fd_;
  bool exclusive_ = false;  // this port set the device's exclusive mode
  SerialTimeouts timeouts_;
  std::array<int, 5> line_counts_{};  // overrun-type counters at the last figures() call
};

}  // namespace os
