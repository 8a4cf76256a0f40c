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
#include "support/pty.h"
#include "support/temp_dir.h"

namespace {

// ---- A small program file with a version resource -------------------------------------------

void put16(std::string& b, std::size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2, '\0');
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& b, std::size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}
void pad4(std::string& b) { b.resize((b.size() + 3) & ~std::size_t{3}, '\0'); }
std::string utf16(std::string_view s) {
  std::string out;
  for (char c : s) out += {c, '\0'};
  return out + std::string(2, '\0');
}

// A version node: length, value length, type, key, value, children.
std::string node(std::string_view key, bool text, std::string_view value, const std::vector<std::string>& children = {}) {
  std::string b(6, '\0');
  b += utf16(key);
  pad4(b);
  std::string v = text ? utf16(value) : std::string(value);
  b += v;
  for (const std::string& c : children) {
    pad4(b);
    b += c;
  }
  put16(b, 0, static_cast<uint32_t>(b.size()));
  put16(b, 2, static_cast<uint32_t>(text ? v.size() / 2 : v.size()));
  put16(b, 4, text ? 1 : 0);
  return b;
}

std::string version_block() {
  std::string fixed(52, '\0');
  put32(fixed, 0, 0xFEEF04BD);
  put32(fixed, 8, 0x00040000);  // file version 4.0
  return node("VS_VERSION_INFO", false, fixed,
              {node("StringFileInfo", true, "",
                    {node("040904B0", true, "",
                          {node("FileDescription", true, "Back end \xe9"), node("ProductVersion", true, "4.0.5")})}),
               node("VarFileInfo", true, "", {node("Translation", false, std::string("\x09\x04\xb0\x04", 4))})});
}

// A PE32 file of one resource section holding the block.
std::string program_file(const std::string& block) {
  std::string f(0x200, '\0');
  f[0] = 'M';
  f[1] = 'Z';
  put32(f, 0x3C, 0x40);
  f.replace(0x40, 4, std::string("PE\0\0", 4));
  put16(f, 0x40 + 4, 0x14C);
  put16(f, 0x40 + 6, 1);    // sections
  put16(f, 0x40 + 20, 224); // optional header
  const std::size_t opt = 0x40 + 24;
  put16(f, opt, 0x10B);
  put32(f, opt + 92, 16);
  std::string rsrc(0x58, '\0');
  put16(rsrc, 14, 1);                      // root: one id entry
  put32(rsrc, 16, 16);                     // RT_VERSION
  put32(rsrc, 20, 0x80000000u | 0x18);
  put16(rsrc, 0x18 + 14, 1);
  put32(rsrc, 0x18 + 16, 1);
  put32(rsrc, 0x18 + 20, 0x80000000u | 0x30);
  put16(rsrc, 0x30 + 14, 1);
  put32(rsrc, 0x30 + 16, 0x409);
  put32(rsrc, 0x30 + 20, 0x48);
  put32(rsrc, 0x48, 0x1000 + 0x58);        // data address
  put32(rsrc, 0x48 + 4, static_cast<uint32_t>(block.size()));
  rsrc += block;
  put32(f, opt + 96 + 2 * 8, 0x1000);
  put32(f, opt + 96 + 2 * 8 + 4, static_cast<uint32_t>(rsrc.size()));
  const std::size_t sec = opt + 224;
  f.replace(sec, 5, ".rsrc");
  put32(f, sec + 8, static_cast<uint32_t>(rsrc.size()));
  put32(f, sec + 12, 0x1000);
  put32(f, sec + 16, static_cast<uint32_t>(rsrc.size()));
  put32(f, sec + 20, 0x200);
  return f + rsrc;
}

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
  ASSERT_EQ(static_cast<std::size_t>(size), version_block().size() * 2);
  rt::Value buffer = char_buffer(4000);
  ASSERT_TRUE(rt::GETFILEVERSIONINFO(exe, 0, 4000, buffer));

  struct Case {
    std::string path;
    std::string text;  // for text values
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
  EXPECT_EQ(buffer.as_array().elements[static_cast<std::size_t>(offset)].as_enum(), 0x09);
  rt::VERQUERYVALUE(buffer, "\\", offset, length);
  EXPECT_EQ(buffer.as_array().elements[static_cast<std::size_t>(offset) + 3].as_enum(), 0xFE);
}

TEST_F(VersionInfo, BuffersAndFilesWithoutRoom) {
  rt::Value small = char_buffer(10);
  ASSERT_TRUE(rt::GETFILEVERSIONINFO(exe, 0, 4000, small)) << "a length past the buffer fills the buffer";
  EXPECT_EQ(small.as_array().elements[6].as_enum(), 'V');
  int32_t offset = -1, length = -1;
  rt::VERQUERYVALUE(small, "\\", offset, length);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(length, 0);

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
  EXPECT_EQ(bytes, 0);
  rt::MEMORYSTATUS(3, bytes);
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

  rt::Value wallpaper = rt::Value::string(std::string(260, '\0'));
  rt::SYSTEMPARAMETERSINFO_TEXT(rt::SPI_GETDESKWALLPAPER, 260, wallpaper, flags);
  EXPECT_EQ(wallpaper.as_str().str(), "");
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
  EXPECT_EQ(area, rt::Value::record({rt::Value::integer(0), rt::Value::integer(0),
                                     rt::Value::integer(kesh::get_system_metrics(0)),
                                     rt::Value::integer(kesh::get_system_metrics(1))}));
  for (rt::Value bad : {rt::Value::record({}), rt::Value::integer(1)}) {
    rt::clear();
    rt::SYSTEMPARAMETERSINFO_BUFFER(rt::SPI_GETWORKAREA, 0, bad, flags);
    EXPECT_EQ(rt::pending(), rt::ERR_RECORD_TYPE);
  }
}

TEST(SystemInformation, SplitTextMakesANewArray) {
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
    if (pty.slave < 0) return;
    saved = ::dup(2);
    ::dup2(pty.slave, 2);
  }
  ~ErrorTerminal() {
    if (saved < 0) return;
    ::dup2(saved, 2);
    ::close(saved);
  }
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
  EXPECT_EQ(terminal.pending_output(), "");
  EXPECT_TRUE(rt::PLAYSOUND(""));
  EXPECT_EQ(terminal.pty.receive(1), "\a");
}

TEST(Help, NoViewerShowsNothing) {
  EXPECT_FALSE(rt::WINHELP(0, "ide.hlp", 257, "Developer Environment"));
  EXPECT_FALSE(rt::WINHELP_INT(0, "ide.hlp", 1, 42));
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
  rt::SETTIMER_RT(main, 1, 60000, 1234, timer);
  EXPECT_EQ(timer, 0) << "a timer routine cannot be called here";
  rt::SETTIMER_RT(main, 1, 60000, 0, timer);
  EXPECT_EQ(timer, 1);
  driver.advance(60000);
  EXPECT_EQ(of(kesh::TIMER_EVENT).size(), 1u);
  rt::KILLTIMER_RT(main, 1, done);
  EXPECT_TRUE(done);
  rt::KILLTIMER_RT(main, 1, done);
  EXPECT_FALSE(done);
}

}  // namespace
