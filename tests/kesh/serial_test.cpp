/*
 * Drives the serial port calls of kesh over a pseudo-terminal: the calls open the path of a
 * test::Pty, and the test sends and receives at its other end. The Serial fixture opens the port
 * before each test and closes it afterwards. A freshly opened port returns from a read at once, so
 * a test that expects bytes calls wait_for_bytes first. Tests of closed handles and of opening
 * itself do without the fixture.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "kesh/kesh.h"
#include "os/system_errors.h"
#include "support/pty.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

constexpr int32_t NOT_OPEN = 21;
constexpr int32_t WAIT_MS = 10000;  // an upper bound for bytes already on their way, never reached

class Serial : public ::testing::Test {
 protected:
  test::Pty pty;
  // Stays 0 when opening fails, and 0 is never an open handle, so the close in TearDown then
  // merely returns NOT_OPEN.
  int32_t handle = 0;
  void SetUp() override {
    ASSERT_FALSE(pty.path.empty());
    ASSERT_EQ(kesh::CommOpen(pty.path.c_str(), "9600,N,8,1", 0, 0, &handle), 0);
    ASSERT_NE(handle, 0);
  }
  void TearDown() override { kesh::CommClose(handle); }
  // Reads wait for the bytes asked for (bytes written to the master reach the port a moment
  // later); a read of bytes that never come would end after WAIT_MS.
  void wait_for_bytes() { ASSERT_EQ(kesh::CommSetTimeouts(handle, 0, 0, WAIT_MS, 0, 0), 0); }
  // Cuts the buffer by the reported count and not at a null, so null bytes in the data survive. If
  // the call left count at -1, the cast would make it huge and the full buffer would come back,
  // failing the comparison.
  std::string read_string(int32_t most, int32_t* result = nullptr) {
    std::string buf(static_cast<std::size_t>(most), '\0');
    int32_t count = -1;
    int32_t r = kesh::CommReadString(handle, buf.data(), most, &count);
    if (result != nullptr) *result = r;
    return buf.substr(0, static_cast<std::size_t>(count));
  }
};

TEST_F(Serial, BytesAndTextsGoBothWaysUnchanged) {
  wait_for_bytes();
  // The length is given because the literal holds a null, where the string would otherwise end
  // after 10 characters.
  const std::string binary("line\r\nwith\0nul\xff", 15);
  ASSERT_TRUE(pty.send(binary));
  EXPECT_EQ(read_string(15), binary);

  // A byte with its top bit set must come back as 128, not as a negative number.
  ASSERT_TRUE(pty.send("\x80"));
  int32_t byte = -1, count = -1;
  EXPECT_EQ(kesh::CommReadByte(handle, &byte, &count), 0);
  EXPECT_EQ(byte, 0x80);
  EXPECT_EQ(count, 1);

  EXPECT_EQ(kesh::CommWriteString(handle, "out\nput", &count), 0);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(kesh::CommWriteByte(handle, 0x1FF, &count), 0);  // the low 8 bits
  EXPECT_EQ(count, 1);
  // Takes the 7 bytes of the text and the single byte 0xFF left of 0x1FF, with the newline not
  // turned into a carriage return pair.
  EXPECT_EQ(pty.receive(8), "out\nput\xff");
}

TEST_F(Serial, AReadGivesAtMostTheBytesAskedForAndTheRestStaysQueued) {
  wait_for_bytes();
  ASSERT_TRUE(pty.send("abcdef"));
  EXPECT_EQ(read_string(2), "ab");
  int32_t figures[10];
  // Preset to -1 so that an entry the call does not fill cannot pass for a zero.
  std::fill(std::begin(figures), std::end(figures), -1);
  EXPECT_EQ(kesh::CommGetError(handle, figures), 0);
  EXPECT_EQ(figures[8], 4);  // received, not yet read
  EXPECT_EQ(figures[0], 0);  // no line errors
  EXPECT_EQ(read_string(4), "cdef");
}

TEST_F(Serial, OpenedPortsGiveAtOnceWhatHasCome) {
  int32_t t[5] = {7, 7, 7, 7, 7};
  EXPECT_EQ(kesh::CommGetTimeouts(handle, t), 0);
  // These are the values a port has right after opening; they make the two reads below return
  // without waiting.
  EXPECT_EQ(std::vector<int32_t>(t, t + 5), (std::vector<int32_t>{-1, 0, 0, 0, 0}));
  int32_t result = -1;
  EXPECT_EQ(read_string(100, &result), "");  // nothing has come: no wait, no failure
  EXPECT_EQ(result, 0);
  int32_t byte = -1, count = -1;
  EXPECT_EQ(kesh::CommReadByte(handle, &byte, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(byte, 0);

  // Five different values would show up any two that were swapped between setting and getting.
  EXPECT_EQ(kesh::CommSetTimeouts(handle, 1, 2, 3, 4, 5), 0);
  EXPECT_EQ(kesh::CommGetTimeouts(handle, t), 0);
  EXPECT_EQ(std::vector<int32_t>(t, t + 5), (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(Serial, FlushDiscardsWhatWasReceived) {
  wait_for_bytes();
  ASSERT_TRUE(pty.send("xyz"));
  EXPECT_EQ(read_string(1), "x");  // the bytes have come
  EXPECT_EQ(kesh::CommFlush(handle), 0);
  // Back to reads that return at once; otherwise the read below would wait up to WAIT_MS for bytes
  // that were discarded.
  ASSERT_EQ(kesh::CommSetTimeouts(handle, -1, 0, 0, 0, 0), 0);
  EXPECT_EQ(read_string(10), "");
}

TEST_F(Serial, APortCanBeHeldOnlyOnce) {
  int32_t second = -1;
  EXPECT_EQ(kesh::CommOpen(pty.path.c_str(), "9600", 0, 0, &second), os::ERROR_ACCESS_DENIED);
  EXPECT_EQ(second, 0);
  ASSERT_EQ(kesh::CommClose(handle), 0);
  // Opens into the fixture's handle, so TearDown closes this new port.
  EXPECT_EQ(kesh::CommOpen(pty.path.c_str(), "9600", 0, 0, &handle), 0);  // free again
}

TEST(SerialNotOpen, EveryRoutineOnAHandleThatIsNotOpenGivesNotOpen) {
  test::Pty pty;
  int32_t closed = 0;
  ASSERT_EQ(kesh::CommOpen(pty.path.c_str(), "9600", 0, 0, &closed), 0);
  ASSERT_EQ(kesh::CommClose(closed), 0);
  // Covers zero, a negative number, one never given out and one that was valid until it was
  // closed.
  for (int32_t h : {0, -1, 12345, closed}) {
    SCOPED_TRACE(h);
    // Preset or left unset on purpose: the failing calls must still write zeros to the counts, the
    // byte, all 10 figures and all 5 timeouts.
    int32_t a = -1, b = -1, figures[10], t[5];
    char buf[4] = {'?', '?', '?', '?'};
    EXPECT_EQ(kesh::CommClose(h), NOT_OPEN);
    EXPECT_EQ(kesh::CommFlush(h), NOT_OPEN);
    EXPECT_EQ(kesh::CommReadByte(h, &a, &b), NOT_OPEN);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(kesh::CommReadString(h, buf, 4, &a), NOT_OPEN);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(kesh::CommWriteByte(h, 65, &a), NOT_OPEN);
    EXPECT_EQ(kesh::CommWriteString(h, "x", &a), NOT_OPEN);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(kesh::CommGetError(h, figures), NOT_OPEN);
    EXPECT_EQ(std::vector<int32_t>(figures, figures + 10), std::vector<int32_t>(10, 0));
    EXPECT_EQ(kesh::CommGetTimeouts(h, t), NOT_OPEN);
    EXPECT_EQ(std::vector<int32_t>(t, t + 5), std::vector<int32_t>(5, 0));
    EXPECT_EQ(kesh::CommSetTimeouts(h, 1, 1, 1, 1, 1), NOT_OPEN);
  }
}

TEST(SerialOpen, FailuresGiveTheSystemErrorNumbers) {
  test::Pty pty;
  test::TempDir dir;
  test::write_file(dir.file("plain"), "not a port");
  const std::string port = pty.path;
  struct Case {
    std::string name;
    std::string settings;
    int32_t result;
  };
  // Names are refused before settings matter, and a path that does not exist has an error of its
  // own. Settings may have blanks and lower-case letters and may leave out the later parts, as
  // "300,m,5" does, but 1.5 stop bits do not go with 8 data bits.
  const Case cases[] = {
      {"", "9600", os::ERROR_INVALID_NAME},
      {"COM0", "9600", os::ERROR_INVALID_NAME},
      {"COM1x", "9600", os::ERROR_INVALID_NAME},
      {"COM257", "9600", os::ERROR_INVALID_NAME},
      {"LPT1", "9600", os::ERROR_INVALID_NAME},
      {"ttyS0", "9600", os::ERROR_INVALID_NAME},
      {dir.file("plain"), "9600", os::ERROR_INVALID_NAME},  // a file, not a port
      {dir.path(), "9600", os::ERROR_INVALID_NAME},
      {"/dev/null", "9600", os::ERROR_INVALID_NAME},  // a device, not a terminal
      {dir.file("missing"), "9600", os::ERROR_FILE_NOT_FOUND},
      {port, "", os::ERROR_INVALID_PARAMETER},
      {port, "9601", os::ERROR_INVALID_PARAMETER},
      {port, "fast", os::ERROR_INVALID_PARAMETER},
      {port, "9600,X", os::ERROR_INVALID_PARAMETER},
      {port, "9600,N,9", os::ERROR_INVALID_PARAMETER},
      {port, "9600,N,8,1.5", os::ERROR_INVALID_PARAMETER},
      {port, "9600,N,8,1,X", os::ERROR_INVALID_PARAMETER},
      {port, "115200, e ,7,2", 0},
      {port, "300,m,5", 0},
      {port, "9600,S,6,1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.settings);
    int32_t handle = -1;
    EXPECT_EQ(kesh::CommOpen(c.name.c_str(), c.settings.c_str(), 0, 0, &handle), c.result);
    // The handle must be nonzero exactly when opening succeeded, so the -1 it starts with has to
    // be overwritten on failure.
    EXPECT_EQ(handle != 0, c.result == 0);
    kesh::CommClose(handle);
  }
}

TEST(SerialOpen, WindowsPortNamesMapToTheConfiguredDevice) {
  test::Pty pty;
  test::ScopedEnv com7("IDE_COM7", pty.path.c_str());
  for (const char* name : {"COM7", "com7", "\\\\.\\COM7", "Com7:"}) {
    SCOPED_TRACE(name);
    int32_t handle = 0;
    EXPECT_EQ(kesh::CommOpen(name, "9600,N,8,1", 0, 0, &handle), 0);
    int32_t count = 0;
    EXPECT_EQ(kesh::CommWriteString(handle, "k", &count), 0);
    // The byte arriving at this pseudo-terminal shows that the name led to the device set in
    // IDE_COM7.
    EXPECT_EQ(pty.receive(1), "k");
    // Needed before the next name is tried, since a port that is still held refuses a second
    // opening.
    EXPECT_EQ(kesh::CommClose(handle), 0);
  }
}

}  // namespace
