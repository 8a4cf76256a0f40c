// The serial-port routines: a table of open ports by handle, on os::SerialPort.
#include <map>
#include <memory>

#include "kesh/kesh.h"
#include "os/serial.h"
#include "os/system_errors.h"
#include "os/text.h"

namespace kesh {

namespace {

// The table owns the ports: erasing an entry destroys its SerialPort. As a local static it is
// built on first use.
std::map<int32_t, std::unique_ptr<os::SerialPort>>& ports() {
  static std::map<int32_t, std::unique_ptr<os::SerialPort>> table;
  return table;
}

// Counting starts at 1 because CommOpen answers 0 when no port was opened.
int32_t next_handle = 1;

// The pointer is borrowed from the table and ends with CommClose. Using find keeps an unknown
// handle from adding an empty entry, as operator[] would.
os::SerialPort* port(int32_t handle) {
  auto it = ports().find(handle);
  return it == ports().end() ? nullptr : it->second.get();
}

void put(int32_t* out, int32_t value) {
  if (out != nullptr) *out = value;
}

}  // namespace

int32_t Api::CommOpen(const char* name, const char* settings, int32_t, int32_t, int32_t* handle) {
  // Cleared first, so a failed open leaves the caller with handle 0.
  put(handle, 0);
  std::unique_ptr<os::SerialPort> opened;
  if (int32_t e = os::SerialPort::open(os::text_of(name), os::text_of(settings), opened)) return e;
  while (next_handle <= 0 || ports().count(next_handle) != 0) next_handle = next_handle <= 0 ? 1 : next_handle + 1;
  // The counter moves on after each open, so a handle just closed is not given out again at once:
  // open, close, open gives 1, then 2.
  int32_t h = next_handle++;
  ports()[h] = std::move(opened);
  put(handle, h);
  return os::ERROR_SUCCESS;
}

int32_t Api::CommClose(int32_t handle) {
  return ports().erase(handle) != 0 ? os::ERROR_SUCCESS : os::ERROR_NOT_READY;
}

int32_t Api::CommFlush(int32_t handle) {
  os::SerialPort* p = port(handle);
  return p == nullptr ? os::ERROR_NOT_READY : p->flush();
}

int32_t Api::CommGetError(int32_t handle, int32_t* figures) {
  // Zeroed here so that an unknown handle yields zeros along with its error. The caller's array
  // needs room for every element of SerialFigures.
  os::SerialFigures f{};
  os::SerialPort* p = port(handle);
  int32_t r = p == nullptr ? os::ERROR_NOT_READY : p->figures(f);
  if (figures != nullptr) std::copy(f.begin(), f.end(), figures);
  return r;
}

int32_t Api::CommGetTimeouts(int32_t handle, int32_t* timeouts) {
  os::SerialPort* p = port(handle);
  os::SerialTimeouts t = p != nullptr ? p->timeouts() : os::SerialTimeouts{0, 0, 0, 0, 0};
  // The caller's array must hold five integers, in the order in which CommSetTimeouts takes them.
  const uint32_t figures[5] = {t.read_interval, t.read_multiplier, t.read_constant, t.write_multiplier,
                               t.write_constant};
  if (timeouts != nullptr)
    for (int i = 0; i < 5; ++i) timeouts[i] = static_cast<int32_t>(figures[i]);
  return p == nullptr ? os::ERROR_NOT_READY : os::ERROR_SUCCESS;
}

int32_t Api::CommSetTimeouts(int32_t handle, int32_t read_interval, int32_t read_multiplier, int32_t read_constant,
                             int32_t write_multiplier, int32_t write_constant) {
  os::SerialPort* p = port(handle);
  if (p == nullptr) return os::ERROR_NOT_READY;
  // Negative arguments keep their bits: -1 becomes 4294967295, and CommGetTimeouts casts such a
  // figure back to -1.
  p->set_timeouts({static_cast<uint32_t>(read_interval), static_cast<uint32_t>(read_multiplier),
                   static_cast<uint32_t>(read_constant), static_cast<uint32_t>(write_multiplier),
                   static_cast<uint32_t>(write_constant)});
  return os::ERROR_SUCCESS;
}

int32_t Api::CommReadByte(int32_t handle, int32_t* byte, int32_t* count) {
  put(byte, 0);
  put(count, 0);
  os::SerialPort* p = port(handle);
  if (p == nullptr) return os::ERROR_NOT_READY;
  char c = 0;
  std::size_t n = 0;
  int32_t r = p->read(&c, 1, n);
  // The unsigned cast reports byte FF as 255, not -1. A received zero byte and no byte at all both
  // leave 0 here; count tells them apart.
  if (n == 1) put(byte, static_cast<unsigned char>(c));
  put(count, static_cast<int32_t>(n));
  return r;
}

int32_t Api::CommReadString(int32_t handle, char* buf, int32_t size, int32_t* count) {
  put(count, 0);
  os::SerialPort* p = port(handle);
  if (p == nullptr) return os::ERROR_NOT_READY;
  // With no room to read into, the port is not touched and the call succeeds with count 0.
  if (buf == nullptr || size <= 0) return os::ERROR_SUCCESS;
  std::size_t n = 0;
  int32_t r = p->read(buf, static_cast<std::size_t>(size), n);
  // Set whatever the result, so bytes that arrived before an error are still counted.
  put(count, static_cast<int32_t>(n));
  return r;
}

int32_t Api::CommWriteByte(int32_t handle, int32_t byte, int32_t* count) {
  put(count, 0);
  os::SerialPort* p = port(handle);
  if (p == nullptr) return os::ERROR_NOT_READY;
  // Only the low eight bits are sent: 321 goes out as 65.
  const char c = static_cast<char>(byte & 0xFF);
  std::size_t n = 0;
  int32_t r = p->write(std::string_view(&c, 1), n);
  put(count, static_cast<int32_t>(n));
  return r;
}

int32_t Api::CommWriteString(int32_t handle, const char* text, int32_t* count) {
  put(count, 0);
  os::SerialPort* p = port(handle);
  if (p == nullptr) return os::ERROR_NOT_READY;
  std::size_t n = 0;
  // The text ends at its first NUL, so a zero byte has to be sent with CommWriteByte.
  int32_t r = p->write(os::text_of(text), n);
  put(count, static_cast<int32_t>(n));
  return r;
}

}  // namespace kesh
