// DLGUTIL's pictures in real windows: a labelled button picture and a wizard page, written under
// the build tree (build/dialogs_qt/*.png) to be looked at as a person sees them.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "../dialogs/dlgutil_session.h"
#include "dialogs/dlgutil.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "library/system.h"
#include "runtime/windows.h"
#include "support/temp_dir.h"

namespace {

using std::string;
using namespace kesh;

// Checks two DLGUTIL results drawn by Qt: a button picture built from an icon file and a caption,
// and a page run by the wizard dialog. The button comes back as the bytes of an image, which the
// test decodes and measures pixel by pixel. The wizard page exists as a window only while the
// dialog runs, so a callback grabs it from inside the call. Both pictures go to one folder,
// created on demand.
QString folder() {
  const QString f = QStringLiteral(IDE_BUILD_DIR) + QStringLiteral("/dialogs_qt");
  QDir().mkpath(f);
  return f;
}

class DlgUtilQt : public testing_dialogs::DlgUtilSession {
 protected:
  DlgUtilQt() : DlgUtilSession(make_qt_backend()) {}
};

TEST_F(DlgUtilQt, ALabelledButtonShowsItsIconAboveItsCaption) {
  // A 32 x 32 icon: a blue disk on the magenta that counts as transparent.
  test::TempDir dir;
  QImage icon(32, 32, QImage::Format_RGB32);
  icon.fill(QColor(255, 0, 255));
  {
    // The inner block ends the painter before the icon is saved, since an image should not be read
    // while a painter is still active on it. Without antialiasing, which is off by default, pixels
    // are either pure blue or pure magenta, with no blends at the disk's rim.
    QPainter p(&icon);
    p.setBrush(QColor(0, 0, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 28, 28);
  }
  const string icon_file = dir.file("disk.bmp");
  ASSERT_TRUE(icon.save(QString::fromStdString(icon_file), "BMP"));

  string picture;
  DLGUTIL::CREATELABELEDBUTTON(icon_file, "Copy to\nfloppy", 48, 64, picture);
  EXPECT_EQ(rt::pending(), 0);
  QImage shot = QImage::fromData(reinterpret_cast<const uchar*>(picture.data()), static_cast<int>(picture.size()));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), QSize(48, 64));
  // Enlarged four times in both directions, for the eye only; the checks below use the original.
  EXPECT_TRUE(shot.scaled(192, 256).save(folder() + "/labelled_button.png"));
  // The icon at the top, light grey where it is transparent, dark text at the bottom.
  EXPECT_EQ(QColor(shot.pixel(24, 16)), QColor(0, 0, 160));
  EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(192, 192, 192));
  // The bounds start outside the picture, so the first dark pixel sets both. With no dark pixel
  // they would pass the centring check, as 48 - (47 + 1) = 0; the count of dark pixels is what
  // proves there is a caption.
  int dark = 0, left = 48, right = -1;
  for (int y = 40; y < 64; ++y)
    for (int x = 0; x < 48; ++x)
      if (qGray(shot.pixel(x, y)) < 100) {
        ++dark;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GT(dark, 20) << "the caption";
  // Compares the left and right margins: left 5 and right 42 give 5 and 47 - 42 = 5, a difference
  // of 0.
  EXPECT_LE(std::abs(left - (47 - right)), 3) << "centred: " << left << " .. " << right;
  for (int x = 0; x < 48; ++x) EXPECT_GT(qGray(shot.pixel(x, 36)), 150) << "nothing overlaps between icon and caption";
}

TEST_F(DlgUtilQt, AWizardPageShowsBackNextAndCancel) {
  window("NAME=page1;TYPEOF=Dialog;POSITION=0 0 240 120;CAPTION=Page",
         {"NAME=label1;TYPEOF=Label;POSITION=10 10 220 20;CAPTION=Choose a data source for the program.",
          "NAME=IDRETRY;TYPEOF=Pushbutton;POSITION=40 92 60 16;CAPTION=B",
          "NAME=IDOK;TYPEOF=Pushbutton;POSITION=105 92 60 16;CAPTION=N",
          "NAME=IDCANCEL;TYPEOF=Pushbutton;POSITION=170 92 60 16;CAPTION=C"});
  QImage shot;
  at_next_wait([&] {
    // The ASSERT below leaves the callback, not the test, so the final check on shot is needed as
    // well.
    qt::WindowView* view = qt::qt_backend()->view_of(driver.window("page1")->self.handle);
    ASSERT_NE(view, nullptr);
    shot = view->frame()->grab().toImage();
    EXPECT_TRUE(shot.save(folder() + "/wizard_page.png"));
    rt::Value page = ref("page1");
    // No key is queued in this test; unloading the page is what ends WIZARDDIALOG.
    rt::UNLOAD(page);
  });
  rt::Value pages;
  rt::NEWWINDOWLIST(pages, rt::UNBOUNDED);
  pages.as_list().items.push_back(ref("page1"));
  rt::Value data;
  rt::NEWSTRINGARRAY1D(data, 1, 1);
  DLGUTIL::WIZARDDIALOG("Tools-Explore Data Source", pages, data);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_FALSE(shot.isNull());
}

}  // namespace
