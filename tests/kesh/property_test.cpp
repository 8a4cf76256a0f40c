// Properties of windows and controls, text and selection, colours and fonts.
#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

// Gives each test two freshly loaded windows: a dialog whose controls start from given property
// lists, and a rich edit window for text and selection. The tests set a property through one
// run-time call and read it back through another, naming the window by text and the control by id,
// with id 0 for the window itself.
class PropertyTest : public KeshTest {
 protected:
  PropertyTest() {
    // The first string describes the window and the list after it the controls, one string each.
    // The ids 1 to 4 are the ones the tests pass.
    define("NAME=dlg;TYPEOF=Dialog;POSITION=4 8 200 100;CAPTION=\"Find\";BORDERSTYLE=2;FLAGS=0x800",
           {"NAME=combo;TYPEOF=Combobox;POSITION=0 0 50 50;ID=1;COMBOSTYLE=2",
            "NAME=check;TYPEOF=Checkbox;POSITION=0 0 50 10;ID=2;VALUE=1",
            "NAME=edit;TYPEOF=Edit;POSITION=0 0 50 10;ID=3;TEXT=start;PASSWORDCHAR=*",
            "NAME=hidden;TYPEOF=Label;POSITION=0 0 50 10;ID=4;VISIBLE=0;ENABLED=FALSE;CAPTION=x"});
    define("NAME=sdiedit;TYPEOF=Richeditwindow;POSITION=0 0 300 200");
    // A window must be defined before it can be loaded by name. The handles are kept for the calls
    // that take a handle instead of a name.
    h = load("dlg");
    code = load("sdiedit");
  }
  std::string caption(int32_t id) {
    // The size counts the closing NUL, so at most 255 characters come back.
    char buf[256] = {};
    GetCaption("dlg", id, buf, sizeof buf);
    return buf;
  }
  std::string text(const char* window, int32_t id) {
    // Asks for the length first and then makes room for one character more, the closing NUL.
    int32_t n = 0;
    GetTextLength(window, id, &n);
    std::string buf(static_cast<std::size_t>(n) + 1, '\0');
    GetText(window, id, buf.data(), n + 1);
    // Going through c_str() drops the extra NUL from the result; otherwise comparisons with plain
    // literals would fail.
    return buf.c_str();
  }
  int32_t h = 0, code = 0;
};

TEST_F(PropertyTest, PropertiesStartFromTheWindowsPropertyLists) {
  EXPECT_EQ("Find", caption(0));
  int32_t style = 0, flags = 0, value = 0, pw = 0;
  GetBorderStyle("dlg", 0, &style);
  GetFlags("dlg", &flags);
  GetCombostyle("dlg", 1, &style);
  GetValue("dlg", 2, &value);
  GetPasswordChar("dlg", 3, &pw);
  EXPECT_EQ(2, style);
  EXPECT_EQ(0x800, flags);
  EXPECT_EQ(1, value);
  EXPECT_EQ('*', pw);
  // Each variable starts with the opposite of the expected answer, so a call that writes nothing
  // fails the test.
  uint8_t visible = 1, enabled = 1, checked = 0;
  GetVisible("dlg", 4, &visible);
  GetEnabled("dlg", 4, &enabled);
  GetChecked("dlg", 2, &checked);
  EXPECT_EQ(0, visible);
  EXPECT_EQ(0, enabled);
  EXPECT_EQ(1, checked);
  EXPECT_EQ("start", text("dlg", 3));
  EXPECT_EQ("x", text("dlg", 4)) << "other controls' text is their caption";
}

TEST_F(PropertyTest, CaptionsComeBackCutToTheBuffer) {
  SetCaption("dlg", 0, std::string(300, 'c').c_str());
  EXPECT_EQ(std::string(255, 'c'), caption(0));
  // Four bytes hold three characters and the NUL.
  char small[4] = {};
  GetCaption("dlg", 0, small, sizeof small);
  EXPECT_STREQ("ccc", small);
}

TEST_F(PropertyTest, CaptionsHoldWhatTheScriptsEscapesMean) {
  // The C++ literals add a layer of escaping: the third case is "a \\n b" in the script and shows
  // as a, blank, one backslash, n, blank, b. In the last case the quote after the backslash closes
  // the caption, so the backslash stays.
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"\"Line one\\nLine two\"", "Line one\nLine two"},
      {"\"&Open\\tCtrl+O\"", "&Open\tCtrl+O"},
      {"\"a \\\\n b\"", "a \\n b"},          // an escaped backslash, then n
      {"\"say \\\"hi\\\"\"", "say \"hi\""},
      {"\"say \"\"hi\"\"\"", "say \"hi\""},   // a doubled quote, as the run-time escapes one
      {"C:\\dir\\x", "C:\\dir\\x"},            // other backslashes are themselves
      {"\"trailing \\\"", "trailing \\"},
  };
  for (const Case& c : cases) {
    // The same stored text serves as the caption of the window, of a label and of a menu item, so
    // all three must read escapes alike.
    define(std::string("NAME=esc;TYPEOF=Dialog;POSITION=0 0 10 10;CAPTION=") + c.stored,
           {std::string("NAME=lbl;TYPEOF=Label;POSITION=0 0 5 5;ID=7;CAPTION=") + c.stored},
           {std::string("NAME=item;POSITION=1;ID=8;CAPTION=") + c.stored});
    load("esc");
    // 0 is the window, 7 the label and 8 the menu item.
    for (int32_t id : {0, 7, 8}) {
      char buf[64] = {};
      GetCaption("esc", id, buf, sizeof buf);
      EXPECT_STREQ(c.shown, buf) << c.stored << " " << id;
    }
    // The next turn defines and loads the same name again, so the window of this turn has to go
    // first.
    Unload("esc");
  }
  // The tab parts the text from the shortcut; without a tab the shortcut is empty. The extra
  // parentheses keep the macro from splitting its argument at the comma.
  EXPECT_EQ((std::pair<std::string_view, std::string_view>{"&Open", "Ctrl+O"}),
            menu_text_and_shortcut("&Open\tCtrl+O"));
  EXPECT_EQ((std::pair<std::string_view, std::string_view>{"E&xit", ""}), menu_text_and_shortcut("E&xit"));
}

TEST_F(PropertyTest, PositionsOfWindowsControlsTheScreenAndWindowsByHandle) {
  int32_t x, y, w, ht;
  GetPosition("dlg", 0, 0, &x, &y, &w, &ht);
  // The script's 4 8 200 100 are scaled by 1.5 across and 1.625 down: 4 gives 6, 8 gives 13, 200
  // gives 300, and 100 gives 162.5, cut to 162.
  EXPECT_EQ((std::vector<int32_t>{6, 13, 300, 162}), (std::vector<int32_t>{x, y, w, ht}));
  GetPosition("screen", 0, 0, &x, &y, &w, &ht);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 1024, 768}), (std::vector<int32_t>{x, y, w, ht}));
  char name[16];
  // A window can also be named by its handle written as hexadecimal text. The change made that way
  // is read back under the plain name, so both reach the same window.
  std::snprintf(name, sizeof name, "0x%X", h);
  SetPosition(name, 0, 1, 10, 20, 400, 300);
  GetPosition("dlg", 0, 1, &x, &y, &w, &ht);
  EXPECT_EQ((std::vector<int32_t>{10, 20, 400, 300}), (std::vector<int32_t>{x, y, w, ht}));
  SetPosition("dlg", 3, 0, 1, 2, 3, 4);
  GetPosition("dlg", 3, 0, &x, &y, &w, &ht);
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), (std::vector<int32_t>{x, y, w, ht}));
}

TEST_F(PropertyTest, MaximumPositionOfZerosIsTheScreen) {
  int32_t x, y, w, ht;
  SetMaxPosition("dlg", 0, 1, 0, 0, 0, 0);
  GetMaxPosition("dlg", 0, 1, &x, &y, &w, &ht);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 1024, 768}), (std::vector<int32_t>{x, y, w, ht}));
  // The maximum size limits a later SetPosition: 900 by 900 comes back as 500 by 400.
  SetMaxPosition("dlg", 0, 1, 0, 50, 500, 400);
  SetPosition("dlg", 0, 1, 0, 0, 900, 900);
  GetPosition("dlg", 0, 1, &x, &y, &w, &ht);
  EXPECT_EQ(500, w);
  EXPECT_EQ(400, ht);
}

TEST_F(PropertyTest, SettingValuesAndStates) {
  // The box starts with VALUE=1 and the variable with 1, so only a real change gives 0.
  SetChecked("dlg", 2, 0);
  int32_t value = 1;
  GetValue("dlg", 2, &value);
  EXPECT_EQ(0, value) << "a check box's checked state is its value";
  SetCombotext("dlg", 1, "typed");
  char buf[1025] = {};
  GetCombotext("dlg", 1, buf, sizeof buf);
  EXPECT_STREQ("typed", buf);
  // Control 3 is an edit, not a combo box, so the call is refused with 703.
  EXPECT_EQ(703, GetCombotext("dlg", 3, buf, sizeof buf));
  SetVisible("dlg", 0, 1);
  uint8_t visible = 0;
  GetVisible("dlg", 0, &visible);
  EXPECT_EQ(1, visible);
  SetVisible("dlg", 0, 0);
  GetVisible("dlg", 0, &visible);
  EXPECT_EQ(0, visible);
  EXPECT_NE(nullptr, model().window("dlg")) << "hiding keeps the window loaded";
}

TEST_F(PropertyTest, SelectionCountsFromOneAndClampsToTheText) {
  SetText("sdiedit", 0, "hello world");
  int32_t start = 0, length = 0;
  // Setting the text leaves an empty selection before the first character, which is position 1.
  GetSelection("sdiedit", 0, &start, &length);
  EXPECT_EQ(1, start);
  EXPECT_EQ(0, length);
  struct Case {
    int32_t start, length;
    int32_t got_start, got_length;
    const char* selected;
  } cases[] = {{1, 11, 1, 11, "hello world"}, {7, 5, 7, 5, "world"}, {7, 0, 7, 0, ""},
               {12, 0, 12, 0, ""},            {0, 3, 1, 3, "hel"},   {10, 99, 10, 2, "ld"},
               {50, 1, 12, 0, ""}};
  // The 11 characters give positions 1 to 12, 12 being the end. A start outside is moved to the
  // nearer limit, and the length is then cut to what is left: 10,99 gives 12 - 10 = 2, "ld". A
  // start of 0 becomes 1 with its length of 3 kept.
  for (const Case& c : cases) {
    SetSelection("sdiedit", 0, c.start, c.length);
    GetSelection("sdiedit", 0, &start, &length);
    EXPECT_EQ(c.got_start, start) << c.start << "," << c.length;
    EXPECT_EQ(c.got_length, length) << c.start << "," << c.length;
    char sel[64] = {};
    GetSelText("sdiedit", 0, sel, sizeof sel);
    EXPECT_STREQ(c.selected, sel);
  }
}

TEST_F(PropertyTest, ReplacingTheSelectionSetsTheModifiedFlagSettingTheTextKeepsIt) {
  SetText("sdiedit", 0, "hello world");
  uint8_t modified = 1;
  GetModify("sdiedit", 0, &modified);
  EXPECT_EQ(0, modified);
  // Position 7 with length 5 is "world", which the next call replaces.
  SetSelection("sdiedit", 0, 7, 5);
  SetSelText("sdiedit", 0, "there");
  // With nothing selected, setting the selected text inserts at that place.
  SetSelection("sdiedit", 0, 1, 0);
  SetSelText("sdiedit", 0, ">> ");
  EXPECT_EQ(">> hello there", text("sdiedit", 0));
  int32_t start = 0, length = 0;
  GetSelection("sdiedit", 0, &start, &length);
  // The insertion at 1 was three characters long, so the selection now starts behind it at 4.
  EXPECT_EQ(4, start);
  GetModify("sdiedit", 0, &modified);
  EXPECT_EQ(1, modified);
  SetText("sdiedit", 0, "");
  GetModify("sdiedit", 0, &modified);
  EXPECT_EQ(1, modified);
  // Emptying the text left the flag set; it takes this call to clear it.
  SetModify("sdiedit", 0, 0);
  GetModify("sdiedit", 0, &modified);
  EXPECT_EQ(0, modified);
}

// A whole text changed from outside the editor (a file read again, Replace All, a line a command
// adds) keeps the person's selection, its direction too, on the line it was on: moved by the
// lines put in or taken out above it, wherever else the text changed.
TEST_F(PropertyTest, ChangingTheWholeTextKeepsTheSelectionOnItsLine) {
  std::string ten;
  for (int i = 1; i <= 10; ++i) ten += "line " + std::to_string(i) + " of ten\r\n";
  const auto with = [&](const std::string& from, const std::string& to, std::string text) {
    // The search goes on behind the inserted text. One case replaces a line by itself plus new
    // lines, and searching from the same place would find it again without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string after;
    const char* line;  // the text the selection's line starts with afterwards
  } cases[] = {
      {"three lines put in above", "a\r\nb\r\nc\r\n" + ten, "line 6 "},
      {"two lines taken out above", with("line 2 of ten\r\nline 3 of ten\r\n", "", ten), "line 6 "},
      {"lines put in above and a line changed below",
       with("line 1 of ten\r\n", "line 1 of ten\r\nnew\r\nnew\r\n", with("line 9 of", "LINE 9 of", ten)), "line 6 "},
      {"a word replaced on every line", with("of ten", "of TEN", ten), "line 6 "},
      {"its own line changed, a line put in above", with("line 6 of", "six of", with("line 2 ", "two\r\nline 2 ", ten)),
       "six of"},
      {"lines put in below", ten + "more\r\n", "line 6 "},
  };
  for (const Case& c : cases) {
    SetText("sdiedit", 0, ten.c_str());
    // Columns 2 to 4 of line 6, made backwards.
    const int32_t line6 = static_cast<int32_t>(ten.find("line 6")) + 1;
    input::select_range(code, 0, line6 + 4, line6 + 1);
    EXPECT_EQ(0, ChangeText("sdiedit", 0, c.after.c_str())) << c.what;
    EXPECT_EQ(c.after, text("sdiedit", 0)) << c.what;
    // GetSelection gives only start and length, so the direction is read from the object's anchor
    // and caret.
    const Object* o = driver.control("sdiedit", ".");
    ASSERT_NE(nullptr, o);
    // Three lines put in above add 9 characters: the line then starts at 85, the anchor is 89 and
    // the caret 86.
    const int32_t starts = static_cast<int32_t>(c.after.find(c.line)) + 1;
    EXPECT_EQ(starts + 4, o->sel_anchor()) << c.what;
    EXPECT_EQ(starts + 1, o->sel_caret()) << c.what;
    uint8_t modified = 0;
    GetModify("sdiedit", 0, &modified);
    EXPECT_EQ(1, modified) << c.what << ": a change";
  }
  // A place past the end of a shorter line keeps to that line.
  SetText("sdiedit", 0, "abc\r\nlong line here\r\nxyz\r\n");
  // The second line starts at 6, so 15 is its tenth column. "short" has only five characters and
  // ends at 11, where the selection is put instead of running on into "xyz".
  SetSelection("sdiedit", 0, 15, 0);
  ChangeText("sdiedit", 0, "abc\r\nshort\r\nxyz\r\n");
  int32_t start = 0, length = 0;
  GetSelection("sdiedit", 0, &start, &length);
  EXPECT_EQ(11, start) << "the end of the changed line";
}

TEST_F(PropertyTest, TokensAndTheClipboard) {
  SetTokens("sdiedit", 0, "begin - 0x0000FF BOLD\n");
  char buf[4096] = {};
  GetTokens("sdiedit", 0, buf, sizeof buf);
  EXPECT_STREQ("begin - 0x0000FF BOLD\n", buf);
  // The name "clipboard" stands for the clipboard in the text calls, so no window of that name is
  // loaded.
  EXPECT_EQ(0, SetText("clipboard", 0, "copied"));
  EXPECT_EQ("copied", text("clipboard", 0));
  SetText("clipboard", 0, "");
  EXPECT_EQ("", text("clipboard", 0));
}

TEST_F(PropertyTest, ColoursAndFonts) {
  int32_t colour = 0;
  GetBackColour("dlg", 0, &colour);
  EXPECT_EQ(0xC0C0C0, colour) << "a dialog's face";
  GetBackColour("sdiedit", 0, &colour);
  EXPECT_EQ(0xFFFFFF, colour);
  SetForeColour("dlg", 0, 0x123456);
  GetForeColour("dlg", 0, &colour);
  EXPECT_EQ(0x123456, colour);
  // The font calls take the window's handle, not its name.
  SetFontName(code, "Courier New");
  SetFontSize(code, 10);
  SetFontBold(code, 1);
  char name[32] = {};
  int32_t size = 0;
  uint8_t bold = 0, italic = 1;
  GetFontName(code, name, sizeof name);
  GetFontSize(code, &size);
  GetFontBold(code, &bold);
  GetFontItalic(code, &italic);
  EXPECT_STREQ("Courier New", name);
  EXPECT_EQ(10, size);
  EXPECT_EQ(1, bold);
  // Italic was never set; the variable starts at 1 to show that the call really writes 0.
  EXPECT_EQ(0, italic);
  // A handle that belongs to no window is refused with 702.
  EXPECT_EQ(702, GetFontSize(4711, &size));
}

}  // namespace
}  // namespace kesh::testing
