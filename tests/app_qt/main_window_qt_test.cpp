// The environment in real windows: the main window with its menu bar and toolbar as a person sees
// it (a picture written to build/app_qt/main.png), File - Exit, and the ide program started with a
// script on the "qt" and the headless back-ends, ending cleanly through File - Exit.
#include <QDir>
#include <QImage>
#include <QSet>
#include <QWidget>

#include "app/ide_session.h"
#include "kesh/kesh.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "os/process.h"
#include "shell/idecore.h"
#include "support/run_ide.h"

namespace {

class MainWindowQt : public testing_app::IdeSession {
 protected:
  MainWindowQt() : IdeSession(kesh::make_qt_backend()) {}
};

TEST_F(MainWindowQt, TheMainWindowShowsItsMenusAndToolbar) {
  start();
  ASSERT_EQ(rt::pending(), 0);
  kesh::DoEvents();
  kesh::Window* w = driver.window("main");
  ASSERT_NE(w, nullptr);
  kesh::qt::WindowView* view = kesh::qt::qt_backend()->view_of(w->self.handle);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->frame()->isVisible());
  EXPECT_EQ(view->frame()->windowTitle().toStdString(), IDECORE::GETMAINCAPTIONSTR());
  const QImage shot = view->frame()->grab().toImage();
  const QString folder = QStringLiteral(IDE_BUILD_DIR) + QStringLiteral("/app_qt");
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(folder + "/main.png"));
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 4);  // menu bar, buttons and their texts, not a blank frame

  driver.queue(kesh::act::answer("&Yes"));
  ASSERT_TRUE(driver.choose_menu("main", "file_exit"));
  EXPECT_EQ(halts, 1);
}

// The ide program as the README starts it, driven by a script that chooses File - Exit.
TEST(IdeProgram, QuitsCleanlyOnFileExit) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  for (const char* backend : {"qt", "headless"}) {
    const test::IdeRun run = ide.run("menu main file_exit\nanswer &Yes\n", {}, {}, {}, 60000, backend);
    EXPECT_EQ(run.exit_code, 0) << backend << "\n" << run.err;
  }
}

}  // namespace
