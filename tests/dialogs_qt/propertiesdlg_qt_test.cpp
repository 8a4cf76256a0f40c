// The Properties dialog and the value pickers in real windows: pictures of them as a person sees
// them, written under the build tree (build/dialogs_qt/*.png).
#include <QDir>
#include <QImage>
#include <QSet>
#include <QWidget>

#include "dialogs/propedit.h"
#include "dialogs/propedit_session.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "library/system.h"

namespace {

using std::string;
using namespace kesh;

class PropEditQt : public testing_dialogs::PropEditSession {
 protected:
  PropEditQt() : PropEditSession(make_qt_backend()) {}

  // A picture of the window's frame, saved as build/dialogs_qt/<name>.png.
  QImage shoot(const string& window, const string& name) {
    Window* w = driver.window(window);
    EXPECT_NE(w, nullptr) << window;
    if (w == nullptr) return {};
    qt::WindowView* view = qt::qt_backend()->view_of(w->self.handle);
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return {};
    const QImage shot = view->frame()->grab().toImage();
    const QString folder = QStringLiteral(IDE_BUILD_DIR) + QStringLiteral("/dialogs_qt");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/" + QString::fromStdString(name) + ".png"));
    return shot;
  }

  static int colours_in(const QImage& shot) {
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
    return static_cast<int>(colours.size());
  }
};

TEST_F(PropEditQt, ThePropertiesDialogShowsOneRowPerProperty) {
  const string type = "Checkbox";
  string names, descriptors, values;
  const string list = PROPEDIT::GETOBJECTTYPELIST(type);
  for (std::size_t start = 0, lf; (lf = list.find('\n', start)) != string::npos; start = lf + 1) {
    const string line = list.substr(start, lf - start);
    const std::size_t blank = line.find(' ');
    names += PROPEDIT::STRNAMECASE(line.substr(0, blank)) + "\n";
    descriptors += line.substr(blank + 1) + "\n";
  }
  values = "check1\nCheckbox\n10 20 60 10\n&Bold text\n1\n1\n1\n1\n";
  names += "Font colour\nFile\n";
  descriptors += "COLOUR(0:15)\nFILENAME(txt,bmp)\n";
  values += "0x0000FF\nreadme.txt\n";
  QImage shot;
  at_next_wait([&] {
    shot = shoot("propertiesdlg", "propertiesdlg");
    const Object* ok = driver.control("propertiesdlg", "pushbutton1");
    const Object* last_line = driver.control("propertiesdlg", "shape1", 10);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(last_line, nullptr);
    EXPECT_EQ(ok->position.y, last_line->position.y + 10) << "the buttons below the tenth row";
  });
  driver.queue(act::key("propertiesdlg", SYSTEM::KEY_ESCAPE));
  bool accepted = true;
  string edited = values;
  PROPEDIT::PROPERTIESDIALOG("Checkbox Properties", "", "", names, descriptors, edited, accepted);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_FALSE(accepted);
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(colours_in(shot), 10) << "names, fields, grid lines and buttons";
}

TEST_F(PropEditQt, TheColourBoxShowsThePalette) {
  QImage shot;
  at_next_wait([&] { shot = shoot("colorboxdlg", "colorboxdlg"); });
  driver.queue(act::key("colorboxdlg", SYSTEM::KEY_ESCAPE));
  string value = "0x0000ff";
  bool has = false;
  PROPEDIT::EXTRAPROPS("COLOUR(0:15)", true, "Colour", 100, 100, value, has);
  ASSERT_FALSE(shot.isNull());
  EXPECT_GE(colours_in(shot), 16);
}

TEST_F(PropEditQt, TheOptionAndFlagBoxesFitTheirOptions) {
  QImage options, flags;
  at_next_wait([&] { options = shoot("exclusiveboxdlg", "exclusiveboxdlg"); });
  driver.queue(act::key("exclusiveboxdlg", SYSTEM::KEY_ENTER));
  string value = "1-Centre";
  bool has = false;
  PROPEDIT::EXTRAPROPS("INTEGER(0-Left,1-Centre,2-Right,3-\"Left single line\")", true, "Alignment", 100, 100,
                       value, has);
  EXPECT_EQ(value, "1-Centre");

  at_next_wait([&] { flags = shoot("inclusiveboxdlg", "inclusiveboxdlg"); });
  driver.queue(act::key("inclusiveboxdlg", SYSTEM::KEY_ENTER));
  value = "0x5";
  PROPEDIT::EXTRAPROPS("INTEGER{1-Bold,2-Italic,4-Underline,8-\"Strike out\"}", true, "Style", 100, 100, value, has);
  EXPECT_EQ(value, "0x00000005");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  ASSERT_FALSE(options.isNull());
  ASSERT_FALSE(flags.isNull());
}

}  // namespace
