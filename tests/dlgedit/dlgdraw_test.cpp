// The drawing routines: bevels, sizing handles, scroll bars, arrows.
#include <algorithm>

#include "dlgdraw_session.h"

namespace dlgedit::testing {
namespace {

using namespace DLGDRAW;
using Ops = std::vector<std::string>;

// Checks the lower-level drawing routines by the ops they record, mostly with whole lists, so that
// order and count matter as well as position. Where a picture has many parts, the wanted ops need
// only appear in the given order, with others allowed between them; each search resumes after the
// last match, so one op cannot serve two wanted entries. Rectangles reach the routines either as
// inclusive corners or as a TRECT of position and size. mark() separates the calls within a test,
// and may be left out after a call that drew nothing.
bool contains_in_order(const Ops& ops, const Ops& wanted) {
  auto it = ops.begin();
  for (const std::string& s : wanted) {
    it = std::find(it, ops.end(), s);
    if (it == ops.end()) return false;
    ++it;
  }
  return true;
}

TEST_F(DrawSession, BevelNeedsFourByFourAndSkipsEdgesWithoutColour) {
  // Corners are inclusive, so 0 to 2 is 3 wide. The last argument is the fill, and -1 leaves it
  // out.
  DRAWCOLOREDRECT(w, 0, 0, 2, 9, 1, 2, 3, 4, -1);
  EXPECT_TRUE(drawn().empty()) << "3 wide, no fill: nothing";
  DRAWCOLOREDRECT(w, 0, 0, 2, 9, 1, 2, 3, 4, 0xC0C0C0);
  EXPECT_EQ(Ops{"shape 0 0 0 2 9"}, drawn()) << "3 wide: only the fill";
  mark();
  // Each of the four edges is two lines. The first colour is -1, so the outer top and left lines
  // drop out and six of eight remain.
  DRAWCOLOREDRECT(w, 10, 10, 19, 19, -1, 0x808080, 0xC0C0C0, 0x000000, -1);
  EXPECT_EQ((Ops{"line 11 11 17 11", "line 11 11 11 17", "line 11 18 18 18", "line 18 11 18 18", "line 10 19 19 19",
                 "line 19 10 19 19"}),
            drawn());
  // The first line left carries the second colour, so a skipped edge does not shift the colours of
  // the others.
  EXPECT_NE(std::string::npos, drawn(true)[0].find("pen=0x808080"));
}

TEST_F(DrawSession, HandlesAreClippedIntoTheFrame) {
  // With handles of 4 in a 30 by 10 frame, the top middle one starts at (30 - 4) / 2 = 13 and the
  // middle left one at (10 - 4) / 2 = 3.
  DRAWHANDLERECT(w, TRECT{0, 0, 30, 10}, 4, 0, -1);
  const Ops ops = drawn();
  // The frame and eight handles; the indexes below need all nine, so a wrong count ends the test
  // here.
  ASSERT_EQ(9u, ops.size());
  EXPECT_EQ("shape 0 0 0 29 9", ops[0]);
  EXPECT_EQ("shape 0 13 0 16 3", ops[2]) << "top middle";
  EXPECT_EQ("shape 0 0 3 3 6", ops[4]) << "middle left";
  EXPECT_EQ("shape 0 26 6 29 9", ops[8]) << "bottom right";
  EXPECT_NE(std::string::npos, drawn(true)[0].find("fill=-1")) << "the frame is only outlined";

  mark();
  DRAWHANDLERECT(w, TRECT{5, 5, 2, 2}, 4, 0, -1);
  for (const std::string& op : drawn()) EXPECT_EQ("shape 0 5 5 6 6", op) << "2x2: every handle is the rectangle";
}

TEST_F(DrawSession, ScrollBarsOfBothKindsLeaveTheCornerSquare) {
  // The bars are 17 thick: the lower one starts at 59 - 16 = 43, the right one at 99 - 16 = 83.
  // Both stop at that crossing, and the square from 84 44 is filled on its own.
  DRAWSCROLLBARS(w, 0, 0, 99, 59, 3, false);
  const Ops ops = drawn();
  EXPECT_TRUE(contains_in_order(ops, {"shape 0 0 43 83 59", "shape 0 0 43 16 59", "picture 0 43 16 59 flags=517",
                                      "shape 0 67 43 83 59", "shape 0 83 0 99 43", "shape 0 83 0 99 16",
                                      "shape 0 83 27 99 43", "shape 0 84 44 99 59"}))
      << ::testing::PrintToString(ops);
  EXPECT_EQ(0, rt::pending()) << "the arrow pictures are accepted";
}

TEST_F(DrawSession, AHorizontalBarNeedsMoreThanItsHeight) {
  // Rows 0 to 15 are 16 high, one too few for a bar.
  DRAWSCROLLBARS(w, 0, 0, 99, 15, 1, false);
  EXPECT_TRUE(drawn().empty());
  DRAWSCROLLBARS(w, 0, 0, 99, 16, 1, false);
  EXPECT_EQ("shape 0 0 0 99 16", drawn().at(0)) << "17 high: the bar takes the full height";
  mark();
  DRAWSCROLLBARS(w, 0, 0, 99, 59, 7, false);
  EXPECT_TRUE(drawn().empty()) << "unknown kind";
}

TEST_F(DrawSession, ArrowTextKnowsEightDirections) {
  struct Case {
    const char* direction;
    Ops ops;
  } cases[] = {
      {"u", {"text 10 20 22 33", "line 16 18 16 8", "line 16 8 13 11", "line 16 8 19 11"}},
      {"Up", {"text 10 20 22 33", "line 16 18 16 8", "line 16 8 13 11", "line 16 8 19 11"}},
      {"DOWN", {"text 10 20 22 33", "line 16 35 16 45", "line 16 45 13 42", "line 16 45 19 42"}},
      {"r", {"text 10 20 22 33", "line 24 26 34 26", "line 34 26 31 29", "line 34 26 31 23"}},
      {"left", {"text 10 20 22 33", "line 8 26 -2 26", "line -2 26 1 29", "line -2 26 1 23"}},
      {"north", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    mark();
    // "ab" is 12 by 13 pixels, so the text ends at 22 33 and its middle is 16 26. The arrow starts
    // 2 pixels outside the text and runs 10: up goes from 18 to 8, right from 24 to 34. The head
    // reaches back 3. An unknown direction draws nothing, not even the text.
    DRAWARROWTEXT(w, c.direction, "ab", 10, 20, 10);
    Ops ops = drawn();
    // drawn() keeps the flags of text ops, and only their position is compared here.
    for (std::string& op : ops)
      if (op.rfind("text", 0) == 0) op = op.substr(0, op.find(" flags="));
    EXPECT_EQ(c.ops, ops) << c.direction;
  }
}

TEST_F(DrawSession, CellsWithAStepThatIsNotPositiveEnd) {
  // A step of 0 or -5 gives just the first line each way, rather than a loop that never reaches
  // the far edge.
  DRAWCELLS(w, 0, 0, 20, 10, 0xFFFFFF, 0, 1, 0, -5);
  EXPECT_EQ((Ops{"shape 0 0 0 20 10", "line 0 0 0 10", "line 0 0 20 0"}), drawn());
  mark();
  DRAWCELLS(w, 0, 0, 20, 10, 0xFFFFFF, 0, 1, 10, 10);
  // One fill, three upright lines and two level ones.
  EXPECT_EQ(6u, drawn().size()) << "x 0 10 20, y 0 10";
}

TEST_F(DrawSession, SizingCornerDrawsAPairPerFourPixels) {
  // Each pair lies 3 and 4 pixels in from the corner at 9 9, then 7 and 8, giving 6 and 5, then 2
  // and 1.
  DRAWSIZINGCORNER(w, 0xC0C0C0, 0, TRECT{0, 0, 10, 10});
  EXPECT_TRUE(contains_in_order(drawn(), {"line 6 9 9 6", "line 5 9 9 5", "line 2 9 9 2", "line 1 9 9 1"}));
  EXPECT_EQ(1u + 8u + 4u, drawn().size()) << "fill, flat bevel, two pairs";
}

}  // namespace
}  // namespace dlgedit::testing
