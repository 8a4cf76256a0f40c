// Drawing, measuring and printing without a display.
#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

// Checks text measuring, drawing, device sizes, print jobs and the dragging of a rectangle, all
// without a display. A drawing call adds a line of text to the window's canvas, or to a page of
// the print job when the handle is 0, and the tests compare these lines. The fixture loads one
// dialog whose font has base units of 6 by 13 pixels, from which the window's 300 by 162 pixels
// follow. Handle 0 works only between StartPrint and EndPrint. The last test needs no window and
// checks the limits of a drag on plain rectangles.
class DrawingTest : public KeshTest {
 protected:
  DrawingTest() {
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 200 100;FONTNAME=Sans Serif;FONTSIZE=8");
    h = load("dlg");
  }
  // This refers to the canvas's own list, not a copy, so it shows what has been drawn up to the
  // moment it is read.
  const std::vector<std::string>& ops() { return screen().canvases[h].ops; }
  int32_t h = 0;
};

TEST_F(DrawingTest, TextIsMeasuredWithFixedMetrics) {
  struct Case {
    const char* text;
    int32_t width, height;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 312, 13},
      {"", 0, 13},
      {"one\ntwo lines", 54, 26},
      {"ends with a line feed\n", 126, 13},
      {"crlf\r\nx", 24, 26},
  };
  for (const Case& c : cases) {
    int32_t w = -1, ht = -1;
    EXPECT_EQ(0, TextWidth(h, c.text, &w));
    EXPECT_EQ(0, TextHeight(h, c.text, &ht));
    EXPECT_EQ(c.width, w) << c.text;
    EXPECT_EQ(c.height, ht) << c.text;
  }
  // Twice the font size doubles both measures: two characters of 12 pixels are 24 wide, and the
  // line is 26 high.
  SetFontSize(h, 16);
  int32_t w = 0, ht = 0;
  TextWidth(h, "ab", &w);
  TextHeight(h, "ab", &ht);
  EXPECT_EQ(24, w);
  EXPECT_EQ(26, ht);
}

TEST_F(DrawingTest, DialogUnitsBecomePixelsByTheFontsMetrics) {
  int32_t x, y, w, ht;
  GetPosition("dlg", 0, 0, &x, &y, &w, &ht);
  EXPECT_EQ(300, w);   // 200 units * 6 / 4
  EXPECT_EQ(162, ht);  // 100 units * 13 / 8
}

TEST_F(DrawingTest, DrawingIsRecordedInTheWindowsColoursAndFont) {
  // The two -1 arguments take the window's whole size, recorded as 300 by 162. The start line has
  // the background of this moment, 0xC0C0C0; the -1 set afterwards shows first as the shape's
  // fill.
  StartGraph("dlg", 0, 0, -1, -1, 0, 1);
  SetForeColour("dlg", 0, 0x800000);
  SetBackColour("dlg", 0, -1);
  EXPECT_EQ(0, DrawLine(h, 1, 0, 0, 10, 5));
  EXPECT_EQ(0, DrawShape(h, 3, 1, 2, 2, 20, 20));
  EXPECT_EQ(0, DrawTextstr(h, "Label", 0, 0, 60, 14, 5));
  EXPECT_EQ(0, DrawPicture(h, "icon.ico", -1, 0, 0, 32, 32, 0x200 + 1, 0xFF00FF));
  EXPECT_EQ((std::vector<std::string>{
                "start 0 0 300 162 back=0xC0C0C0",
                "line 0 0 10 5 style=1 pen=0x800000",
                "shape 3 2 2 20 20 style=1 pen=0x800000 fill=-1",
                "text 0 0 60 14 flags=5 pen=0x800000 font=\"Sans Serif\" 8 \"Label\"",
                "picture 0 0 32 32 flags=513 colour=0xFF00FF file=\"icon.ico\""}),
            ops());
  // The shape, the text and the picture came after the line, and the position is still the line's
  // end, so they did not move it.
  int32_t x = 0, y = 0;
  GetCurrentX(h, &x);
  GetCurrentY(h, &y);
  EXPECT_EQ(10, x) << "a line leaves the position at its end";
  EXPECT_EQ(5, y);
}

TEST_F(DrawingTest, TextAtTheCurrentPositionMovesItDown) {
  // With no width and height given, text goes to the current position. The recorded numbers are
  // edges: "second" starts at x 4 and y 13, and ends at 4 + 6 x 6 = 40 and 13 + 13 = 26. The line
  // feed moves y down and leaves x at 4.
  SetCurrentX(h, 4);
  DrawTextstr(h, "first\n", 0, 0, 0, 0, 0);
  DrawTextstr(h, "second\n", 0, 0, 0, 0, 0);
  int32_t y = 0;
  GetCurrentY(h, &y);
  EXPECT_EQ(26, y);
  EXPECT_EQ("text 4 13 40 26 flags=0 pen=0x000000 font=\"Sans Serif\" 8 \"second\\n\"", ops().back());
}

TEST_F(DrawingTest, AWindowThatIsNotLoadedIsRefused) {
  int32_t w = 5;
  EXPECT_EQ(702, DrawLine(4711, 1, 0, 0, 1, 1));
  EXPECT_EQ(702, TextWidth(4711, "x", &w));
  EXPECT_EQ(702, StartGraph("nowhere", 0, 0, -1, -1, 0, 1));
  EXPECT_EQ(924, DrawLine(0, 1, 0, 0, 1, 1)) << "handle 0 without a print job";
}

TEST_F(DrawingTest, DevicesAnswerTheirSizes) {
  int32_t w = 0, ht = 0;
  GetPageWidth("screen", &w);
  GetPageHeight("screen", &ht);
  EXPECT_EQ(1024, w);
  EXPECT_EQ(768, ht);
  GetPageWidth("printer", &w);
  EXPECT_EQ(794, w);
  // A loaded window's name serves as a device too and answers with its width in pixels.
  GetPageWidth("dlg", &w);
  EXPECT_EQ(300, w);
  EXPECT_EQ(96, GetDpiX("screen"));
  EXPECT_EQ(702, GetPageWidth("nowhere", &w));
}

TEST_F(DrawingTest, APrintJobIsRecordedPageByPage) {
  screen().printer_names = {"PDF", "Laser"};
  char list[65535] = {};
  PrinterList(0, list, sizeof list);
  EXPECT_STREQ("PDF\nLaser\n", list);
  // A refused printer leaves no job behind, as the single entry in the job list shows later.
  EXPECT_EQ(923, StartPrint(0, "Nowhere", 0, 1));
  ASSERT_EQ(0, StartPrint(0, "Laser", 0, 2));
  EXPECT_EQ(1, GetPage());
  // The font is set after StartPrint, because handle 0 means the open job.
  SetFontName(0, "Mono");
  SetFontSize(0, 10);
  // Seventy lines take 1120 of the 1123 pixels. The next line no longer fits and opens a new page
  // without being asked to, which leaves ten lines for page two.
  for (int i = 0; i < 80; ++i) DrawTextstr(0, ("line " + std::to_string(i) + "\n").c_str(), 0, 0, 0, 0, 0);
  EXPECT_EQ(0, EndPrint(0));
  EXPECT_EQ(924, EndPrint(0));
  ASSERT_EQ(1u, screen().jobs.size());
  // This refers into the list of jobs, so it is read before the next StartPrint adds to that list.
  const auto& job = screen().jobs[0];
  EXPECT_EQ("Laser", job.printer);
  EXPECT_EQ(2, job.copies);
  EXPECT_TRUE(job.finished);
  ASSERT_EQ(2u, job.pages.size());  // 16 pixels a line: 70 lines fill a page of 1123
  EXPECT_EQ(70u, job.pages[0].size());
  EXPECT_EQ(10u, job.pages[1].size());
  EXPECT_EQ("text 0 0 48 16 flags=0 pen=0x000000 font=\"Mono\" 10 \"line 0\\n\"", job.pages[0][0]);
  EXPECT_EQ(0, StartPrint(0, "", 0, 1)) << "no name: the first printer";
  EXPECT_EQ("PDF", screen().jobs.back().printer);
  EndPrint(0);
}

TEST_F(DrawingTest, TrackRectTakesTheRectangleFromTheScript) {
  int32_t x1 = 1, y1 = 2, x2 = 3, y2 = 4;
  EXPECT_EQ(0, TrackRect("dlg", 1, 4, 12, 12, 1, 0, 0, 300, 162, &x1, &y1, &x2, &y2));
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), (std::vector<int32_t>{x1, y1, x2, y2}))
      << "without a scripted drag the rectangle stays";
  driver.queue(act::track(10, 20, 30, 40));
  TrackRect("dlg", 1, 4, 12, 12, 1, 0, 0, 300, 162, &x1, &y1, &x2, &y2);
  EXPECT_EQ((std::vector<int32_t>{10, 20, 30, 40}), (std::vector<int32_t>{x1, y1, x2, y2}));
  // A drag past the bounds' right edge (300, just outside) stops against it, as a person's would.
  driver.queue(act::track(290, 20, 30, 40));
  // 290 + 30 = 320 lies past the edge at 300, so x goes back to 300 - 30 = 270 and the size is
  // kept.
  TrackRect("dlg", 1, 4, 12, 12, 1, 0, 0, 300, 162, &x1, &y1, &x2, &y2);
  EXPECT_EQ((std::vector<int32_t>{270, 20, 30, 40}), (std::vector<int32_t>{x1, y1, x2, y2}));
}

// A tracked rectangle of the starting size counts as a move: it is shifted back inside and cut
// only if it is larger than the bounds. A changed size means that an edge was dragged: the
// opposite edge stays where it was, and a negative size means the edges have crossed.
TEST(HeldTracked, ADragStaysInsideItsBoundsAndNoSmallerThanTheLeastSize) {
  const Rect bounds{0, 0, 100, 50};  // edges: right and bottom just outside
  const Size least{12, 12};
  // A move to x 95 would end at 115, so x becomes 100 - 20 = 80. With the left edge dragged past
  // the right, the right edge stays at 10 + 20 = 30, and the least width of 12 puts x at 18. With
  // the top at 45, the bounds leave a height of 5, which wins over the least height of 12.
  struct Case {
    const char* what;
    Rect start, tracked, want;
  } cases[] = {
      {"unchanged, even outside", {90, 0, 20, 10}, {90, 0, 20, 10}, {90, 0, 20, 10}},
      {"moved past the right edge", {10, 10, 20, 10}, {95, 10, 20, 10}, {80, 10, 20, 10}},
      {"moved past the bottom edge", {10, 10, 20, 10}, {10, 45, 20, 10}, {10, 40, 20, 10}},
      {"moved past the top-left corner", {10, 10, 20, 10}, {-5, -5, 20, 10}, {0, 0, 20, 10}},
      {"moved, wider than the bounds", {0, 0, 120, 10}, {5, 0, 120, 10}, {0, 0, 100, 10}},
      {"right edge dragged past the left", {10, 10, 20, 20}, {10, 10, -15, 20}, {10, 10, 12, 20}},
      {"left edge dragged past the right", {10, 10, 20, 20}, {45, 10, -15, 20}, {18, 10, 12, 20}},
      {"bottom edge dragged past the top", {10, 10, 20, 20}, {10, 10, 20, -30}, {10, 10, 20, 12}},
      {"top edge dragged past the bottom", {10, 10, 20, 20}, {10, 40, 20, -10}, {10, 18, 20, 12}},
      {"both edges of a corner crossed", {10, 10, 20, 20}, {10, 10, -1, -1}, {10, 10, 12, 12}},
      {"right edge dragged past the bounds", {10, 10, 20, 20}, {10, 10, 200, 20}, {10, 10, 90, 20}},
      {"left edge dragged past the bounds", {10, 10, 20, 20}, {-20, 10, 50, 20}, {0, 10, 30, 20}},
      {"bounds narrower than the least size win", {10, 45, 20, 5}, {10, 45, 20, 6}, {10, 45, 20, 5}},
  };
  for (const Case& c : cases) {
    const Rect got = held_tracked(c.start, c.tracked, bounds, least);
    EXPECT_EQ((std::vector<int32_t>{c.want.x, c.want.y, c.want.width, c.want.height}),
              (std::vector<int32_t>{got.x, got.y, got.width, got.height}))
        << c.what;
  }
  // Without bounds (all zero) a move goes anywhere and only the least size holds.
  EXPECT_EQ((Rect{-500, 0, 20, 20}), held_tracked({0, 0, 20, 20}, {-500, 0, 20, 20}, Rect{}, least));
  EXPECT_EQ((Rect{0, 0, 12, 20}), held_tracked({0, 0, 20, 20}, {0, 0, 3, 20}, Rect{}, least));
}

}  // namespace
}  // namespace kesh::testing
