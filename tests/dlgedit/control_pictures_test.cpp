// The control pictures: where each part of a mock-up lands for its properties.
#include <algorithm>
#include <functional>

#include "dlgdraw_session.h"

namespace dlgedit::testing {
namespace {

using namespace DLGDRAW;
using Ops = std::vector<std::string>;

// Runs each drawing routine on the fixture's window and compares the text ops it records with a
// table of expected and forbidden ones. Control passes from mark(), which forgets earlier drawing,
// through the draw call to drawn(), which returns the new ops cut after their flags. An op counts
// as found only when the whole string is equal, so a coordinate off by one fails. The order of the
// ops is not checked here. The group box has a test of its own because its caption text matters
// too.
bool has(const Ops& ops, const std::string& op) { return std::find(ops.begin(), ops.end(), op) != ops.end(); }

// Text height 13 ("X"), 6 pixels a character.
TEST_F(DrawSession, PicturesPlaceTheirPartsByTheProperties) {
  // TRECT holds x, y, width and height, while ops name inclusive corners, so an 80 by 12 rectangle
  // at 0 0 ends at 79 11, and the icon at 5 5, held to 32 pixels, ends at 5 + 32 - 1 = 36.
  struct Case {
    const char* what;
    std::function<void()> draw;
    // Extra ops do not fail a case, so a picture may draw more than is listed here.
    Ops expected;  // ops that must be among those drawn
    Ops absent;    // ops that must not
  } cases[] = {
      {"check box, box left: box clipped to the bottom, caption from x1 + 17",
       [&] { DRAWCHECKBOX(w, 1, "Check", "c", TRECT{0, 0, 80, 12}); },
       {"shape 0 0 0 79 11", "shape 0 0 0 13 11", "text 17 0 79 11 flags=4097"},
       {}},
      {"check box, alignment 0: caption left, box flush right",
       [&] { DRAWCHECKBOX(w, 0, "Check", "c", TRECT{0, 0, 80, 12}); },
       {"text 0 0 64 11 flags=4097", "shape 0 66 0 79 11"},
       {}},
      {"radio button: circle 12 across, caption from x1 + 15",
       [&] { DRAWRADIOBUTTON(w, 1, "Radio", "r", TRECT{0, 0, 80, 12}); },
       {"shape 3 0 0 11 11", "shape 3 2 2 9 9", "text 15 0 79 11 flags=4097"},
       {}},
      {"combo box 12 high is drawn 20 high",
       [&] { DRAWCOMBOBOX(w, 0, "combo1", TRECT{0, 0, 100, 12}); },
       {"shape 0 0 0 99 19", "text 2 3 81 17 flags=1", "shape 0 81 2 97 17", "picture 83 4 95 15 flags=517"},
       {}},
      {"combo box style 1 shows a white list below the 21-pixel field",
       [&] { DRAWCOMBOBOX(w, 1, "combo1", TRECT{0, 0, 100, 64}); },
       {"shape 0 0 0 99 20", "text 2 3 97 18 flags=1", "shape 0 0 20 99 63"},
       {}},
      {"progress bar across: half bar colour, then background from the middle column",
       [&] { DRAWPROGRESSBAR(w, 4, 0xFFFFFF, 0, 0x800000, "p", TRECT{0, 0, 80, 12}); },
       {"shape 0 0 0 40 11", "shape 0 40 0 79 11"},
       {}},
      {"progress bar down fills from the bottom",
       [&] { DRAWPROGRESSBAR(w, 5, 0xFFFFFF, 1, 0x800000, "p", TRECT{0, 0, 12, 64}); },
       {"shape 0 0 32 11 63", "shape 0 0 0 11 32", "line 0 0 10 0"},
       {}},
      {"progress bar with border style 2 has no frame",
       [&] { DRAWPROGRESSBAR(w, 4, 0xFFFFFF, 2, 0x800000, "p", TRECT{0, 0, 80, 12}); },
       {},
       {"line 0 0 78 0"}},
      {"default push button: black outline, face one pixel in",
       [&] { DRAWPUSHBUTTON(w, "OK", 1, "b", TRECT{0, 0, 50, 20}); },
       {"shape 0 0 0 49 19", "shape 0 1 1 48 18", "text 3 3 46 16 flags=4101"},
       {}},
      {"push button with default 2 is an ordinary one",
       [&] { DRAWPUSHBUTTON(w, "OK", 2, "b", TRECT{0, 0, 50, 20}); },
       {"shape 0 0 0 49 19"},
       {"shape 0 1 1 48 18"}},
      {"edit field with both bars: text stops 16 before the inner right edge",
       [&] { DRAWEDIT(w, 0, 1, "edit1", TRECT{0, 0, 100, 60}, 3); },
       {"text 2 2 81 57 flags=1", "shape 0 82 42 97 57"},
       {}},
      {"label alignment 3 has no option 8192", [&] { DRAWLABEL(w, 3, 0, "L", "l", TRECT{0, 0, 40, 10}); },
       {"text 0 0 39 9 flags=4097"}, {}},
      {"label alignment 1", [&] { DRAWLABEL(w, 1, 1, "L", "l", TRECT{0, 0, 40, 10}); },
       {"text 2 2 37 7 flags=12290"}, {}},
      {"icon keeps to 32 by 32", [&] { DRAWICON(w, "i", "x.ico", TRECT{5, 5, 100, 100}, 0xC0C0C0); },
       {"picture 5 5 36 36 flags=513"}, {}},
      {"close button wins over minimise", [&] { DRAWNCBUTTON(w, 1, 1, 0, TRECT{0, 0, 16, 14}); },
       {"line 4 3 10 9", "line 5 3 11 9", "line 4 9 10 3", "line 5 9 11 3"}, {}},
  };
  for (const Case& c : cases) {
    // Without a new mark, ops left by an earlier case could satisfy this one or trip its absent
    // list.
    mark();
    c.draw();
    const Ops ops = drawn();
    // These checks do not stop the loop, so one run reports the failures of all cases; the full op
    // list is printed to show where the part landed instead.
    for (const std::string& op : c.expected) EXPECT_TRUE(has(ops, op)) << c.what << ": " << op << "\n"
                                                                       << ::testing::PrintToString(ops);
    for (const std::string& op : c.absent) EXPECT_FALSE(has(ops, op)) << c.what << ": " << op;
  }
}

TEST_F(DrawSession, GroupBoxMeasuresTheStoredCaptionAndDrawsItUnescaped) {
  // The C++ literal holds a, a backslash, t and b, which is the escaped form a property stores.
  DRAWGROUPBOX(w, "a\\tb", "g", TRECT{0, 0, 100, 50});
  // Colours and font are kept because the caption follows the flags, where the short form would
  // have cut it off.
  const Ops ops = drawn(true);
  // Four stored characters: 24 pixels; the gap runs from x1 + 4 to x1 + 28.
  EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const std::string& op) {
    // The caption must show a real tab, although the width was taken from the escaped form.
    return op.rfind("text 4 0 28 13 flags=4100", 0) == 0 && op.find("\"a\tb\"") != std::string::npos;
  })) << ::testing::PrintToString(ops);
  // The fill that clears the frame behind the caption covers the same 4 to 28 gap, one text line
  // high.
  EXPECT_TRUE(has(drawn(), "shape 0 4 0 28 13"));

  mark();
  DRAWGROUPBOX(w, "", "g", TRECT{0, 0, 100, 50});
  EXPECT_EQ(8u, drawn().size()) << "no caption: the etched frame only, no fill";
}

}  // namespace
}  // namespace dlgedit::testing
