/*
 * Hands serial-port calls to KESH and turns its numeric results into run-time errors. Out values
 * are reset before KESH is called, so nothing from an earlier call remains in them. COMMOPEN maps
 * its own results and COMMCLOSE ignores its result; the other routines share port_result, each
 * with its own failure code.
 */
#include "runtime/serial.h"

#include <algorithm>
#include <string>

#include "kesh/kesh.h"
#include "runtime/errors.h"

namespace rt {

namespace {

constexpr std::size_t PORT_TEXT_MAX = 254;
constexpr int32_t NOT_OPEN = 21;

std::string port_text(std::string_view text) { return std::string(text.substr(0, PORT_TEXT_MAX)); }

// Raises the error for a KESH result of a routine other than open and close.
void port_result(int32_t result, int32_t failure) {
  // Result 21 gives 951 whichever routine was called; a read that ends with 5 gives 953.
  if (result != 0) raise(result == NOT_OPEN ? ERR_PORT_NOT_OPEN : failure);
}

}  // namespace

void COMMOPEN(std::string_view name, std::string_view settings, int32_t in_queue, int32_t out_queue, int32_t& handle) {
  handle = 0;
  switch (kesh::CommOpen(port_text(name).c_str(), port_text(settings).c_str(), in_queue, out_queue, &handle)) {
    case 0: break;
    case 2: raise(ERR_PORT_MISSING); break;
    case 5: raise(ERR_PORT_IN_USE); break;
    case 13:
    case 87: raise(ERR_PORT_SETTINGS); break;
    case 123: raise(ERR_PORT_NAME); break;
    default: raise(ERR_PORT_OPEN); break;
  }
}

void COMMCLOSE(int32_t handle) { kesh::CommClose(handle); }

void COMMFLUSH(int32_t handle) { port_result(kesh::CommFlush(handle), ERR_PORT_FLUSH); }

void COMMREADBYTE(int32_t handle, int32_t& byte, int32_t& count) {
  byte = 0;
  count = 0;
  port_result(kesh::CommReadByte(handle, &byte, &count), ERR_PORT_READ);
}

void COMMREADSTRING(int32_t handle, Str& text, int32_t most, int32_t& count) {
  text.clear();
  count = 0;
  // Returns before KESH is called, so even a handle that is not open raises nothing here.
  if (most <= 0) return;
  // With `most` 300 and a String bounded at 80, only 80 bytes are requested, so the text read
  // fits.
  const int32_t length = text.bounded() ? std::min(most, text.max()) : most;
  std::string buf(static_cast<std::size_t>(length), '\0');
  port_result(kesh::CommReadString(handle, buf.data(), length, &count), ERR_PORT_READ);
  // The clamp keeps a negative count from becoming a huge size; `count` itself reaches the caller
  // unclamped.
  text.assign(std::string_view(buf).substr(0, static_cast<std::size_t>(std::clamp(count, 0, length))));
}

void COMMWRITEBYTE(int32_t handle, int32_t byte, int32_t& count) {
  count = 0;
  // The mask sends 0x141 as 0x41 and -1 as 0xFF.
  port_result(kesh::CommWriteByte(handle, byte & 0xFF, &count), ERR_PORT_WRITE);
}

void COMMWRITESTRING(int32_t handle, std::string_view text, int32_t& count) {
  count = 0;
  // A view need not end in a zero byte; the copy supplies one.
  port_result(kesh::CommWriteString(handle, std::string(text).c_str(), &count), ERR_PORT_WRITE);
}

void COMMGETERROR(int32_t handle, std::array<int32_t, 10>& figures) {
  figures.fill(0);
  port_result(kesh::CommGetError(handle, figures.data()), ERR_PORT_STATUS);
}

void COMMGETTIMEOUTS(int32_t handle, std::array<int32_t, 5>& timeouts) {
  timeouts.fill(0);
  port_result(kesh::CommGetTimeouts(handle, timeouts.data()), ERR_PORT_STATUS);
}

void COMMSETTIMEOUTS(int32_t handle, int32_t read_interval, int32_t read_multiplier, int32_t read_constant,
                     int32_t write_multiplier, int32_t write_constant) {
  port_result(kesh::CommSetTimeouts(handle, read_interval, read_multiplier, read_constant, write_multiplier,
                                    write_constant),
              ERR_PORT_STATUS);
}

}  // namespace rt
