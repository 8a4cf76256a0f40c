/*
 * Checks how a serial port's name becomes a device path, by running a table of names through
 * os::serial_device.
 */
#include "os/serial.h"

#include <gtest/gtest.h>

#include "os/system_errors.h"
#include "support/scoped_env.h"

namespace {

TEST(SerialDevice, PortNamesAndPaths) {
  // With IDE_COM1 unset COM1 gets the numbered device, one lower: ttyS0. The path in IDE_COM2
  // takes the place of that number.
  test::ScopedEnv com1("IDE_COM1", nullptr);
  test::ScopedEnv com2("IDE_COM2", "/dev/ttyUSB0");
  struct Case {
    const char* name;
    int32_t result;
    const char* device;
  };
  const Case cases[] = {
      {"COM1", 0, "/dev/ttyS0"},
      {"com256", 0, "/dev/ttyS255"},
      {"\\\\.\\COM12", 0, "/dev/ttyS11"},
      {"COM2", 0, "/dev/ttyUSB0"},
      {"/dev/ttyACM0", 0, "/dev/ttyACM0"},
      {"COM", os::ERROR_INVALID_NAME, ""},
      {"COM01", os::ERROR_INVALID_NAME, ""},
      {"COM-1", os::ERROR_INVALID_NAME, ""},
      {"dev/ttyS0", os::ERROR_INVALID_NAME, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts out stale, so that a refused name is seen to empty it.
    std::string device = "?";
    EXPECT_EQ(os::serial_device(c.name, device), c.result);
    EXPECT_EQ(device, c.device);
  }
}

}  // namespace
