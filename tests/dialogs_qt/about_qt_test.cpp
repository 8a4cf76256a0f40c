// The About box and the splash window in real windows: pictures under build/dialogs_qt/*.png.
#include <QImage>

#include <string>
#include <vector>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/commdlgs_windows.h"
#include "dialogs/dialog_session.h"
#include "kesh/bitmap.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "support/temp_dir.h"
#include "support/window_shot.h"

namespace {

using std::string;
using namespace kesh;

// Takes pictures of the About box and the splash window through the Qt backend and checks their
// sizes, button captions and leftover errors. The fixture initialises the COMMDLGS unit before a
// test body and finalises it afterwards, so the dialogs run inside that span. The About box holds
// up its caller, so a callback registered beforehand takes its picture and a queued Escape ends
// it. The splash window does not: a test loads it, draws on it, shows it, inspects it and then
// unloads it.
class AboutQt : public testing_dialogs::DialogSession {
 protected:
  AboutQt() : DialogSession(make_qt_backend()) {
    COMMDLGS::COMMDLGS_UNITINIT();
  }
  ~AboutQt() override { COMMDLGS::COMMDLGS_UNITFINAL(); }
};

TEST_F(AboutQt, AboutBoxAndSplashAsTheUserSeesThem) {
  test::TempDir dir;
  const string logo = dir.file("logo.bmp");
  std::vector<int32_t> pixels(96 * 96);
  // Squares of 12 pixels, 8 by 8 of them: (0, 0) gives 0, hence 0x33CCFF, and (12, 0) gives 1,
  // hence 0x996633.
  for (int32_t y = 0; y < 96; ++y)
    for (int32_t x = 0; x < 96; ++x) pixels[y * 96 + x] = ((x / 12 + y / 12) % 2) ? 0x996633 : 0x33CCFF;
  test::write_file(logo, kesh::encode_bmp(96, 96, pixels));

  QImage about;
  // The callback and the key have to be in place before ABOUTDIALOG, which returns once the box is
  // closed.
  at_next_wait([&] { about = test::shoot_window(driver, "aboutdlg", "dialogs_qt", "aboutdlg"); });
  driver.queue(act::key("aboutdlg", SYSTEM::KEY_ESCAPE));
  const string info = "Quendrel development environment\nVersion 1.0\n\n" + COMMDLGS::ABOUTDIALOGINFO(80);
  COMMDLGS::ABOUTDIALOG("About Quendrel", logo, info,
                        COMMDLGS::MAKE_TBUTTONS({"OK", "UNLOAD", "&Copy", "COPY", "&Web", "www.example.org"}));
  ASSERT_FALSE(about.isNull());
  EXPECT_GT(about.width(), 300);
  EXPECT_GT(about.height(), 150);

  const string splash = dir.file("splash.bmp");
  std::vector<int32_t> sky(480 * 300);
  // Red runs from 0x40 to 0x40 + 99 = 0xA3 and green from 0x20 to 0x20 + 74 = 0x6A, so neither
  // spills into the next byte.
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 480; ++x) sky[y * 480 + x] = (0x40 + y / 3) << 16 | (0x20 + y / 4) << 8 | 0x10;
  test::write_file(splash, kesh::encode_bmp(480, 300, sky));
  COMMDLGS::SPLASHDLG_LOAD("OK\nCancel\n");
  COMMDLGS::SPLASHDLG_DRAWBMP(splash);
  COMMDLGS::TFONTINFO title{true, false, "Sans", -1, 0x000000, 0xFFFFFF};
  COMMDLGS::SPLASHDLG_DRAWTEXT("Quendrel", 20, 30, 440, 90, SYSTEM::ALIGN_CENTER, title, 3);
  COMMDLGS::TFONTINFO small{false, true, "Sans", 12, 0x000000, 0xE0E0E0};
  COMMDLGS::SPLASHDLG_DRAWTEXT("Starting the environment ...", 20, 150, 440, 30, SYSTEM::ALIGN_CENTER, small, 1);
  COMMDLGS::SPLASHDLG_SHOW(0);
  const QImage shot = test::shoot_window(driver, "splashdlg", "dialogs_qt", "splashdlg");
  ASSERT_FALSE(shot.isNull());
  COMMDLGS::SPLASHDLG_UNLOAD();

  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // list.
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_TRUE(during_.empty());
  EXPECT_EQ(rt::pending(), 0);
}

// A caption longer than its button widens the button; the buttons after it move along, so that
// none overlaps the next and every caption shows whole.
TEST_F(AboutQt, SplashButtonsShowTheirWholeCaptions) {
  test::TempDir dir;
  const string splash = dir.file("splash.bmp");
  test::write_file(splash, kesh::encode_bmp(480, 300, std::vector<int32_t>(480 * 300, 0x604020)));
  // The long caption comes first, so its widening has to push both later buttons.
  COMMDLGS::SPLASHDLG_LOAD("Continue without a program\n&OK\nCancel\n");
  COMMDLGS::SPLASHDLG_DRAWBMP(splash);
  COMMDLGS::SPLASHDLG_SHOW(0);
  DoEvents();
  test::shoot_window(driver, "splashdlg", "dialogs_qt", "splashdlg-long-caption");
  Window* w = driver.window("splashdlg");
  ASSERT_NE(w, nullptr);
  // The Object carries the geometry; the widget that paints the caption is reached through the
  // backend's view of the window.
  qt::WindowView* view = qt::qt_backend()->view_of(w->self.handle);
  ASSERT_NE(view, nullptr);
  const Object* before = nullptr;
  for (int32_t i = 1; i <= 3; ++i) {
    const Object* button = driver.control("splashdlg", "pushbutton1", i);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(qt::caption_shows_whole(view->view(button->id)->widget())) << button->caption;
    EXPECT_LE(button->position.x + button->position.width, w->self.position.width) << button->caption;
    // Strictly less, so buttons that merely touch fail too; the first has no neighbour on its
    // left.
    if (before != nullptr) {
      EXPECT_LT(before->position.x + before->position.width, button->position.x) << button->caption;
    }
    before = button;
  }
  COMMDLGS::SPLASHDLG_UNLOAD();
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
