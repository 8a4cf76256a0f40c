/*
 * Checks the runtime's system calls: version data of program files, memory and name queries,
 * system parameters, text splitting, sound, help, and window messages and timers. Version data is
 * read in steps: ask for the size, fill a buffer with the block, then look up values by path, each
 * lookup answering with an offset into that same buffer. Wrong argument types show up as pending
 * errors, which the tests clear before going on. Machine-dependent results are compared with what
 * the os and kesh layers report, and the window tests run on the kesh fixture, whose driver
 * supplies the time.
 */
#include "runtime/system_services.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kesh/kesh_fixture.h"
#include "kesh/recorder.h"
#include "os/system_info.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/version_info.h"
#include "support/program_file.h"
#include "support/pty.h"
#include "support/temp_dir.h"

namespace {

using test::pe::program_file;
using test::pe::put16;
using test::pe::version_block;

// The runtime has no raw byte buffer here; an array of enumeration elements indexed from 1 takes
// that role, one byte to an element.
rt::Value char_buffer(int32_t size) { return rt::Value::array(1, size, rt::Value::enumeration(0, 256)); }

class VersionInfo : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string exe = dir.file("dcc32.exe");
  void SetUp() override { test::write_file(exe, program_file(version_block())); }
};

TEST_F(VersionInfo, TheBlockOfAProgramFileAndItsValues) {
  int32_t handle = -1, size = 0;
  rt::GETFILEVERSIONINFOSIZE(exe, handle, size);
  EXPECT_EQ(handle, 0);
  // The reported size is twice the block. Text values are delivered as single-byte copies, and
  // those need room in the buffer beside the block itself.
  ASSERT_EQ(static_cast<std::size_t>(size), version_block().size() * 2);
  rt::Value buffer = char_buffer(4000);
  ASSERT_TRUE(rt::GETFILEVERSIONINFO(exe, 0, 4000, buffer));

  struct Case {
    std::string path;
    std::string text;  // for text values
    // Text lengths include the closing zero, so "4.0.5" counts 6. A path that is not found gives
    // length 0 and offset 0.
    int32_t length;
  } cases[] = {
      {"\\StringFileInfo\\040904B0\\ProductVersion", "4.0.5", 6},
      {"\\stringfileinfo\\040904b0\\PRODUCTVERSION", "4.0.5", 6},
      {"StringFileInfo\\040904B0\\FileDescription", "Back end \xe9", 11},
      {"\\VarFileInfo\\Translation", "", 4},
      {"\\", "", 52},
      {"\\StringFileInfo\\040904B0\\Comments", "", 0},
      {"\\StringFileInfo\\04070000\\ProductVersion", "", 0},
  };
  for (const Case& c : cases) {
    int32_t offset = -1, length = -1;
    rt::VERQUERYVALUE(buffer, c.path, offset, length);
    EXPECT_EQ(length, c.length) << c.path;
    if (c.length == 0) {
      EXPECT_EQ(offset, 0) << c.path;
    }
    if (!c.text.empty()) {
      EXPECT_EQ(rt::version_text(buffer, offset), c.text) << c.path;
    }
  }
  int32_t offset = 0, length = 0;
  rt::VERQUERYVALUE(buffer, "\\VarFileInfo\\Translation", offset, length);
  // Offsets count from 0 and so index the elements directly, although the array's own lower bound
  // is 1. The language 0x0409 is stored low byte first, hence 0x09.
  EXPECT_EQ(buffer.as_array().elements[static_cast<std::size_t>(offset)].as_enum(), 0x09);
  rt::VERQUERYVALUE(buffer, "\\", offset, length);
  // The fixed block opens with the signature 0xFEEF04BD, stored low byte first, so its fourth byte
  // is 0xFE.
  EXPECT_EQ(buffer.as_array().elements[static_cast<std::size_t>(offset) + 3].as_enum(), 0xFE);
}

TEST_F(VersionInfo, BuffersAndFilesWithoutRoom) {
  rt::Value small = char_buffer(10);
  ASSERT_TRUE(rt::GETFILEVERSIONINFO(exe, 0, 4000, small)) << "a length past the buffer fills the buffer";
  // Three 16-bit words, 6 bytes in all, precede the key VS_VERSION_INFO, so its V is the element
  // at index 6. Ten bytes are too few for any lookup, which then answers 0 and 0.
  EXPECT_EQ(small.as_array().elements[6].as_enum(), 'V');
  int32_t offset = -1, length = -1;
  rt::VERQUERYVALUE(small, "\\", offset, length);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(length, 0);

  // The buffer takes the whole block but nothing more, so a text value cannot be copied out even
  // though its node is present.
  rt::Value exact = char_buffer(static_cast<int32_t>(version_block().size()));
  ASSERT_TRUE(rt::GETFILEVERSIONINFO(exe, 0, 4000, exact));
  rt::VERQUERYVALUE(exact, "\\StringFileInfo\\040904B0\\ProductVersion", offset, length);
  EXPECT_EQ(length, 0) << "no room for the single-byte copy";

  rt::Value empty = rt::Value::array(1, 0, rt::Value::enumeration(0, 256));
  EXPECT_FALSE(rt::GETFILEVERSIONINFO(exe, 0, 4000, empty));
  rt::Value strings = rt::Value::array(1, 10, rt::Value::string());
  EXPECT_FALSE(rt::GETFILEVERSIONINFO(exe, 0, 10, strings));
  EXPECT_EQ(rt::pending(), rt::ERR_ARRAY_TYPE);
  rt::clear();

  std::string program = program_file(version_block());
  // None of these yields version data: a file that does not exist, one with only the opening
  // letters of a program, one cut 40 bytes short, one reduced to its first 512 bytes, and the
  // program named by the macro. The size must come back as 0, not stay at -1.
  const std::string names[] = {dir.file("missing.exe"), dir.file("text.txt"), dir.file("cut.exe"),
                               dir.file("headers-only.exe"), IDE_LAUNCH_CHILD};
  test::write_file(names[1], "MZ but nothing else");
  test::write_file(names[2], program.substr(0, program.size() - 40));
  test::write_file(names[3], program.substr(0, 0x200));
  for (const std::string& name : names) {
    int32_t handle = 0, size = -1;
    rt::GETFILEVERSIONINFOSIZE(name, handle, size);
    EXPECT_EQ(size, 0) << name;
  }
}

TEST(VersionBlock, DamagedNodesEndTheSearch) {
  std::string block = version_block();
  // The first word of a node is its length. A length that runs past the end of the data must stop
  // the search before anything behind the block is read.
  put16(block, 0, 60000);  // longer than the block
  EXPECT_FALSE(rt::find_version_value(block, "\\").has_value());
  EXPECT_FALSE(rt::find_version_value("", "\\").has_value());
  std::string deep = version_block();
  EXPECT_FALSE(rt::find_version_value(deep, "\\a\\b\\c\\d\\e\\f\\g\\h\\i").has_value());
}

// ---- System information --------------------------------------------------------------------

TEST(SystemInformation, MemoryFiguresAreUnsigned32BitCountsAsFixed) {
  int64_t bytes = -1;
  rt::MEMORYSTATUS(4, bytes);
  // An unknown selector such as 4 stores 0 and does not leave the -1 in place.
  EXPECT_EQ(bytes, 0);
  rt::MEMORYSTATUS(3, bytes);
  // Figures are capped at the largest unsigned 32-bit number before they are scaled to fixed, so a
  // machine with 16 GB reports 4294967295.
  const uint64_t total = std::min<uint64_t>(os::memory_figures().total_physical, 0xFFFFFFFFu);
  EXPECT_EQ(bytes, static_cast<int64_t>(total) * rt::FIXED_ONE);
  EXPECT_GT(bytes, 0);
  rt::MEMORYSTATUS(1, bytes);
  EXPECT_GT(bytes, 0);
  EXPECT_EQ(bytes % rt::FIXED_ONE, 0);
  rt::MEMORYSTATUS(2, bytes);
  EXPECT_GT(bytes, 0);
  EXPECT_LE(bytes, int64_t{0xFFFFFFFF} * rt::FIXED_ONE);
}

TEST(SystemInformation, ComputerAndUserNames) {
  rt::Str name;
  rt::COMPUTERNAME(name);
  const std::string host = os::computer_name();
  // A host name of more than 15 characters gives the empty text, not a cut name.
  EXPECT_EQ(name.str(), host.size() <= 15 ? host : "");
  EXPECT_EQ(host.find('.'), std::string::npos);
  rt::Str user;
  rt::USERNAME(user);
  EXPECT_FALSE(user.empty());
}

TEST(SystemInformation, ParametersThisSystemAnswers) {
  int32_t value = 7, flags = 0;
  rt::SYSTEMPARAMETERSINFO(rt::SPI_GETSCREENSAVEACTIVE, 0, value, flags);
  EXPECT_EQ(value, 0);
  value = 7;
  rt::SYSTEMPARAMETERSINFO(9999, 0, value, flags);
  EXPECT_EQ(value, 7) << "an action without an answer changes nothing";

  // The caller passes a string already filled to 260 characters as the buffer. The result ends at
  // the first zero character, so an empty wallpaper name comes back as "".
  rt::Value wallpaper = rt::Value::string(std::string(260, '\0'));
  rt::SYSTEMPARAMETERSINFO_TEXT(rt::SPI_GETDESKWALLPAPER, 260, wallpaper, flags);
  EXPECT_EQ(wallpaper.as_str().str(), "");
  // The explicit length keeps the zero inside the string. Even when the action has no answer the
  // text is cut at that zero, leaving "abc".
  rt::Value other = rt::Value::string(std::string("abc\0def", 7));
  rt::SYSTEMPARAMETERSINFO_TEXT(9999, 0, other, flags);
  EXPECT_EQ(other.as_str().str(), "abc");
  rt::Value number = rt::Value::integer(1);
  rt::SYSTEMPARAMETERSINFO_TEXT(rt::SPI_GETDESKWALLPAPER, 0, number, flags);
  EXPECT_EQ(rt::pending(), rt::ERR_STRING_TYPE);
  rt::clear();

  rt::Value area = rt::Value::record({rt::Value::integer(9), rt::Value::integer(9), rt::Value::integer(9),
                                      rt::Value::integer(9)});
  rt::SYSTEMPARAMETERSINFO_BUFFER(rt::SPI_GETWORKAREA, 0, area, flags);
  // The rectangle starts at 0, 0 and ends at system metrics 0 and 1, the screen's width and
  // height.
  EXPECT_EQ(area, rt::Value::record({rt::Value::integer(0), rt::Value::integer(0),
                                     rt::Value::integer(kesh::get_system_metrics(0)),
                                     rt::Value::integer(kesh::get_system_metrics(1))}));
  for (rt::Value bad : {rt::Value::record({}), rt::Value::integer(1)}) {
    // Clearing in each round makes sure the second value raises its own error and does not pass on
    // the one left by the first.
    rt::clear();
    rt::SYSTEMPARAMETERSINFO_BUFFER(rt::SPI_GETWORKAREA, 0, bad, flags);
    EXPECT_EQ(rt::pending(), rt::ERR_RECORD_TYPE);
  }
}

TEST(SystemInformation, SplitTextMakesANewArray) {
  // The target starts as an integer to show that its former kind does not matter: it is replaced
  // by a new array with bounds 1 to 3.
  rt::Value out = rt::Value::integer(5);
  rt::SPLITTEXT("a,b,c", ",", -1, 0, false, false, out);
  ASSERT_TRUE(out.is(rt::Kind::Array));
  const rt::Array& a = out.as_array();
  ASSERT_EQ(a.count(), 3u);
  EXPECT_EQ(a.lo[0], 1);
  EXPECT_EQ(a.at(1)->as_str().str(), "a");
  EXPECT_EQ(a.at(3)->as_str().str(), "c");
  EXPECT_EQ(a.at(1)->as_str().max(), rt::STRING_ELEMENT_MAX);
}

// ---- Sound and help --------------------------------------------------------------------------

// Standard error on a pseudo-terminal for the test's scope.
struct ErrorTerminal {
  test::Pty pty;
  int saved = -1;
  ErrorTerminal() {
    // Without a terminal, saved stays -1. The destructor then restores nothing, and the test's
    // assertion on saved stops it early.
    if (pty.slave < 0) return;
    saved = ::dup(2);
    ::dup2(pty.slave, 2);
  }
  ~ErrorTerminal() {
    if (saved < 0) return;
    ::dup2(saved, 2);
    ::close(saved);
  }
  // Polls with a timeout of 0, so it collects what has already arrived and returns at once when
  // there is nothing. That makes it fit for checking silence.
  std::string pending_output() const {
    std::string got;
    pollfd p{pty.master, POLLIN, 0};
    while (::poll(&p, 1, 0) == 1) {
      char buf[64];
      ssize_t n = ::read(pty.master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
};

TEST(Sound, AnEmptyNameBeepsAndASoundFilePlaysNothing) {
  ErrorTerminal terminal;
  ASSERT_GE(terminal.saved, 0);
  EXPECT_FALSE(rt::PLAYSOUND("missing.wav"));
  EXPECT_FALSE(rt::PLAYSOUND("C:\\Windows\\Media\\save.wav"));
  // Silence has to be checked before the beep is made, since the bell character would otherwise be
  // among the pending output.
  EXPECT_EQ(terminal.pending_output(), "");
  EXPECT_TRUE(rt::PLAYSOUND(""));
  EXPECT_EQ(terminal.pty.receive(1), "\a");
}

TEST(Help, NoViewerShowsNothing) {
  EXPECT_FALSE(rt::WINHELP(0, "ide.hlp", 257, "Developer Environment"));
  EXPECT_FALSE(rt::WINHELP_INT(0, "ide.hlp", 1, 42));
  // The recorder takes the place of the kesh API for this scope. Both the text and the integer
  // form must end up in the same HtmlHelpApi call.
  kesh::Recorder recorder;
  kesh::ScopedApi use(recorder);
  rt::HTMLHELPAPI(0, "ide.chm", 0, "topic.htm");
  rt::HTMLHELPAPI_INT(0, "ide.chm", 15, 42);
  EXPECT_EQ(recorder.count("HtmlHelpApi"), 2);
  EXPECT_EQ(rt::pending(), 0);
}

// ---- Windows, messages and timers --------------------------------------------------------------

class WindowHelpers : public kesh::testing::KeshTest {
 protected:
  WindowHelpers() {
    define("NAME=main;TYPEOF=Dialog;POSITION=0 0 200 100",
           {"NAME=ok;TYPEOF=Pushbutton;POSITION=0 0 10 10;ID=1"});
  }
};

TEST_F(WindowHelpers, HandlesMessagesAndTimers) {
  int32_t main = load("main");
  int32_t ok = 0, id = 0;
  rt::GETDLGITEM(main, 1, ok);
  rt::GETDLGCTRLID(ok, id);
  EXPECT_EQ(id, 1);
  rt::Str name;
  rt::GETCLASSNAME(main, name);
  EXPECT_EQ(name.str(), "Dialog.1.3.1127");

  // The handler's answer comes back through SENDMESSAGE_RT, which proves that message 0x111 was
  // turned into a command event and handled within the call. POSTMESSAGE_RT reports only whether
  // the message was accepted, so window 9999 gives false.
  on_event = [](const kesh::testing::Event& e) { return e.event == kesh::COMMAND_EVENT ? 77 : 0; };
  int32_t answer = 0;
  rt::SENDMESSAGE_RT(main, 0x111, 1, 0, answer);
  EXPECT_EQ(answer, 77) << "delivered at once";
  bool done = false;
  rt::POSTMESSAGE_RT(main, 0x111, 1, 0, done);
  EXPECT_TRUE(done);
  rt::POSTMESSAGE_RT(9999, 0x111, 1, 0, done);
  EXPECT_FALSE(done);

  int32_t timer = -1;
  // A nonzero last argument asks for a timer routine and is refused with 0. With 0 there the timer
  // is set and its id returned.
  rt::SETTIMER_RT(main, 1, 60000, 1234, timer);
  EXPECT_EQ(timer, 0) << "a timer routine cannot be called here";
  rt::SETTIMER_RT(main, 1, 60000, 0, timer);
  EXPECT_EQ(timer, 1);
  // Moves the driver's time by exactly one interval, so one timer event is due and the test need
  // not wait.
  driver.advance(60000);
  EXPECT_EQ(of(kesh::TIMER_EVENT).size(), 1u);
  rt::KILLTIMER_RT(main, 1, done);
  EXPECT_TRUE(done);
  // The timer is already gone, so killing it again reports false.
  rt::KILLTIMER_RT(main, 1, done);
  EXPECT_FALSE(done);
}

}  // namespace
