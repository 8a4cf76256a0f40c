// The Run menu's windows with a small built program in real windows: pictures of them as a
// person sees them, written under the build tree (build/build_qt/*.png).
#include <QImage>

#include <string>

#include "build/run_session.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/windows.h"
#include "support/window_shot.h"

namespace {

using std::string;

// Runs the IDE session on the Qt backend. The test builds a small program, then loads each window,
// takes its picture through shoot and unloads it before going on to the next.
class RunWindowsQt : public testing_build::RunSession {
 protected:
  RunWindowsQt() : RunSession(kesh::make_qt_backend()) {}
  // Pending events are handled first so that the window is drawn; its name also serves as the name
  // of the picture.
  QImage shoot(const string& window) {
    kesh::DoEvents();
    return test::shoot_window(driver, window, "build_qt", window);
  }
};

TEST_F(RunWindowsQt, ProgramInformationAndArguments) {
  ide.write("prog/Main.cls", "class Main\nUses Util Report\nfunction main\nend function\nend\n");
  ide.write("prog/Report.cls", "class Report\nend\n");
  setting("tessel", "CLS", "\"" + ide.tools() + "clsbuild.exe\" /d2 ^.cls ");
  ASSERT_TRUE(build("-fa"));
  // The source is changed after the build, so the information window is shown for a program whose
  // Report class differs from what was built.
  ide.write("prog/Report.cls", "class Report\n' changed\nend\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);
  rt::LOAD(RUNMENU::runinfo.window);
  EXPECT_FALSE(shoot("runinfodlg").isNull());
  rt::UNLOAD(RUNMENU::runinfo.window);

  setting("ArgumentsDlg", "Edit1", "\"C:\\My Files\\orders.dbf\" /verbose");
  rt::LOAD(RUNMENU::arguments.window);
  EXPECT_FALSE(shoot("argumentsdlg").isNull());
  rt::UNLOAD(RUNMENU::arguments.window);

  // The @error line makes the next build fail, which brings up the view window pictured below.
  ide.write("prog/Report.cls", "class Report\n@error 'Totl' is not declared\nend\n");
  EXPECT_FALSE(build());
  EXPECT_FALSE(shoot("viewdlg").isNull());
  EXPECT_TRUE(driver.failures().empty());
}

}  // namespace
