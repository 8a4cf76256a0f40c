/*
 * Exercises the registry routines against a settings store kept in a file. The fixture points the
 * store at a fresh temporary folder through an environment variable, so every test starts without
 * keys and writes its own values before reading them. The tests then follow values through saving,
 * listing, size queries and deletion, and check how data is cut or held back when the target is
 * too small. Absent keys and values are expected to read as empty results with type and size 0,
 * not as errors.
 */
#include "runtime/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "os/settings_store.h"
#include "runtime/errors.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

constexpr int32_t HKCU = static_cast<int32_t>(os::HKEY_CURRENT_USER);
constexpr int32_t HKLM = static_cast<int32_t>(os::HKEY_LOCAL_MACHINE);
const char* const KEY = "Software\\Quendrel\\Test";

class Registry : public ::testing::Test {
 protected:
  // Must stay declared before env, whose initializer uses it. Members are destroyed in reverse
  // order, so the variable is restored while the folder object still exists.
  test::TempDir dir;
  test::ScopedEnv env{"IDE_SETTINGS_STORE", dir.file("settings-store").c_str()};

  static std::string get(int32_t root, std::string_view key, std::string_view name) {
    rt::Str out;
    rt::REGGETSETTING(root, key, name, out);
    return out.str();
  }
  static int32_t save(std::string_view name, std::string_view data, int32_t type) {
    // Starts at -1 so that the 0 for success has to come from the routine.
    int32_t result = -1;
    rt::REGSAVESETTING_TYPED(HKCU, KEY, name, data, type, result);
    return result;
  }
  static std::string element(const rt::Value& array, int32_t i, int32_t j = 0) {
    const rt::Array& a = array.as_array();
    const rt::Value* e = j == 0 ? a.at(i) : const_cast<rt::Array&>(a).at(i, j);
    return e != nullptr ? e->as_str().str() : "<none>";
  }
};

TEST_F(Registry, AValueSavedSurvivesARestartOfTheProgram) {
  // The save happens in another process, so the parent can see the value only through the stored
  // file, not through memory. The child leaves with _exit, which runs neither the fixture's
  // destructors nor the test framework's exit code in it.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rt::REGSAVESETTING(HKCU, KEY, "LastPath", "C:\\work");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(get(HKCU, KEY, "LastPath"), "C:\\work");
  bool exists = false;
  rt::REGKEYEXISTS(HKCU, KEY, "LastPath", exists);
  EXPECT_TRUE(exists);
  rt::REGDELETESETTING_VALUE(HKCU, KEY, "LastPath");
  rt::REGKEYEXISTS(HKCU, KEY, "LastPath", exists);
  EXPECT_FALSE(exists);
  // An empty name asks about the key itself. The key outlives its last value and goes only with
  // REGDELETESETTING.
  rt::REGKEYEXISTS(HKCU, KEY, "", exists);
  EXPECT_TRUE(exists);
  rt::REGDELETESETTING(HKCU, KEY);
  rt::REGKEYEXISTS(HKCU, KEY, "", exists);
  EXPECT_FALSE(exists);
}

TEST_F(Registry, WindowsOnlyKeysReadEmpty) {
  EXPECT_EQ(get(HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProductId"), "");
  rt::Str out;
  // With a default the absent value reads as "none"; the plain getter above gives empty text.
  rt::REGGETSETTING_DEFAULT(HKLM, "Software\\Classes\\htmlfile\\shell\\open\\command", "", "none", out);
  EXPECT_EQ(out.str(), "none");
  rt::Value rows;
  // With nothing to list the result is still an array: one row of two empty columns here, one
  // empty element for the sections below. A count above 0 therefore does not mean that something
  // was found.
  rt::REGGETALLSETTINGS(HKLM, "Software\\Microsoft\\Microsoft SQL Server\\Instance Names\\SQL", rows);
  EXPECT_EQ(rows.as_array().count(), 2u) << "one empty row";
  EXPECT_EQ(element(rows, 1, 1), "");
  rt::Value sections;
  rt::REGGETALLSECTIONS(HKLM, "SOFTWARE\\Microsoft", sections);
  EXPECT_EQ(sections.as_array().count(), 1u);
  EXPECT_EQ(element(sections, 1), "");
  // The outputs start with values that could not be right, so the empty text and the zeros must
  // have been written by the call.
  int32_t type = -1, size = -1;
  rt::Str data("x");
  rt::REGGETSETTINGINFO_RT(HKLM, "SYSTEM\\CurrentControlSet\\Control\\FileSystem", "NtfsDisable8dot3NameCreation",
                           data, type, size);
  EXPECT_EQ(data.str(), "");
  EXPECT_EQ(type, 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Registry, AllSettingsGiveNameAndDataWithBinaryDataAsBytes) {
  ASSERT_EQ(save("Path", "C:\\x", rt::REG_TEXT), 0);
  ASSERT_EQ(save("Flags", std::string("\x01\xff", 2), rt::REG_BINARY_DATA), 0);
  // The largest unsigned 32-bit number; read as signed it would come back as -1.
  ASSERT_EQ(save("Count", "4294967295", rt::REG_NUMBER), 0);
  rt::Value rows;
  rt::REGGETALLSETTINGS(HKCU, KEY, rows);
  // Three values with two columns each make 6 elements. The rows come in the order of saving:
  // Path, Flags, Count.
  ASSERT_EQ(rows.as_array().count(), 6u);
  EXPECT_EQ(element(rows, 1, 1), "Path");
  EXPECT_EQ(element(rows, 1, 2), "C:\\x");
  EXPECT_EQ(element(rows, 2, 1), "Flags");
  EXPECT_EQ(element(rows, 2, 2), std::string("\x01\xff", 2));
  EXPECT_EQ(element(rows, 3, 2), "4294967295");

  // Saved in the opposite order to the one expected. Sections are sorted without regard to case;
  // by byte value "Sub B" would come first, as S is below s. The names come back without the
  // parent key.
  rt::REGSAVESETTING(HKCU, std::string(KEY) + "\\Sub B", "", "b");
  rt::REGSAVESETTING(HKCU, std::string(KEY) + "\\sub a", "", "a");
  rt::Value sections;
  rt::REGGETALLSECTIONS(HKCU, KEY, sections);
  ASSERT_EQ(sections.as_array().count(), 2u);
  EXPECT_EQ(element(sections, 1), "sub a");
  EXPECT_EQ(element(sections, 2), "Sub B");
}

TEST_F(Registry, SettingInfoGivesBinaryDataOnlyWhenItFits) {
  ASSERT_EQ(save("Big", std::string(2000, '\x07'), rt::REG_BINARY_DATA), 0);
  ASSERT_EQ(save("Small", std::string("\0a\0", 3), rt::REG_BINARY_DATA), 0);
  ASSERT_EQ(save("Text", "hello", rt::REG_TEXT), 0);
  // Binary data comes whole or not at all: 3 bytes into a limit of 2 give empty data, while
  // "hello" into a limit of 3 gives "hel". An unbounded target still refuses 2000 binary bytes,
  // though a limit of 3000 takes them. Type and size are reported in either case, and the 6 for
  // "hello" includes its NUL.
  struct Case {
    std::string name;
    int32_t limit;
    std::string data;
    int32_t type, size;
  } cases[] = {
      {"Big", rt::UNBOUNDED, "", 3, 2000},
      {"Big", 3000, std::string(2000, '\x07'), 3, 2000},
      {"Small", rt::UNBOUNDED, std::string("\0a\0", 3), 3, 3},
      {"Small", 3, std::string("\0a\0", 3), 3, 3},
      {"Small", 2, "", 3, 3},
      {"Text", rt::UNBOUNDED, "hello", 1, 6},
      {"Text", 3, "hel", 1, 6},  // as much as the target holds
      {"Text", 5, "hello", 1, 6},  // the whole value in a target of its length
      {"Missing", rt::UNBOUNDED, "", 0, 0},
  };
  for (const Case& c : cases) {
    rt::Str data(c.limit);
    int32_t type = -1, size = -1;
    rt::REGGETSETTINGINFO_RT(HKCU, KEY, c.name, data, type, size);
    EXPECT_EQ(data.str(), c.data) << c.name << " " << c.limit;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(size, c.size) << c.name;
  }
}

TEST_F(Registry, ReadValueGivesTypeSizeAndDataThatFits) {
  ASSERT_EQ(save("Text", "hello", rt::REG_TEXT), 0);
  ASSERT_EQ(save("Number", "4294967295", rt::REG_NUMBER), 0);
  ASSERT_EQ(save("Bytes", std::string("\x01\x02\x03", 3), rt::REG_BINARY_DATA), 0);
  // Text is held back unless its NUL fits too, so "hello" needs 6 bytes. A number is cut instead:
  // 5 bytes take "4294" and the NUL, while its size stays 4, that of the stored number and not of
  // its digits. Keys are matched exactly, so a backslash at either end finds nothing.
  struct Case {
    const char* key;
    const char* name;
    int32_t buffer_size;
    std::string data;
    int32_t type, size;
  } cases[] = {
      {KEY, "Text", 16, "hello", 1, 6},
      {KEY, "Text", 5, "", 1, 6},  // does not fit with its NUL
      {KEY, "Number", 16, "4294967295", 4, 4},
      {KEY, "Number", 5, "4294", 4, 4},
      {KEY, "Bytes", 3, "\x01\x02\x03", 3, 3},
      {KEY, "Bytes", 2, "", 3, 3},
      {KEY, "Missing", 16, "", 0, 0},
      {"Software\\Quendrel\\Test\\", "Text", 16, "", 0, 0},
      {"\\Software\\Quendrel\\Test", "Text", 16, "", 0, 0},
      {"", "Text", 16, "", 0, 0},
  };
  for (const Case& c : cases) {
    // Filling the buffer with x makes bytes the routine leaves untouched visible; everything
    // behind the data has to be zero.
    std::string buf(static_cast<std::size_t>(c.buffer_size), 'x');
    int32_t type = -1, size = -1;
    rt::REGREADVALUE(HKCU, c.key, c.name, buf.data(), c.buffer_size, &type, &size);
    EXPECT_EQ(buf.substr(0, c.data.size()), c.data) << c.key << " " << c.name << " " << c.buffer_size;
    EXPECT_EQ(buf.find_first_not_of('\0', c.data.size()), std::string::npos) << "the rest is zero";
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(size, c.size) << c.name;
  }
  int32_t type = -1, size = -1;
  // No buffer and size 0 is the way to ask for type and size alone. A real buffer with size 0 is
  // treated as a failed read instead, which resets the type from 1 to 0.
  rt::REGREADVALUE(HKCU, KEY, "Text", nullptr, 0, &type, &size);
  EXPECT_EQ(size, 6) << "the size alone";
  char buf[4] = "abc";
  rt::REGREADVALUE(HKCU, KEY, "Text", buf, 0, &type, &size);
  EXPECT_EQ(type, 0) << "a buffer without a size reads nothing";
  rt::REGREADVALUE(0, KEY, "Text", nullptr, 0, &type, &size);
  EXPECT_EQ(size, 0);
}

}  // namespace
