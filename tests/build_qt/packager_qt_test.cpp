// The packager window in real windows: a picture of it as a person sees it, with present and
// missing files, at its opening size and enlarged (build/build_qt/packagerdlg*.png).
#include <QImage>

#include <filesystem>
#include <string>

#include "build/packager.h"
#include "build/run_session.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/windows.h"
#include "support/look_during_wait.h"
#include "support/packager_pictures.h"
#include "support/window_shot.h"

namespace {

using std::string;

// Builds the session on the Qt backend, so the driver works on real windows. The pictures are
// copied to the session's bin folder before any dialog opens, and look_ is hooked into callback
// and on_event so that a test can act while a dialog call is still waiting.
class PackagerQt : public testing_build::RunSession {
 protected:
  PackagerQt() : RunSession(kesh::make_qt_backend()) {
    test::copy_packager_pictures(ide.file("bin/"));
    look_.install(callback, on_event);
  }
  test::LookDuringWait look_;
};

TEST_F(PackagerQt, TheWindowWithItsFilesAndButtons) {
  // Three of the four files are written; help.chm is only named, which makes it the missing one in
  // the list.
  const string files = ide.write("My Program/Inventory.exe", string(48213, 'x')) + "\n" +
                       ide.write("My Program/Inventory.rcx", string(3112, 'r')) + "\n" +
                       ide.write("My Program/logo.bmp", string(1078, 'b')) + "\n" + ide.file("My Program/help.chm") +
                       "\n";
  QImage opened, enlarged;
  // Registered before the dialog call, because that call does not return until the dialog has
  // ended; the pictures must be taken from inside its wait.
  look_.at_next_wait(driver, [&] {
    kesh::DoEvents();
    opened = test::shoot_window(driver, "packagerdlg", "build_qt", "packagerdlg");
    const kesh::Rect at = driver.window("packagerdlg")->self.position;
    // The new size is relative to the opening size, and events are handled again before the second
    // picture so that it shows the new layout.
    EXPECT_TRUE(driver.perform(kesh::act::resize("packagerdlg", at.width + 160, at.height + 80)));
    kesh::DoEvents();
    enlarged = test::shoot_window(driver, "packagerdlg", "build_qt", "packagerdlg_enlarged");
  });
  driver.queue(kesh::act::click("packagerdlg", "bitmapbutton6"));
  PROGMENU::PACKAGERDIALOG("Program-Copy EXE File",
                           "This command copies the EXE file and its supporting files (bitmaps, icons etc) to any "
                           "destination. These files may then be installed to a single folder on another computer "
                           "and run from there.",
                           files, "", "");
  EXPECT_FALSE(opened.isNull());
  EXPECT_FALSE(enlarged.isNull());
  EXPECT_TRUE(driver.failures().empty());
}

}  // namespace
