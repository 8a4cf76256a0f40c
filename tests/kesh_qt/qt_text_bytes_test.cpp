// The model's bytes in widgets: every text goes into a widget and comes back as the same bytes,
// a byte that starts no UTF-8 character is one character there, drawn as a mark of that byte,
// and a field's positions, copying and pasting count and carry such a byte as one byte.
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "qt_fixture.h"
#include "support/qt_input.h"

namespace kesh::testing {
namespace {

class QtTextBytesTest : public QtTest {
 protected:
  QtTextBytesTest() {
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 200 100;CAPTION=Bytes",
           {"NAME=line;TYPEOF=Edit;POSITION=0 0 150 14;ID=10",
            "NAME=memo;TYPEOF=Edit;MULTILINE=1;POSITION=0 20 150 40;ID=11",
            "NAME=short;TYPEOF=Edit;POSITION=0 70 150 14;ID=12;MAXLENGTH=6"});
    open("dlg");
  }
  std::string text(int32_t id) {
    char buf[256] = {};
    GetText("dlg", id, buf, sizeof buf);
    return buf;
  }
  std::pair<int32_t, int32_t> selection(int32_t id) {
    int32_t start = 0, length = 0;
    GetSelection("dlg", id, &start, &length);
    return {start, length};
  }
};

TEST_F(QtTextBytesTest, EveryTextComesBackAsTheSameBytes) {
  std::vector<std::string> texts = {
      "", "plain", "caf\xE9 cr\xE8me \xA3 5", "\xC3\xA9t\xC3\xA9", "\xC3", "x\xE2\x82", "\xE2\x82\xAC",
      "\xF0\x9F\x98\x80 end", "\xED\xA0\x80", "\xC0\x80", "\xF4\x90\x80\x80",
      // A character of the range that stands in for lone bytes, genuine, and next to lone bytes.
      "\xEF\x9E\x80", "\xEF\x9F\xA9\xE9", "\xE9\xEF\x9F\xBF", "end\xFF"};
  for (int b = 0; b < 256; ++b) texts.push_back(std::string(1, static_cast<char>(b)) + "a");
  for (const std::string& t : texts)
    EXPECT_EQ(t, qt::bytes_of(qt::qstr(t))) << ::testing::PrintToString(t);
  // One character a lone byte, each UTF-8 character one (two code units past the first plane).
  struct Row {
    std::string bytes;
    qsizetype characters;
  };
  for (const Row& r : {Row{"caf\xE9", 4}, Row{"\xC3\xA9", 1}, Row{"\xE9\xE8", 2}, Row{"\xF0\x9F\x98\x80", 2},
                       Row{"\xEF\x9E\x80", 3}, Row{"\xE2\x82", 2}})
    EXPECT_EQ(r.characters, qt::qstr(r.bytes).size()) << ::testing::PrintToString(r.bytes);
  EXPECT_EQ(qt::qstr("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
  // What another program draws: the mark's letters.
  EXPECT_EQ(QStringLiteral("R[xE9]sum[xE9] \u00E9"), qt::readable("R\xE9sum\xE9 \xC3\xA9"));
}

TEST_F(QtTextBytesTest, ALoneByteIsDrawnAsAMarkOfItsOwnValue) {
  const QFontMetrics metrics(qt::qfont(Font{"MS Sans Serif", 8, false, false}));
  const QString e9 = qt::qstr("\xE9"), e8 = qt::qstr("\xE8");
  EXPECT_TRUE(metrics.inFont(e9.front()));
  EXPECT_TRUE(metrics.inFont(e8.front()));
  EXPECT_GT(metrics.horizontalAdvance(e9), metrics.horizontalAdvance(QStringLiteral("x")));
  QImage a(40, 20, QImage::Format_RGB32), b(40, 20, QImage::Format_RGB32);
  for (auto [image, text] : {std::pair{&a, e9}, std::pair{&b, e8}}) {
    image->fill(Qt::white);
    QPainter p(image);
    p.setFont(qt::qfont(Font{"MS Sans Serif", 8, false, false}));
    p.setPen(Qt::black);
    p.drawText(2, 15, text);
  }
  EXPECT_NE(a, b) << "the marks of E9 and E8 look alike";
}

TEST_F(QtTextBytesTest, AFieldCountsALoneByteAsOneByte) {
  auto* line = widget<QLineEdit>("dlg", "line");
  SetText("dlg", 10, "Caf\xE9 cr\xE8me here");
  line->setFocus();
  line->setCursorPosition(4);  // after "Caf" and the E9
  test::qt_input::type(line, QStringLiteral("X"));
  settle();
  EXPECT_EQ("Caf\xE9X cr\xE8me here", text(10));
  test::qt_input::key(line, Qt::Key_Backspace);
  test::qt_input::key(line, Qt::Key_Backspace);
  settle();
  EXPECT_EQ("Caf cr\xE8me here", text(10));
  EXPECT_EQ(std::make_pair(4, 0), selection(10));
  // A selection over a lone byte and a UTF-8 character counts their bytes.
  SetText("dlg", 10, "a\xE9\xC3\xA9z");
  line->setSelection(3, -2);  // backwards over the E9 and the é
  settle();
  EXPECT_EQ(std::make_pair(2, 3), selection(10));
}

TEST_F(QtTextBytesTest, CopyAndPasteInAFieldCarryTheBytes) {
  auto* line = widget<QLineEdit>("dlg", "line");
  auto* memo = widget<QPlainTextEdit>("dlg", "memo");
  SetText("dlg", 10, "// caf\xE9 cr\xE8me \xA3 5");
  line->setFocus();
  line->selectAll();
  test::qt_input::key(line, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ("// caf\xE9 cr\xE8me \xA3 5", qt::bytes_of_mime(QGuiApplication::clipboard()->mimeData()));
  SetText("dlg", 11, "one\r\ntwo");
  memo->setFocus();
  memo->moveCursor(QTextCursor::End);
  test::qt_input::key(memo, Qt::Key_V, Qt::ControlModifier);
  settle();
  EXPECT_EQ("one\r\ntwo// caf\xE9 cr\xE8me \xA3 5", text(11));
  // The multi-line edit's own copy gives its lines as the model holds them.
  memo->selectAll();
  test::qt_input::key(memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ("one\r\ntwo// caf\xE9 cr\xE8me \xA3 5", qt::bytes_of_mime(QGuiApplication::clipboard()->mimeData()));
}

TEST_F(QtTextBytesTest, TheLengthLimitNeverKeepsHalfACharacter) {
  auto* field = widget<QLineEdit>("dlg", "short");
  struct Row {
    std::string start, pasted, kept;
  };
  for (const Row& r : {Row{"abcde", "\xC3\xA9", "abcde"}, Row{"abcd", "\xC3\xA9\xC3\xA9", "abcd\xC3\xA9"},
                       Row{"abc", "\xE2\x82\xAC\xE2\x82\xAC", "abc\xE2\x82\xAC"}, Row{"abcd", "\xE9\xE8\xA3", "abcd\xE9\xE8"}}) {
    SetText("dlg", 12, r.start.c_str());
    QGuiApplication::clipboard()->setMimeData(qt::mime_of_bytes(r.pasted));
    field->setFocus();
    field->end(false);
    test::qt_input::key(field, Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(r.kept, text(12)) << ::testing::PrintToString(r.pasted);
    EXPECT_EQ(qt::qstr(r.kept), field->text());
  }
}

}  // namespace
}  // namespace kesh::testing
