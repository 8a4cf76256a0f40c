/*
 * Exercises a registry-like store kept in one text file: values are saved under a root and a key
 * path, then read, listed, removed or refused. The fixture gives each test a folder and a store
 * object on a path in it. Tests that need a second view fork, or build another store on the same
 * path, so that the file is what they share. Others rewrite the file by hand between calls on one
 * store object, and so rely on each call seeing the file's present contents. The last test covers
 * where the user's own store lies, as the environment decides it.
 */
#include "os/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "os/system_errors.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using os::HKEY_CURRENT_USER;
using os::HKEY_LOCAL_MACHINE;
using os::RegistryValue;
using os::SettingsStore;

// The data of a text value counts its closing NUL, as registry strings do. A value read from a
// hand-written line without \0 at its end therefore differs from text() of the same words.
RegistryValue text(std::string_view t) { return {os::REG_SZ, std::string(t) + '\0'}; }

class Store : public ::testing::Test {
 protected:
  // The order of these members matters: file is made from dir, and store from file.
  test::TempDir dir;
  // A test that writes this file before any save makes the cfg folder itself.
  std::string file = dir.file("cfg/settings-store");
  SettingsStore store{file};
};

TEST_F(Store, ValuesOfEveryKindSurviveARestartOfTheProcess) {
  // The length is given because the third byte is NUL, where a plain C string would end: 01, ff,
  // NUL, tab, line feed, carriage return, backslash and x make eight.
  const std::string binary("\x01\xff\0\t\n\r\\x", 8);
  // The child's store object ends with its process, so what the parent reads below can have come
  // through the file alone.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // another process saves, then ends
    SettingsStore s(file);
    // A save gives 0 when it succeeds, so the codes are added and tested against 0. The child
    // leaves with _exit, which runs no destructors: the fixture's folder belongs to the parent.
    int bad = s.save(HKEY_CURRENT_USER, "Software\\Quendrel\\Test", "Path", text("C:\\x")) +
              s.save(HKEY_CURRENT_USER, "Software\\Quendrel\\Test", "Flags", {os::REG_BINARY, binary}) +
              s.save(HKEY_CURRENT_USER, "Software\\Quendrel\\Test", "", text("default")) +
              s.save(HKEY_LOCAL_MACHINE, "Software\\Quendrel", "Count", {os::REG_DWORD, std::string("\xff\xff\xff\xff", 4)});
    ::_exit(bad == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  SettingsStore fresh(file);
  EXPECT_EQ(fresh.value(HKEY_CURRENT_USER, "Software\\Quendrel\\Test", "Path"), text("C:\\x"));
  EXPECT_EQ(fresh.value(HKEY_CURRENT_USER, "Software\\Quendrel\\Test", "Flags"), (RegistryValue{os::REG_BINARY, binary}));
  EXPECT_EQ(fresh.value(HKEY_CURRENT_USER, "Software\\Quendrel\\Test", ""), text("default"));
  EXPECT_EQ(fresh.value(HKEY_LOCAL_MACHINE, "Software\\Quendrel", "Count")->data, std::string("\xff\xff\xff\xff", 4));
  // Roots are apart.
  EXPECT_FALSE(fresh.value(HKEY_LOCAL_MACHINE, "Software\\Quendrel\\Test", "Path"));
}

TEST_F(Store, FileLayoutIsTheHeaderKeysAndEscapedValues) {
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "Software\\Example", "Path", text("C:\\x")), 0);
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "Software\\Example", "Fl\tags", {3, std::string("\x01\xff\x7f", 3)}), 0);
  // The closing \0 on the Path line is the NUL from text(). Bytes 01 and 7f are written as \x and
  // two digits, ff goes out as it is, and a tab in a name is escaped because a bare tab parts
  // name, type and data.
  EXPECT_EQ(test::read_file(file),
            "quendrel-ide settings store 1\n"
            "[HKEY_CURRENT_USER\\Software\\Example]\n"
            "Path\t1\tC:\\\\x\\0\n"
            "Fl\\tags\t3\t\\x01\xff\\x7f\n");

  // A file written by hand in that layout is read (CR LF line ends too).
  test::write_file(file,
                   "quendrel-ide settings store 1\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\Software\\Classes\\htmlfile\\shell\\open\\command]\r\n"
                   "\t1\t/usr/bin/browser \"%1\"\r\n");
  // This line has no \0 at its end, so the data comes back without a NUL: the store adds none.
  // Nothing before the first tab means the value with the empty name.
  EXPECT_EQ(store.value(HKEY_LOCAL_MACHINE, "Software\\Classes\\htmlfile\\shell\\open\\command", ""),
            (RegistryValue{1, "/usr/bin/browser \"%1\""}));
  // A name written twice, in one key or in a key whose header repeats, is listed once with the
  // value a read gives; the next save writes it once.
  test::write_file(file,
                   "quendrel-ide settings store 1\n"
                   "[HKEY_CURRENT_USER\\Software\\Example]\n"
                   "Path\t1\tfirst\n"
                   "PATH\t1\tsecond\n"
                   "[HKEY_CURRENT_USER\\software\\example]\n"
                   "path\t1\tthird\n");
  const auto listed = store.values(HKEY_CURRENT_USER, "Software\\Example");
  ASSERT_EQ(listed.size(), 1u);
  // The first line wins over the two later ones, and value() below has to agree with the listing.
  EXPECT_EQ(listed[0].value, (RegistryValue{1, "first"}));
  EXPECT_EQ(store.value(HKEY_CURRENT_USER, "Software\\Example", "path"), listed[0].value);
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "Software\\Example", "Other", text("x")), 0);
  // Path and Other make two; had the repeats been kept there would be four.
  EXPECT_EQ(store.values(HKEY_CURRENT_USER, "Software\\Example").size(), 2u);
}

TEST_F(Store, SavesAreAtomicAndPrivate) {
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "A", "x", text("1")), 0);
  // The second save meets a file that is already there, so the checks below also cover a
  // replacement.
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "A", "x", text("2")), 0);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits; 0600 lets the owner alone read and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/cfg")) {
    // A lock file left beside the store would fail here too, not just a temporary one.
    EXPECT_EQ(e.path().filename(), "settings-store");
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // no temporary file left behind
  EXPECT_EQ(store.value(HKEY_CURRENT_USER, "A", "x"), text("2"));
}

// Both writers change one file, each under names of its own, w0-0 to w0-39 and w1-0 to w1-39. A
// save built on contents read before the other process's save would drop that one's value, and the
// count at the end would fall short of 80.
TEST_F(Store, TwoProcessesSavingAtOnceLoseNothing) {
  constexpr int PER_WRITER = 40;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      SettingsStore s(file);
      // Counts the failed saves, at most 40, which fits the eight bits of an exit status.
      int bad = 0;
      for (int i = 0; i < PER_WRITER; ++i)
        bad += s.save(HKEY_CURRENT_USER, "S", "w" + std::to_string(w) + "-" + std::to_string(i), text("x")) != 0;
      ::_exit(bad);
    }
  }
  for (pid_t p : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(p, &status, 0), p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(store.values(HKEY_CURRENT_USER, "S").size(), 2u * PER_WRITER);
}

TEST_F(Store, KeysAndNamesCompareWithoutRegardToCaseAndKeepTheirFirstCase) {
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "Software\\MyApp", "Path", text("a")), 0);
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "SOFTWARE\\myapp", "PATH", text("b")), 0);
  // Backslashes at the start, at the end and doubled make no empty key names: this is the same key
  // as the two above.
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "\\software\\\\MYAPP\\", "Other", text("c")), 0);
  auto values = store.values(HKEY_CURRENT_USER, "software\\myapp");
  ASSERT_EQ(values.size(), 2u);
  // PATH changed the value but not the spelling. Path also stands before Other, the order of
  // saving; sorting by name would turn them round.
  EXPECT_EQ(values[0].name, "Path");
  EXPECT_EQ(values[0].value, text("b"));
  EXPECT_EQ(values[1].name, "Other");
  EXPECT_EQ(store.subkeys(HKEY_CURRENT_USER, "SOFTWARE"), std::vector<std::string>{"MyApp"});
}

TEST_F(Store, KeysBelowAKeyAreListedSortedAndMakeItExist) {
  for (const char* key : {"S\\beta\\x", "S\\Alpha", "S\\gamma", "S\\BETA\\y", "Sx\\other"})
    ASSERT_EQ(store.save(HKEY_CURRENT_USER, key, "v", text("1")), 0);
  // beta and BETA merge under the spelling saved first. Sx only shares its first letter with S, so
  // its subkey must not appear here.
  EXPECT_EQ(store.subkeys(HKEY_CURRENT_USER, "S"), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(store.subkeys(HKEY_CURRENT_USER, ""), (std::vector<std::string>{"S", "Sx"}));
  EXPECT_TRUE(store.subkeys(HKEY_CURRENT_USER, "S\\Alpha").empty());
  EXPECT_TRUE(store.key_exists(HKEY_CURRENT_USER, "s\\BETA"));  // only through the keys below it
  EXPECT_TRUE(store.key_exists(HKEY_CURRENT_USER, ""));         // a root always exists
  // The beginning of a name is no key: S\Al must not be found through S\Alpha.
  EXPECT_FALSE(store.key_exists(HKEY_CURRENT_USER, "S\\Al"));
  EXPECT_FALSE(store.key_exists(HKEY_LOCAL_MACHINE, "S"));
  // The empty path exists under a real root only.
  EXPECT_FALSE(store.key_exists(0x12345678u, ""));
}

TEST_F(Store, DeletingValuesAndKeys) {
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "S\\K\\Deep", "v", text("1")), 0);
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "S\\K", "a", text("1")), 0);
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "S\\Kept", "b", text("1")), 0);

  EXPECT_EQ(store.remove_value(HKEY_CURRENT_USER, "S\\K", "A"), 0);
  EXPECT_FALSE(store.value(HKEY_CURRENT_USER, "S\\K", "a"));
  EXPECT_TRUE(store.key_exists(HKEY_CURRENT_USER, "S\\K"));  // an empty key stays
  // A value already gone and a key that never was give the same code.
  EXPECT_EQ(store.remove_value(HKEY_CURRENT_USER, "S\\K", "a"), os::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store.remove_value(HKEY_CURRENT_USER, "S\\None", "a"), os::ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(store.remove_key(HKEY_CURRENT_USER, "s\\k"), 0);  // with every key below it
  EXPECT_FALSE(store.key_exists(HKEY_CURRENT_USER, "S\\K"));
  EXPECT_FALSE(store.key_exists(HKEY_CURRENT_USER, "S\\K\\Deep"));
  // Kept begins with K as well, so a removal that matched by prefix instead of by whole names
  // would take it along.
  EXPECT_TRUE(store.key_exists(HKEY_CURRENT_USER, "S\\Kept"));
  EXPECT_EQ(store.remove_key(HKEY_CURRENT_USER, "S\\K"), os::ERROR_FILE_NOT_FOUND);

  // The key above stays even when it existed only through the deleted key.
  ASSERT_EQ(store.save(HKEY_CURRENT_USER, "P\\Q\\R", "v", text("1")), 0);
  EXPECT_EQ(store.remove_key(HKEY_CURRENT_USER, "P\\Q\\R"), 0);
  EXPECT_TRUE(store.key_exists(HKEY_CURRENT_USER, "P\\Q"));
  EXPECT_TRUE(store.subkeys(HKEY_CURRENT_USER, "P\\Q").empty());
}

TEST_F(Store, RefusedChanges) {
  struct Case {
    uint32_t root;
    const char* key;
    int32_t save_result;
    int32_t remove_key_result;
  };
  // A line feed in a key is refused; in the file a key's header takes one line.
  const Case cases[] = {
      {0x12345678u, "S", os::ERROR_INVALID_HANDLE, os::ERROR_INVALID_HANDLE},  // not a root
      {0, "S", os::ERROR_INVALID_HANDLE, os::ERROR_INVALID_HANDLE},
      {HKEY_CURRENT_USER, "S\\bad\nname", os::ERROR_INVALID_NAME, os::ERROR_INVALID_NAME},
      {HKEY_CURRENT_USER, "", 0, os::ERROR_ACCESS_DENIED},  // values on a root are fine; the root stays
      {HKEY_CURRENT_USER, "\\", 0, os::ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.save(c.root, c.key, "v", text("1")), c.save_result);
    EXPECT_EQ(store.remove_key(c.root, c.key), c.remove_key_result);
  }
  // The path "\" is the root too, so the last two rows wrote this same value, and the refused
  // removals left it there.
  EXPECT_EQ(store.value(HKEY_CURRENT_USER, "", "v"), text("1"));
}

TEST_F(Store, AMissingFileIsEmptyAndADamagedOneIsNeitherReadNorOverwritten) {
  EXPECT_FALSE(store.key_exists(HKEY_CURRENT_USER, "S"));
  EXPECT_EQ(store.remove_key(HKEY_CURRENT_USER, "S"), os::ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists(file));  // reading creates nothing

  std::filesystem::create_directories(dir.path() + "/cfg");
  // Each text breaks one rule of the layout: first line, value before a key, type not a number,
  // unknown escape, escape cut after one digit, no tabs. All but the second name the key S in good
  // form, so finding no key there shows that the whole file is rejected, not the bad line alone.
  const char* damaged[] = {
      "not a settings store\n[HKEY_CURRENT_USER\\S]\nv\t1\tx\n",
      "quendrel-ide settings store 1\nv\t1\tvalue before any key\n",
      "quendrel-ide settings store 1\n[HKEY_CURRENT_USER\\S]\nv\tone\tx\n",
      "quendrel-ide settings store 1\n[HKEY_CURRENT_USER\\S]\nv\t1\tbad escape \\q\n",
      "quendrel-ide settings store 1\n[HKEY_CURRENT_USER\\S]\nv\t1\tcut escape \\x4\n",
      "quendrel-ide settings store 1\n[HKEY_CURRENT_USER\\S]\nno tabs\n",
  };
  for (const char* contents : damaged) {
    SCOPED_TRACE(contents);
    test::write_file(file, contents);
    EXPECT_FALSE(store.key_exists(HKEY_CURRENT_USER, "S"));
    EXPECT_EQ(store.save(HKEY_CURRENT_USER, "S", "w", text("1")), os::ERROR_BADDB);
    EXPECT_EQ(test::read_file(file), contents);
  }
}

// A FIFO or a device at the store's path is refused as a damaged store: nothing waits for a
// writer, nothing reads without end, and nothing replaces it.
TEST_F(Store, APipeOrDeviceAtThePathIsRefusedNeverWaitedOn) {
  std::filesystem::create_directories(dir.path() + "/cfg");
  // Opening a FIFO to read normally waits for a writer, and there is none here, so a plain open
  // would hang the test.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_FALSE(store.key_exists(HKEY_CURRENT_USER, "S"));
  EXPECT_EQ(store.save(HKEY_CURRENT_USER, "S", "w", text("1")), os::ERROR_BADDB);
  EXPECT_TRUE(std::filesystem::is_fifo(file));
  std::filesystem::remove(file);
  // /dev/zero has no end, so reading the whole file would not return. Being reached by a link, it
  // also shows that what counts is the thing the path leads to.
  std::filesystem::create_symlink("/dev/zero", file);
  EXPECT_FALSE(store.key_exists(HKEY_CURRENT_USER, "S"));
  EXPECT_EQ(store.save(HKEY_CURRENT_USER, "S", "w", text("1")), os::ERROR_BADDB);
  // Renaming a new file over the path would have replaced the link itself.
  EXPECT_TRUE(std::filesystem::is_symlink(file));
}

TEST(StoreLocation, EnvironmentOverrideThenConfigurationFolderThenHome) {
  {
    test::ScopedEnv store("IDE_SETTINGS_STORE", "/tmp/x/store");
    EXPECT_EQ(SettingsStore::user_path(), "/tmp/x/store");
  }
  // Unset for the rest of the test, since the override would win over the variables tried below.
  test::ScopedEnv store("IDE_SETTINGS_STORE", nullptr);
  test::ScopedEnv home("HOME", "/home/someone");
  {
    test::ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(SettingsStore::user_path(), "/cfg/quendrel-ide/settings-store");
  }
  {
    // XDG_CONFIG_HOME has to be an absolute path; a relative one counts as unset.
    test::ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(SettingsStore::user_path(), "/home/someone/.config/quendrel-ide/settings-store");
  }
  test::ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(SettingsStore::user().path(), "/home/someone/.config/quendrel-ide/settings-store");
}

}  // namespace
