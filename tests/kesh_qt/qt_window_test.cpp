// Windows in real widgets: a dialog from a resource file, the person's clicks and typing, and a
// picture of the dialog as it is shown.
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenuBar>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>

#include "kesh/dialog_units.h"
#include "kesh/qt/register.h"
#include "qt_fixture.h"
#include "support/qt_input.h"

namespace kesh::testing {
namespace {

const std::string FILE = std::string(IDE_FIXTURES) + "/kesh/testdlg.rc";

class QtWindowTest : public QtTest {
 protected:
  QtWindowTest() {
    model().set_reader({});  // windows come from the resource file
    int32_t extra = 0;
    char msg[256] = {};
    EXPECT_EQ(0, Load(0, "testdlg", FILE.c_str(), callback, &extra, nullptr, msg, sizeof msg)) << msg;
    h = extra;
    int32_t result = 0;
    EXPECT_EQ(0, Show(0, "testdlg", FILE.c_str(), callback, &extra, 0, &result));
    events.clear();
  }
  int32_t h = 0;
};

TEST_F(QtWindowTest, ADialogFromAResourceFileShowsItsControlsWhereItsScriptPutsThem) {
  // Dialog units in the dialog's own font, measured as it is shown: the sans-serif dialog font
  // is shown in its metric-compatible family, whose base units are the ones it was designed with.
  const BaseUnits b = base_units_of(Font{"Sans Serif", 8, false, false});
  EXPECT_EQ(6, b.x);
  EXPECT_EQ(13, b.y);
  EXPECT_EQ(QStringLiteral("Liberation Sans"), QFontInfo(qt::qfont(Font{"Sans Serif", 8, false, false})).family());
  auto px = [&](int x, int y, int w, int hh) {
    return QRect(dialog_x_to_pixels(x, b), dialog_y_to_pixels(y, b), dialog_x_to_pixels(w, b), dialog_y_to_pixels(hh, b));
  };
  struct Case {
    const char* control;
    const char* widget_class;
    QRect where;
    QString text;
  } cases[] = {
      {"pushbutton1", "QPushButton", px(10, 70, 50, 14), QStringLiteral("&OK")},
      {"idcancel", "QPushButton", px(70, 70, 50, 14), QStringLiteral("Cancel")},
      {"edit1", "QLineEdit", px(10, 10, 100, 12), QString()},
      {"option(1)", "QRadioButton", px(120, 10, 60, 10), QStringLiteral("One")},
      {"option(2)", "QRadioButton", px(120, 20, 60, 10), QStringLiteral("Two")},
  };
  for (const Case& c : cases) {
    QWidget* w = widget(std::string("testdlg"), c.control);
    ASSERT_NE(nullptr, w);
    EXPECT_STREQ(c.widget_class, w->metaObject()->className()) << c.control;
    EXPECT_EQ(c.where, w->geometry()) << c.control;
    EXPECT_TRUE(w->isVisible()) << c.control;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(c.text, button->text()) << c.control;
    }
  }
  EXPECT_TRUE(widget<QRadioButton>("testdlg", "option(1)")->isChecked());
  EXPECT_FALSE(widget<QRadioButton>("testdlg", "option(2)")->isChecked());

  qt::WindowView& v = view("testdlg");
  EXPECT_TRUE(v.frame()->isVisible());
  EXPECT_EQ(QStringLiteral("Test dialog"), v.frame()->windowTitle());
  EXPECT_EQ(px(0, 0, 200, 100).size(), v.client()->size());
  auto* bar = v.frame()->findChild<QMenuBar*>();
  ASSERT_NE(nullptr, bar);
  ASSERT_EQ(1, bar->actions().size());
  EXPECT_EQ(QStringLiteral("&File"), bar->actions()[0]->text());
  ASSERT_NE(nullptr, bar->actions()[0]->menu());
  ASSERT_EQ(1, bar->actions()[0]->menu()->actions().size());
  EXPECT_EQ(QStringLiteral("&Open..."), bar->actions()[0]->menu()->actions()[0]->text());
}

// Coordinate mode 0 gives the client area's size, mode 1 the whole window's: with its menu bar
// and whatever frame the platform gives it (the placing of whole windows on a real display:
// app_qt/arrange_display_qt_test.cpp).
// Font names looked up ahead, on another thread, show in the family they show in when looked up
// as they are needed: the installed family itself, else the metric-compatible one of its kind.
TEST_F(QtWindowTest, FontFamiliesLookedUpAheadShowAsWhenLookedUpWhenNeeded) {
  const std::vector<std::string> names = {"Verdana", "Times New Roman", "Courier New", "DejaVu Sans",
                                          "Liberation Mono", "No Such Family Here", "Sans Serif"};
  look_up_font_families_ahead(names);
  look_up_font_families_ahead(names);  // asked again while the first look-ahead may still run
  auto expected = [](const std::string& name) {
    const QString family = QString::fromStdString(name);
    if (QFontDatabase::hasFamily(family)) return family;
    const QString lower = family.toLower();
    QString metric;
    if (lower.contains(QLatin1String("courier")))
      metric = QStringLiteral("Liberation Mono");
    else if (lower.contains(QLatin1String("sans")) || lower.contains(QLatin1String("verdana")))
      metric = QStringLiteral("Liberation Sans");
    else if (lower.contains(QLatin1String("times")))
      metric = QStringLiteral("Liberation Serif");
    return !metric.isEmpty() && QFontDatabase::hasFamily(metric) ? metric : family;
  };
  for (const std::string& name : names)
    EXPECT_EQ(expected(name), qt::qfont(Font{name, 10, false, false}).family()) << name;
}

TEST_F(QtWindowTest, ModeOneMeasuresTheWholeWindowWithItsMenuBar) {
  qt::WindowView& v = view("testdlg");
  auto* bar = v.frame()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  int32_t x0 = 0, y0 = 0, w0 = 0, h0 = 0, x1 = 0, y1 = 0, w1 = 0, h1 = 0;
  ASSERT_EQ(0, GetPosition("testdlg", 0, 0, &x0, &y0, &w0, &h0));
  ASSERT_EQ(0, GetPosition("testdlg", 0, 1, &x1, &y1, &w1, &h1));
  EXPECT_EQ(QRect(x0, y0, w0, h0), QRect(v.frame()->pos(), v.client()->size()));
  EXPECT_EQ(QRect(x1, y1, w1, h1), v.frame()->frameGeometry());
  EXPECT_GE(h1, h0 + bar->height());
  // Limits follow the same rule; a limit of 0 stays "none", a maximum of zeros the screen.
  const int32_t extra = h1 - h0;
  ASSERT_EQ(0, SetMinPosition("testdlg", 0, 1, 0, 0, 200, 150));
  ASSERT_EQ(0, GetMinPosition("testdlg", 0, 0, &x0, &y0, &w0, &h0));
  EXPECT_EQ(h0, 150 - extra);
  ASSERT_EQ(0, SetMinPosition("testdlg", 0, 1, 0, 0, 0, 0));
  ASSERT_EQ(0, GetMinPosition("testdlg", 0, 0, &x0, &y0, &w0, &h0));
  EXPECT_EQ(QSize(w0, h0), QSize(0, 0));
  ASSERT_EQ(0, GetMaxPosition("testdlg", 0, 1, &x0, &y0, &w0, &h0));
  EXPECT_EQ(QSize(w0, h0), QSize(qt().screen().width, qt().screen().height));
}

TEST_F(QtWindowTest, APersonsClickOnAPushButtonReachesTheCallback) {
  test::qt_input::click(widget("testdlg", "pushbutton1"));
  EXPECT_TRUE(events.empty()) << "the click waits in the queue until the event loop takes it";
  settle();
  EXPECT_EQ((std::vector<Event>{{h, COMMAND_EVENT, 1001, 0}}), events);
}

TEST_F(QtWindowTest, TextThePersonTypesIntoAnEditReadsBack) {
  QLineEdit* edit = widget<QLineEdit>("testdlg", "edit1");
  test::qt_input::type(edit, QStringLiteral("hello"));
  settle();
  char text[64] = {};
  EXPECT_EQ(0, GetText("testdlg", 1002, text, sizeof text));
  EXPECT_STREQ("hello", text);
  uint8_t modified = 0;
  GetModify("testdlg", 1002, &modified);
  EXPECT_EQ(1, modified);
  EXPECT_EQ(5u, of(CHANGE_EVENT).size()) << "one change per key";
  int32_t start = 0, length = 0;
  GetSelection("testdlg", 1002, &start, &length);
  EXPECT_EQ(6, start);
  EXPECT_EQ(0, length);

  // Typing over a selection, and the program's own text never counting as the person's.
  test::qt_input::key(edit, Qt::Key_Home);
  test::qt_input::key(edit, Qt::Key_Right, Qt::ShiftModifier);
  test::qt_input::type(edit, QStringLiteral("J"));
  settle();
  GetText("testdlg", 1002, text, sizeof text);
  EXPECT_STREQ("Jello", text);
  events.clear();
  SetText("testdlg", 1002, "set by the program");
  settle();
  EXPECT_EQ(QStringLiteral("set by the program"), edit->text());
  EXPECT_TRUE(of(CHANGE_EVENT).empty());
}

TEST_F(QtWindowTest, APictureOfTheShownDialogIsWrittenAndIsNotBlank) {
  SetText("testdlg", 1002, "Some text");
  const QImage shot = view("testdlg").frame()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QString folder = QStringLiteral(IDE_BUILD_DIR) + QStringLiteral("/kesh_qt");
  QDir().mkpath(folder);
  const QString file = folder + QStringLiteral("/testdlg.png");
  ASSERT_TRUE(shot.save(file));
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 10) << "buttons, text, edit field and the grey of the dialog";
  EXPECT_TRUE(colours.contains(qRgb(0xC0, 0xC0, 0xC0))) << "the dialog's own back colour";
}

// The box of an error that ends the program is a real window on this back-end, shown before the
// program ends (here with nobody at the display: shown, drawn, and gone with the call).
TEST_F(QtWindowTest, TheFatalErrorBoxIsARealWindow) {
  QString title, text;
  QImage shot;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
        title = box->windowTitle();
        text = box->text();
        shot = box->grab().toImage();
      }
  });
  kesh::fatal_box("Error 804", "Memory block is too large\nFile IDE, function DO_LOAD, line 40\n");
  EXPECT_EQ(QStringLiteral("Error 804"), title);
  EXPECT_EQ(QStringLiteral("Memory block is too large\nFile IDE, function DO_LOAD, line 40\n"), text);
  ASSERT_FALSE(shot.isNull());
  const QString folder = QStringLiteral(IDE_BUILD_DIR) + QStringLiteral("/kesh_qt");
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(folder + QStringLiteral("/fatal_box.png")));
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible()) << "the box went with the call";
}

}  // namespace
}  // namespace kesh::testing
