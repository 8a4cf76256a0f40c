// Window - Arrange on a real X display, as a person sees it: the ide program on the "qt"
// back-end, on an X server of its own (Xvfb), once bare and once with a window manager (openbox)
// that gives every window a frame and a title bar. A new program opens the Code window, the
// Program window and the Dialog window; after Window - Arrange a picture of the whole screen is
// compared with the pictures of the single windows and with the layout's arithmetic: the tool
// windows lie in the area below the main window, whole windows (frames and title bars) included,
// so none covers the main window's menu bar or toolbar and none reaches below the screen.
#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/run_ide.h"
#include "support/temp_dir.h"
#include "support/x_display.h"

namespace {

struct Place {
  int x = 0, y = 0;
};

// Where `part` shows whole in `screen`: the first place whose pixels all match but a few (a
// caret that blinked between the two pictures). The first row's first pixels pick the places
// worth comparing.
std::optional<Place> find(const QImage& screen, const QImage& part) {
  const QImage s = screen.convertToFormat(QImage::Format_RGB32), p = part.convertToFormat(QImage::Format_RGB32);
  if (p.isNull() || p.width() > s.width() || p.height() > s.height()) return std::nullopt;
  const int lead = std::min(16, p.width());
  const long allowed = static_cast<long>(p.width()) * p.height() / 200;
  for (int y = 0; y + p.height() <= s.height(); ++y)
    for (int x = 0; x + p.width() <= s.width(); ++x) {
      const auto* row = reinterpret_cast<const QRgb*>(s.constScanLine(y)) + x;
      const auto* first = reinterpret_cast<const QRgb*>(p.constScanLine(0));
      if (!std::equal(first, first + lead, row)) continue;
      long wrong = 0;
      for (int r = 0; r < p.height() && wrong <= allowed; ++r) {
        const auto* a = reinterpret_cast<const QRgb*>(s.constScanLine(y + r)) + x;
        const auto* b = reinterpret_cast<const QRgb*>(p.constScanLine(r));
        for (int c = 0; c < p.width(); ++c) wrong += a[c] != b[c] ? 1 : 0;
      }
      if (wrong <= allowed) return Place{x, y};
    }
  return std::nullopt;
}

// The program's files and a compiler folder with the make tool's stand-in (a new program asks it
// for the program's files).
std::string prepare(const test::IdeProgram& ide) {
  namespace fs = std::filesystem;
  const std::string tools = ide.root() + "/tools/";
  fs::create_directories(tools);
  for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
    fs::copy_file(std::string(IDE_FIXTURE_BIN) + "/" + tool, tools + tool);
  std::string ini = test::read_file(ide.ini());
  const std::string key = "\nEdit3=";
  const size_t at = ini.find(key);
  if (at != std::string::npos) ini.replace(at, ini.find('\n', at + 1) - at, key + tools);
  test::write_file(ide.ini(), ini);
  return tools;
}

// What a person does: a new program (Code, Program and Dialog windows), the toolbox put away,
// Window - Arrange; then the pictures, and File - Exit.
const char* const kScript =
    "menu main file_new_program\n"
    "click propertiesdlg pushbutton1\n"
    "close toolboxdlg\n"
    "menu main window_arrange\n"
    "shot screen screen.png\n"
    "shot main main.png\n"
    "shot projecteditordlg program.png\n"
    "shot dialogdlg dialog.png\n"
    "shot sdiedit code.png\n"
    "menu main file_exit\n"
    "answer &Yes\n";

class ArrangeOnADisplay : public testing::TestWithParam<bool> {};

TEST_P(ArrangeOnADisplay, ToolWindowsLieWholeBelowTheMainWindow) {
  const bool managed = GetParam();
  test::TempDir dir;
  test::XDisplay x(dir.path(), managed);
  if (!x.ready()) GTEST_SKIP() << "no X server for this test: " << x.failure;
  test::IdeProgram ide(dir.path() + "/ide");
  prepare(ide);
  const test::IdeRun run = ide.run(kScript, {}, {{"DISPLAY", x.display.c_str()}, {"QT_QPA_PLATFORM", nullptr}}, {},
                                   120000, "qt");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  auto picture = [&](const char* name) { return QImage(QString::fromStdString(ide.root() + "/" + name)); };
  const QImage screen = picture("screen.png"), main = picture("main.png"), program = picture("program.png"),
               dialog = picture("dialog.png"), code = picture("code.png");
  ASSERT_EQ(screen.size(), QSize(test::XDisplay::WIDTH, test::XDisplay::HEIGHT));
  ASSERT_FALSE(main.isNull() || program.isNull() || dialog.isNull() || code.isNull());

  // The main window shows whole: no tool window lies over its menu bar or toolbar.
  const std::optional<Place> m = find(screen, main);
  ASSERT_TRUE(m) << "the main window is covered";
  const int below_main = m->y + main.height();
  // The Program window shows whole at the right edge, below the main window with room for its
  // own title bar, and ends on the screen.
  const std::optional<Place> p = find(screen, program);
  ASSERT_TRUE(p) << "the Program window is covered";
  EXPECT_GE(p->y, below_main + (managed ? 10 : 0));
  if (!managed) {
    EXPECT_EQ(p->y, below_main);
  }
  EXPECT_LE(p->x + program.width(), screen.width());
  EXPECT_GE(p->x + program.width(), screen.width() - 10);
  EXPECT_LE(p->y + program.height(), screen.height());
  // The Code window (its left edge: the Dialog window lies over the rest) stands at the area's
  // left, as high as the Program window, and ends where the Program window begins.
  const std::optional<Place> c = find(screen, code.copy(0, 0, 16, code.height()));
  ASSERT_TRUE(c) << "the Code window's left edge is covered";
  EXPECT_EQ(c->y, p->y);
  EXPECT_LE(c->x + code.width(), p->x);
  EXPECT_GE(c->x + code.width(), p->x - 20);
  EXPECT_LE(c->y + code.height(), screen.height());
  // The Dialog window, on top, is 20 right of and 20 below the Code window's corner.
  const std::optional<Place> d = find(screen, dialog);
  ASSERT_TRUE(d) << "the Dialog window is covered";
  EXPECT_EQ(d->x - c->x, 20);
  EXPECT_EQ(d->y - c->y, 20);
}

INSTANTIATE_TEST_SUITE_P(Display, ArrangeOnADisplay, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param_info) {
                           return std::string(param_info.param ? "WithAWindowManager" : "Bare");
                         });

}  // namespace
