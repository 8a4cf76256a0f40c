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

TEST_F(QtCaptionTest, ACaptionThatDoesNotFitIsCutWithoutAddingCharacters) {
  open_from_file("aboutdlg");
  auto* label = widget<QLabel>("aboutdlg", "product");
  ASSERT_NE(nullptr, label);
  const int32_t id = id_of("aboutdlg", "product");
  const QString dots(QChar(0x2026));
  const std::string folders = "/home/user/projects/orders/sources/with/many/folders/below";
  struct Case {
    std::string caption;
    int rows;           // lines of room the label has
    const char* front;  // what the shown text starts with
    const char* end;    // and ends with
  };
  const Case cases[] = {
      // A file name keeps its own name at the end and its first folder in front.
      {folders + "/Main.cls", 1, "/home/\u2026/", "/Main.cls"},
      {"C:\\Programs\\Orders\\Sources\\With\\Many\\Folders\\Below\\Them\\Main.rcx", 1, "C:\\\u2026\\",
       "\\Main.rcx"},
      // On two lines the first shows the name's beginning as laid out, the second its end.
      {folders + "/and/more/folders/still/further/down/there/Report.cls", 2, "/home/user/", "/Report.cls"},
      // A file's own name longer than the label shows its end.
      {"/a/" + std::string(60, 'x') + "Invoice.cls", 1, "\u2026", "Invoice.cls"},
      // Other text keeps its beginning.
      {"The quick brown fox jumps over the lazy dog again and again and again", 1, "The quick", "\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const int height = c.rows * label->fontMetrics().lineSpacing();
    ASSERT_EQ(0, SetPosition("aboutdlg", id, 0, 10, 10, 200, height));
    ASSERT_EQ(0, SetCaption("aboutdlg", id, c.caption.c_str()));
    settle();
    const QString shown = label->text();
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.front))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.end))) << shown.toStdString();
    EXPECT_LE(shown.count(QLatin1Char('\n')) + 1, c.rows) << shown.toStdString();
    for (const QString& line : shown.split(QLatin1Char('\n')))
      EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
    // Nothing is shown that the caption does not hold, but the ellipsis and the line breaks.
    QString kept = shown;
    kept.remove(QLatin1Char('\n'));
    for (const QString& piece : kept.split(dots, Qt::SkipEmptyParts))
      EXPECT_TRUE(QString::fromStdString(c.caption).contains(piece)) << piece.toStdString();
    EXPECT_EQ(label->toolTip().toStdString(), c.caption);
  }
}

}  // namespace
}  // namespace kesh::testing
