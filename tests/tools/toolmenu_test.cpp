// TOOLMENU's start-up and clean-up, its built-in pictures and bindings, and the syntax colour
// settings shown in the editor options window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datasource/dbutil.h"
#include "dialogs/propedit.h"
#include "editor/symbols.h"
#include "kesh/bitmap.h"
#include "kesh/kesh_fixture.h"
#include "kesh/rc/resources.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/bytes.h"
#include "runtime/arrays.h"
#include "runtime/items.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/unit.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "support/temp_dir.h"
#include "tools/bmptotxt.h"
#include "tools/toolmenu.h"
#include "tools_session.h"

namespace {

using std::string;
using Tools = testtools::ToolsSession;

// The palette entry of the pixel (x, y), counted from the top left, of a 16-colour picture.
int entry_at(const string& picture, int x, int y) {
  // The picture starts directly with its 40-byte header: the width lies at offset 4, the height at
  // 8, both little-endian. Sixteen palette entries of four bytes follow, so the pixels begin at 40
  // + 64 = 104.
  const int width = static_cast<int>(os::bytes::le32(picture, 4));
  const int height = static_cast<int>(os::bytes::le32(picture, 8));
  // Rows are padded to whole groups of 32 bits. A width of 16 gives 64 bits and so 8 bytes, a
  // width of 32 gives 16 bytes.
  const int row = (width * 4 + 31) / 32 * 4;
  // Rows are stored from the bottom up, so y is turned round. In a 16 by 15 picture, pixel (12, 1)
  // lies in stored row 13, at byte 104 + 13 * 8 + 6 = 214. Coordinates are not checked, so callers
  // must stay inside the picture.
  const unsigned char b = static_cast<unsigned char>(picture[104 + (height - 1 - y) * row + x / 2]);
  // One byte holds two pixels, the left one in the high four bits.
  return x % 2 == 0 ? b >> 4 : b & 15;
}

// The colour value 0xBBGGRR of a palette entry.
int32_t palette_colour(const string& picture, int entry) {
  // The cast through unsigned char keeps bytes from 0x80 up positive; a negative value would spoil
  // the other bytes when the parts are joined.
  auto at = [&](int k) { return static_cast<int32_t>(static_cast<unsigned char>(picture[40 + 4 * entry + k])); };
  // A palette entry stores blue, green, red and an unused byte. Blue becomes the high byte here,
  // while the colour texts of the settings put red first.
  return at(0) << 16 | at(1) << 8 | at(2);
}

// Checks the header fields and byte counts of the icons, then samples the swatches by colour.
// Colours are looked up in the picture's own palette, because one entry number can mean different
// colours in two pictures.
TEST_F(Tools, PicturesHaveTheirSizesAndPassThePictureCheck) {
  const TOOLMENU::Pictures& p = TOOLMENU::pictures();
  struct Case {
    const char* what;
    const string& picture;
    std::size_t length;
    int32_t width, height, x_resolution, y_resolution;
  } cases[] = {
      {"passed", p.passed, 224, 16, 15, 3790, 3800},
      {"failed", p.failed, 224, 16, 15, 3790, 3800},
      {"untested", p.untested, 224, 16, 15, 3790, 3800},
      {"breakpoint", p.breakpoint, 208, 16, 13, 3780, 3780},
  };
  for (const Case& c : cases) {
    // Four bits a pixel and 16 pixels a row make 8 bytes, so 15 rows give 104 + 120 = 224 and 13
    // rows give 104 + 104 = 208.
    EXPECT_EQ(c.picture.size(), c.length) << c.what;
    EXPECT_EQ(rt::accepted_picture(c.picture).length, static_cast<int32_t>(c.length)) << c.what;
    const kesh::PictureInfo info = kesh::picture_info(c.picture);
    EXPECT_EQ(info.width, c.width) << c.what;
    EXPECT_EQ(info.height, c.height) << c.what;
    EXPECT_EQ(info.bits, 4) << c.what;
    // The header's image size counts the pixel bytes alone, without the 104 bytes of header and
    // palette: 120 for a picture of 224 bytes.
    EXPECT_EQ(os::bytes::le32(c.picture, 20), c.length - 104) << c.what;
    EXPECT_EQ(os::bytes::le32(c.picture, 24), static_cast<uint32_t>(c.x_resolution)) << c.what;
    EXPECT_EQ(os::bytes::le32(c.picture, 28), static_cast<uint32_t>(c.y_resolution)) << c.what;
  }
  for (int n = 0; n < 16; ++n) {
    const string& s = p.swatches[static_cast<std::size_t>(n)];
    // A swatch of 32 by 16 pixels takes 104 + 16 * 16 = 360 bytes. The test stops on a wrong size,
    // since the reads below index straight into the bytes.
    ASSERT_EQ(s.size(), 360u) << n;
    EXPECT_EQ(rt::accepted_picture(s).length, 360) << n;
    // A black outer ring, a white ring inside it, the colour of number n inside both.
    EXPECT_EQ(palette_colour(s, entry_at(s, 0, 0)), SYSTEM::COLOR_BLACK) << n;
    // Opposite corners are sampled for both rings and for the fill, so a shifted or wrongly sized
    // rectangle shows up at one of them.
    EXPECT_EQ(palette_colour(s, entry_at(s, 31, 15)), SYSTEM::COLOR_BLACK) << n;
    EXPECT_EQ(palette_colour(s, entry_at(s, 1, 1)), SYSTEM::COLOR_WHITE) << n;
    EXPECT_EQ(palette_colour(s, entry_at(s, 30, 14)), SYSTEM::COLOR_WHITE) << n;
    EXPECT_EQ(palette_colour(s, entry_at(s, 2, 2)), BMPTOTXT::CLRNUMTORGB(n)) << n;
    EXPECT_EQ(palette_colour(s, entry_at(s, 29, 13)), BMPTOTXT::CLRNUMTORGB(n)) << n;
  }
  // The standard palette lists light grey before dark grey, yet swatch 7 is dark grey and 8 light.
  EXPECT_EQ(entry_at(p.swatches[7], 10, 8), 8);
  EXPECT_EQ(entry_at(p.swatches[8], 10, 8), 7);
  // Entry 7 is light grey in the swatches but dark grey in the breakpoint picture; the two
  // palettes have their greys exchanged.
  EXPECT_EQ(palette_colour(p.swatches[7], 7), SYSTEM::COLOR_LIGHTGREY);
  EXPECT_EQ(palette_colour(p.breakpoint, 7), SYSTEM::COLOR_DARKGREY);
  EXPECT_EQ(palette_colour(p.breakpoint, 8), SYSTEM::COLOR_LIGHTGREY);
}

// Compares raw bytes first and single pixels afterwards, so a mistake in storage order cannot hide
// behind entry_at, which turns the rows round itself.
TEST_F(Tools, IconRowsAreStoredBottomRowFirstLeftPixelHigh) {
  const TOOLMENU::Pictures& p = TOOLMENU::pictures();
  // The failed icon's last row (all white) comes first, its third row from the top 12 rows on.
  EXPECT_EQ(p.failed.substr(104, 8), string(8, '\xff'));
  // With 15 rows, the third from the top (y = 2) is stored row 15 - 1 - 2 = 12. Its second byte,
  // 0x10, means entry 1 at x = 2 and entry 0 at x = 3.
  EXPECT_EQ(p.failed.substr(104 + 12 * 8, 8), "\xff\x10\xff\xff\xff\xf9\x1f\xff");
  // The tick's green and dark green, the disc's red and black edge.
  EXPECT_EQ(entry_at(p.passed, 12, 1), 10);
  EXPECT_EQ(entry_at(p.passed, 13, 2), 2);
  EXPECT_EQ(entry_at(p.passed, 7, 13), 0);
  EXPECT_EQ(entry_at(p.breakpoint, 6, 6), 9);
  EXPECT_EQ(entry_at(p.breakpoint, 5, 1), 0);
  // All 15 rows of 8 bytes hold 0xFF, which is entry 15 for both pixels of each byte.
  EXPECT_EQ(p.untested.substr(104), string(120, '\xff'));
}

// The wizard's unit can be started by TOOLMENU or through a hook in PROJEDIT. The fixture has
// already taken the first way; the test cleans up and then takes the second, with TOOLMENU
// following.
TEST_F(Tools, TheWizardUnitStartsOnceWhicheverUnitStartsItFirst) {
  EXPECT_TRUE(DBEDIT::unit.started);
  EXPECT_EQ(DBEDIT::bound_references(), 64);
  TOOLMENU::TOOLMENU_UNITFINAL();
  EXPECT_EQ(DBEDIT::bound_references(), 0);
  // The started marks are cleared as well, so that the starts below run as in a new program.
  rt::reset_started_units();
  // The Program window's unit first, with the wizard's unit set as the main unit sets it.
  PROJEDIT::data_source_wizard_unit().init = DBEDIT::DBEDIT_UNITINIT;
  PROJEDIT::data_source_wizard_unit().final = DBEDIT::DBEDIT_UNITFINAL;
  // This start reaches the wizard's unit through the hook just set, before TOOLMENU has had a part
  // in it.
  PROJEDIT::PROJEDIT_UNITINIT();
  EXPECT_TRUE(DBEDIT::unit.started);
  // Two references are kept from the first start. They are compared after TOOLMENU's start, where
  // a second binding could have replaced them while the total stayed at 64.
  const rt::Value wizard = DBEDIT::window("createdatasourcedlg");
  const rt::Value chooser = DBEDIT::control("chooseitemsdlg", "lstleft");
  TOOLMENU::TOOLMENU_UNITINIT();
  EXPECT_EQ(DBEDIT::bound_references(), 64);
  EXPECT_EQ(DBEDIT::window("createdatasourcedlg"), wizard) << "bound once";
  EXPECT_EQ(DBEDIT::control("chooseitemsdlg", "lstleft"), chooser);
  // The hook is shared by the whole program and outlives this test, so it is emptied again for the
  // tests that follow.
  PROJEDIT::data_source_wizard_unit() = {};
}

TEST_F(Tools, StartsOnceBindsTheToolsWindowsAndCleansUpOnce) {
  EXPECT_EQ(TOOLMENU::debugger_class(), "DEBUG.1.3.1127");
  // The test has started nothing itself: these units run because TOOLMENU's start in the fixture's
  // constructor started them.
  EXPECT_TRUE(BMPTOTXT::unit.started);
  EXPECT_TRUE(PROJEDIT::unit.started);
  EXPECT_TRUE(DBUTIL::unit.started);

  TOOLMENU::Bound& b = TOOLMENU::bound();
  int windows = 0, controls = 0;
  // A bound window must carry its own name and a callback; the count guards against a window left
  // out of the checks below.
  auto window = [&](const rt::Value& w, const char* name) {
    EXPECT_EQ(rt::ref_name(w), name);
    EXPECT_NE(rt::ref_callback(w), 0) << name;
    ++windows;
  };
  auto control = [&](const rt::Value& c, const char* window_name, const char* name) {
    EXPECT_EQ(rt::ref_name(c), window_name) << name;
    // A control reference holds its window's name and a number. That number must be the resource
    // value of the control's name, and above zero, so that two zeros do not pass as equal.
    EXPECT_EQ(rt::ref_id(c), rt::RESOURCEVALUE(name)) << name;
    EXPECT_GT(rt::ref_id(c), 0) << window_name << " " << name;
    ++controls;
  };
// Works only inside CHECK_WINDOW, whose block supplies w and window_name. The member's name
// doubles as the control's resource name.
#define CHECK_CONTROL(name) control(w.name, window_name, #name);
// The list argument is itself a macro that applies CHECK_CONTROL to the controls of one window, so
// members and expected names come from the same list.
#define CHECK_WINDOW(member, list)        \
  {                                       \
    const auto& w = b.member;             \
    const char* window_name = #member;    \
    window(w.window, window_name);        \
    list(CHECK_CONTROL)                   \
  }
  CHECK_WINDOW(rcfiletestdlg, TOOLMENU_RCFILETESTDLG_CONTROLS)
  CHECK_WINDOW(compoptionsdlg, TOOLMENU_COMPOPTIONSDLG_CONTROLS)
  CHECK_WINDOW(debugoptionsdlg, TOOLMENU_DEBUGOPTIONSDLG_CONTROLS)
  CHECK_WINDOW(editoroptionsdlg, TOOLMENU_EDITOROPTIONSDLG_CONTROLS)
  CHECK_WINDOW(genoptionsdlg, TOOLMENU_GENOPTIONSDLG_CONTROLS)
  CHECK_WINDOW(pathsoptionsdlg, TOOLMENU_PATHSOPTIONSDLG_CONTROLS)
#undef CHECK_WINDOW
#undef CHECK_CONTROL
  control(b.gridstr, "dialogdlg", "gridstr");
  EXPECT_EQ(windows, 6);
  // The total includes gridstr, which belongs to the window dialogdlg and is checked on its own
  // above.
  EXPECT_EQ(controls, 75);

  // A second start changes nothing: the same callbacks, the same pictures.
  const int32_t options_callback = rt::ref_callback(b.editoroptionsdlg.window);
  const string swatch = TOOLMENU::pictures().swatches[3];
  TOOLMENU::TOOLMENU_UNITINIT();
  EXPECT_EQ(rt::ref_callback(b.editoroptionsdlg.window), options_callback);
  EXPECT_EQ(TOOLMENU::pictures().swatches[3], swatch);

  // The fixture's destructor calls the clean-up once more after this test, so repeated calls must
  // stay harmless.
  TOOLMENU::TOOLMENU_UNITFINAL();
  EXPECT_EQ(TOOLMENU::pictures().passed, "");
  EXPECT_EQ(TOOLMENU::debugger_class(), "");
  EXPECT_FALSE(rt::ISREFERENCE(b.editoroptionsdlg.window));
  EXPECT_TRUE(BMPTOTXT::unit.finished);
  EXPECT_TRUE(PROJEDIT::unit.finished);
  TOOLMENU::TOOLMENU_UNITFINAL();  // a second clean-up does nothing
  EXPECT_EQ(rt::pending(), 0);
}

// Plain TEST is used because the fixture's constructor would start the unit. Without a start, the
// clean-up must not mark the units as finished.
TEST(ToolsUnit, CleanUpBeforeAnyStartDoesNothing) {
  TOOLMENU::TOOLMENU_UNITFINAL();
  EXPECT_FALSE(TOOLMENU::unit.finished);
  EXPECT_FALSE(BMPTOTXT::unit.finished);
}

TEST_F(Tools, EscapeAndCancelUnloadAnOptionsWindow) {
  TOOLMENU::GenOptionsDlg& g = TOOLMENU::bound().genoptionsdlg;
  rt::LOAD(g.window);
  rt::SHOW(g.window, 0);
  ASSERT_NE(driver.window("genoptionsdlg"), nullptr);
  EXPECT_TRUE(driver.click("genoptionsdlg", "pushbutton2"));
  EXPECT_EQ(driver.window("genoptionsdlg"), nullptr);
  // The click has unloaded the window, so it is loaded and shown again before Escape is tried.
  rt::LOAD(g.window);
  rt::SHOW(g.window, 0);
  EXPECT_TRUE(driver.press_key("genoptionsdlg", SYSTEM::KEY_ESCAPE));
  EXPECT_EQ(driver.window("genoptionsdlg"), nullptr);
}

// The editor options window loaded, its colour lists filled.
class Colours : public Tools {
 protected:
  // The base class has already started TOOLMENU, so the window reference is bound. The list is
  // filled once here; the tests then only move its selection.
  Colours() {
    rt::LOAD(w.window);
    TOOLMENU::ADDCOLORITEMS(w.lstkeywords);
    ini = dir.file("ide.ini");
  }
  // The selected position, counted from 1, or 0 when nothing is selected. Colour number n stands
  // at position n + 1.
  int32_t index() {
    int32_t i = 0;
    rt::GETLISTINDEX(w.lstkeywords, i);
    return i;
  }
  // The position of the chosen button in its group, addressed through the first button: 1 is
  // plain, 2 bold, 3 italic.
  int32_t style() { return rt::CONTROLSELECTIONPOS(w.rbkeywords1); }
  void set_style(int32_t element) { rt::SETVALUE_RT(rt::CONTROLARRAY(w.rbkeywords1, element), 1); }
  // Rewrites the whole file with this one key, so nothing from an earlier case remains, then loads
  // it into the controls. The returned text starts as "stale" to show that the call sets it even
  // when the key is empty.
  string load(const string& stored) {
    test::write_file(ini, "[Hilite.cls]\r\nKeywords=" + stored + "\r\n");
    string value = "stale";
    TOOLMENU::LOADHILITEVALUES(ini, "Hilite.cls", "Keywords", w.lstkeywords, w.rbkeywords1, value);
    return value;
  }
  string shown() {
    string value = "stale";
    TOOLMENU::HILITEVALUESTOSTR(w.lstkeywords, w.rbkeywords1, value);
    return value;
  }

  // Initialised after the base class constructor, and so after the unit's start has bound the
  // window.
  TOOLMENU::EditorOptionsDlg& w = TOOLMENU::bound().editoroptionsdlg;
  test::TempDir dir;
  string ini;
};

TEST_F(Colours, TheListHoldsThePaletteWithSwatches) {
  EXPECT_EQ(rt::GETLIST_ALL(w.lstkeywords),
            "0-Black\n1-Dark blue\n2-Dark green\n3-Dark cyan\n4-Dark red\n5-Dark magenta\n6-Dark yellow\n"
            "7-Dark grey\n8-Light grey\n9-Light blue\n10-Light green\n11-Light cyan\n12-Light red\n"
            "13-Light magenta\n14-Light yellow\n15-White\n");
  // List positions count from 1 and swatches from 0, so position 16 shows swatches[15].
  for (int32_t p = 1; p <= 16; ++p)
    EXPECT_EQ(rt::GETLIST_BITMAP(w.lstkeywords, p), TOOLMENU::pictures().swatches[static_cast<std::size_t>(p - 1)]) << p;
  // Filling again replaces the items; a control that is no icon list is left alone.
  TOOLMENU::ADDCOLORITEMS(w.lstkeywords);
  int32_t count = 0;
  rt::GETLISTCOUNT(w.lstkeywords, count);
  EXPECT_EQ(count, 16);
  TOOLMENU::ADDCOLORITEMS(w.autobackupinterval);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Colours, StoredValuesSelectColourAndStyle) {
  struct Case {
    const char* stored;
    int32_t style_before;
    int32_t index, style;
  } cases[] = {
      {"0x00FF00", 2, 11, 1},
      {"0x800000 ITALIC", 1, 5, 3},
      {"0xFF0000 UNDERLINE", 2, 13, 2},  // an unknown word leaves the group
      {"0x123456", 3, 1, 1},             // no palette colour: black
      {"  0xC0C0C0 BOLD  ", 1, 9, 2},
      {"0x0000ff bold", 1, 10, 2},
      {"0x1FFFFFF", 1, 16, 1},           // bits above the low 24 are ignored
  };
  // Position 4 is not the expected answer of any case, so a load that selects nothing is noticed.
  // For "0x800000 ITALIC", red is the high byte: dark red, number 4, position 5, and the third
  // button.
  for (const Case& c : cases) {
    rt::SETLISTINDEX(w.lstkeywords, 4);
    set_style(c.style_before);
    // The text comes back as stored apart from the outer blanks: "0x0000ff bold" keeps its small
    // letters.
    EXPECT_EQ(load(c.stored), SYSTEM::STRTRIM(c.stored));
    EXPECT_EQ(index(), c.index) << c.stored;
    EXPECT_EQ(style(), c.style) << c.stored;
  }
  // A missing key or an empty value changes nothing and hands back the empty text.
  for (const char* stored : {"", "   "}) {
    rt::SETLISTINDEX(w.lstkeywords, 4);
    set_style(2);
    EXPECT_EQ(load(stored), "");
    EXPECT_EQ(index(), 4);
    EXPECT_EQ(style(), 2);
  }
  // The file still has its section but no key Strings, which must act like an empty value.
  string value = "stale";
  TOOLMENU::LOADHILITEVALUES(ini, "Hilite.cls", "Strings", w.lstkeywords, w.rbkeywords1, value);
  EXPECT_EQ(value, "");
  EXPECT_EQ(index(), 4);
}

TEST_F(Colours, ShownValues) {
  struct Case {
    int32_t index, style;
    const char* value;
  } cases[] = {
      {16, 1, "0xFFFFFF"},
      {16, 2, "0xFFFFFF BOLD"},
      {5, 3, "0x800000 ITALIC"},
      {2, 1, "0x000080"},
      {0, 1, "0x000000"},  // nothing selected stands for black
  };
  // Position 5 is number 4, dark red, written as 0x800000 with red first. The plain style adds no
  // word.
  for (const Case& c : cases) {
    rt::SETLISTINDEX(w.lstkeywords, c.index);
    set_style(c.style);
    EXPECT_EQ(shown(), c.value) << c.index << " " << c.style;
  }
  // Controls of the wrong kind give the empty value.
  string value = "stale";
  // First the list argument is a radio button, then the group argument is a list; each mistake
  // alone empties the value.
  TOOLMENU::HILITEVALUESTOSTR(w.rbkeywords1, w.rbkeywords1, value);
  EXPECT_EQ(value, "");
  TOOLMENU::HILITEVALUESTOSTR(w.lstkeywords, w.lstkeywords, value);
  EXPECT_EQ(value, "");
}

// Takes all 48 pairs of 16 colours and 3 styles through the file. The file is created first,
// because saving does not create one.
TEST_F(Colours, EveryColourAndStyleSurvivesSavingAndLoading) {
  test::write_file(ini, "[Hilite.cls]\r\nKeywords=0x000000\r\n");
  for (int32_t item = 1; item <= 16; ++item)
    for (int32_t s = 1; s <= 3; ++s) {
      rt::SETLISTINDEX(w.lstkeywords, item);
      set_style(s);
      TOOLMENU::SAVEHILITEVALUES(ini, "Hilite.cls", "Keywords", w.lstkeywords, w.rbkeywords1);
      // Both controls are moved off the saved choice, so the load has to bring it back itself:
      // item 1 moves to 2 and others to 1, and the styles likewise.
      rt::SETLISTINDEX(w.lstkeywords, item == 1 ? 2 : 1);
      set_style(s == 1 ? 2 : 1);
      string value;
      // Section and key are given in other letter case than when saved, and must still be found.
      TOOLMENU::LOADHILITEVALUES(ini, "hilite.CLS", "keywords", w.lstkeywords, w.rbkeywords1, value);
      EXPECT_EQ(value, PROFSTR::PROFILESTRGET(ini, "Hilite.cls", "Keywords"));
      EXPECT_EQ(index(), item) << value;
      EXPECT_EQ(style(), s) << value;
    }
  // Each save replaced the same line. Only the last pair, item 16 with style 3, is left, with no
  // second section or key.
  EXPECT_EQ(test::read_file(ini), "[Hilite.cls]\r\nKeywords=0xFFFFFF ITALIC\r\n");
}

TEST_F(Colours, SavingNeedsAnExistingFileASectionAndAKey) {
  const string missing = dir.file("missing.ini");
  // Position 3 is colour number 2, dark green, which gives the 0x008000 expected further down.
  rt::SETLISTINDEX(w.lstkeywords, 3);
  TOOLMENU::SAVEHILITEVALUES(missing, "Hilite.cls", "Keywords", w.lstkeywords, w.rbkeywords1);
  TOOLMENU::SAVEHILITEVALUES(dir.path(), "Hilite.cls", "Keywords", w.lstkeywords, w.rbkeywords1);
  EXPECT_FALSE(std::filesystem::exists(missing));

  // The file now exists but is empty, so only the missing section or key can be what stops the
  // next two saves.
  test::write_file(ini, "");
  TOOLMENU::SAVEHILITEVALUES(ini, "", "Keywords", w.lstkeywords, w.rbkeywords1);
  TOOLMENU::SAVEHILITEVALUES(ini, "Hilite.cls", "", w.lstkeywords, w.rbkeywords1);
  EXPECT_EQ(test::read_file(ini), "");
  TOOLMENU::SAVEHILITEVALUES(ini, "Hilite.cls", "Keywords", w.lstkeywords, w.rbkeywords1);
  EXPECT_NE(test::read_file(ini).find("[Hilite.cls]\r\nKeywords=0x008000\r\n"), string::npos) << test::read_file(ini);
  // Controls of the wrong kind write the key empty.
  TOOLMENU::SAVEHILITEVALUES(ini, "Hilite.cls", "Keywords", w.hiliteon, w.rbkeywords1);
  EXPECT_NE(test::read_file(ini).find("[Hilite.cls]\r\nKeywords=\r\n"), string::npos) << test::read_file(ini);
}

}  // namespace
