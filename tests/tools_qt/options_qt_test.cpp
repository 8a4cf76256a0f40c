// The compiler, paths, general and debugger options windows in real windows: pictures of them as a person
// sees them, written under the build tree (build/tools_qt/<window>.png).
#include <QDir>
#include <QImage>
#include <QWidget>

#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/reference.h"
#include "runtime/windows.h"
#include "support/ide_folder.h"
#include "tools/tools_session.h"

namespace {

class OptionsQt : public testtools::ToolsSession {
 protected:
  OptionsQt() : ToolsSession(kesh::make_qt_backend()) {}
  test::IdeFolder ide;
};

TEST_F(OptionsQt, OptionWindowsAsShown) {
  PROFSTR::PROFILESTRPUT(ide.ini(), "CompOptionsDlg", "Symbols", "4000");
  PROFSTR::PROFILESTRPUT(ide.ini(), "CompOptionsDlg", "Debug2", "1");
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit1", "/usr/lib/quendrel;/home/me/classes");
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit3", ide.tools().substr(0, ide.tools().size() - 1));
  PROFSTR::PROFILESTRPUT(ide.ini(), "debug", "breakpoints", "Main 12 40 Util 7");
  TOOLMENU::Bound& b = TOOLMENU::bound();
  for (rt::Value* window : {&b.compoptionsdlg.window, &b.pathsoptionsdlg.window, &b.genoptionsdlg.window,
                             &b.debugoptionsdlg.window}) {
    rt::SHOW(*window, 0);
    const std::string name = rt::GETNAME(*window);
    kesh::Window* shown = driver.window(name);
    ASSERT_NE(shown, nullptr) << name;
    kesh::qt::WindowView* view = kesh::qt::qt_backend()->view_of(shown->self.handle);
    ASSERT_NE(view, nullptr) << name;
    const QImage shot = view->frame()->grab().toImage();
    const QString folder = QStringLiteral(IDE_BUILD_DIR) + QStringLiteral("/tools_qt");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/" + QString::fromStdString(name) + ".png")) << name;
    rt::UNLOAD(*window);
  }
}

}  // namespace
