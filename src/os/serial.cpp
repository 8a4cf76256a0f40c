/*
 * Opens a serial port from its Windows name or device path and moves bytes through it under
 * Windows timeout rules. Opening resolves the name, parses the settings text, locks the device and
 * puts the line in raw mode. The descriptor is non-blocking: read and write try the system call
 * first and turn to poll when it cannot go on, against deadlines on the steady clock. Failures
 * come back as Windows error codes. The port object owns the descriptor and keeps the last
 * line-error counts, which figures compares with the driver's.
 */
#include "os/serial.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "os/system_errors.h"
#include "os/text.h"

namespace os {

namespace {

// The defaults stand for trailing fields the settings text leaves out: "1200" alone means 1200
// baud, no parity, 8 data bits, one stop bit.
struct Settings {
  speed_t speed = B9600;
  char parity = 'N';
  tcflag_t data_bits = CS8;
  bool two_stop_bits = false;
};

// Takes digits only: no sign, no spaces. The limit of nine digits keeps the value at 999999999 or
// below, so the sum cannot overflow even a 32-bit unsigned long.
bool parse_number(std::string_view text, unsigned long& n) {
  if (text.empty() || text.size() > 9) return false;
  n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  return true;
}

std::string_view trim(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// The B constants are codes, not the rates themselves, so the number has to be looked up. A rate
// outside the table, such as 14400, gives false and leaves `speed` as it was.
bool baud_rate(unsigned long baud, speed_t& speed) {
  static constexpr struct {
    unsigned long baud;
    speed_t speed;
  } RATES[] = {
      {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
      {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
      {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
      {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
      {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
      {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
      {3500000, B3500000}, {4000000, B4000000},
  };
  for (const auto& r : RATES)
    if (r.baud == baud) {
      speed = r.speed;
      return true;
    }
  return false;
}

// Reads "baud,parity,data bits,stop bits", so "9600,e,7,2" gives B9600, 'E', CS7 and two stop
// bits. The baud rate is required; later fields may be missing from the end, but not left empty in
// between ("9600,,8" fails). On false, `s` may already be partly changed.
bool parse_settings(std::string_view text, Settings& s) {
  std::string_view fields[4];
  int n = 0;
  for (;;) {
    std::size_t comma = text.find(',');
    // Reached with four fields stored, this means a fifth one follows; refusing it here also keeps
    // the array within bounds.
    if (n == 4) return false;
    fields[n++] = trim(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  unsigned long number = 0;
  if (!parse_number(fields[0], number) || !baud_rate(number, s.speed)) return false;
  if (n > 1) {
    if (fields[1].size() != 1) return false;
    char p = upper_ascii(fields[1][0]);
    if (p != 'N' && p != 'E' && p != 'O' && p != 'M' && p != 'S') return false;
    s.parity = p;
  }
  if (n > 2) {
    static constexpr tcflag_t SIZES[] = {CS5, CS6, CS7, CS8};
    if (!parse_number(fields[2], number) || number < 5 || number > 8) return false;
    s.data_bits = SIZES[number - 5];
  }
  if (n > 3) {
    if (fields[3] != "1" && fields[3] != "2") return false;
    s.two_stop_bits = fields[3] == "2";
  }
  return true;
}

void apply(const Settings& s, termios& t) {
  ::cfmakeraw(&t);
  // Everything set below is cleared first, because the termios comes from the device and may hold
  // bits of an earlier user.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | s.data_bits;
  if (s.parity != 'N') t.c_cflag |= PARENB;
  // Mark and space are odd and even parity with CMSPAR added: 'M' sets PARENB, PARODD and CMSPAR,
  // 'S' only PARENB and CMSPAR.
  if (s.parity == 'O' || s.parity == 'M') t.c_cflag |= PARODD;
  if (s.parity == 'M' || s.parity == 'S') t.c_cflag |= CMSPAR;
  if (s.two_stop_bits) t.c_cflag |= CSTOPB;
  // With software flow control off, the XON and XOFF characters pass as ordinary data.
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (s.parity != 'N') t.c_iflag |= INPCK;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, s.speed);
  ::cfsetospeed(&t, s.speed);
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline` for poll(): -1 for no deadline.
int poll_wait(const Clock::time_point* deadline) {
  if (deadline == nullptr) return -1;
  // The cast drops the fraction: 2.7 ms left gives 2, and 0.7 ms gives 0. wait_for therefore
  // checks the clock again after poll times out, which also covers waits cut to INT_MAX.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// Waits until the port is ready for `events` or the deadline (nullptr: none) has passed.
// Returns true when it is ready.
bool wait_for(int fd, short events, const Clock::time_point* deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int wait = poll_wait(deadline);
    int r = ::poll(&p, 1, wait);
    if (r > 0) return true;  // ready, or hung up / failed: the next read or write tells
    if (r < 0 && errno == EINTR) continue;
    if (r == 0 && deadline != nullptr && Clock::now() < *deadline) continue;  // poll rounds down
    return false;
  }
}

// A moment `ms` milliseconds from now; waits beyond about 35 years are cut to that.
Clock::time_point after(uint64_t ms) {
  // The cut keeps the sum inside a 64-bit nanosecond clock: 2^40 ms is about 1.1e18 ns, and the
  // limit is about 9.2e18.
  return Clock::now() + std::chrono::milliseconds(std::min<uint64_t>(ms, uint64_t{1} << 40));
}

}  // namespace

// A name starting with "/" is taken as a device path unchanged. Otherwise "\\.\COM10:" loses its
// prefix and colon, and becomes the value of IDE_COM10 if that is set and not empty, else
// /dev/ttyS9, since ttyS counts from 0.
int32_t serial_device(std::string_view name, std::string& device) {
  device.clear();
  if (!name.empty() && name.front() == '/') {
    device.assign(name);
    return ERROR_SUCCESS;
  }
  if (name.substr(0, 4) == "\\\\.\\") name.remove_prefix(4);
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (name.size() < 4) return ERROR_INVALID_NAME;
  unsigned long n = 0;
  // The test for '0' refuses COM0 and leading zeros such as COM01; the length check above makes
  // name[3] valid.
  if (!equal_fold(name.substr(0, 3), "COM") || name[3] == '0' || !parse_number(name.substr(3), n) || n < 1 || n > 256)
    return ERROR_INVALID_NAME;
  std::string variable = "IDE_COM" + std::to_string(n);
  if (const char* mapped = std::getenv(variable.c_str()); mapped != nullptr && *mapped != '\0') {
    device = mapped;
  } else {
    device = "/dev/ttyS" + std::to_string(n - 1);
  }
  return ERROR_SUCCESS;
}

int32_t SerialPort::open(std::string_view name, std::string_view settings_text, std::unique_ptr<SerialPort>& port) {
  // Closing the caller's old port first lets it reopen the same device without meeting its own
  // lock. After a failure the caller holds no port.
  port.reset();
  std::string device;
  if (int32_t e = serial_device(name, device)) return e;
  Settings settings;
  if (!parse_settings(settings_text, settings)) return ERROR_INVALID_PARAMETER;

  // Only character devices are opened: opening anything else could block or have effects.
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
  if (!S_ISCHR(st.st_mode)) return ERROR_INVALID_NAME;

  // O_NOCTTY keeps the device from becoming this process's controlling terminal, and O_NONBLOCK
  // keeps the open from waiting for a carrier.
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int32_t e = system_error_from_errno(errno);
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_ACCESS_DENIED ? e : ERROR_INVALID_HANDLE;
  }
  // From here the object owns the descriptor, so each early return below closes it.
  std::unique_ptr<SerialPort> opened(new SerialPort(fd));
  // The lock comes before the settings are touched, so a port locked by another holder keeps its
  // line settings.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE;
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return errno == ENOTTY ? ERROR_INVALID_NAME : ERROR_FILE_NOT_FOUND;
  apply(settings, t);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return ERROR_INVALID_PARAMETER;
  opened->exclusive_ = ::ioctl(fd, TIOCEXCL) == 0;  // other programs' opens fail while we hold it
  SerialFigures ignored;
  opened->figures(ignored);  // line errors count from now
  port = std::move(opened);
  return ERROR_SUCCESS;
}

SerialPort::SerialPort(int fd) : fd_(fd) {}

SerialPort::~SerialPort() {
  // Exclusive mode belongs to the terminal, not the descriptor, so it is undone before closing,
  // and only if this object set it.
  if (exclusive_) ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
}

// Running out of time is not an error: the result is ERROR_SUCCESS with `count` below `max`,
// possibly 0, so callers must look at `count`.
int32_t SerialPort::read(char* buf, std::size_t max, std::size_t& count) {
  count = 0;
  if (max == 0) return ERROR_SUCCESS;
  const SerialTimeouts& t = timeouts_;
  Clock::time_point total_deadline;
  const Clock::time_point* total = nullptr;
  bool at_once = false;  // give what has come without waiting
  uint32_t interval = t.read_interval;
  if (t.read_interval == MAXDWORD && t.read_multiplier == 0 && t.read_constant == 0) {
    at_once = true;
  } else if (t.read_interval == MAXDWORD && t.read_multiplier == MAXDWORD && t.read_constant != MAXDWORD) {
    total_deadline = after(t.read_constant);  // wait for the first byte only
    total = &total_deadline;
    interval = 0;
  } else {
    if (t.read_multiplier != 0 || t.read_constant != 0) {
      // The limit covers the whole call: multiplier 2, constant 50 and max 100 give 250 ms. With
      // both zero, `total` stays null and there is no overall limit.
      total_deadline = after(uint64_t{t.read_multiplier} * max + t.read_constant);
      total = &total_deadline;
    }
    if (interval == MAXDWORD) interval = 0;
  }
  // This also holds when read_constant is MAXDWORD, which the second branch above leaves out.
  bool first_byte_only = t.read_interval == MAXDWORD && t.read_multiplier == MAXDWORD;

  while (count < max) {
    ssize_t n = ::read(fd_, buf + count, max - count);
    if (n > 0) {
      count += static_cast<std::size_t>(n);
      if (first_byte_only) at_once = true;  // take the rest of what has come, then end
      continue;
    }
    if (n == 0) break;  // hung up
    if (errno == EINTR) continue;
    // Bytes already taken are handed over rather than lost behind the error.
    if (errno != EAGAIN) return count > 0 ? ERROR_SUCCESS : ERROR_READ_FAULT;
    if (at_once) break;
    // Nothing more has come yet: wait up to the nearer of the two limits.
    Clock::time_point gap_deadline;
    const Clock::time_point* deadline = total;
    // The gap limit starts only after a first byte and is set anew at each wait, so it measures
    // silence between bytes, not the whole read.
    if (count > 0 && interval != 0) {
      gap_deadline = after(interval);
      if (total == nullptr || gap_deadline < *total) deadline = &gap_deadline;
    }
    if (!wait_for(fd_, POLLIN, deadline)) break;
  }
  return ERROR_SUCCESS;
}

int32_t SerialPort::write(std::string_view data, std::size_t& count) {
  count = 0;
  Clock::time_point deadline_at;
  const Clock::time_point* deadline = nullptr;
  // As in read, both values zero mean no limit.
  if (timeouts_.write_multiplier != 0 || timeouts_.write_constant != 0) {
    deadline_at = after(uint64_t{timeouts_.write_multiplier} * data.size() + timeouts_.write_constant);
    deadline = &deadline_at;
  }
  while (count < data.size()) {
    ssize_t n = ::write(fd_, data.data() + count, data.size() - count);
    if (n > 0) {
      count += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return ERROR_WRITE_FAULT;
    // Unlike read, a write that runs out of time reports it; `count` then tells how many bytes the
    // driver had taken.
    if (!wait_for(fd_, POLLOUT, deadline)) return ERROR_TIMEOUT;
  }
  return ERROR_SUCCESS;
}

// Discards received bytes not yet read and written bytes not yet sent; it does not wait for output
// to go out.
int32_t SerialPort::flush() { return ::tcflush(fd_, TCIOFLUSH) == 0 ? ERROR_SUCCESS : ERROR_GEN_FAILURE; }

int32_t SerialPort::figures(SerialFigures& out) {
  out.fill(0);
  int in_queue = 0, out_queue = 0;
  if (::ioctl(fd_, FIONREAD, &in_queue) != 0 || ::ioctl(fd_, TIOCOUTQ, &out_queue) != 0) return ERROR_GEN_FAILURE;
  out[8] = in_queue;
  out[9] = out_queue;
  // Line errors since the last query, where the driver counts them (a pseudo-terminal does not).
  serial_icounter_struct c{};
  if (::ioctl(fd_, TIOCGICOUNT, &c) == 0) {
    const std::array<int, 5> now{c.buf_overrun, c.overrun, c.parity, c.frame, c.brk};
    // Bit i is set when counter i has changed, by however much: new parity and framing errors give
    // 4 + 8 = 12. Storing the counts afterwards makes each change show in one query only.
    for (int i = 0; i < 5; ++i)
      if (now[i] != line_counts_[i]) out[0] |= 1 << i;
    line_counts_ = now;
  }
  return ERROR_SUCCESS;
}

}  // namespace os
