// The Code window in a real window: a class source opened with colouring on is coloured by the
// token text of its extension; picture under build/editor_qt/code_window.png.
#include <QImage>

#include "dialogs/dialog_session.h"
#include "editor/textedit.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "library/system.h"
#include "runtime/errors.h"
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

}  // namespace
