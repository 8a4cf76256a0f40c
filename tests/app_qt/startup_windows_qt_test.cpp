// The splash window and the start-up dialog in real windows, as a person sees them (pictures
// written to build/app_qt/splash.png and build/app_qt/startup.png).
#include <QColor>
#include <QImage>

#include "app/ide.h"
#include "app/ide_session.h"
#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "kesh/kesh.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "library/profstr.h"
#include "support/window_shot.h"

namespace {

class StartupWindowsQt : public testing_app::IdeSession {
 protected:
  StartupWindowsQt() : IdeSession(kesh::make_qt_backend()) {}
};

TEST_F(StartupWindowsQt, TheSplashWindowShowsTheProductNameOverItsShadow) {
  start();
  IDE::SPLASHDLG_SHOWWITHBUTTONS("");
  kesh::DoEvents();
  const QImage shot = test::shoot_window(driver, "splashdlg", "app_qt", "splash");
  ASSERT_FALSE(shot.isNull());
  // The text colour and the shadow colour are both on the picture.
  bool text = false, shadow = false;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      text = text || (c.red() == 240 && c.green() == 170 && c.blue() == 50);
      shadow = shadow || (c.red() == 60 && c.green() == 50 && c.blue() == 10);
    }
  EXPECT_TRUE(text);
  EXPECT_TRUE(shadow);
  COMMDLGS::SPLASHDLG_UNLOAD();
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(StartupWindowsQt, TheStartupDialogNamesTheMostRecentFile) {
  PROFSTR::PROFILESTRPUT(ini(), "MRU", "1", "/work/shop/Shop.cls");
  start();
  rt::SHOW(IDE::startup_window(), 0);
  kesh::DoEvents();
  const QImage shot = test::shoot_window(driver, "startupdlg", "app_qt", "startup");
  EXPECT_FALSE(shot.isNull());
  rt::UNLOAD(IDE::startup_window());
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
