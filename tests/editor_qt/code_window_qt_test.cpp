// The Code window in a real window: a class source opened with colouring on is coloured by the
// token text of its extension; picture under build/editor_qt/code_window.png. The line numbers'
// bar shows the largest line number whole.
#include <Qsci/qsciscintilla.h>

#include <QImage>

#include "dialogs/dialog_session.h"
#include "editor/textedit.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "support/temp_dir.h"
#include "support/window_shot.h"

namespace {

using std::string;

class CodeWindowQt : public testing_dialogs::DialogSession {
 protected:
  CodeWindowQt() : DialogSession(kesh::make_qt_backend()) {
    test::write_file(dir.file("ide.ini"),
                     "[EditorOptionsDlg]\r\nHiliteOn=1\r\n\r\n"
                     "[Hilite.cls]\r\n"
                     "Keywords=0xFF0000 BOLD\r\n"
                     "Comments=0x008000\r\n"
                     "KeywordsList=class function end uses public Quendrel return\r\n"
                     "CommentsList=//\r\n");
    IDECORE::set_ide_ini_file(dir.file("ide.ini"));
    TEXTEDIT::TEXTEDIT_UNITINIT();
    rt::LOAD(TEXTEDIT::sdiedit);
  }
  ~CodeWindowQt() override {
    rt::UNLOAD(TEXTEDIT::sdiedit);
    TEXTEDIT::TEXTEDIT_UNITFINAL();
    IDECORE::set_ide_ini_file(std::nullopt);
  }
  test::TempDir dir;
};

// Pixels of a colour (each channel within 40 of it) in the picture.
int count_near(const QImage& image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
          std::abs(c.blue() - colour.blue()) < 40)
        ++n;
    }
  return n;
}

TEST_F(CodeWindowQt, AClassSourceIsColouredByItsTokenText) {
  const string file = dir.file("shop.cls");
  test::write_file(file,
                   "Quendrel class Shop\n"
                   "uses SYSTEM\n"
                   "// the shop's stock\n"
                   "public function count() : integer\n"
                   "  return 3\n"
                   "end function\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, true, 0);
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), file);
  kesh::Window* w = driver.window("sdiedit");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->self.tokens, IDECORE::MAKETOKENSTR(".cls"));
  EXPECT_NE(w->self.tokens, "");
  const QImage shot = test::shoot_window(driver, "sdiedit", "editor_qt", "code_window").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  // The keywords in one colour and the comment in another; plain text stays dark.
  const int red = count_near(shot, QColor(255, 0, 0)), blue = count_near(shot, QColor(0, 0, 255));
  EXPECT_GT(std::max(red, blue), 20) << red << " " << blue;
  EXPECT_GT(count_near(shot, QColor(0, 128, 0)), 10);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(CodeWindowQt, FileInformationAsTheUserSeesIt) {
  const string file = dir.file("shop.cls");
  test::write_file(file, "Quendrel class Shop\nfunction main()\nend function\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, true, 0);
  at_next_wait([&] {
    const QImage shot = test::shoot_window(driver, "fileinfodlg", "editor_qt", "fileinfodlg");
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(driver.control("fileinfodlg", "label4")->caption, "Shop");
  });
  driver.queue(kesh::act::key("fileinfodlg", SYSTEM::KEY_ESCAPE));
  TEXTEDIT::FILEINFODIALOG();
  EXPECT_FALSE(SYSTEM::ISLOADED(TEXTEDIT::fileinfo.window));
  EXPECT_TRUE(driver.failures().empty());
}

// A class of `lines` lines, the last one without a line feed.
string class_of_lines(int lines) {
  string text = "Quendrel class Big\n";
  for (int i = 2; i < lines; ++i) text += "  // line " + std::to_string(i) + "\n";
  return text + "end";
}

// Where the ink (pixels darker than the background) of one text line lies in the line numbers'
// bar: its first and last column, -1 when there is none.
std::pair<int, int> number_ink(QsciScintilla* sci, long line) {
  const QImage shot = sci->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const long start = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  const int top = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, start));
  const int height = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
  const int bar = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL));
  int first = -1, last = -1;
  for (int x = 0; x < bar && x < shot.width(); ++x)
    for (int y = std::max(top, 0); y < top + height && y < shot.height(); ++y)
      if (qGray(shot.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
      }
  return {first, last};
}

// At the end of a class of more than 99,999 lines (opened so, or grown so by the person's
// typing) the bar is wide enough for the six digits of its last line's number: every digit is
// drawn inside it, none cut off at the window's edge.
TEST_F(CodeWindowQt, TheNumberBarShowsTheLargestLineNumberWhole) {
  struct Case {
    int lines;
    string typed;  // at the end of the text
    long last;     // the number of the last line
  } cases[] = {{100010, "", 100010}, {99999, "\nend", 100000}};
  TEXTEDIT::EDITWNDSETNUMBERS(TEXTEDIT::sdiedit, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const string file = dir.file("big" + std::to_string(c.lines) + ".cls");
    const string text = class_of_lines(c.lines);
    test::write_file(file, text);
    TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, true, c.lines);
    if (!c.typed.empty()) {
      rt::SETSELECTION(TEXTEDIT::sdiedit, static_cast<int32_t>(text.size()) + 1, 0);
      ASSERT_TRUE(driver.type("sdiedit", "", c.typed));
    }
    kesh::DoEvents();
    kesh::Window* w = driver.window("sdiedit");
    ASSERT_NE(w, nullptr);
    auto* sci = kesh::qt::qt_backend()->view_of(w->self.handle)->frame()->findChild<QsciScintilla*>();
    ASSERT_NE(sci, nullptr);
    ASSERT_EQ(sci->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT), c.last);
    const long caret_line = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                               sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    ASSERT_EQ(caret_line, c.last - 1);
    const QByteArray number = QByteArray::number(static_cast<qlonglong>(c.last));
    const int width = static_cast<int>(
        sci->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER),
                           number.constData()));
    const auto [first, last] = number_ink(sci, caret_line);
    ASSERT_GE(first, 0) << "no line number drawn";
    EXPECT_GT(first, 0) << "the number runs into the window's edge";
    // The ink of six digits: their advance less the bearings of the first and the last.
    EXPECT_GE(last - first + 1, width - 4) << "drawn " << last - first + 1 << " of " << width << " pixels";
    test::shoot_window(driver, "sdiedit", "editor_qt", "numbers-" + std::to_string(c.last));
    rt::SETMODIFY(TEXTEDIT::sdiedit, false);
  }
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
