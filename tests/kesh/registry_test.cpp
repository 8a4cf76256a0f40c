/*
 * Checks the settings calls of kesh: saving, reading, listing and deleting values under a root and
 * a key. The fixture points IDE_SETTINGS_STORE at a path in a temporary folder before the test
 * body runs, and its static helpers turn the buffer-and-length calls into strings. A test puts its
 * values in with save, then reads them back through get, all_settings or the raw calls. Keys and
 * names match without regard to case, and a listing cut short must still end at a whole line.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "kesh/kesh.h"
#include "os/settings_store.h"
#include "os/system_errors.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

constexpr int32_t HKCU = static_cast<int32_t>(os::HKEY_CURRENT_USER);
constexpr int32_t HKLM = static_cast<int32_t>(os::HKEY_LOCAL_MACHINE);

// Every test has a store of its own in a temporary folder.
class Registry : public ::testing::Test {
 protected:
  // Must stay above env: members are built in order and env takes its path from dir. They go in
  // reverse order, so the variable is dealt with before the folder.
  test::TempDir dir;
  test::ScopedEnv env{"IDE_SETTINGS_STORE", dir.file("settings-store").c_str()};

  // Saves one value and also requires the out parameter to equal the returned status, so each test
  // that saves checks both.
  static int32_t save(int32_t root, const char* key, const char* name, std::string_view data, int32_t type) {
    std::string copy(data);
    // Binary data may hold null bytes, so its length is passed on. Other types go as
    // null-terminated text with size 0.
    int32_t size = type == os::REG_BINARY ? static_cast<int32_t>(data.size()) : 0;
    int32_t result = -1;
    int32_t r = kesh::RegSaveSetting(root, key, name, copy.c_str(), type, size, &result);
    EXPECT_EQ(r, result);
    return r;
  }
  // Drops the status and gives the text up to the first null, so a test tells a missing value from
  // an empty one by passing a default_text.
  static std::string get(int32_t root, const char* key, const char* name, const char* default_text = nullptr) {
    std::string buf(1024, '\0');
    kesh::RegGetSetting(root, key, name, default_text, buf.data(), 1024);
    return buf.substr(0, buf.find('\0'));
  }
  // A small size makes the listing overflow; the status is then handed back through result.
  static std::string all_settings(int32_t root, const char* key, int32_t size = 65535, int32_t* result = nullptr) {
    std::string buf(static_cast<std::size_t>(size), '\0');
    int32_t r = kesh::RegGetAllSettings(root, key, buf.data(), size);
    if (result != nullptr) *result = r;
    return buf.substr(0, buf.find('\0'));
  }
};

TEST_F(Registry, ASavedValueIsReadBackAfterARestartOfTheProcess) {
  // The child saves in its own copy of the memory, so the parent can see the value only if it went
  // through the store.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The save's status becomes the exit code, 0 for success. _exit skips destructors and exit
  // handlers, so the fixture is torn down by the parent alone.
  if (child == 0) ::_exit(save(HKCU, "Software\\Quendrel\\Ide", "LastPath", "/home/me/work", os::REG_SZ));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(get(HKCU, "Software\\Quendrel\\Ide", "LastPath"), "/home/me/work");
  EXPECT_EQ(get(HKCU, "software\\quendrel\\IDE", "lastpath"), "/home/me/work");
}

// Lines come in the order of saving. Binary data is written as two hex digits a byte, and a tab or
// newline inside a name or text becomes a space, since those two characters separate fields and
// lines.
TEST_F(Registry, AllSettingsAreLinesOfNameDataAndType) {
  ASSERT_EQ(save(HKCU, "Software\\T", "Path", "C:\\x", os::REG_SZ), 0);
  ASSERT_EQ(save(HKCU, "Software\\T", "Flags", std::string("\x01\xff", 2), os::REG_BINARY), 0);
  ASSERT_EQ(save(HKCU, "Software\\T", "Count", "4294967295", os::REG_DWORD), 0);
  ASSERT_EQ(save(HKCU, "Software\\T", "", "default", os::REG_SZ), 0);
  ASSERT_EQ(save(HKCU, "Software\\T", "Odd\tname", "two\nlines", os::REG_SZ), 0);
  EXPECT_EQ(all_settings(HKCU, "Software\\T"),
            "Path\tC:\\x\t1\n"
            "Flags\t01FF\t3\n"
            "Count\t4294967295\t4\n"
            "\tdefault\t1\n"
            "Odd name\ttwo lines\t1\n");

  // Whole lines only when the buffer is short.
  int32_t result = 0;
  // The first two lines take 12 and 13 characters, 25 together. The Count line needs 19 more,
  // which 30 bytes cannot hold, so it is left out entirely.
  EXPECT_EQ(all_settings(HKCU, "Software\\T", 30, &result), "Path\tC:\\x\t1\nFlags\t01FF\t3\n");
  EXPECT_EQ(result, os::ERROR_MORE_DATA);
  // A key that does not exist lists as empty and counts as success, not as an error.
  EXPECT_EQ(all_settings(HKCU, "Software\\None", 65535, &result), "");
  EXPECT_EQ(result, os::ERROR_SUCCESS);
}

TEST_F(Registry, WindowsOnlyKeysReadEmpty) {
  struct Case {
    const char* key;
    const char* name;
  };
  const Case cases[] = {
      {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProductId"},
      {"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "RegisteredOrganization"},
      {"Software\\Classes\\htmlfile\\shell\\open\\command", ""},
      {"SYSTEM\\CurrentControlSet\\Control\\FileSystem", "NtfsDisable8dot3NameCreation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Starts as all nulls, so the comparison of the full 1024 bytes shows that no text was left
    // anywhere in the buffer.
    std::string buf(1024, '\0');
    int32_t type = -1, size = -1;
    kesh::RegGetSettingInfo(HKLM, c.key, c.name, buf.data(), 1024, &type, &size);
    EXPECT_EQ(buf, std::string(1024, '\0'));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(get(HKLM, c.key, c.name), "");
    EXPECT_EQ(get(HKLM, c.key, c.name, "fallback"), "fallback");
    // Neither 0 nor 1, so the check fails if the call leaves the flag unwritten.
    uint8_t exists = 7;
    kesh::RegKeyExists(HKLM, c.key, nullptr, &exists);
    EXPECT_EQ(exists, 0);
  }
  EXPECT_EQ(all_settings(HKLM, "Software\\Microsoft\\Microsoft SQL Server\\Instance Names\\SQL"), "");
}

TEST_F(Registry, SettingInfoGivesDataTypeAndSize) {
  ASSERT_EQ(save(HKCU, "S", "text", "abc", os::REG_SZ), 0);
  ASSERT_EQ(save(HKCU, "S", "small", std::string("\0\x01\xff", 3), os::REG_BINARY), 0);
  ASSERT_EQ(save(HKCU, "S", "big", std::string(2000, 'b'), os::REG_BINARY), 0);
  ASSERT_EQ(save(HKCU, "S", "number", "-1", os::REG_DWORD), 0);
  ASSERT_EQ(save(HKCU, "S", "long", "text longer than the buffer", os::REG_SZ), 0);
  struct Case {
    const char* name;
    int32_t buffer;
    std::string data;  // the buffer's bytes up to the size asked for
    int32_t type;
    int32_t size;
    int32_t result;
  };
  // The size is that of the stored data, even when the buffer is too short. Text counts its
  // terminator: "abc" is 4 and the 27 characters of the long text make 28. Binary data has none,
  // so 3 bytes fit a buffer of 3. A DWORD is 4 bytes although it is given as decimal text, and -1
  // reads as 4294967295. Binary data that does not fit leaves the checked bytes at zero, while
  // text is cut and terminated.
  const Case cases[] = {
      {"text", 1024, std::string("abc\0", 4), os::REG_SZ, 4, 0},
      {"small", 1024, std::string("\0\x01\xff\0", 4), os::REG_BINARY, 3, 0},
      {"small", 3, std::string("\0\x01\xff", 3), os::REG_BINARY, 3, 0},
      {"big", 1024, std::string(4, '\0'), os::REG_BINARY, 2000, os::ERROR_MORE_DATA},
      {"number", 1024, std::string("4294967295\0", 11), os::REG_DWORD, 4, 0},
      {"long", 5, std::string("text\0", 5), os::REG_SZ, 28, os::ERROR_MORE_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.buffer));
    std::string buf(static_cast<std::size_t>(c.buffer), '\0');
    int32_t type = -1, size = -1;
    EXPECT_EQ(kesh::RegGetSettingInfo(HKCU, "S", c.name, buf.data(), c.buffer, &type, &size), c.result);
    EXPECT_EQ(buf.substr(0, c.data.size()), c.data);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.size);
  }
}

TEST_F(Registry, SavingTypedValues) {
  struct Case {
    std::string data;
    int32_t type;
    int32_t result;
    std::string text;  // RegGetSetting afterwards
  };
  // Negative DWORD text wraps to unsigned: -2147483648 becomes 4294967296 - 2147483648 =
  // 2147483648. The value 4294967296 itself is one too large and is refused.
  const Case cases[] = {
      {"4294967295", os::REG_DWORD, 0, "4294967295"},
      {"-2147483648", os::REG_DWORD, 0, "2147483648"},
      {"4294967296", os::REG_DWORD, os::ERROR_INVALID_PARAMETER, ""},
      {"12x", os::REG_DWORD, os::ERROR_INVALID_PARAMETER, ""},
      {"", os::REG_DWORD, os::ERROR_INVALID_PARAMETER, ""},
      {"18446744073709551615", os::REG_QWORD, 0, "18446744073709551615"},
      {"%PATH%", os::REG_EXPAND_SZ, 0, "%PATH%"},
      {"", os::REG_SZ, 0, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // A name for each case keeps an earlier value from answering for a save that was refused.
    std::string name = "v" + std::to_string(n++);
    EXPECT_EQ(save(HKCU, "S", name.c_str(), c.data, c.type), c.result);
    // A refused save must store nothing, so the default comes back. An empty REG_SZ does exist and
    // reads as empty, not as the default.
    EXPECT_EQ(get(HKCU, "S", name.c_str(), "missing"), c.result == 0 ? c.text : "missing");
  }
  int32_t result = -1;
  EXPECT_EQ(kesh::RegSaveSetting(HKCU, "S", "x", "abc", os::REG_BINARY, -1, &result), os::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(result, os::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(kesh::RegSaveSetting(0x1234, "S", "x", "abc", os::REG_SZ, 0, &result), os::ERROR_INVALID_HANDLE);
  EXPECT_EQ(result, os::ERROR_INVALID_HANDLE);
}

TEST_F(Registry, SectionsExistenceAndDeletion) {
  ASSERT_EQ(save(HKCU, "App\\Zeta", "v", "1", os::REG_SZ), 0);
  ASSERT_EQ(save(HKCU, "App\\alpha\\Deep", "v", "1", os::REG_SZ), 0);
  ASSERT_EQ(save(HKCU, "App", "top", "1", os::REG_SZ), 0);
  auto sections = [](const char* key, int32_t size = 65535) {
    std::string buf(static_cast<std::size_t>(size), '\0');
    kesh::RegGetAllSections(HKCU, key, buf.data(), size);
    return buf.substr(0, buf.find('\0'));
  };
  auto exists = [](const char* key, const char* name) {
    uint8_t flag = 7;
    kesh::RegKeyExists(HKCU, key, name, &flag);
    return static_cast<int>(flag);
  };
  // Only direct subkeys are listed, so Deep is absent, and they are sorted without regard to case:
  // alpha precedes Zeta although it was saved later.
  EXPECT_EQ(sections("App"), "alpha\nZeta\n");
  // "alpha" with its newline and the null takes 7 of the 8 bytes, leaving no room for Zeta.
  EXPECT_EQ(sections("App", 8), "alpha\n");
  EXPECT_EQ(sections("App\\Zeta"), "");
  // An empty name asks about the key itself, which exists here although it holds only a subkey and
  // no value.
  EXPECT_EQ(exists("App\\ALPHA", ""), 1);
  EXPECT_EQ(exists("App", "TOP"), 1);
  EXPECT_EQ(exists("App", "none"), 0);

  EXPECT_EQ(kesh::RegDeleteSetting(HKCU, "App", "top"), 0);
  EXPECT_EQ(exists("App", "top"), 0);
  EXPECT_EQ(exists("App", nullptr), 1);
  // A null name deletes the whole key, including its subkey Deep, so deleting it again finds
  // nothing.
  EXPECT_EQ(kesh::RegDeleteSetting(HKCU, "App\\alpha", nullptr), 0);
  EXPECT_EQ(sections("App"), "Zeta\n");
  EXPECT_EQ(kesh::RegDeleteSetting(HKCU, "App\\alpha", nullptr), os::ERROR_FILE_NOT_FOUND);
}

}  // namespace
