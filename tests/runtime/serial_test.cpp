/*
 * Tests the serial port routines in two ways. A pseudo-terminal stands in for the device, so bytes
 * really travel in both directions through an opened handle. For failures, a KESH replacement
 * answers with a chosen result code and the test checks which run-time error each routine turns it
 * into. An error stays pending until it is cleared, so the tests clear it before each routine they
 * judge.
 */
#include "runtime/serial.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "kesh/recorder.h"
#include "runtime/errors.h"
#include "support/pty.h"

namespace {

// The port's read timeout uses the same limit as the pseudo-terminal's own waiting.
constexpr int32_t WAIT_MS = test::Pty::WAIT_MS;

TEST(SerialPort, BytesAndTextsGoBothWaysOnAPseudoTerminal) {
  test::Pty pty;
  ASSERT_FALSE(pty.path.empty());
  int32_t handle = 0;
  rt::COMMOPEN(pty.path, "9600,N,8,1", 1024, 1024, handle);
  ASSERT_EQ(rt::pending(), 0);
  ASSERT_NE(handle, 0);
  // Just one of the five numbers differs from 0, so reading them back also shows that their order
  // is kept.
  rt::COMMSETTIMEOUTS(handle, 0, 0, WAIT_MS, 0, 0);
  std::array<int32_t, 5> timeouts{};
  rt::COMMGETTIMEOUTS(handle, timeouts);
  EXPECT_EQ(timeouts, (std::array<int32_t, 5>{0, 0, WAIT_MS, 0, 0}));

  int32_t count = -1;
  // The length 11 covers the NUL and the word behind it. Writing stops at the NUL, so 3 bytes go
  // out.
  rt::COMMWRITESTRING(handle, std::string("AT\r\0ignored", 11), count);
  EXPECT_EQ(count, 3) << "written up to the NUL";
  // Only the low byte is sent: 0x141 becomes 0x41. With the 3 bytes before it the other end
  // receives 4.
  rt::COMMWRITEBYTE(handle, 0x141, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(pty.receive(4), "AT\r\x41");

  ASSERT_TRUE(pty.send("OK\xff"));
  // Two characters fit, so of the three bytes sent the last one stays in the port for
  // COMMREADBYTE. That byte, 0xff, has to arrive as 255 and not as -1.
  rt::Str text(2);
  rt::COMMREADSTRING(handle, text, 100, count);
  EXPECT_EQ(count, 2) << "no more than the String holds is asked for";
  EXPECT_EQ(text.str(), "OK");
  int32_t byte = -1;
  rt::COMMREADBYTE(handle, byte, count);
  EXPECT_EQ(byte, 255);
  EXPECT_EQ(count, 1);
  // Asking for 0 bytes still empties the text that held "OK".
  rt::COMMREADSTRING(handle, text, 0, count);
  EXPECT_EQ(text.str(), "");
  EXPECT_EQ(count, 0);

  std::array<int32_t, 10> figures{};
  // Filled with -1 so that the 0 for unread bytes must have been written by the call.
  figures.fill(-1);
  rt::COMMGETERROR(handle, figures);
  EXPECT_EQ(figures[8], 0) << "nothing left unread";
  rt::COMMFLUSH(handle);
  EXPECT_EQ(rt::pending(), 0);
  rt::COMMCLOSE(handle);
}

TEST(SerialPort, EveryRoutineOnAPortThatIsNotOpenGives951ButClose) {
  const int32_t never = 4711;
  int32_t count = 0, byte = 0;
  rt::Str text;
  std::array<int32_t, 10> figures{};
  std::array<int32_t, 5> timeouts{};
  const std::vector<std::function<void()>> routines = {
      [&] { rt::COMMFLUSH(never); },
      [&] { rt::COMMREADBYTE(never, byte, count); },
      [&] { rt::COMMREADSTRING(never, text, 10, count); },
      [&] { rt::COMMWRITEBYTE(never, 1, count); },
      [&] { rt::COMMWRITESTRING(never, "x", count); },
      [&] { rt::COMMGETERROR(never, figures); },
      [&] { rt::COMMGETTIMEOUTS(never, timeouts); },
      [&] { rt::COMMSETTIMEOUTS(never, 0, 0, 0, 0, 0); },
  };
  for (std::size_t i = 0; i < routines.size(); ++i) {
    // The first error stays, so without clearing here one routine's 951 would hide that a later
    // one left none.
    rt::clear();
    routines[i]();
    EXPECT_EQ(rt::pending(), rt::ERR_PORT_NOT_OPEN) << "routine " << i;
  }
  rt::clear();
  // Closing a port that is not open is accepted without an error.
  rt::COMMCLOSE(never);
  EXPECT_EQ(rt::pending(), 0);
}

// Answers every serial routine with one result.
class Answering : public kesh::Recorder {
 public:
  int32_t result = 0;
  int32_t asked_size = -1;
  int32_t CommOpen(const char*, const char*, int32_t, int32_t, int32_t* handle) override {
    *handle = 0;
    return result;
  }
  int32_t CommFlush(int32_t) override { return result; }
  int32_t CommReadString(int32_t, char*, int32_t size, int32_t* count) override {
    asked_size = size;
    *count = 0;
    return result;
  }
  int32_t CommWriteByte(int32_t, int32_t, int32_t* count) override {
    *count = 0;
    return result;
  }
  int32_t CommSetTimeouts(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return result; }
  int32_t CommClose(int32_t) override { return result; }
};

TEST(SerialPort, ResultsBecomeTheirErrors) {
  Answering kesh_api;
  kesh::ScopedApi use(kesh_api);
  // The result code decides the error for opening: 2 gives 958, 5 gives 956. The other routines
  // have one error each, 952 to 955, whatever the code, except that 21 turns all four into 951. A
  // result of 0 leaves no error.
  struct Case {
    int32_t result;
    int32_t open, flush, read, write, state;
  } cases[] = {
      {2, 958, 952, 953, 954, 955},   {5, 956, 952, 953, 954, 955},  {6, 957, 952, 953, 954, 955},
      {13, 959, 952, 953, 954, 955},  {87, 959, 952, 953, 954, 955}, {123, 960, 952, 953, 954, 955},
      {21, 957, 951, 951, 951, 951},  {31, 957, 952, 953, 954, 955}, {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    kesh_api.result = c.result;
    int32_t handle = -1, count = -1;
    rt::Str text;
    auto error_of = [](const std::function<void()>& routine) {
      rt::clear();
      routine();
      return rt::pending();
    };
    EXPECT_EQ(error_of([&] { rt::COMMOPEN("COM1", "9600", 0, 0, handle); }), c.open) << c.result;
    EXPECT_EQ(error_of([&] { rt::COMMFLUSH(1); }), c.flush) << c.result;
    EXPECT_EQ(error_of([&] { rt::COMMREADSTRING(1, text, 5, count); }), c.read) << c.result;
    EXPECT_EQ(error_of([&] { rt::COMMWRITEBYTE(1, 7, count); }), c.write) << c.result;
    EXPECT_EQ(error_of([&] { rt::COMMSETTIMEOUTS(1, 0, 0, 0, 0, 0); }), c.state) << c.result;
    // A failing close is ignored for every result in the table.
    EXPECT_EQ(error_of([&] { rt::COMMCLOSE(1); }), 0) << c.result;
  }
  rt::clear();
  rt::raise(651);
  int32_t count = 0;
  rt::Str limited(10);
  // On its own this result would leave 951, but 651 is already pending and is kept. The call is
  // still made, with the requested 100 reduced to the 10 characters the text can hold.
  kesh_api.result = 21;
  rt::COMMREADSTRING(1, limited, 100, count);
  EXPECT_EQ(rt::pending(), 651) << "the first error stays";
  EXPECT_EQ(kesh_api.asked_size, 10);
}

}  // namespace
