/*
 * Checks the kesh calls that report on the machine, such as disk space, system version and running
 * processes, and those that give a fixed answer here, such as the application list and the help
 * window. Out parameters and buffers mostly start with values the call must replace, so an
 * unwritten result is noticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kesh/kesh.h"
#include "os/system_errors.h"
#include "support/temp_dir.h"

namespace {

TEST(DiskSpace, FreeBytesOfARootOrMinusOne) {
  test::TempDir dir;
  struct Case {
    std::string root;
    bool known;
  };
  const Case cases[] = {
      {"/", true},
      {"\\", true},  // the root of the current drive
      {dir.path() + "/", true},
      {dir.path() + "/missing/", false},
      {"C:\\", true},  // a drive letter names the one tree
      {"C:\\no such folder\\", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    // Zero is wrong in both branches below: a known root needs more than 0 free bytes, an unknown
    // one needs -1.
    int64_t free_bytes = 0, total = 0;
    int32_t r = kesh::DiskSpace(c.root.c_str(), &free_bytes, &total);
    if (c.known) {
      EXPECT_EQ(r, 0);
      EXPECT_GT(free_bytes, 0);
      EXPECT_GE(total, free_bytes);
    } else {
      EXPECT_EQ(r, os::ERROR_PATH_NOT_FOUND);
      EXPECT_EQ(free_bytes, -1);
      EXPECT_EQ(total, -1);
    }
  }
}

TEST(SystemInfo, NameAndVersion) {
  std::string buf(41, '\0');
  int32_t major = -1, minor = -1, patch = -1;
  EXPECT_EQ(kesh::SystemInfo(buf.data(), 41, &major, &minor, &patch), 0);
  EXPECT_EQ(buf.substr(0, buf.find('\0')), "Linux");
  EXPECT_GE(major, 2);
  EXPECT_GE(minor, 0);
  EXPECT_GE(patch, 0);
  std::string small(3, '?');
  kesh::SystemInfo(small.data(), 3, nullptr, nullptr, nullptr);
  // Three bytes hold two characters and the terminator. The version pointers may be null.
  EXPECT_EQ(small, std::string("Li\0", 3));
}

TEST(ProcessList, LinesOfExecutableNamesWholeLinesOnly) {
  std::string buf(65535, '\0');
  int32_t count = -1;
  EXPECT_EQ(kesh::ProcessList(0, buf.data(), 65535, &count), 0);
  std::string text = buf.substr(0, buf.find('\0'));
  EXPECT_EQ(count, std::count(text.begin(), text.end(), '\n'));
  // The newline put in front lets the search match a whole line even when it is the first one.
  EXPECT_NE(("\n" + text).find("\ntest_kesh\n"), std::string::npos);

  // A buffer too short for all of them holds whole lines only.
  std::string first_line = text.substr(0, text.find('\n') + 1);
  // Room for the first line, its terminator and one spare byte, too little for another name and
  // its newline.
  std::string short_buf(first_line.size() + 2, '\0');
  EXPECT_EQ(kesh::ProcessList(0, short_buf.data(), static_cast<int32_t>(short_buf.size()), &count),
            os::ERROR_MORE_DATA);
  EXPECT_EQ(short_buf.substr(0, short_buf.find('\0')), first_line);
  EXPECT_EQ(count, 1);
}

TEST(ApplicationList, IsEmptyAndSaysItIsNotSupported) {
  // Filled with question marks so that the empty text has to be written by the call.
  std::string buf(16, '?');
  int32_t count = -1;
  EXPECT_EQ(kesh::ApplicationList(0, buf.data(), 16, &count), os::ERROR_NOT_SUPPORTED);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(count, 0);
}

TEST(Sound, ChecksTheFrequencyAndPlaysNothingForNoTime) {
  EXPECT_EQ(kesh::Sound(36, 100), os::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(kesh::Sound(32768, 100), os::ERROR_INVALID_PARAMETER);
  // A valid frequency with a duration of 0 succeeds, which lets the test run without a sound or a
  // wait.
  EXPECT_EQ(kesh::Sound(440, 0), 0);
}

TEST(HtmlHelp, ShowsNoHelpWindow) {
  EXPECT_EQ(kesh::HtmlHelpApi(0, "help.chm", 0, "Developer Environment", 0), 0);
  EXPECT_EQ(kesh::HtmlHelpApi(0, "help.chm", 15, nullptr, 42), 0);
}

TEST(SetTrace, KeepsTheLevel) {
  EXPECT_EQ(kesh::trace_level(), 0);
  EXPECT_EQ(kesh::SetTrace(2), 0);
  EXPECT_EQ(kesh::trace_level(), 2);
  // The level outlives the test within the process, so it is put back to the 0 that the first
  // check expects.
  kesh::SetTrace(0);
  EXPECT_EQ(kesh::trace_level(), 0);
}

}  // namespace
