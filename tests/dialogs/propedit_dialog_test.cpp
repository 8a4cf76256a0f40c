// PROPEDIT's windows on the headless back-end, loaded from the environment's resource file: the
// Properties dialog, the value pickers, and the object defaults and names.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/propedit.h"
#include "kesh/bitmap.h"
#include "dialogs/propedit_session.h"
#include "kesh/recorder.h"
#include "library/system.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/reference.h"

namespace {

using std::string;
using namespace kesh;
using PropEdit = testing_dialogs::PropEditSession;

TEST_F(PropEdit, ThePickerButtonPictureIsAnEllipsisBitmapOf176Bytes) {
  const string& picture = PROPEDIT::picker_button_picture();
  // 40 bytes of header, 64 of palette and nine rows of 8 bytes make 176. A row has 9 pixels of 4
  // bits, 36 bits in all, which is rounded up to a multiple of 4 bytes, so 8.
  const char header[] =
      "\x28\0\0\0" "\x09\0\0\0" "\x09\0\0\0" "\x01\0" "\x04\0" "\0\0\0\0" "\x48\0\0\0" "\xce\x0e\0\0"
      "\xd8\x0e\0\0" "\0\0\0\0" "\0\0\0\0";
  const char palette[] =
      "\0\0\0\0" "\0\0\x80\0" "\0\x80\0\0" "\0\x80\x80\0" "\x80\0\0\0" "\x80\0\x80\0" "\x80\x80\0\0"
      "\xc0\xc0\xc0\0" "\x80\x80\x80\0" "\0\0\xff\0" "\0\xff\0\0" "\0\xff\xff\0" "\xff\0\0\0" "\xff\0\xff\0"
      "\xff\xff\0\0" "\xff\xff\xff\0";
  // The lengths are given because the bytes contain zeros, where a string made from a plain
  // literal would stop. The 40 and 64 below also leave out the zero that ends each literal.
  const string grey("\x77\x77\x77\x77\x70\0\0\0", 8);
  const string dots("\x70\x77\x07\x70\x70\0\0\0", 8);
  const string expected = string(header, 40) + string(palette, 64) + grey + grey + dots + grey + grey + grey +
                          grey + grey + grey;
  EXPECT_EQ(picture, expected);
  const PictureInfo info = picture_info(picture);
  EXPECT_EQ(std::tie(info.width, info.height, info.bits, info.size), std::make_tuple(9, 9, 4, 176));
}

TEST_F(PropEdit, HiddenPropertiesGetNoRowAndComeBackUnchanged) {
  at_next_wait([&] {
    EXPECT_EQ(driver.window("propertiesdlg")->self.caption, "Object Properties");
    // Three properties but only two rows: the hidden one in the middle takes none, so Visible
    // moves up to row 2.
    EXPECT_EQ(row("label1", 1)->caption, "Name");
    EXPECT_EQ(row("edit1", 1)->text, "ok1");
    EXPECT_EQ(row("label1", 2)->caption, "Visible");
    EXPECT_EQ(row("edit1", 2)->text, "False");  // "maybe" is invalid: shown as the default
    EXPECT_FALSE(row("push1", 1)->visible);       // no picker for NAME or BOOLEAN
    EXPECT_FALSE(row("push1", 2)->visible);
    for (const char* array : {"label1", "edit1", "push1", "shape1"}) EXPECT_FALSE(row(array, 3)->visible) << array;
    EXPECT_FALSE(control("propertiesdlg", "pushbutton3")->enabled);  // no help file
    // Fitted to two rows: the buttons 10 pixels below the second row's line.
    const int32_t row_top = row("shape1", 2)->position.y;
    EXPECT_EQ(control("propertiesdlg", "pushbutton2")->position.y, row_top + 10);
    EXPECT_EQ(control("propertiesdlg", "vertical1", 2)->position.y + control("propertiesdlg", "vertical1", 2)->position.height,
              row_top + 1);
    const Object* ok = control("propertiesdlg", "pushbutton1");
    EXPECT_EQ(driver.window("propertiesdlg")->self.position.height, row_top + 10 + ok->position.height + 10);
  });
  // The blank before yes is ignored and the answer is returned as True, not as typed.
  driver.queue({fill("edit1", 2, " yes"), click("pushbutton1")});
  // The three lists run in step, one line for each property, and the returned values keep that
  // order, hidden lines included.
  const Result r = properties("Name\nSecret\nVisible\n", "NAME\nHIDDEN\nBOOLEAN\n", "ok1\nkept as is\nmaybe\n");
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.values, "ok1\nkept as is\nTrue\n");
  EXPECT_EQ(driver.window("propertiesdlg"), nullptr) << "unloaded";
}

TEST_F(PropEdit, RowsShowOptionLinesAndReturnNormalisedValues) {
  at_next_wait([&] {
    // ENUM options are numbered from 0, so the value 1 is shown as 1-b; the number alone is
    // returned.
    EXPECT_EQ(row("edit1", 1)->text, "1-b");
    EXPECT_TRUE(row("push1", 1)->visible);
    EXPECT_EQ(row("push1", 1)->picture, PROPEDIT::picker_button_picture());
    EXPECT_FALSE(row("edit1", 2)->enabled);  // CONST
    // The upper bound of NAME(1:8) limits the typing; a NAME without bounds gets 0, and the eleven
    // letters of row 4 come back whole.
    EXPECT_EQ(row("edit1", 3)->max_length, 8);
    EXPECT_EQ(row("edit1", 4)->max_length, 0);
    EXPECT_EQ(row("edit1", 6)->text, "0-Left");  // an empty value: the first option
  });
  driver.queue({fill("edit1", 5, "/tmp"), fill("edit1", 6, "1-Right"), click("pushbutton1")});
  const Result r = properties("Align\nType\nShort\nLong\nFolder\nSide\n",
                              "ENUM(a,b,c)\nCONST\nNAME(1:8)\nNAME\nFOLDER\nINTEGER(0-Left,1-Right)\n",
                              "1\n  Const Value \nabc\nabcdefghijk\n/\n\n");
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.values, "1\n  Const Value \nabc\nabcdefghijk\n/tmp/\n1\n");
}

TEST_F(PropEdit, CancelReturnsTheValuesAsPassed) {
  for (const Action& close : {click("pushbutton2"), key("propertiesdlg", SYSTEM::KEY_ESCAPE), act::close("propertiesdlg")}) {
    driver.queue({fill("edit1", 1, "changed"), close});
    const Result r = properties("A\nB\n", "STRING\nBOOLEAN\n", "x\nmaybe\n");
    EXPECT_FALSE(r.accepted) << close.describe();
    // An accepted dialog would return False for maybe, so finding the word again shows that
    // nothing was converted on the way out.
    EXPECT_EQ(r.values, "x\nmaybe\n") << close.describe();
  }
}

TEST_F(PropEdit, AFailingRowIsReportedAndTheDialogStaysOpen) {
  // The first OK click fails on row 2 and brings up the box, so its answer stands between the two
  // clicks; the second click works on the corrected text.
  driver.queue({fill("edit1", 2, "maybe"), click("pushbutton1"), act::answer("OK"), fill("edit1", 2, "n"),
                click("pushbutton1")});
  const Result r = properties("Name\nVisible\nCount\n", "NAME\nBOOLEAN\nINTEGER(0:9)\n", "a\nT\n12\n");
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("There is a problem with the 'Visible' property.\\nA True/False value should "
                                       "be used.\\n(True, False, Yes, No, T, F, Y, N)\\n"),
            string::npos)
      << screen().questions[0];
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.values, "a\nFalse\n0\n");  // 12 was out of range when the dialog opened
}

TEST_F(PropEdit, PropertiesBeyondTheRowsComeBackUnchanged) {
  string names, descriptors, values, expected;
  for (int i = 1; i <= 22; ++i) {
    names += "P" + std::to_string(i) + "\n";
    descriptors += "BOOLEAN\n";
    values += "maybe\n";
    // The dialog has twenty rows. Their maybe is replaced by the default False, while properties
    // 21 and 22 have no row and keep the text passed.
    expected += i <= 20 ? "False\n" : "maybe\n";
  }
  driver.queue(click("pushbutton1"));
  const Result r = properties(names, descriptors, values);
  EXPECT_EQ(r.values, expected);
}

TEST_F(PropEdit, UpAndDownStepThroughARowsOptions) {
  at_next_wait([&] { EXPECT_EQ(row("edit1", 1)->text, "0-a"); });
  // The steps wrap round: Up from 0-a gives 2-c, Down from there 0-a and Down again 1-b, which is
  // returned as 1.
  driver.queue(key("propertiesdlg", SYSTEM::KEY_UP, "edit1", 1));
  at_next_wait([&] { EXPECT_EQ(row("edit1", 1)->text, "2-c"); });
  driver.queue(key("propertiesdlg", SYSTEM::KEY_DOWN, "edit1", 1));
  driver.queue(key("propertiesdlg", SYSTEM::KEY_DOWN, "edit1", 1));
  driver.queue(key("propertiesdlg", SYSTEM::KEY_UP, "edit1", 2));    // a folder: no options
  driver.queue(key("propertiesdlg", SYSTEM::KEY_DOWN, "edit1", 3));  // no picker: a beep
  driver.queue(click("pushbutton1"));
  const Result r = properties("E\nF\nN\n", "ENUM(a,b,c)\nFOLDER\nNAME\n", "0\n/tmp/\nabc\n");
  EXPECT_EQ(r.values, "1\n/tmp/\nabc\n");
}

TEST_F(PropEdit, APickerButtonOpensThePickerForItsRow) {
  driver.queue({click("push1", 1), act::file("/w/a.bmp"), click("pushbutton1")});
  const Result r = properties("Picture\n", "FILENAME(txt,bmp)\n", "\n");
  EXPECT_EQ(r.values, "/w/a.bmp\n");
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("Picture Property"), string::npos) << screen().questions[0];
}

TEST_F(PropEdit, ChoosersAreOfferedByDescriptor) {
  // The form of the descriptor decides, not the word alone: INTEGER needs named options such as
  // 1-A, or braces, while a range like 0:15 gives no chooser; COLOUR and FILENAME need
  // parentheses, and FOLDER has to stand alone.
  const std::pair<string, bool> cases[] = {
      {"COLOUR(0:15)", true},   {"COLOR(1:2)", true},      {"COLOUR", false},         {"FILENAME(txt)", true},
      {"FILENAME", false},      {"FOLDER", true},          {"FOLDER x", false},       {"ENUM(a,b)", true},
      {"ENUM()", false},        {"INTEGER(1-A)", true},    {"INTEGER(0:15)", false},  {"INTEGER{}", true},
      {"STRING(\"a\")", true},  {"STRING(80)", false},     {"BOOLEAN", false},        {"NAME", false},
  };
  for (const auto& [descriptor, expected] : cases) {
    string value = "unchanged";
    // Starts as the wrong answer, so that a call that does not set it fails.
    bool has = !expected;
    // With false as second argument the call only tells whether there is a chooser; the value
    // stays and no box is left open.
    PROPEDIT::EXTRAPROPS(descriptor, false, "T", 0, 0, value, has);
    EXPECT_EQ(has, expected) << descriptor;
    EXPECT_EQ(value, "unchanged") << descriptor;
  }
  for (const char* box : {"colorboxdlg", "exclusiveboxdlg", "inclusiveboxdlg"}) EXPECT_EQ(driver.window(box), nullptr);
}

// Picks with a picker opened at (30, 40).
class Pickers : public PropEdit {
 protected:
  // The value is taken by copy, changed by the call and returned. Clicks and looks must be queued
  // before, since the picker takes its input during the call; the checks at the end make sure that
  // all of them were used.
  string pick(const string& descriptor, string value) {
    bool has = false;
    PROPEDIT::EXTRAPROPS(descriptor, true, "Colour Property", 30, 40, value, has);
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(during_.empty()) << "a look at the box did not happen";
    return value;
  }
  // Clicks the colour box at the centre of cell (row, column), or at the given point.
  void click_colour_box(int32_t r, int32_t c, int32_t px = -1, int32_t py = -1) {
    // Registers the click for the next wait, so this has to be called before pick(). The arguments
    // are captured by copy because the lambda runs after this method has returned.
    at_next_wait([=, this] {
      Window* w = driver.window("colorboxdlg");
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(std::make_pair(w->self.position.x, w->self.position.y), std::make_pair(30, 40));
      const rt::Value box = rt::make_reference("colorboxdlg", 0, 0, w->self.handle);
      const int32_t cw = rt::GETPAGEWIDTH(box) / 4, ch = rt::GETPAGEHEIGHT(box) / 4;
      // The cells start one pixel in. With cells of 20 pixels, row 3, column 0 would have its
      // centre at x = 0 + 1 + 10 = 11 and y = 60 + 1 + 10 = 71.
      const int32_t x = px >= 0 ? px : c * cw + 1 + cw / 2;
      const int32_t y = py >= 0 ? py : r * ch + 1 + ch / 2;
      const auto& canvas = screen().canvases[w->self.handle];
      if (px < 0) {  // the cell shows its palette colour
        // Pixels are stored row after row, so the index is y times the width plus x. The palette
        // is read the same way, four to a row: row 3, column 0 is element 12.
        const int32_t shown = canvas.pixels.at(static_cast<std::size_t>(y * canvas.extent.width + x));
        EXPECT_EQ(shown, PROPEDIT::palette().as_array().at(r * 4 + c)->as_int()) << r << "," << c;
      }
      // The point is packed with y in the upper 16 bits and x in the lower: x = 11, y = 71 gives
      // 71 * 65536 + 11 = 4653067.
      input::click(w->self.handle, 0, (y << 16) | x);
    });
  }
};

TEST_F(Pickers, TheColourBoxKeepsTheValuesNotation) {
  click_colour_box(3, 0);  // light red
  // The colour is written back in the notation the value came in: hexadecimal with six capital
  // digits, or decimal.
  EXPECT_EQ(pick("COLOUR(0:15)", "0x0000ff"), "0x0000FF");
  click_colour_box(3, 0);
  EXPECT_EQ(pick("COLOUR(0:15)", "255"), "255");
  click_colour_box(0, 1);  // dark blue
  EXPECT_EQ(pick("colour(0:15)", "0"), "8388608");
  click_colour_box(0, 0, 0, 0);  // the margin outside every cell: closes, no change
  // The small ff shows that the value was not written again, for a picked colour comes back in
  // capitals.
  EXPECT_EQ(pick("COLOUR(0:15)", "0x0000ff"), "0x0000ff");
  driver.queue(key("colorboxdlg", SYSTEM::KEY_ESCAPE));
  EXPECT_EQ(pick("COLOUR(0:15)", "0x0000ff"), "0x0000ff");
  EXPECT_EQ(driver.window("colorboxdlg"), nullptr);
}

TEST_F(Pickers, TheFlagBoxChecksTheValuesFlags) {
  at_next_wait([&] {
    EXPECT_EQ(control("inclusiveboxdlg", "checkbox1", 1)->caption, "1-Bold");
    // 0x5 is 1 + 4, so the first and third boxes are checked.
    EXPECT_EQ(control("inclusiveboxdlg", "checkbox1", 1)->value, 1);
    EXPECT_EQ(control("inclusiveboxdlg", "checkbox1", 2)->value, 0);
    EXPECT_EQ(control("inclusiveboxdlg", "checkbox1", 3)->value, 1);
    EXPECT_FALSE(control("inclusiveboxdlg", "checkbox1", 4)->visible);
  });
  driver.queue(key("inclusiveboxdlg", SYSTEM::KEY_ENTER));
  // A hexadecimal value returns with eight digits, unlike the six of a colour.
  EXPECT_EQ(pick("INTEGER{1-Bold,2-Italic,4-Underline}", "0x5"), "0x00000005");

  Action second = act::click("inclusiveboxdlg", "checkbox1");
  second.element = 2;
  driver.queue({second, key("inclusiveboxdlg", SYSTEM::KEY_ENTER)});
  // Checking the second box adds its 2 to the 5, and the decimal notation is kept.
  EXPECT_EQ(pick("INTEGER{1-Bold,2-Italic,4-Underline}", "5"), "7");

  // An option numbered 0 is always checked and adds nothing.
  at_next_wait([&] { EXPECT_EQ(control("inclusiveboxdlg", "checkbox1", 1)->value, 1); });
  driver.queue(key("inclusiveboxdlg", SYSTEM::KEY_ENTER));
  EXPECT_EQ(pick("INTEGER{0-None,8-Eight}", "8"), "8");

  driver.queue({second, key("inclusiveboxdlg", SYSTEM::KEY_ESCAPE)});
  EXPECT_EQ(pick("INTEGER{1-Bold,2-Italic}", "1"), "1");
}

TEST_F(Pickers, TheOptionBoxPreselectsTheValuesOptionLine) {
  at_next_wait([&] { EXPECT_EQ(control("exclusiveboxdlg", "listbox1")->list_index, 2); });
  driver.queue(key("exclusiveboxdlg", SYSTEM::KEY_ENTER));
  EXPECT_EQ(pick("ENUM(a,b)", "1-b"), "1-b");

  at_next_wait([&] { EXPECT_EQ(control("exclusiveboxdlg", "listbox1")->list_index, 0); });
  driver.queue(key("exclusiveboxdlg", SYSTEM::KEY_ENTER));  // nothing selected: the value stays
  EXPECT_EQ(pick("ENUM(a,b)", "1"), "1");

  // A double click accepts at once. STRING options have no number, so the bare text is returned.
  driver.queue({act::select("exclusiveboxdlg", "listbox1", 2), act::double_click("exclusiveboxdlg", "listbox1")});
  EXPECT_EQ(pick("STRING(\"Left\",\"Right\")", "Left"), "Right");

  driver.queue({act::select("exclusiveboxdlg", "listbox1", 1), key("exclusiveboxdlg", SYSTEM::KEY_ESCAPE)});
  EXPECT_EQ(pick("INTEGER(1-Yes,0-No)", "0-No"), "0-No");
}

// The pattern and filter list each file chooser was opened with.
struct FileChoosers : Recorder {
  std::vector<std::pair<string, string>> opened;
  int32_t OpenFileDialog(const char* title, int32_t flags, const char* pattern, const char* filter, char* buf,
                         int32_t size) override {
    opened.emplace_back(pattern, filter != nullptr ? filter : "(none)");
    // Passes the call on, so that the queued answers still work.
    return Recorder::OpenFileDialog(title, flags, pattern, filter, buf, size);
  }
};

TEST_F(Pickers, TheSystemChoosersTakeTheTitleAndKeepTheValueWhenCancelled) {
  FileChoosers choosers;
  // Declared after the recorder it uses, so it is destroyed first.
  ScopedApi installed(choosers);
  driver.queue(act::colour(0x00FF00));
  EXPECT_EQ(pick("COLOUR(x)", "0x0000ff"), "0x00FF00");
  driver.queue(act::colour(16));
  EXPECT_EQ(pick("COLOR(x)", "255"), "16");
  driver.queue(act::cancel());
  EXPECT_EQ(pick("COLOUR(x)", "255"), "255");

  driver.queue(act::file("/w/b.txt"));
  EXPECT_EQ(pick("FILENAME(txt)", ""), "/w/b.txt");
  driver.queue(act::file("/w/c.bmp"));
  EXPECT_EQ(pick("FILENAME(txt,bmp)", "/w/old.txt"), "/w/c.bmp");
  driver.queue(act::cancel());
  EXPECT_EQ(pick("FILENAME(txt)", "/w/keep.txt"), "/w/keep.txt");
  driver.queue(act::file("/srv/"));
  EXPECT_EQ(pick("FOLDER", "/tmp/"), "/srv/");
  driver.queue(act::cancel());
  EXPECT_EQ(pick("FOLDER", "/tmp/"), "/tmp/");

  // The pattern is the current value when there is one, and otherwise built from the extension.
  // Only the three file picks are listed; the colour and folder picks add no entry.
  const std::vector<std::pair<string, string>> expected = {
      {"*.txt", "(none)"},  // one extension: no filter list
      {"/w/old.txt", "Text Files (*.txt)|*.txt|Bitmap Files (*.bmp)|*.bmp|"},
      {"/w/keep.txt", "(none)"},
  };
  EXPECT_EQ(choosers.opened, expected);
  // Three colour, three file and two folder picks, the cancelled ones included.
  ASSERT_EQ(screen().questions.size(), 8u);
  EXPECT_NE(screen().questions[0].find("\"Colour Property\""), string::npos) << screen().questions[0];
}

// Type lists of the GUI library, and two of the test's own.
struct TypeLists : Recorder {
  int32_t ResourceTypelist(const char* type, char* list, int32_t size) override {
    // Other types keep the Recorder's list; only Odd is made up, to try a repeated name in lower
    // case, a name without a descriptor and colour names with unusual descriptors.
    if (std::string_view(type) != "Odd") return Recorder::ResourceTypelist(type, list, size);
    const std::string text = "FORECOLOR INTEGER\nforecolor COLOUR\nBACKCOLOR x\nNOTHING\nDIR FOLDER\n";
    std::snprintf(list, static_cast<std::size_t>(size), "%s", text.c_str());
    return 0;
  }
};

TEST_F(PropEdit, ObjectDefaultsComeFromTheTypeList) {
  EXPECT_EQ(PROPEDIT::GETOBJECTDEFAULTS("PUSHBUTTON"),
            "NAME=Name\nTYPEOF=Pushbutton\nPOSITION=0 0 0 0\nCAPTION=\nDEFAULT=0\nENABLED=1\nVISIBLE=1\n");
  const string shape = PROPEDIT::GETOBJECTDEFAULTS("shape");
  EXPECT_NE(shape.find("BACKCOLOUR=0xFFFFFF\n"), string::npos) << shape;
  EXPECT_NE(shape.find("FORECOLOUR=0x000000\n"), string::npos) << shape;
  EXPECT_EQ(PROPEDIT::GETOBJECTDEFAULTS("Unknown"), "");

  TypeLists lists;
  ScopedApi installed(lists);
  // The colour names count for more than the descriptor: FORECOLOR is 0x000000 even as INTEGER,
  // and BACKCOLOR 0xFFFFFF even with x. NOTHING has no descriptor and gets an empty default, and
  // FOLDER gives the current folder.
  EXPECT_EQ(PROPEDIT::GETOBJECTDEFAULTS("Odd"),
            "FORECOLOR=0x000000\nforecolor=0x000000\nBACKCOLOR=0xFFFFFF\nNOTHING=\nDIR=" + rt::CURRENTFOLDER() + "\n");
}

TEST(ObjectNames, TheNextNameFollowsTheHighestNumberOfTheType) {
  struct Case {
    string names, type, next;
  };
  // The highest number is taken, not a gap: 1 and 4 give 5. The new name is spelt like the type
  // asked for, whatever case the list uses. Digits are read up to the first other character, so 2a
  // counts as 2, while _3 or no digits at all count as no number.
  const Case cases[] = {
      {"Pushbutton1\npushbutton4\nEdit9\n", "Pushbutton", "Pushbutton5"},
      {"Pushbutton1\npushbutton4\nEdit9\n", "Edit", "Edit10"},
      {"", "Pushbutton", "Pushbutton1"},
      {"Pushbutton1\n", "PUSHBUTTON", "PUSHBUTTON2"},
      {"Pushbutton0\n", "Pushbutton", "Pushbutton1"},
      {"Push1\n", "Pushbutton", "Pushbutton1"},
      {"Pushbutton2a\n", "Pushbutton", "Pushbutton3"},
      {"Pushbutton\nPushbutton_3\n", "Pushbutton", "Pushbutton1"},
  };
  for (const Case& c : cases) EXPECT_EQ(PROPEDIT::GETNEXTNAME(c.names, c.type), c.next) << c.names << c.type;
}

}  // namespace
