// Reads and writes of the file layer at a given position.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/datafile.h"
#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

TEST(FileAt, ReadsAndWritesAtAPositionAndLeaveThePositionAlone) {
  TempFolder tmp;
  const std::string name = tmp.write("d", "0123456789");
  rt::DATAFILE f;
  ASSERT_EQ(rt::FILEOPEN(name, 'U', f), 0);
  rt::FILESEEK(3, f);
  char buf[4];
  EXPECT_TRUE(rt::file_read_at(buf, 3, 8, f));
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(rt::file_write_at("ab", 2, 11, f), 0);  // at the end: the file grows
  EXPECT_TRUE(rt::FILEREAD(buf, 2, f));            // the position stayed at 3
  EXPECT_EQ(std::string(buf, 2), "23");
  std::memset(buf, 'x', sizeof buf);
  EXPECT_FALSE(rt::file_read_at(buf, 4, 11, f));  // only two bytes there
  EXPECT_EQ(std::string(buf, 4), std::string(4, '\0'));
  rt::FILECLOSE(f);
  EXPECT_EQ(TempFolder::read(name), "0123456789ab");

  ASSERT_EQ(rt::FILEOPEN(name, 'R', f), 0);
  EXPECT_EQ(rt::file_write_at("z", 1, 1, f), rt::ERR_FILE_WRITE);
  EXPECT_EQ(f.write_error, rt::ERR_FILE_WRITE);
  rt::FILECLOSE(f);
  EXPECT_FALSE(rt::file_read_at(buf, 1, 1, f));
  EXPECT_EQ(TempFolder::read(name), "0123456789ab");
}

}  // namespace
