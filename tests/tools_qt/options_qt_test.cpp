// The compiler, paths, general and debugger options windows in real windows: pictures of them as a person
// sees them, written under the build tree (build/tools_qt/<window>.png).
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/windows.h"
#include "os/local_socket.h"
#include "support/fake_debugger.h"
#include "support/ide_folder.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/window_shot.h"
#include "tools/tools_session.h"

namespace {

// Real windows on the Qt back-end, together with an IDE folder whose settings file the tests can
// fill.
class OptionsQt : public testtools::ToolsSession {
 protected:
  OptionsQt() : ToolsSession(kesh::make_qt_backend()) {}
  // Built after the base class has started TOOLMENU and before the test body runs, so settings can
  // be written before a window opens.
  test::IdeFolder ide;
};

// Stores some settings, then takes the four windows one after another: show, find the widget, save
// its picture, unload.
TEST_F(OptionsQt, OptionWindowsAsShown) {
  PROFSTR::PROFILESTRPUT(ide.ini(), "CompOptionsDlg", "Symbols", "4000");
  PROFSTR::PROFILESTRPUT(ide.ini(), "CompOptionsDlg", "Debug2", "1");
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit1", "/usr/lib/quendrel;/home/me/classes");
  // The tools folder is stored without the last character of its path.
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit3", ide.tools().substr(0, ide.tools().size() - 1));
  PROFSTR::PROFILESTRPUT(ide.ini(), "debug", "breakpoints", "Main 12 40 Util 7");
  TOOLMENU::Bound& b = TOOLMENU::bound();
  // The list holds addresses because a braced list of values would copy them; this way the calls
  // work on TOOLMENU's own window references.
  for (rt::Value* window : {&b.compoptionsdlg.window, &b.pathsoptionsdlg.window, &b.genoptionsdlg.window,
                             &b.debugoptionsdlg.window}) {
    rt::SHOW(*window, 0);
    // The name is read from the shown window and serves both to find it in the driver and to name
    // the picture file.
    const std::string name = rt::GETNAME(*window);
    kesh::Window* shown = driver.window(name);
    ASSERT_NE(shown, nullptr) << name;
    kesh::qt::WindowView* view = kesh::qt::qt_backend()->view_of(shown->self.handle);
    ASSERT_NE(view, nullptr) << name;
    const QImage shot = view->frame()->grab().toImage();
    const QString folder = QStringLiteral(IDE_BUILD_DIR) + QStringLiteral("/tools_qt");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/" + QString::fromStdString(name) + ".png")) << name;
    // Unloaded before the next one is shown, so one window is open at a time.
    rt::UNLOAD(*window);
  }
}

// With a debugger running, the warning of the debugger options window shows its whole text,
// wrapped in the label, nothing cut.
TEST_F(OptionsQt, RunningDebuggerWarningFitsItsLabel) {
  // In this test program's runtime folder (its home is its own, own_home.h).
  test::FakeDebugger debugger(os::runtime_folder(), TOOLMENU::debugger_class(), "Integrated Debugger");
  ASSERT_TRUE(debugger.listening());
  TOOLMENU::DebugOptionsDlg& w = TOOLMENU::bound().debugoptionsdlg;
  rt::SHOW(w.window, 0);
  const std::string warning = rt::GETCAPTION(w.lbldebugwarning);
  // This compares the caption held by the runtime, which is complete even if the screen cuts it.
  // Whether it fits is measured on the Qt label further down.
  ASSERT_EQ(warning,
            "Warning: Breakpoints are not accurate because the debugger is running. Set the breakpoints using the "
            "debugger instead.");
  const QImage shot = test::shoot_window(driver, "debugoptionsdlg", "tools_qt", "debugoptionsdlg-debugger-running");
  EXPECT_FALSE(shot.isNull());
  kesh::qt::WindowView* view = kesh::qt::qt_backend()->view_of(driver.window("debugoptionsdlg")->self.handle);
  ASSERT_NE(view, nullptr);
  const QLabel* label = nullptr;
  // The label is found by the start of its text among all labels below the frame.
  for (const QLabel* l : view->frame()->findChildren<QLabel*>())
    if (l->text().startsWith(QStringLiteral("Warning:"))) label = l;
  ASSERT_NE(label, nullptr);
  // Wrapping is checked first: an unwrapped text needs the height of one line only, so it would
  // pass the height check although its right end is cut.
  EXPECT_TRUE(label->wordWrap());
  // heightForWidth gives the height the wrapped text needs at the label's present width. If three
  // lines were needed and the label had room for two, this would fail.
  EXPECT_LE(label->heightForWidth(label->width()), label->height())
      << "the text needs " << label->heightForWidth(label->width()) << " pixels, the label has " << label->height();
  rt::UNLOAD(w.window);
}

}  // namespace
