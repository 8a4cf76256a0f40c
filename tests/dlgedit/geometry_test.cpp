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

  // Negative units mirror the positive ones, as in the live windows.
  x = -1, y = -8, width = 0, height = 0;
  RCUNITSTOPIXELS(w, x, y, width, height);
  EXPECT_EQ(-1, x);
  EXPECT_EQ(-13, y);

  rt::SETFONTSIZE(w, 16);  // doubles the metrics
  x = 10, y = 8, width = 0, height = 0;
  RCUNITSTOPIXELS(w, x, y, width, height);
  EXPECT_EQ(30, x);
  EXPECT_EQ(26, y);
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
