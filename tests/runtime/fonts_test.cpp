// Colours and fonts of windows, controls and the printer.
#include "runtime/fonts.h"

#include <gtest/gtest.h>

#include "gui_fixture.h"

namespace rt::testing {
namespace {

// Runs the font and colour routines in two settings. Against the fixture's session, a value that
// is set is read back. With a recorder put in place by ScopedApi, the calls and their arguments
// are looked at instead. Each test starts with the dialog "dlg" loaded, holding one label of id
// 10. Errors stay in pending() until clear(), so a closing check for 0 covers the whole test.
class FontsTest : public GuiTest {
 protected:
  FontsTest() {
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 100 50", {"NAME=label;TYPEOF=Label;POSITION=0 0 10 10;ID=10"});
    load("dlg");
  }
  const Value printer = make_reference("printer");
};

// Font calls that fail without writing their answer, and what the setters were given.
struct SilentFonts : kesh::Recorder {
  // Starts at -1 so that the 0 expected later can only come from a call.
  int32_t handle = -1;
  std::string name;
  int32_t GetFontSize(int32_t, int32_t*) override {
    calls.emplace_back("GetFontSize");
    // A non-zero result with the integer left unwritten: the caller keeps its own value and 924
    // becomes the pending error.
    return 924;
  }
  int32_t GetFontBold(int32_t, uint8_t*) override {
    calls.emplace_back("GetFontBold");
    return 0;
  }
  int32_t SetFontName(int32_t h, const char* font) override {
    handle = h;
    name = font;
    return Recorder::SetFontName(h, font);
  }
};

TEST_F(FontsTest, AWindowsFontReadAndSet) {
  // The reference must be taken after the load, since it carries the handle the window forms work
  // with.
  const Value w = window("dlg");
  SETFONTNAME(w, "Courier New");
  SETFONTSIZE(w, 10);
  SETFONTBOLD(w, true);
  SETFONTITALIC(w, true);
  bool bold = false, italic = false;
  int32_t size = 0;
  GETFONTBOLD(w, bold);
  GETFONTITALIC(w, italic);
  GETFONTSIZE(w, size);
  EXPECT_EQ("Courier New", GETFONTNAME(w));
  EXPECT_TRUE(bold);
  EXPECT_TRUE(italic);
  EXPECT_EQ(10, size);
  // `bold` is true from the read above, so false shows that the getter wrote it.
  SETFONTBOLD(w, false);
  GETFONTBOLD(w, bold);
  EXPECT_FALSE(bold);
  EXPECT_EQ(0, pending());
}

TEST_F(FontsTest, FontNamesComeBackAsAtMost31Characters) {
  const Value w = window("dlg");
  SETFONTNAME(w, std::string(31, 'f'));
  EXPECT_EQ(std::string(31, 'f'), GETFONTNAME(w));
  // The cut happens on reading: the window holds all 40 characters, and 31 come back.
  SETFONTNAME(w, std::string(40, 'g'));
  EXPECT_EQ(std::string(40, 'g'), driver.window("dlg")->self.font.name) << "a name of any length is handed over";
  EXPECT_EQ(std::string(31, 'g'), GETFONTNAME(w));
}

TEST_F(FontsTest, AWindowNotLoadedOrAControlIsLeftAloneWithoutAnError) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  // Neither reference has a handle in `extra`, although the dialog itself is loaded.
  for (const Value& ref : {make_reference("dlg"), control("dlg", 10)}) {
    // Values other than the expected ones show that the window forms reset their answer even when
    // kesh is not called.
    bool bold = true, italic = true;
    int32_t size = 12;
    EXPECT_EQ("", GETFONTNAME(ref));
    GETFONTBOLD(ref, bold);
    GETFONTITALIC(ref, italic);
    GETFONTSIZE(ref, size);
    EXPECT_FALSE(bold);
    EXPECT_FALSE(italic);
    EXPECT_EQ(0, size);
    SETFONTSIZE(ref, 20);
    SETFONTNAME(ref, "Arial");
    SETFONTBOLD(ref, true);
    SETFONTITALIC(ref, true);
  }
  EXPECT_TRUE(k.calls.empty());
  EXPECT_EQ(0, pending());

  // The record has a name but no further fields, so reading its extra raises 753.
  GETFONTNAME(Value::record({Value::string("dlg")}));
  EXPECT_EQ(753, pending()) << "an extra that cannot be read counts as 0";
  EXPECT_TRUE(k.calls.empty());
}

TEST_F(FontsTest, PrinterFormsPassTheHandleUnchecked) {
  SilentFonts k;
  kesh::ScopedApi use(k);
  SETFONTNAME_PRINTER(printer, "Courier New");
  EXPECT_EQ(0, k.handle);
  EXPECT_EQ("Courier New", k.name);

  // Unlike the window forms, these leave 12 and true standing when kesh writes nothing.
  int32_t size = 12;
  bool bold = true;
  GETFONTSIZE_PRINTER(printer, size);
  GETFONTBOLD_PRINTER(printer, bold);
  EXPECT_EQ(12, size) << "the printer form does not set the integer first";
  EXPECT_TRUE(bold);
  EXPECT_EQ(924, pending());
}

TEST_F(FontsTest, ThePrintJobsFont) {
  ASSERT_EQ(0, kesh::StartPrint(1, "", 0, 1));
  SETFONTNAME_PRINTER(printer, "Courier New");
  SETFONTSIZE_PRINTER(printer, 10);
  SETFONTITALIC_PRINTER(printer, true);
  SETFONTBOLD_PRINTER(printer, false);
  EXPECT_EQ("Courier New", GETFONTNAME_PRINTER(printer));
  int32_t size = 0;
  // Both start as the opposite of what is expected, so an unwritten answer fails.
  bool italic = false, bold = true;
  GETFONTSIZE_PRINTER(printer, size);
  GETFONTITALIC_PRINTER(printer, italic);
  GETFONTBOLD_PRINTER(printer, bold);
  EXPECT_EQ(10, size);
  EXPECT_TRUE(italic);
  EXPECT_FALSE(bold);
  EXPECT_EQ(0, pending());
}

TEST_F(FontsTest, ColoursOfWindowsControlsAndThePrinter) {
  const Value w = window("dlg");
  const int32_t back = GETBACKCOLOUR_WINDOW(w), fore = GETFORECOLOUR_WINDOW(w);
  SETBACKCOLOUR_WINDOW(w, 0x00FF00);
  SETFORECOLOUR_WINDOW(w, 0x0000FF);
  EXPECT_EQ(0x00FF00, GETBACKCOLOUR_WINDOW(w));
  EXPECT_EQ(0x0000FF, GETFORECOLOUR_WINDOW(w));
  SETBACKCOLOUR_WINDOW(w, back);
  SETFORECOLOUR_WINDOW(w, fore);
  EXPECT_EQ(back, GETBACKCOLOUR_WINDOW(w)) << "read and set back: unchanged";
  EXPECT_EQ(fore, GETFORECOLOUR_WINDOW(w));

  SETBACKCOLOUR(control("dlg", 10), 0x123456);
  // The colour goes through as a signed number: -1 comes back as -1, not cut to 24 bits.
  SETFORECOLOUR(control("dlg", 10), -1);
  EXPECT_EQ(0x123456, GETBACKCOLOUR(control("dlg", 10)));
  EXPECT_EQ(-1, GETFORECOLOUR(control("dlg", 10)));
  SETFORECOLOUR_PRINTER(printer, 0x808080);
  SETBACKCOLOUR_PRINTER(printer, 0xFFFFFF);
  EXPECT_EQ(0x808080, GETFORECOLOUR_PRINTER(printer));
  EXPECT_EQ(0xFFFFFF, GETBACKCOLOUR_PRINTER(printer));
  EXPECT_EQ(0, pending());
}

TEST_F(FontsTest, AColourKeshFailsToGiveIsBlack) {
  EXPECT_EQ(0, GETBACKCOLOUR_WINDOW(window("gone")));
  EXPECT_EQ(702, pending());
  // Without this the setter's check would pass on the 702 left by the getter.
  clear();
  SETFORECOLOUR_WINDOW(window("gone"), 0xFF);
  EXPECT_EQ(702, pending());
}

}  // namespace
}  // namespace rt::testing
