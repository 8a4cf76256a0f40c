// The toolkit's own common dialogs answered by the script, printing to a PDF file, the system
// clipboard, drawing, and text measured in the real font.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStringListModel>
#include <QTimer>

#include "kesh/bitmap.h"
#include <cmath>
#include <cstring>
#include <filesystem>

#include "qt_fixture.h"
#include "support/mount.h"
#include "support/temp_dir.h"

namespace kesh::testing {
namespace {

class QtDevicesTest : public QtTest {
 protected:
  QtDevicesTest() {
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 100 60;CAPTION=Devices");
    h = open("dlg");
  }
  int32_t h = 0;
};

TEST_F(QtDevicesTest, CommonDialogsAnswerInTheModelsForms) {
  char file[256] = {};
  driver.queue(act::file("/tmp/chosen.rc"));
  EXPECT_EQ(0, OpenFileDialog("Open", 0, "*.rc", "Resource files (*.rc)|*.rc|All files|*.*|", file, sizeof file));
  EXPECT_STREQ("/tmp/chosen.rc", file);
  driver.queue(act::cancel());
  EXPECT_EQ(0, SaveAsDialog("Save", 0, "C:\\work\\new.cls", nullptr, file, sizeof file));
  EXPECT_STREQ("", file);

  char font[33] = "Courier New";
  int32_t size = 10;
  uint8_t bold = 0, italic = 0;
  driver.queue(act::font("DejaVu Sans", 12, true));
  EXPECT_EQ(0, FontDialog("Font", 0, font, sizeof font, &size, &bold, &italic));
  EXPECT_STREQ("DejaVu Sans", font);
  EXPECT_EQ(12, size);
  EXPECT_EQ(1, bold);

  int32_t colour = 0x123456;
  driver.queue(act::colour(0x00FF00));
  EXPECT_EQ(0, ColourDialog("Colour", 0, &colour));
  EXPECT_EQ(0x00FF00, colour);
  EXPECT_TRUE(driver.failures().empty());
}

// The font chooser offers what a font keeps (family, style, size): no strikeout, underline or
// writing system, which no font would keep. Its sample shows its text, and its family list holds
// no mark font, which is the back-end's own, after a family is chosen too.
TEST_F(QtDevicesTest, TheFontChooserOffersOnlyWhatAFontKeeps) {
  std::vector<std::string> shown;  // the chooser's visible check boxes and drop-down lists
  int lists = 0;                   // its visible lists (family, style, size)
  int sample = -1, text = 0;       // the height of its sample, and of a line of text there
  std::vector<std::string> marks;  // where its family list held the mark font
  auto look_for_marks = [&](QWidget* chooser, const char* when) {
    for (QListView* list : chooser->findChildren<QListView*>())
      if (auto* names = qobject_cast<QStringListModel*>(list->model()))
        if (names->stringList().contains(qt::mark_family())) marks.push_back(when);
  };
  QTimer::singleShot(0, [&] {
    QWidget* chooser = QApplication::activeModalWidget();
    ASSERT_NE(chooser, nullptr);
    for (QCheckBox* box : chooser->findChildren<QCheckBox*>())
      if (box->isVisibleTo(chooser)) shown.push_back("check box " + box->text().toStdString());
    for (QComboBox* list : chooser->findChildren<QComboBox*>())
      if (list->isVisibleTo(chooser)) shown.push_back("drop-down list " + list->currentText().toStdString());
    for (QLabel* label : chooser->findChildren<QLabel*>())
      if (label->isVisibleTo(chooser) && qobject_cast<QComboBox*>(label->buddy()) != nullptr)
        shown.push_back("label " + label->text().toStdString());
    for (QListView* list : chooser->findChildren<QListView*>()) lists += list->isVisibleTo(chooser) ? 1 : 0;
    for (QLineEdit* edit : chooser->findChildren<QLineEdit*>())
      if (qobject_cast<QGroupBox*>(edit->parentWidget()) != nullptr && edit->isVisibleTo(chooser)) {
        sample = edit->height();
        text = edit->fontMetrics().height();
      }
    look_for_marks(chooser, "as it opened");
    if (auto* dialog = qobject_cast<QFontDialog*>(chooser)) {
      dialog->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 11));
      look_for_marks(chooser, "after a family was chosen");
    }
  });
  char font[33] = "Courier New";
  int32_t size = 10;
  uint8_t bold = 0, italic = 0;
  driver.queue(act::font("DejaVu Sans", 12));
  EXPECT_EQ(0, FontDialog("Tools-Options-Fonts", 0, font, sizeof font, &size, &bold, &italic));
  EXPECT_EQ(shown, std::vector<std::string>{});
  EXPECT_EQ(lists, 3) << "the family, style and size lists";
  EXPECT_GE(sample, text) << "the sample's height against a line of its text";
  EXPECT_EQ(marks, std::vector<std::string>{});
  EXPECT_STREQ("DejaVu Sans", font);
}

TEST_F(QtDevicesTest, APrintJobToThePdfPrinterWritesAPdfFile) {
  test::TempDir folder;
  qt().pdf_folder = folder.path();
  std::vector<char> list(4096);
  ASSERT_EQ(0, PrinterList(0, list.data(), static_cast<int32_t>(list.size())));
  EXPECT_NE(std::string::npos, std::string(list.data()).find("PDF\n"));
  ASSERT_EQ(0, StartPrint(0, "PDF", 0, 1));
  SetFontName(0, "DejaVu Sans Mono");
  SetFontSize(0, 10);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(0, DrawTextstr(0, "A line of the listing\n", 0, 0, 0, 0, 0));
  EXPECT_GT(GetPage(), 1) << "200 lines take more than one page";
  EXPECT_EQ(0, EndPrint(0));
  ASSERT_FALSE(qt().last_pdf.empty());
  EXPECT_EQ(0u, qt().last_pdf.rfind(folder.path(), 0));
  const std::string pdf = test::read_file(qt().last_pdf);
  EXPECT_EQ("%PDF", pdf.substr(0, 4));
  EXPECT_GT(pdf.size(), 1000u);
  EXPECT_EQ(err::PRINTER_INIT, StartPrint(0, "No such printer", 0, 1));
}

// A job to a new file of the back-end's naming that cannot be written whole (a full disk) is
// reported, and leaves no file behind: neither the name it reserved nor a file cut short.
TEST_F(QtDevicesTest, APrintJobThatCannotBeWrittenWholeLeavesNoFile) {
  test::TempDir folder;
  test::Mount disk;
  if (!test::Mount::tmpfs(disk, folder.path(), 16 * 1024)) GTEST_SKIP() << "no tmpfs: " << std::strerror(errno);
  qt().pdf_folder = folder.path();
  qt().last_pdf.clear();
  ASSERT_EQ(0, StartPrint(0, "PDF", 0, 1));
  SetFontName(0, "DejaVu Sans Mono");
  SetFontSize(0, 10);
  for (int i = 0; i < 2000; ++i) DrawTextstr(0, "A line of the listing that fills the disk\n", 0, 0, 0, 0, 0);
  EXPECT_NE(0, EndPrint(0));
  EXPECT_TRUE(qt().last_pdf.empty()) << qt().last_pdf;
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{});
}

TEST_F(QtDevicesTest, TheClipboardIsTheSystems) {
  EXPECT_EQ(0, SetText("clipboard", 0, "copied text"));
  EXPECT_EQ(QStringLiteral("copied text"), QGuiApplication::clipboard()->text());
  QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
  char buf[64] = {};
  int32_t length = 0;
  GetTextLength("clipboard", 0, &length);
  GetText("clipboard", 0, buf, sizeof buf);
  EXPECT_STREQ("from elsewhere", buf);
  EXPECT_EQ(14, length);
}

// Bytes that are no UTF-8 (a single-byte system's accents) go through the clipboard whole between
// the environment's own windows; other programs read them as Latin-1 characters.
TEST_F(QtDevicesTest, TheClipboardCarriesEveryByteWhole) {
  const std::string bytes = "caf\xE9 cr\xE8me \xA3 5 \xC3\xA9t\xC3 \xF0\x9F\x98\x80 \xED\xA0\x80 \xE2\x82";
  EXPECT_EQ(0, SetText("clipboard", 0, bytes.c_str()));
  EXPECT_EQ(QString::fromUtf8("caf\u00E9 cr\u00E8me \u00A3 5 \u00E9t\u00C3 \U0001F600 \u00ED\u00A0\u0080 \u00E2\u0082"),
            QGuiApplication::clipboard()->text());
  char buf[64] = {};
  int32_t length = 0;
  GetTextLength("clipboard", 0, &length);
  GetText("clipboard", 0, buf, sizeof buf);
  EXPECT_EQ(bytes, std::string(buf));
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), length);

  struct Row {
    std::string_view bytes;
    std::size_t at, length;
  };
  for (const Row& row : {Row{"a", 0, 1}, Row{"\xC3\xA9", 0, 2}, Row{"\xC3", 0, 0}, Row{"\xC0\x80", 0, 0},
                         Row{"\xE2\x82\xAC", 0, 3}, Row{"\xE0\x80\x80", 0, 0}, Row{"\xED\xA0\x80", 0, 0},
                         Row{"\xF0\x9F\x98\x80", 0, 4}, Row{"\xF4\x90\x80\x80", 0, 0}, Row{"x\xE9", 1, 0},
                         Row{"\xA9", 0, 0}, Row{"\xE2\x82", 0, 0}})
    EXPECT_EQ(row.length, qt::utf8_char_at(row.bytes, row.at)) << row.at << " of " << ::testing::PrintToString(std::string(row.bytes));
}

TEST_F(QtDevicesTest, DrawingShowsInTheWindowAndItsPictureIsWhatWasDrawn) {
  ASSERT_EQ(0, StartGraph("dlg", 0, 0, 40, 30, 0, 1));
  SetBackColour("dlg", 0, 0x0000FF);  // red fill
  SetForeColour("dlg", 0, 0x000000);
  EXPECT_EQ(0, DrawShape(h, 0, 1, 0, 0, 39, 29));
  EXPECT_EQ(0, DrawLine(h, 1, 0, 15, 39, 15));
  std::vector<char> picture(65536);
  ASSERT_EQ(0, GetPicture("dlg", 0, picture.data(), static_cast<int32_t>(picture.size())));
  const PictureInfo info = picture_info(std::string_view(picture.data(), picture.size()));
  ASSERT_EQ(40, info.width);
  ASSERT_EQ(30, info.height);
  const QImage image = qt::picture_image(std::string_view(picture.data(), static_cast<std::size_t>(info.size)));
  EXPECT_EQ(qRgb(255, 0, 0), image.pixel(10, 5));
  EXPECT_EQ(qRgb(0, 0, 0), image.pixel(0, 0)) << "the edge";
  EXPECT_EQ(qRgb(0, 0, 0), image.pixel(20, 15)) << "the line";
  const QImage shown = view("dlg").client()->grab().toImage();
  EXPECT_EQ(qRgb(255, 0, 0), shown.pixel(10, 5)) << "the window shows it";

  // Text is measured in the window's real font.
  int32_t width = 0, height = 0;
  TextWidth(h, "Hello", &width);
  TextHeight(h, "Hello\nWorld", &height);
  const QFontMetrics metrics(qt::qfont(default_font()));
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("Hello")), width);
  const QFontMetricsF exact(qt::qfont(default_font()));
  EXPECT_EQ(2 * static_cast<int>(std::ceil(exact.ascent()) + std::ceil(exact.descent())), height)
      << "a line reaches the glyphs' whole pixels up and down";

  int32_t x, y, w, hh;
  GetPosition("screen", 0, 0, &x, &y, &w, &hh);
  EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(w, hh));
}

}  // namespace
}  // namespace kesh::testing
