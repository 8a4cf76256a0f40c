// The window tester on the "qt" back-end: a dialog of a resource script run live from its
// repaired copy, under build/dlgedit_qt/window_tester.png to look at as its user sees it.
#include <QImage>

#include <filesystem>

#include "dlgedit/dialog_session.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_reload.h"
#include "kesh/kesh_fixture.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "kesh/rc/resources.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/windows.h"
#include "support/ide_folder.h"
#include "support/look_during_wait.h"
#include "support/window_shot.h"

namespace {

// Input for the tester: a dialog of 180 by 100 units with seven controls. Neither radio button is
// given a value here, so the 1 that the test reads from rbsmall comes from running the dialog, not
// from this text.
const char* kScript =
    "#define lblname 101\n#define edtname 102\n#define rbsmall 103\n#define rblarge 104\n"
    "#define chkgift 105\n#define btnok 106\n#define btncancel 107\n\n"
    "Order DIALOG\nBEGIN\n    NAME=Order\n    TYPEOF=Dialog\n    POSITION=4000 30 180 100\n"
    "    CAPTION=\"Order\"\n    OWNER=1\n"
    "    CONTROL\n    BEGIN\n        NAME=lblname\n        TYPEOF=Label\n        POSITION=8 10 40 10\n"
    "        CAPTION=\"&Name:\"\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=edtname\n        TYPEOF=Edit\n        POSITION=52 8 120 12\n"
    "        BORDERSTYLE=1\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=rbsmall\n        TYPEOF=Radiobutton\n        POSITION=8 28 60 10\n"
    "        CAPTION=\"Small\"\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=rblarge\n        TYPEOF=Radiobutton\n        POSITION=8 40 60 10\n"
    "        CAPTION=\"Large\"\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=chkgift\n        TYPEOF=Checkbox\n        POSITION=80 28 90 10\n"
    "        CAPTION=\"Gift wrapped\"\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=btnok\n        TYPEOF=Pushbutton\n        POSITION=68 78 50 14\n"
    "        CAPTION=\"OK\"\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=btncancel\n        TYPEOF=Pushbutton\n        POSITION=122 78 50 14\n"
    "        CAPTION=\"Cancel\"\n    END\n"
    "END\n";

class TesterQt : public kesh::testing::KeshTest {
 protected:
  // The members ide and look are constructed before this body runs, so look can be installed here.
  // The resource file is named before the windows are read and the unit is initialised.
  TesterQt() : KeshTest(kesh::make_qt_backend()) {
    kesh::rc::set_application_file(dlgedit::testing::kResources);
    dlgedit::testing::read_windows_from_their_files();
    DLGEDIT::DLGEDIT_UNITINIT();
    rt::clear();
    look.install(callback, on_event);
  }
  // Runs before ide and look are destroyed, so the unit is closed while its folder still exists.
  ~TesterQt() override { DLGEDIT::DLGEDIT_UNITFINAL(); }

  test::IdeFolder ide;
  test::LookDuringWait look;
};

TEST_F(TesterQt, TheTestWindowAsItsUserSeesIt) {
  const std::string rc = ide.write("work/order.rc", kScript);
  // Registered before the tester is called, because the window exists only while that call runs;
  // afterwards testdlg is no longer loaded.
  look.at_next_wait(driver, [&] {
    const QImage shot = test::shoot_window(driver, "testdlg", "dlgedit_qt", "window_tester");
    EXPECT_GT(shot.width(), 200);
    EXPECT_GT(shot.height(), 120);
    EXPECT_EQ(driver.control("testdlg", "rbsmall")->value, 1);
  });
  // Queued ahead for the same reason: Escape has to be waiting when the window comes up, or
  // nothing would close it.
  driver.queue(kesh::act::key("testdlg", SYSTEM::KEY_ESCAPE));
  DLGEDIT::WINDOWTESTERDIALOG("Tools-Test Dialog", rc, "Order");
  // The streamed front() is evaluated only when the check fails, so an empty list is not read.
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::testdlg));
  // No working file may be left beside the script once the tester returns.
  EXPECT_FALSE(std::filesystem::exists(ide.file("work/file1.tmp")));
}

}  // namespace
