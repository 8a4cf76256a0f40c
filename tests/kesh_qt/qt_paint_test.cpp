// Drawing into a window in runs: the operations between two showings of the window share one
// painter, and the window's colours they change reach its widgets when the run ends.
#include <QImage>
#include <QPalette>

#include "kesh/bitmap.h"
#include "qt_fixture.h"
#include "support/temp_dir.h"

namespace kesh::testing {
namespace {

class QtPaintTest : public QtTest {
 protected:
  QtPaintTest() {
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 160 100;CAPTION=Paint");
    h = open("dlg");
  }

  const Window& window() { return *driver.window("dlg"); }

  // The window's canvas as GetPicture gives it.
  QImage picture() {
    const std::string bytes = qt().picture_of(window());
    return qt::picture_image(bytes).convertToFormat(QImage::Format_RGB32);
  }

  int32_t h = 0;
};

DrawOp op(DrawOp::Kind kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pen, int32_t fill = NO_COLOUR) {
  DrawOp o;
  o.kind = kind;
  o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
  o.pen = pen;
  o.fill = fill;
  o.style = 1;
  o.font = default_font();
  return o;
}

DrawOp text(int32_t x1, int32_t y1, int32_t pen, std::string words, bool bold, int32_t size, int32_t flags = 0) {
  DrawOp o = op(DrawOp::Kind::Text, x1, y1, x1 + 70, y1 + 20, pen);
  o.text = std::move(words);
  o.font.bold = bold;
  o.font.size = size;
  o.flags = flags;
  return o;
}

// Operations of every kind whose pen, fill and font change from one to the next, come back to
// earlier ones and (style 0) leave the edge out, as the dialog editor draws its mock-ups.
std::vector<DrawOp> mixed_run() {
  using K = DrawOp::Kind;
  std::vector<DrawOp> ops = {
      op(K::Shape, 2, 2, 60, 40, 0x000000, 0xC0C0C0),
      op(K::Line, 2, 2, 60, 2, 0xFFFFFF),
      op(K::Line, 2, 40, 60, 40, 0x808080),
      text(6, 6, 0x000000, "&OK", false, 8, TEXT_ACCESS_KEYS | 5),
      op(K::Shape, 70, 2, 120, 30, 0x0000FF, NO_COLOUR),  // an outline over what is there
      op(K::Shape, 70, 34, 120, 60, 0x0000FF, 0x00FF00),
      text(70, 34, 0xFF0000, "Bold", true, 10),
      op(K::Point, 130, 5, 130, 5, 0x00FF00),
      text(6, 44, 0xFF0000, "Plain again", false, 8),
      op(K::Shape, 125, 10, 155, 40, 0x000000, 0xFFFF00),
      op(K::Line, 0, 95, 159, 0, 0x000000),
      text(90, 70, 0x000000, "Line one\nline two", false, 8, 0x10),
  };
  DrawOp edgeless = op(K::Shape, 10, 60, 50, 90, 0x000000, 0x800000);
  edgeless.style = 0;
  ops.push_back(edgeless);
  DrawOp ellipse = op(K::Shape, 55, 62, 85, 92, 0x008000, 0xFFFFFF);
  ellipse.shape = 3;
  ops.push_back(ellipse);
  DrawOp round = op(K::Shape, 90, 62, 150, 95, 0x008000, 0xFFFFFF);
  round.shape = 2;
  ops.push_back(round);
  DrawOp hidden = op(K::Line, 0, 0, 159, 99, 0x0000FF);
  hidden.style = 0;  // draws nothing
  ops.push_back(hidden);
  ops.push_back(text(6, 44, 0x000000, "Plain again", false, 8));
  return ops;
}

// Each operation painted by a painter of its own onto the same surface.
QImage painted_one_by_one(const std::vector<DrawOp>& ops, const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (const DrawOp& o : ops) {
    QPainter p(&image);
    qt::PaintState fresh;
    qt::paint(p, o, fresh);
  }
  return image;
}

TEST_F(QtPaintTest, ARunOfDrawingPaintsWhatEachOperationPaintsOnItsOwn) {
  const std::vector<DrawOp> ops = mixed_run();
  // Whole runs, and runs cut where the window is shown or its picture taken (a new painter
  // starts afresh) in the middle of changes.
  const struct {
    const char* what;
    std::size_t shown_after, picture_after;
  } cases[] = {{"one run", 99, 99}, {"shown midway", 4, 99}, {"picture midway", 99, 6}, {"both", 2, 8}};
  for (const auto& c : cases) {
    qt().start_drawing(window(), Rect{0, 0, 160, 100}, 0xFFFFFF);
    std::vector<DrawOp> drawn;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      qt().draw(&window(), ops[i]);
      drawn.push_back(ops[i]);
      if (i == c.shown_after) (void)view("dlg").client()->grab();
      if (i == c.picture_after) {
        EXPECT_EQ(painted_one_by_one(drawn, QSize(160, 100)), picture()) << c.what << ": after " << i;
      }
    }
    const QImage expected = painted_one_by_one(ops, QSize(160, 100));
    const QImage got = picture();
    ASSERT_EQ(expected.size(), got.size()) << c.what;
    int differing = 0;
    for (int y = 0; y < got.height(); ++y)
      for (int x = 0; x < got.width(); ++x) differing += expected.pixel(x, y) != got.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(0, differing) << c.what;
    const QImage shown = view("dlg").client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(expected, shown.copy(0, 0, 160, 100)) << c.what << ": the window shows it";
  }
}

TEST_F(QtPaintTest, ColoursChangedWhileDrawingReachTheWindowWhenTheRunEnds) {
  QWidget* client = view("dlg").client();
  const auto fore = [&] { return client->palette().color(QPalette::WindowText); };
  const auto back = [&] { return client->palette().color(QPalette::Window); };
  ASSERT_EQ(0, StartGraph("dlg", 0, 0, 160, 100, 0, 1));

  // Outside a run a colour shows at once.
  SetForeColour("dlg", 0, 0x00FF00);
  EXPECT_EQ(QColor(0, 255, 0), fore());

  // In a run the last colours show once the event loop turns.
  for (int32_t colour : {0x0000FF, 0xFF0000, 0x808080}) {
    SetForeColour("dlg", 0, colour);
    SetBackColour("dlg", 0, colour ^ 0xFFFFFF);
    EXPECT_EQ(0, DrawLine(h, 1, 0, 0, 10, 10));
  }
  settle();
  EXPECT_EQ(QColor(128, 128, 128), fore());
  EXPECT_EQ(QColor(127, 127, 127), back());

  // A change of another kind shows after the colours before it.
  EXPECT_EQ(0, DrawLine(h, 1, 0, 0, 10, 10));
  SetForeColour("dlg", 0, 0x0000FF);
  SetCaption("dlg", 0, "After the colour");
  EXPECT_EQ(QColor(255, 0, 0), fore()) << "shown with the caption, before the event loop turned";
  EXPECT_EQ(QStringLiteral("After the colour"), view("dlg").frame()->windowTitle());

  // So does a picture of the window.
  EXPECT_EQ(0, DrawLine(h, 1, 0, 0, 10, 10));
  SetForeColour("dlg", 0, 0x00FFFF);
  const test::TempDir dir;
  EXPECT_TRUE(qt().save_picture(window(), dir.file("dlg.png")));
  EXPECT_EQ(QColor(255, 255, 0), fore()) << "shown in the picture";
}

}  // namespace
}  // namespace kesh::testing
