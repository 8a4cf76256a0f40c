// The Properties dialog and the value pickers in real windows: pictures of them as a person sees
// them, written under the build tree (build/dialogs_qt/*.png).
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QWidget>

#include "dialogs/propedit.h"
#include "dialogs/propedit_session.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "library/system.h"
#include "support/window_shot.h"

namespace {

using std::string;
using namespace kesh;

// Opens the Properties dialog and the value pickers through the Qt backend, then checks the
// pictures, the widgets and the values handed back. A test registers a callback that runs while
// the dialog waits, queues the key that closes it, and only then calls the PROPEDIT routine.
// Names, descriptors and values travel as parallel texts with one property a line, so their line
// order has to agree. Escape is used where the look matters, Enter where the returned value does.
class PropEditQt : public testing_dialogs::PropEditSession {
 protected:
  PropEditQt() : PropEditSession(make_qt_backend()) {}

  // A picture of the window's frame, saved as build/dialogs_qt/<name>.png.
  QImage shoot(const string& window, const string& name) { return test::shoot_window(driver, window, "dialogs_qt", name); }

  // The widget of element `element` of a control array of a shown window.
  QWidget* widget_of(const string& window, const string& control, int32_t element) {
    // Elements count from 1. A missing window, control or view gives nullptr instead of a crash,
    // so callers can assert on the result.
    const Object* o = driver.control(window, control, element);
    Window* w = driver.window(window);
    if (o == nullptr || w == nullptr) return nullptr;
    qt::WindowView* view = qt::qt_backend()->view_of(w->self.handle);
    qt::View* v = view != nullptr ? view->view(o->id) : nullptr;
    return v != nullptr ? v->widget() : nullptr;
  }

  // Samples every other pixel of every other row, so the count is a lower bound: a one-pixel line
  // on an odd row can be missed.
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
  // Handles one line a pass; text after the last line feed would be left out.
  for (std::size_t start = 0, lf; (lf = list.find('\n', start)) != string::npos; start = lf + 1) {
    const string line = list.substr(start, lf - start);
    // The first blank parts the name from its descriptor. A line needs one: without it blank + 1
    // wraps round to 0 and the whole line would land in both texts.
    const std::size_t blank = line.find(' ');
    names += PROPEDIT::STRNAMECASE(line.substr(0, blank)) + "\n";
    descriptors += line.substr(blank + 1) + "\n";
  }
  // Eight values for the type's own properties and two for the extra ones below make ten rows,
  // which is why the callback looks at element 10 of shape1.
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
  // Starts as true, so that false afterwards shows the cancelled dialog has set it.
  bool accepted = true;
  string edited = values;
  PROPEDIT::PROPERTIESDIALOG("Checkbox Properties", "", "", names, descriptors, edited, accepted);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_FALSE(accepted);
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(colours_in(shot), 10) << "names, fields, grid lines and buttons";
}

// A property name wider than the name column ends in an ellipsis and shows whole as the row's
// tool tip; a name that fits shows as it is.
TEST_F(PropEditQt, ANameWiderThanItsColumnShowsThatItIsCut) {
  const string names = "Name\nInterval between automatic backups of the open files\n";
  const string descriptors = "STRING(32)\nINTEGER(1:60)\n";
  at_next_wait([&] {
    shoot("propertiesdlg", "propertiesdlg-long-name");
    // qobject_cast gives nullptr both for a missing widget and for one that is not a QLabel, so
    // the asserts cover both.
    auto* shortname = qobject_cast<QLabel*>(widget_of("propertiesdlg", "label1", 1));
    auto* longname = qobject_cast<QLabel*>(widget_of("propertiesdlg", "label1", 2));
    ASSERT_NE(shortname, nullptr);
    ASSERT_NE(longname, nullptr);
    EXPECT_EQ(shortname->text(), "Name");
    EXPECT_EQ(shortname->toolTip(), "");
    EXPECT_TRUE(longname->text().endsWith(QChar(0x2026))) << longname->text().toStdString();
    // Drops the ellipsis and a blank left before it; what remains has to be the beginning of the
    // full name.
    EXPECT_TRUE(QStringLiteral("Interval between automatic backups of the open files")
                    .startsWith(longname->text().chopped(1).trimmed()))
        << longname->text().toStdString();
    EXPECT_EQ(longname->toolTip(), QStringLiteral("Interval between automatic backups of the open files"));
    // The shortened text itself has to fit the column, not just end in an ellipsis.
    EXPECT_LE(longname->sizeHint().width(), longname->width());
  });
  driver.queue(act::key("propertiesdlg", SYSTEM::KEY_ESCAPE));
  string values = "x\n5\n";
  bool accepted = true;
  PROPEDIT::PROPERTIESDIALOG("Options", "", "", names, descriptors, values, accepted);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(PropEditQt, TheColourBoxShowsThePalette) {
  QImage shot;
  at_next_wait([&] { shot = shoot("colorboxdlg", "colorboxdlg"); });
  driver.queue(act::key("colorboxdlg", SYSTEM::KEY_ESCAPE));
  string value = "0x0000ff";
  bool has = false;
  PROPEDIT::EXTRAPROPS("COLOUR(0:15)", true, "Colour", 100, 100, value, has);
  ASSERT_FALSE(shot.isNull());
  // The range 0:15 stands for 16 entries, so at least that many colours must be found.
  EXPECT_GE(colours_in(shot), 16);
}

TEST_F(PropEditQt, TheOptionAndFlagBoxesFitTheirOptions) {
  QImage options, flags;
  at_next_wait([&] { options = shoot("exclusiveboxdlg", "exclusiveboxdlg"); });
  // Enter accepts the box, so value is written back from the chosen option; the check below shows
  // that the preset option survives the round trip.
  driver.queue(act::key("exclusiveboxdlg", SYSTEM::KEY_ENTER));
  string value = "1-Centre";
  bool has = false;
  PROPEDIT::EXTRAPROPS("INTEGER(0-Left,1-Centre,2-Right,3-\"Left single line\")", true, "Alignment", 100, 100,
                       value, has);
  EXPECT_EQ(value, "1-Centre");

  at_next_wait([&] { flags = shoot("inclusiveboxdlg", "inclusiveboxdlg"); });
  driver.queue(act::key("inclusiveboxdlg", SYSTEM::KEY_ENTER));
  // 0x5 is 1 + 4, Bold and Underline. Accepting the box without a change returns the same flags,
  // written out to eight hexadecimal digits.
  value = "0x5";
  PROPEDIT::EXTRAPROPS("INTEGER{1-Bold,2-Italic,4-Underline,8-\"Strike out\"}", true, "Style", 100, 100, value, has);
  EXPECT_EQ(value, "0x00000005");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  ASSERT_FALSE(options.isNull());
  ASSERT_FALSE(flags.isNull());
}

}  // namespace
