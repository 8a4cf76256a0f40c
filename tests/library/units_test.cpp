// Start-up and clean-up of SYSTEM, PRODUCT, TIMEUTIL and PROFSTR, the values SYSTEM makes at start-up
// and the constants whose values the callers rely on.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "library/unit_fixture.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/unit.h"
#include "support/temp_dir.h"

namespace {

using testlib::FreshUnits;
using testlib::VersionKesh;

using UnitStart = FreshUnits;

// Compares the whole reference, with ID, callback, handle and text all empty. The ASSERT leaves
// this helper only, so the calling test goes on.
void expect_reference(const rt::Value& ref, const char* name) {
  ASSERT_TRUE(rt::ISREFERENCE(ref)) << name;
  EXPECT_EQ(ref, rt::make_reference(name, 0, 0, 0, "")) << name;
}

// Both start-up and clean-up may be called repeatedly. The single version query shows that the
// second start-up returned early, and the kept copy of the set shows that the values were not
// changed.
TEST_F(UnitStart, SystemMakesItsValuesOnceAndCleansUpOnce) {
  VersionKesh k;
  kesh::ScopedApi use(k);
  SYSTEM::SYSTEM_UNITINIT();
  EXPECT_EQ(rt::pending(), 0);
  expect_reference(SYSTEM::Sysprinter, "printer");
  expect_reference(SYSTEM::Sysscreen, "screen");
  expect_reference(SYSTEM::Sysclipboard, "clipboard");
  const rt::Value chars = SYSTEM::FILE_NAME_CHARS;

  SYSTEM::SYSTEM_UNITINIT();
  EXPECT_EQ(k.count("GetProductInformation"), 1);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(SYSTEM::FILE_NAME_CHARS, chars);
  expect_reference(SYSTEM::Sysprinter, "printer");

  SYSTEM::SYSTEM_UNITFINAL();
  SYSTEM::SYSTEM_UNITFINAL();
  EXPECT_TRUE(SYSTEM::unit.finished);
  // Units cleaned up after SYSTEM still read its values.
  expect_reference(SYSTEM::Sysscreen, "screen");
}

TEST_F(UnitStart, SystemInstallsTheBindingOfListsToFiles) {
  VersionKesh k;
  kesh::ScopedApi use(k);
  test::TempDir dir;
  // Removes a binding that an earlier start-up may have installed, so that the list below can
  // reach its file only through what SYSTEM_UNITINIT sets up. Creating the list is enough to
  // create the file.
  rt::set_bindfile(nullptr);
  SYSTEM::SYSTEM_UNITINIT();
  rt::Value lines;
  rt::NEWSTRINGLIST(lines, rt::UNBOUNDED, dir.file("lines.dat"));
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(lines.is(rt::Kind::List));
  EXPECT_TRUE(std::filesystem::exists(dir.file("lines.dat")));
}

// "1.31" and "1.3 " would pass a comparison of beginnings or of trimmed texts, so they show that
// the whole text must match. Each of the four start-up routines is tried with each version.
TEST_F(UnitStart, EveryUnitChecksTheLibraryVersionExactly) {
  struct Case {
    const char* version;
    int32_t pending;
  };
  const Case cases[] = {{"1.3", 0}, {"1.31", 806}, {"1.3 ", 806}, {"1.2", 806}, {"", 806}};
  for (void (*init)() : {SYSTEM::SYSTEM_UNITINIT, PRODUCT::PRODUCT_UNITINIT, TIMEUTIL::TIMEUTIL_UNITINIT,
                         PROFSTR::PROFSTR_UNITINIT}) {
    for (const Case& c : cases) {
      // Units start once, so without this reset a later round would return early and never ask for
      // its version. The error is cleared for the same reason: an 806 from the round before would
      // still be pending.
      rt::reset_started_units();
      rt::clear();
      VersionKesh k(c.version);
      kesh::ScopedApi use(k);
      init();
      EXPECT_EQ(rt::pending(), c.pending) << "version '" << c.version << "'";
      // The start-up goes on: SYSTEM's values are made whatever the version.
      expect_reference(SYSTEM::Sysclipboard, "clipboard");
    }
  }
}

// The first error wins, so the cause of a failure is not hidden by the version error that follows
// it.
TEST_F(UnitStart, AWrongVersionDoesNotReplaceAPendingError) {
  VersionKesh k("1.31");
  kesh::ScopedApi use(k);
  rt::raise(651);
  SYSTEM::SYSTEM_UNITINIT();
  EXPECT_EQ(rt::pending(), 651);
}

// The three units start SYSTEM themselves, and the second round of calls adds no version query,
// which keeps the count at 4.
TEST_F(UnitStart, ProductTimeutilAndProfstrStartSystemOnceAndCleanItUpAfterThemselves) {
  VersionKesh k;
  kesh::ScopedApi use(k);
  PRODUCT::PRODUCT_UNITINIT();
  TIMEUTIL::TIMEUTIL_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  TIMEUTIL::TIMEUTIL_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  EXPECT_TRUE(SYSTEM::unit.started);
  EXPECT_EQ(k.count("GetProductInformation"), 4);  // PRODUCT, SYSTEM, TIMEUTIL, PROFSTR: once each

  // The first unit to clean up already finishes SYSTEM, although TIMEUTIL and PROFSTR are still
  // running, so their own clean-up has to cope with a finished SYSTEM.
  PRODUCT::PRODUCT_UNITFINAL();
  EXPECT_TRUE(SYSTEM::unit.finished);
  TIMEUTIL::TIMEUTIL_UNITFINAL();
  EXPECT_TRUE(TIMEUTIL::unit.finished);
  PROFSTR::PROFSTR_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  EXPECT_TRUE(PROFSTR::unit.finished);
}

// The codes 32 to 126 are 95 characters. Less the eight excluded ones and plus the 128 bytes from
// 128 to 255, that makes 215. The cast to unsigned char is needed because a byte such as 0xC3 is
// negative where char is signed.
TEST_F(UnitStart, FileNameCharactersAreThePrintableOnesButEightAndTheBytesOfUtf8) {
  VersionKesh k;
  kesh::ScopedApi use(k);
  SYSTEM::SYSTEM_UNITINIT();
  const rt::Set& set = SYSTEM::FILE_NAME_CHARS.as_set();
  EXPECT_EQ(set.lo(), 32);
  EXPECT_EQ(set.hi(), 255);
  for (char c : std::string(" []; =~.-_aZ09!$%&'(){},@^`:\xC3\xA9\x80\xFF"))
    EXPECT_TRUE(set.has(static_cast<unsigned char>(c))) << c;
  for (char c : std::string("\"*/<>?\\|\t\x7F\x1F")) EXPECT_FALSE(set.has(static_cast<unsigned char>(c))) << c;
  EXPECT_EQ(set.count(), 95 - 8 + 128);
}

// Ctrl+M and Enter share code 13 in ASCII, so the two key constants must differ. HKEY_CURRENT_USER
// has its top bit set and is therefore negative here. MAXFIXED is the largest 64-bit integer read
// as ten-thousandths.
TEST(SystemConstants, ValuesCallersRelyOn) {
  EXPECT_EQ(SYSTEM::KEY_CTRL_M, 0x114D);
  EXPECT_NE(SYSTEM::KEY_CTRL_M, SYSTEM::KEY_ENTER);
  EXPECT_EQ(SYSTEM::KEY_CTRL_A, 0x1141);
  EXPECT_EQ(SYSTEM::KEY_CTRL_Z, 0x115A);
  EXPECT_EQ(SYSTEM::KEY_F12, 123);
  EXPECT_EQ(SYSTEM::HKEY_CURRENT_USER, static_cast<int32_t>(0x80000001u));
  EXPECT_EQ(SYSTEM::MAXINT, 2147483647);
  EXPECT_EQ(SYSTEM::STR(SYSTEM::MAXFIXED), "922337203685477.5807");
  EXPECT_EQ(SYSTEM::NEWLINE, "\n");
  EXPECT_EQ(SYSTEM::ERR_CONTINUABLE_FIRST, 901);
  EXPECT_EQ(SYSTEM::ERR_CONTINUABLE_LAST, 992);
  EXPECT_EQ(std::string(rt::ERRORTEXT(SYSTEM::ERR_FILE_READ)), "Cannot read from file");
}

// These decimals are shorter than a double can hold, so they differ from the values in <numbers>.
// Replacing them with those would change computed results in the last digits.
TEST(SystemConstants, EAndPiAreTheFifteenDigitDecimals) {
  EXPECT_EQ(SYSTEM::REAL_E, std::strtod("2.71828182845905", nullptr));
  EXPECT_EQ(SYSTEM::REAL_PI, std::strtod("3.14159265358979", nullptr));
  EXPECT_NE(SYSTEM::REAL_E, std::numbers::e);
  EXPECT_NE(SYSTEM::REAL_PI, std::numbers::pi);
}

// The titles, the version parts and the GUI library's own constants repeat the same numbers, so a
// new version has to change them together.
TEST(ProductConstants, NamesAndVersionsAgree) {
  EXPECT_EQ(PRODUCT::APPLICATION_ID, "Quendrel v1.3.1127");
  EXPECT_EQ(PRODUCT::COMPILER_TITLE, "Quendrel Compiler v1.3.1127");
  EXPECT_EQ(PRODUCT::BUSYWINDOW_CLASS, "QUENDREL_BUSYWINDOW.1.3.1127");
  EXPECT_EQ(PRODUCT::VERSION_NUMBER, kesh::VERSION);
  EXPECT_EQ(PRODUCT::RELEASE_NUMBER_VALUE, kesh::BUILD);
  EXPECT_EQ(PRODUCT::RELEASE_NUMBER, std::to_string(PRODUCT::RELEASE_NUMBER_VALUE));
  EXPECT_EQ(PRODUCT::VERSION_NUMBER,
            std::to_string(PRODUCT::VERSION_MAJOR) + "." + std::to_string(PRODUCT::VERSION_MINOR));

  // The twelve kind names in kind order, lower case, then adt.
  std::string names;
  for (int kind = 1; kind <= 12; ++kind) {
    for (const char* c = rt::kind_name(kind); *c != 0; ++c) names.push_back(static_cast<char>(std::tolower(*c)));
    names.push_back(',');
  }
  // Adding, renaming or reordering a kind in the runtime breaks this until TYPE_NAMES follows.
  EXPECT_EQ(PRODUCT::TYPE_NAMES, names + "adt");
}

}  // namespace
