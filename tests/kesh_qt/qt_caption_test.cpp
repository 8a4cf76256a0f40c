// Captions as resource scripts store them are shown as the user means them: escapes undone, a
// menu item's shortcut after its TAB, separators. Screenshots of the windows go to the build
// tree (kesh-shots/).
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "qt_fixture.h"

namespace kesh::testing {
namespace {

const std::string CLASSIC = std::string(IDE_FIXTURES) + "/kesh/classic.rc";

class QtCaptionTest : public QtTest {
 protected:
  void open_from_file(const char* window) {
    model().set_reader({});
    int32_t extra = 0, result = 0;
    char message[512] = {};
    ASSERT_EQ(0, Load(0, window, CLASSIC.c_str(), callback, &extra, nullptr, message, sizeof message)) << message;
    ASSERT_EQ(0, Show(0, window, "", callback, &extra, 0, &result));
    settle();
  }

  // Saves a picture of a widget under the build tree and checks that it is not blank.
  static void shoot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(IDE_BUILD_DIR "/kesh-shots"));
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QStringLiteral(IDE_BUILD_DIR "/kesh-shots/") + name + QStringLiteral(".png")));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 2) << name.toStdString();
  }
};

TEST_F(QtCaptionTest, AnEscapedLineFeedShowsTwoLines) {
  open_from_file("aboutdlg");
  auto* product = widget<QLabel>("aboutdlg", "product");
  ASSERT_NE(nullptr, product);
  EXPECT_EQ(QStringLiteral("Sample Editor\nVersion 1.3"), product->text());
  EXPECT_GE(product->sizeHint().height(), 2 * product->fontMetrics().height()) << "two lines";
  char caption[64] = {};
  GetCaption("aboutdlg", id_of("aboutdlg", "product"), caption, sizeof caption);
  EXPECT_STREQ("Sample Editor\nVersion 1.3", caption) << "the model holds the caption as shown";
  shoot(view("aboutdlg").frame(), QStringLiteral("aboutdlg"));
}

TEST_F(QtCaptionTest, MenuItemsShowTheirShortcutsAndSeparators) {
  open_from_file("finddlg");
  auto* bar = view("finddlg").frame()->findChild<QMenuBar*>();
  ASSERT_NE(nullptr, bar);
  ASSERT_EQ(2, bar->actions().size());
  QMenu* file = bar->actions()[0]->menu();
  QMenu* edit = bar->actions()[1]->menu();
  ASSERT_NE(nullptr, file);
  ASSERT_NE(nullptr, edit);
  ASSERT_EQ(4, file->actions().size());
  EXPECT_EQ(QStringLiteral("&Open..."), file->actions()[0]->text());
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+O")), file->actions()[0]->shortcut());
  EXPECT_TRUE(file->actions()[2]->isSeparator()) << "empty caption and name";
  EXPECT_EQ(QStringLiteral("E&xit"), file->actions()[3]->text());
  ASSERT_EQ(3, edit->actions().size());
  EXPECT_TRUE(edit->actions()[1]->isSeparator()) << "caption \"-\"";

  // Nobody can choose a separator.
  Window* w = driver.window("finddlg");
  ASSERT_NE(nullptr, w);
  EXPECT_FALSE(input::reachable(w->self.handle, w->menu[3].id));
  EXPECT_TRUE(w->menu[3].is_separator());

  shoot(view("finddlg").frame(), QStringLiteral("finddlg"));
  file->popup(view("finddlg").frame()->mapToGlobal(QPoint(0, bar->height())));
  settle();
  shoot(file, QStringLiteral("finddlg-file-menu"));
  file->hide();
}

TEST_F(QtCaptionTest, ClassicDialogsKeepTheirLayout) {
  for (const char* window : {"replacedlg", "optionsdlg", "gotodlg"}) {
    open_from_file(window);
    shoot(view(window).frame(), QString::fromLatin1(window));
  }
  auto* whole = widget<QCheckBox>("replacedlg", "wholeword");
  ASSERT_NE(nullptr, whole);
  EXPECT_LE(whole->sizeHint().width(), whole->width()) << "the caption fits its check box";
}

}  // namespace
}  // namespace kesh::testing
