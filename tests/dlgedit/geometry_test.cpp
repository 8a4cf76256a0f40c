// Dialog units and pixels, the drawn frame's rectangles, dialog arrays from list boxes.
#include "dlgedit/dlgedit_geometry.h"


#include "dlgdraw_session.h"
#include "kesh/recorder.h"
#include "runtime/fonts.h"
#include "runtime/items.h"
#include "runtime/reference.h"

namespace dlgedit::testing {
namespace {

using namespace DLGEDIT;
using DLGDRAW::TRECT;

// With the headless metrics cw = 6 and ch = 13.
TEST_F(DrawSession, UnitsAndPixelsConvertByTheCurrentFont) {
  int32_t x = 10, y = 8, width = 100, height = 16;
  RCUNITSTOPIXELS(w, x, y, width, height);
  EXPECT_EQ((std::vector<int32_t>{15, 13, 150, 26}), (std::vector<int32_t>{x, y, width, height}));
  PIXELSTORCUNITS(w, x, y, width, height);
  EXPECT_EQ((std::vector<int32_t>{10, 8, 100, 16}), (std::vector<int32_t>{x, y, width, height}));

  // Negative units round down: -1 x 6 div 4 is -2.
  x = -1, y = -8, width = 0, height = 0;
  RCUNITSTOPIXELS(w, x, y, width, height);
  EXPECT_EQ(-2, x);
  EXPECT_EQ(-13, y);

  rt::SETFONTSIZE(w, 16);  // doubles the metrics
  x = 10, y = 8, width = 0, height = 0;
  RCUNITSTOPIXELS(w, x, y, width, height);
  EXPECT_EQ(30, x);
  EXPECT_EQ(26, y);
  EXPECT_EQ(0, rt::pending());
}

// The language's integer division by a positive number: the quotient rounded towards minus
// infinity (the remainder taken between 0 and b - 1 first).
int32_t div(int64_t a, int64_t b) { return static_cast<int32_t>((a - ((a % b) + b) % b) / b); }

// The font sizes of the headless metrics and the base units they measure (cw x ch): below,
// at and above the least base units (4 x 8) for which units come back from pixels unchanged.
struct Metrics {
  int32_t size, cw, ch;
};
constexpr Metrics kFonts[] = {{4, 3, 7}, {5, 4, 8}, {6, 5, 10}, {8, 6, 13}, {9, 7, 15}, {12, 9, 20}, {16, 12, 26}};

TEST_F(DrawSession, ConversionsFollowTheirFormulasInEveryFont) {
  // Worked by hand: pixels -> units is (p x 4 + 3) div cw across and (p x 8 + 7) div ch down;
  // units -> pixels is u x cw div 4 and u x ch div 8.
  constexpr bool TO_UNITS = true, TO_PIXELS = false;
  struct Case {
    bool to_units;
    int32_t size, value, across, down;
  } cases[] = {
      {TO_UNITS, 8, 32, 21, 20},    // a new icon: 131 div 6, 263 div 13 (not 22 as rounding up gives)
      {TO_UNITS, 8, 15, 10, 9},     // 63 div 6; 127 div 13
      {TO_UNITS, 8, 13, 9, 8},      // 55 div 6; 111 div 13
      {TO_UNITS, 8, 2, 1, 1},       // 11 div 6; 23 div 13
      {TO_UNITS, 8, 0, 0, 0},       // 3 div 6; 7 div 13
      {TO_UNITS, 8, -1, -1, -1},    // -1 div 6; -1 div 13
      {TO_UNITS, 8, -2, -1, -1},    // -5 div 6; -9 div 13
      {TO_UNITS, 8, -32, -21, -20}, // -125 div 6; -249 div 13
      {TO_UNITS, 4, 0, 1, 1},       // 3 div 3; 7 div 7: below 4 x 8 no pixels are still a unit
      {TO_UNITS, 5, -1, -1, -1},    // -1 div 4; -1 div 8
      {TO_UNITS, 16, 32, 10, 10},   // 131 div 12; 263 div 26
      {TO_UNITS, 16, -7, -3, -2},   // -25 div 12; -49 div 26
      {TO_UNITS, 8, 100000, 66667, 61539},  // 400003 div 6; 800007 div 13
      {TO_PIXELS, 8, 10, 15, 16},   // 60 div 4; 130 div 8
      {TO_PIXELS, 8, 8, 12, 13},
      {TO_PIXELS, 8, 1, 1, 1},
      {TO_PIXELS, 8, 0, 0, 0},
      {TO_PIXELS, 8, -1, -2, -2},   // -6 div 4; -13 div 8
      {TO_PIXELS, 8, -8, -12, -13},
      {TO_PIXELS, 16, -1, -3, -4},  // -12 div 4; -26 div 8
      {TO_PIXELS, 4, 1, 0, 0},      // 3 div 4; 7 div 8
      {TO_PIXELS, 5, -3, -3, -3},
  };
  for (const Case& c : cases) {
    rt::SETFONTSIZE(w, c.size);
    int32_t x = c.value, y = c.value, width = c.value, height = c.value;
    if (c.to_units)
      PIXELSTORCUNITS(w, x, y, width, height);
    else
      RCUNITSTOPIXELS(w, x, y, width, height);
    EXPECT_EQ((std::vector<int32_t>{c.across, c.down, c.across, c.down}), (std::vector<int32_t>{x, y, width, height}))
        << c.value << (c.to_units ? " pixels" : " units") << " at size " << c.size;
  }

  // Every value from -400 to 400 both ways in every font, and units -> pixels -> units gives
  // the units back from 4 x 8 up.
  for (const Metrics& m : kFonts) {
    rt::SETFONTSIZE(w, m.size);
    int32_t none = 0, four = 4, eight = 8;
    RCUNITSTOPIXELS(w, none, none, four, eight);
    ASSERT_EQ(m.cw, four) << "4 units across are cw pixels at size " << m.size;
    ASSERT_EQ(m.ch, eight) << "8 units down are ch pixels at size " << m.size;
    const int32_t cw = m.cw, ch = m.ch;
    for (int32_t v = -400; v <= 400; ++v) {
      int32_t x = v, y = v, width = v, height = v;
      PIXELSTORCUNITS(w, x, y, width, height);
      ASSERT_EQ(div(v * 4 + 3, cw), x) << v << " pixels across at " << cw;
      ASSERT_EQ(div(v * 8 + 7, ch), height) << v << " pixels down at " << ch;
      ASSERT_EQ(x, width);
      ASSERT_EQ(y, height);
      x = v, y = v, width = v, height = v;
      RCUNITSTOPIXELS(w, x, y, width, height);
      ASSERT_EQ(div(v * cw, 4), x) << v << " units across at " << cw;
      ASSERT_EQ(div(v * ch, 8), y) << v << " units down at " << ch;
      if (cw >= 4 && ch >= 8) {
        PIXELSTORCUNITS(w, x, y, width, height);
        ASSERT_EQ((std::vector<int32_t>{v, v, v, v}), (std::vector<int32_t>{x, y, width, height}))
            << v << " units at " << cw << " x " << ch;
      }
    }
  }
  EXPECT_EQ(0, rt::pending());
}

TEST_F(DrawSession, NothingMeasuredGivesZerosAndTheFirstError) {
  const rt::Value unloaded = rt::make_reference("nowhere");
  int32_t x = 10, y = 8, width = 5, height = 5;
  RCUNITSTOPIXELS(unloaded, x, y, width, height);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), (std::vector<int32_t>{x, y, width, height}));
  EXPECT_EQ(702, rt::pending());
  rt::clear();
  x = 10;
  PIXELSTORCUNITS(unloaded, x, y, width, height);
  EXPECT_EQ(0, x);
  EXPECT_EQ(702, rt::pending()) << "the first error stays pending";
}

TEST_F(DrawSession, FontIsMeasuredOncePerFont) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  for (int i = 0; i < 50; ++i) {
    int32_t x = i, y = i, width = i, height = i;
    RCUNITSTOPIXELS(w, x, y, width, height);
    PIXELSTORCUNITS(w, x, y, width, height);
  }
  EXPECT_LE(k.count("TextWidth"), 1);
  rt::SETFONTNAME(w, "Measured Once");
  int32_t x = 4, y = 0, width = 0, height = 0;
  RCUNITSTOPIXELS(w, x, y, width, height);
  RCUNITSTOPIXELS(w, x, y, width, height);
  EXPECT_LE(k.count("TextWidth"), 2) << "a new font is measured once more";
  EXPECT_GE(k.count("TextWidth"), 1);
}

constexpr const char* FULL = "NAME=d\nTYPEOF=Dialog\nPOSITION=0 0 100 40\nBORDERSTYLE=1\nCAPTION=\"Hi\"\nMENU=m\n";

TEST_F(DrawSession, FrameRectanglesByMode) {
  // 100 x 40 units are 150 x 65 pixels; B = 4, C = 13 + 5, M = 13 + 8.
  const std::string no_border = "POSITION=0 0 100 40\nBORDERSTYLE=0\nCAPTION=Hi\nMENU=m\n";
  const std::string empty_caption = "POSITION=0 0 100 40\nBORDERSTYLE=1\nCAPTION=\"\"\nMENU=m\n";
  const std::string no_menu = "POSITION=0 0 100 40\nBORDERSTYLE=1\n";
  struct Case {
    std::string props, mode;
    TRECT client, frame, caption, menu;
  } cases[] = {
      {FULL, "2", {4, 43, 150, 65}, {0, 0, 158, 112}, {4, 4, 150, 18}, {4, 22, 150, 21}},
      {no_border, "2", {0, 21, 150, 65}, {0, 0, 150, 86}, {}, {0, 0, 150, 21}},
      {empty_caption, "2", {4, 25, 150, 65}, {0, 0, 158, 94}, {}, {4, 4, 150, 21}},
      {FULL, "1", {0, 21, 150, 65}, {0, 0, 150, 86}, {}, {0, 0, 150, 20}},
      {no_menu, "1", {0, 0, 150, 65}, {0, 0, 150, 65}, {}, {}},
      {FULL, "0", {0, 0, 150, 65}, {0, 0, 150, 65}, {}, {}},
      {FULL, "3", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    TRECT client{9, 9, 9, 9}, frame = client, caption = client, menu = client;
    CALCOFFSETS(w, c.props, "10 10 10 10", c.mode, client, frame, caption, menu);
    EXPECT_EQ(c.client, client) << c.mode << " " << c.props;
    EXPECT_EQ(c.frame, frame) << c.mode << " " << c.props;
    EXPECT_EQ(c.caption, caption) << c.mode << " " << c.props;
    EXPECT_EQ(c.menu, menu) << c.mode << " " << c.props;
  }
}

TEST_F(DrawSession, ClientOffsetAndFarEdgesAddTheMargins) {
  int32_t x = 0, y = 0, right = 0, bottom = 0;
  CALCOFFSETS(w, FULL, "10 10 10 10", "2", x, y);
  EXPECT_EQ(14, x);
  EXPECT_EQ(53, y);
  CALCOFFSETS(w, FULL, "10 12 7 3", "2", x, y, right, bottom);
  EXPECT_EQ((std::vector<int32_t>{14, 55, 11, 7}), (std::vector<int32_t>{x, y, right, bottom}));
}

TEST_F(DrawSession, FrameHeightsAreMeasuredInTheFrameFontAndTheFontIsPutBack) {
  rt::SETFONTNAME(w, "Courier");
  rt::SETFONTSIZE(w, 16);
  rt::SETFONTBOLD(w, true);
  int32_t h = 0;
  GETMENUHEIGHT(w, "m", h);
  EXPECT_EQ(21, h) << "13 + 8 at size 8, not at the window's 16";
  GETCAPTIONHEIGHT(w, 1, "Hi", h);
  EXPECT_EQ(18, h);
  GETCAPTIONHEIGHT(w, 0, "Hi", h);
  EXPECT_EQ(0, h);
  GETMENUHEIGHT(w, "", h);
  EXPECT_EQ(0, h);
  EXPECT_EQ("Courier", rt::GETFONTNAME(w));
  int32_t size = 0;
  rt::GETFONTSIZE(w, size);
  EXPECT_EQ(16, size);
  bool bold = false;
  rt::GETFONTBOLD(w, bold);
  EXPECT_TRUE(bold);
}

TEST_F(DrawSession, ListBoxBecomesADialogArray) {
  const rt::Value list = control("dlg", 101);
  for (int i = 1; i <= 300; ++i) rt::ADDITEM(list, "item" + std::to_string(i));
  rt::SETLIST(list, 2, std::string(1100, 'x'));
  rt::Value array;
  INITSTRARRAY(list, array);
  const rt::Array& a = array.as_array();
  ASSERT_EQ(256u, a.elements.size());
  EXPECT_EQ("item1\n", a.at(0)->as_str().str());
  EXPECT_EQ("item256\n", a.at(255)->as_str().str());
  EXPECT_EQ(std::string(1024, 'x'), a.at(1)->as_str().str()) << "cut to the element's length";
  EXPECT_EQ(615, rt::pending());
  rt::clear();

  INITSTRARRAY(control("dlg", 102), array);
  ASSERT_EQ(256u, array.as_array().elements.size());
  for (const rt::Value& e : array.as_array().elements) EXPECT_TRUE(e.as_str().empty());
  EXPECT_EQ(0, rt::pending());
}

}  // namespace
}  // namespace dlgedit::testing
