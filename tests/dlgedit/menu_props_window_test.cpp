// The menu editor, editing an object's properties and the Dialog window's answers to keys,
// clicks, drags, resizing and closing.
#include <sys/stat.h>

#include <sstream>

#include "dialog_session.h"
#include "dialogs/proputil.h"
#include "dlgedit/dlgedit2.h"
#include "dlgedit/dlgedit_editing.h"
#include "runtime/drawing.h"
#include "runtime/text.h"
#include "editor/textedit.h"

namespace dlgedit::testing {
namespace {

using DLGEDIT::dlg;
using kesh::Action;
namespace act = kesh::act;

// ---- The menu editor ------------------------------------------------------------------------------

class MenuEditor : public DialogSession {
 protected:
  // Takes the beep counter as it stands before the test as the baseline. No dialog is opened here,
  // because the menu editor is run on plain vectors of property texts.
  void SetUp() override { beeps_at_open = DLGEDIT::beeps; }
  static Action ok_box() { return act::answer("OK"); }
  // A menu item of the level, caption and name.
  static string item(int level, const string& caption, const string& name) {
    // POSITION carries the nesting level of an item, not a place on the screen: 1 is a title in
    // the menu bar, 2 an entry below it. The menu's own entry, which run() adds, has 0.
    return props("NAME=" + name + ";CAPTION=" + caption + ";POSITION=" + std::to_string(level) +
                 ";CHECKED=0;ENABLED=1");
  }
  // Runs the editor on the items after the menu's own entry, doing the actions while it is open.
  bool run(std::vector<string>& items, const std::vector<Action>& actions) {
    // The entry goes into the caller's vector and stays there, so afterwards items[1] is the first
    // real item and list row n matches items[n]. A test that runs the editor twice must assign its
    // items anew, or the second run would start with two such entries.
    items.insert(items.begin(), props("NAME=mainmenu;POSITION=0"));
    // The actions are queued first because MENUEDITDIALOG returns when the editor has closed. The
    // script therefore has to end with the click that closes it: pushbutton1 for OK or pushbutton2
    // for Cancel.
    driver.queue(actions);
    bool changed = false;
    DLGEDIT2::MENUEDITDIALOG("Menu Editor", "ide.hlp", "Menu Editor", items, changed);
    // Actions left over mean that the editor closed earlier than the script expected, or that a
    // box it wanted to answer did not appear. These are EXPECT checks because the fatal ASSERT
    // macros need a function returning void, and this one returns a bool.
    EXPECT_EQ(driver.pending(), 0u);
    for (const string& f : driver.failures()) ADD_FAILURE() << f;
    EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT2::menueditdlg));
    return changed;
  }
  static Action fill(const string& control, const string& text) { return act::fill("menueditdlg", control, text); }
  static Action click(const string& control) { return act::click("menueditdlg", control); }
  static Action select(int32_t n) { return act::select("menueditdlg", "listbox1", n); }
  // The levels in list order with a blank after each, the last one included, so levels 1 2 3 give
  // "1 2 3 ". The loop starts at 1 to pass over the menu's own entry.
  static string levels(const std::vector<string>& items) {
    string out;
    for (std::size_t i = 1; i < items.size(); ++i) out += PROPUTIL::GETPROPVALUE(items[i], "POSITION") + " ";
    return out;
  }
};

// An item may be at most one level deeper than the item before it, measured after that one's own
// repair, and the first item must be at level 1. So 3 3 becomes 1 2: the first drops to 1, the
// second to 1 + 1. In 1 3 2 the 3 becomes 2 and the last 2 may stay, being no deeper than 2 + 1.
TEST_F(MenuEditor, OkRepairsEveryLevelJump) {
  struct Case {
    std::vector<int> levels;
    const char* repaired;
    bool changed;
  } cases[] = {
      {{1, 3, 4}, "1 2 3 ", true}, {{3, 3}, "1 2 ", true}, {{1, 4, 4}, "1 2 3 ", true},
      {{1, 3}, "1 2 ", true},      {{1, 2, 1, 2, 3}, "1 2 1 2 3 ", false},
      {{1, 3, 2}, "1 2 2 ", true},
  };
  for (const Case& c : cases) {
    std::vector<string> items;
    for (std::size_t i = 0; i < c.levels.size(); ++i)
      items.push_back(item(c.levels[i], "Item" + std::to_string(i), "item" + std::to_string(i)));
    string before;
    for (int l : c.levels) before += std::to_string(l) + " ";
    EXPECT_EQ(run(items, {click("pushbutton1")}), c.changed) << before;
    // For a list without a jump the false result of run() is the whole check; the levels are
    // compared where a repair was reported.
    if (c.changed) {
      EXPECT_EQ(levels(items), c.repaired) << before;
    }
  }
}

// A level puts three dots in front of the caption for each step below the top, so level 3 gives (3
// - 1) x 3 = 6 dots, while levels 1 and 0 give none. An empty caption is shown as five dashes.
TEST_F(MenuEditor, DisplayTextsShowLevelsAndSeparators) {
  struct Case {
    const char* item;
    const char* text;
  } cases[] = {
      {"NAME=file;CAPTION=File;POSITION=1", "File"},
      {"NAME=open;CAPTION=Open;POSITION=3", "......Open"},
      {"NAME=;CAPTION=;POSITION=2", "...-----"},
      {"CAPTION=Quit;POSITION=0", "Quit"},
  };
  for (const Case& c : cases) {
    string text;
    DLGEDIT2::PROPLISTTOLISTITEM(props(c.item), text);
    EXPECT_EQ(text, c.text) << c.item;
  }
  // The listed characters are removed wherever they occur, so a doubled ampersand vanishes
  // completely and does not leave one behind as a literal character.
  string result;
  DLGEDIT2::STRDELCHARS("&Move &&Up", "&", result);
  EXPECT_EQ(result, "Move Up");
}

TEST_F(MenuEditor, DashesMakeASeparatorAndTheFieldsAreStoredOnOk) {
  // Selecting row 3 stores what was typed for row 2, and the OK click stores row 3. The dashes
  // typed with blanks round them count as a separator, which also loses the name "open" that the
  // item had.
  std::vector<string> items{item(1, "File", "file"), item(2, "Open", "open"), item(2, "Quit", "quit")};
  ASSERT_TRUE(run(items, {select(2), fill("edit1", " --- "), select(3), fill("edit2", "x"), fill("edit3", "7"),
                          click("pushbutton1")}));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items[2], "CAPTION"), "");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items[2], "NAME"), "");
  string text;
  DLGEDIT2::PROPLISTTOLISTITEM(items[2], text);
  EXPECT_EQ(text, "...-----");
  // A field that is no whole number is reset at once; on storing, checked falls back to 0 and
  // enabled to 1.
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items[3], "CHECKED"), "0");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items[3], "ENABLED"), "1");
  EXPECT_EQ(items[3].back(), '\n');
}

TEST_F(MenuEditor, RefusedFieldsStayForCorrectionAndCancelDropsEverything) {
  std::vector<string> items{item(1, "File", "file"), item(1, "Edit", "edit")};
  // Copied before run() puts the menu's own entry into items, hence the size + 1 and the begin() +
  // 1 in the comparisons at the end.
  const std::vector<string> original = items;
  // A name differing only in case collides; the refused click keeps item 2 and its text.
  ASSERT_FALSE(run(items, {select(2), fill("edit4", "FILE"), select(1), ok_box(), click("pushbutton1"), ok_box(),
                           click("addbutton"), ok_box(), fill("edit4", "9lives"), click("pushbutton1"), ok_box(),
                           fill("edit4", "edit"), fill("edit1", ""), click("pushbutton1"), ok_box(),
                           click("pushbutton2")}));
  // One question per refusal, in the order of the script: selecting item 1, OK, Add, OK with
  // '9lives', and OK with an empty caption. The count is asserted because indexing past the end of
  // the record would be undefined behaviour.
  const auto& q = questions();
  ASSERT_EQ(q.size(), 5u);
  // The record writes a line break of the message as a backslash and an n but keeps a tab as the
  // real character, which is why the expected text has \\n beside \t.
  EXPECT_NE(q[0].find("The following Name property is not allowed:\\n\\n\t'FILE'\\n\\nIt is already being used "
                      "for another menu item."),
            string::npos)
      << q[0];
  EXPECT_NE(q[1].find("'FILE'"), string::npos) << "OK with the refused field again: " << q[1];
  EXPECT_NE(q[2].find("'FILE'"), string::npos) << "Add counts the same name as a duplicate: " << q[2];
  EXPECT_NE(q[3].find("'9lives'\\n\\nNames should start with a letter and contain letters, digits or the "
                      "underscore.\\nPlease fix up the Name property, then try again."),
            string::npos)
      << q[3];
  EXPECT_NE(q[4].find("This menu item is not valid. It should have a Caption property."), string::npos) << q[4];
  EXPECT_EQ(items.size(), original.size() + 1);  // the menu's own entry put in front by run()
  EXPECT_EQ(std::vector<string>(items.begin() + 1, items.end()), original);
}

TEST_F(MenuEditor, ACommandItemWithoutANameStopsOk) {
  // File has an item one level deeper after it, so its empty name is accepted. Recent is the last
  // item with nothing below it, so it is a command and must be named. The refused OK leaves the
  // editor open, and the script needs the Cancel click to end.
  std::vector<string> items{item(1, "File", ""), item(2, "Open", "open"), item(2, "Recent", "")};
  ASSERT_FALSE(run(items, {click("pushbutton1"), ok_box(), click("pushbutton2")}));
  ASSERT_EQ(questions().size(), 1u);
  EXPECT_NE(questions()[0].find("The following Menuitem does not have a name:\\n\\n\t'Recent'\\n\\nPlease choose "
                                "a name for this Menuitem. All Menuitems must have a name,\\nexcept for separators "
                                "and menuitems that lead to popup menus.\\n"),
            string::npos)
      << questions()[0];

  // The item is selected and shown for its name to be given.
  rt::LOAD(DLGEDIT2::menueditdlg);
  // The editor is loaded and filled by hand here because run() returns with it closed, when its
  // list and fields can no longer be read. The menu's own entry takes no row, so Recent, at index
  // 3 of the vector, is row 3 of the list.
  DLGEDIT2::SETMENUINFO(DLGEDIT2::menu.listbox1, DLGEDIT2::menu.data1,
                        {props("NAME=mainmenu;POSITION=0"), item(1, "File", ""), item(2, "Open", "open"),
                         item(2, "Recent", "")});
  // Starting on row 1 makes the later check mean something: row 3 can be selected only if the
  // processing moved there itself.
  rt::SETLISTINDEX(DLGEDIT2::menu.listbox1, 1);
  driver.queue(ok_box());
  bool ok = true;
  DLGEDIT2::PROCESSMENUITEMPROPS(DLGEDIT2::menu.data1, ok);
  EXPECT_FALSE(ok);
  int32_t selected = 0;
  rt::GETLISTINDEX(DLGEDIT2::menu.listbox1, selected);
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(rt::GETTEXT(DLGEDIT2::menu.edit1), "Recent");
  rt::UNLOAD(DLGEDIT2::menueditdlg);

  // Named, it passes: the level-1 item leads to a popup and needs no name.
  items = {item(1, "File", ""), item(2, "Open", "open"), item(2, "Recent", "")};
  ASSERT_TRUE(run(items, {select(3), fill("edit4", "recent"), click("pushbutton1")}));
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items[3], "NAME"), "recent");
}

TEST_F(MenuEditor, AddDeleteMoveAndLevelsWorkOnOneItem) {
  // The list step by step, as name and level: file 1, open 2; after Add file 1, copy 2, open 2;
  // after the indent copy is at 3; after the move down copy 3, file 1, open 2; after the delete
  // copy 3, file 1. Add leaves the new item selected, so the indent needs no select before it.
  std::vector<string> items{item(1, "File", "file"), item(2, "Open", "open")};
  ASSERT_TRUE(run(items, {
                             select(2), fill("edit4", "copy"), click("addbutton"),  // a copy above Open
                             click("indentbutton"),                                  // copy to level 3
                             select(1), click("upbutton"),                           // refused: beep
                             click("downbutton"),                                    // File below copy
                             select(3), click("deletebutton"),                       // Open goes
                             click("pushbutton1"),
                         }));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items[1], "NAME"), "copy");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items[2], "NAME"), "file");
  EXPECT_EQ(levels(items), "1 1 ") << "copy was at 3, repaired to 1 on OK";
  EXPECT_EQ(beeps(), 1);

  // Indenting stops only above level 10.
  items = {item(10, "Deep", "deep")};
  // The first indent takes the item from 10 to 11 and the second is refused, so one beep is added
  // to the one counted above. The script ends with Cancel, which is why run() returns false.
  ASSERT_TRUE(run(items, {click("indentbutton"), click("indentbutton"), click("pushbutton2")}) == false);
  EXPECT_EQ(beeps(), 2);
}

TEST_F(MenuEditor, AnEmptyMenuAddsAtTheTop) {
  // With no row to select, the fields are filled straight away and Add makes an item of them at
  // level 1.
  std::vector<string> items;
  ASSERT_TRUE(run(items, {fill("edit1", "&File"), fill("edit4", "file"), click("addbutton"), click("pushbutton1")}));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items[1], "CAPTION"), "&File");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items[1], "POSITION"), "1");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items[0], "NAME"), "mainmenu");
}

// ---- Editing an object's properties -------------------------------------------------------------

class Properties : public DialogSession {
 protected:
  void SetUp() override {
    // The rows of the data list count from 1: the window is 1, label1 is 2, ok is 3 and cancel is
    // 4. The tests below use these numbers, and the order of the keys within an object gives the
    // property rows, so changing either order here changes what they edit.
    open(ide.write("prog/Demo.rc", ""), "Main",
         {props("NAME=Main;TYPEOF=Dialog;POSITION=0 0 200 120;CAPTION=\"Main\";FONTNAME=\"Arial\";FONTSIZE=8"),
          props("NAME=label1;TYPEOF=Label;POSITION=5 5 40 10;CAPTION=\"Old\""),
          props("NAME=ok;TYPEOF=Pushbutton;POSITION=5 20 50 14;CAPTION=\"OK\";DEFAULT=1"),
          props("NAME=cancel;TYPEOF=Pushbutton;POSITION=60 20 50 14;CAPTION=\"Cancel\";DEFAULT=0")});
  }
  // The edits leave the dialog marked as modified, and closing a modified dialog asks whether to
  // save. The mark is cleared because no answer to that question is queued.
  void TearDown() override { DLGEDIT::DIALOGSETMODIFY(false); }
  // Edits the object at the index, filling the property rows (1 from the first key) and pressing OK.
  bool edit(int32_t index, const std::vector<std::pair<int32_t, string>>& rows, bool ok = true, int boxes = 0) {
    for (const auto& [row, text] : rows) {
      Action a = act::fill("propertiesdlg", "edit1", text);
      // The property fields share the name edit1, one element per property, so the element number
      // chooses the row. It is set separately because fill() takes just the window, the control
      // and the text.
      a.element = row;
      driver.queue(a);
    }
    driver.queue(act::click("propertiesdlg", ok ? "pushbutton1" : "pushbutton2"));
    for (int i = 0; i < boxes; ++i) driver.queue(act::answer("OK"));  // the warnings after the edit
    bool changed = false;
    DLGEDIT::EDITOBJECT(dlg.datalist, dlg.menulist, index, "", "", "", changed);
    EXPECT_EQ(driver.pending(), 0u);
    for (const string& f : driver.failures()) ADD_FAILURE() << f;
    return changed;
  }
  string line(int32_t item, const string& key) {
    // The added newline gives the last property an end to search for. The search takes the first
    // match of the key, and "NAME=" also occurs inside "FONTNAME=", so looking up NAME depends on
    // it standing first in the object.
    const string list = items(dlg.datalist).at(item - 1) + "\n";
    const std::size_t at = list.find(key + "=");
    return at == string::npos ? string() : list.substr(at, list.find('\n', at) - at);
  }
};

TEST_F(Properties, StringValuesAreStoredQuotedTypesAndNumbersNot) {
  EXPECT_TRUE(edit(2, {{4, "New caption"}}));
  EXPECT_EQ(line(2, "CAPTION"), "CAPTION=\"New caption\"");
  EXPECT_EQ(line(2, "POSITION"), "POSITION=5 5 40 10");
  EXPECT_EQ(line(2, "NAME"), "NAME=label1");

  // The window's type can become another window type; TYPEOF stays unquoted.
  EXPECT_TRUE(edit(0, {{2, "Editwindow"}}));
  EXPECT_EQ(line(1, "TYPEOF"), "TYPEOF=Editwindow");

  // Cancel changes nothing.
  const Lines before = items(dlg.datalist);
  EXPECT_FALSE(edit(2, {{4, "Dropped"}}, false));
  EXPECT_EQ(items(dlg.datalist), before);
}

TEST_F(Properties, OneDefaultButtonAndADialogFontAreKept) {
  EXPECT_TRUE(edit(4, {{5, "1"}}));  // cancel: NAME TYPEOF POSITION CAPTION DEFAULT
  EXPECT_EQ(line(4, "DEFAULT"), "DEFAULT=1");
  // This row was not edited. SetUp gave ok the DEFAULT=1, and making cancel the default takes it
  // away, so that one button has it.
  EXPECT_EQ(line(3, "DEFAULT"), "DEFAULT=0");

  EXPECT_TRUE(edit(1, {{5, ""}}, true, 1));  // NAME TYPEOF POSITION CAPTION FONTNAME
  ASSERT_FALSE(questions().empty());
  EXPECT_NE(questions().back().find("Warning - Invalid Fontname.\\nThe dialog has no Fontname, because an empty "
                                    "string was entered.\\nThe Fontname will be auomatically set to the default "
                                    "font (Microsoft Sans Serif).\\n"),
            string::npos)
      << questions().back();
  EXPECT_EQ(line(1, "FONTNAME"), "FONTNAME=\"Microsoft Sans Serif\"");
}

TEST_F(Properties, NamesAreWarnedAboutButKept) {
  // Row 1 of object 3 is its NAME, and the new name is that of object 4. The duplicate is merely
  // reported: one box appears after OK and the name is stored all the same. The index in the
  // message is the list row, counted from 1.
  EXPECT_TRUE(edit(3, {{1, "cancel"}}, true, 1));
  EXPECT_EQ(line(3, "NAME"), "NAME=cancel");
  ASSERT_FALSE(questions().empty());
  EXPECT_NE(questions().back().find("Warning - Duplicate Name\\n"), string::npos) << questions().back();
  EXPECT_NE(questions().back().find("The index of the duplicate = 4."), string::npos) << questions().back();
}

TEST_F(Properties, TheMenuBarOpensTheMenuEditorOnTheWindowsMenu) {
  // A window naming a menu that has no items yet: the editor gets the menu's own entry alone.
  string window = items(dlg.datalist)[0] + "MENU=mainmenu\n";
  rt::SETLIST(dlg.datalist, 1, window);
  driver.queue({act::fill("menueditdlg", "edit1", "&File"), act::fill("menueditdlg", "edit4", "file"),
                act::click("menueditdlg", "addbutton"), act::click("menueditdlg", "pushbutton1")});
  bool changed = false;
  // Index -1 stands for the menu bar and leads to the menu editor, not to the property fields. The
  // menu list ends with two rows: the menu's own entry, named after the window's MENU property,
  // and the item added in the editor.
  DLGEDIT::EDITOBJECT(dlg.datalist, dlg.menulist, -1, "", "", "", changed);
  EXPECT_TRUE(changed);
  const Lines menu = items(dlg.menulist);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(menu[0], "NAME"), "mainmenu");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(menu[0], "POSITION"), "0");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(menu[1], "NAME"), "file");

  // Cancel leaves the menu as it was.
  driver.queue(act::click("menueditdlg", "pushbutton2"));
  // changed is still true from the first edit, so the check below also shows that EDITOBJECT sets
  // it to false on Cancel and does not merely leave it alone.
  DLGEDIT::EDITOBJECT(dlg.datalist, dlg.menulist, -1, "", "", "", changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(items(dlg.menulist), menu);
}

// ---- The Dialog window ------------------------------------------------------------------------------

class DialogWindow : public DialogSession {
 protected:
  void SetUp() override {
    rc = ide.write("prog/Demo.rc", "");
    open(rc, "Main",
         {props("NAME=Main;TYPEOF=Dialog;POSITION=0 0 200 120;CAPTION=Main"),
          props("NAME=label1;TYPEOF=Label;POSITION=12 8 40 12;CAPTION=Name")});
    rt::SHOW(DLGEDIT::dialogdlg, 0);
    DLGEDIT::redraw();  // sizes the Dialog window to the drawing
  }
  void TearDown() override { DLGEDIT::DIALOGSETMODIFY(false); }
  // The Dialog window's pixel of the dialog unit point (x, y) of the client area.
  std::pair<int32_t, int32_t> pixel(int32_t x, int32_t y) {
    int32_t ox = 0, oy = 0, w = 0, h = 0;
    // The offset covers the margin and the frame parts to the left of and above the client area.
    // The conversion then works in place on x and y, which are copies of the arguments; w and h
    // are there because it wants four values.
    DLGEDIT::CALCOFFSETS(DLGEDIT::dialogdlg, items(dlg.datalist)[0] + "\n", "10 10 10 10", "2", ox, oy);
    DLGEDIT::RCUNITSTOPIXELS(DLGEDIT::dialogdlg, x, y, w, h);
    return {ox + x, oy + y};
  }
  int32_t send(int32_t event, int32_t value) { return DLGEDIT::DIALOGDLG(event, 0, value); }
  // A mouse position travels in one integer, y in the upper 16 bits and x in the lower: (20, 30)
  // becomes 30 x 65536 + 20 = 1966100. Both must be non-negative, since the sign bits of a
  // negative x would overwrite y.
  int32_t at(std::pair<int32_t, int32_t> p) { return (p.second << 16) | p.first; }
  string position(int32_t item) { return PROPUTIL::GETPROPVALUE(items(dlg.datalist).at(item - 1), "POSITION"); }
  string rc;
};

TEST_F(DialogWindow, AClickSelectsAndADragOfLessThanAUnitChangesNothing) {
  // Label at (3, 4) units = (4, 6) pixels, 60 x 19 pixels. One pixel further each way is
  // (5 x 4 + 3) div 6 = 3 and (7 x 8 + 7) div 13 = 4 units again.
  rt::SETLIST(dlg.datalist, 2, props("NAME=label1;TYPEOF=Label;POSITION=3 4 40 12;CAPTION=Name"));
  const auto [px, py] = pixel(3, 4);
  // The rectangle is queued before the click because the drag happens while the click is being
  // handled. The click point, 2 pixels in from the label's corner, lies on the label, and 60 x 19
  // pixels is its unchanged size.
  driver.queue(act::track(px + 1, py + 1, 60, 19));
  send(SYSTEM::CLICK_EVENT, at({px + 2, py + 2}));
  EXPECT_EQ(caption(dlg.hilite1), "2");
  EXPECT_EQ(position(2), "3 4 40 12");
  EXPECT_FALSE(DLGEDIT::DIALOGGETMODIFY());

  // From (4, 6) the label goes to (19, 19) pixels, which are (19 x 4 + 3) div 6 = 13 and (19 x 8 +
  // 7) div 13 = 12 units.
  driver.queue(act::track(px + 15, py + 13, 60, 19));  // 10 x 8 units further
  send(SYSTEM::CLICK_EVENT, at({px + 2, py + 2}));
  EXPECT_EQ(position(2), "13 12 40 12");
  EXPECT_TRUE(DLGEDIT::DIALOGGETMODIFY());
  EXPECT_EQ(title(), "Dialog Window - Main *");
}

TEST_F(DialogWindow, ADragOrASizeEndsWhollyInsideAndNoSmallerThanTheLeastSize) {
  // The dialog's 200 x 120 units are 300 x 195 pixels at 6 x 13. The drag gives the rectangle
  // below (offsets from the control's own pixels, then a width and height); the library holds
  // it to the dialog and to the least size of 12 x 12 pixels.
  struct Case {
    const char* what;
    const char* start;
    int32_t dx, dy, width, height;
    const char* want;
  } cases[] = {
      {"moved far right", "12 8 40 12", 1000, 0, 60, 19, "160 8 40 12"},
      // 191 pixels are (1528 + 7) div 13 = 118 units, and 118 + 3 is past the edge.
      {"moved far down, 3 units high", "12 8 40 3", 0, 1000, 60, 4, "12 117 40 3"},
      {"right edge past the left one", "12 8 40 12", 0, 0, -30, 19, "12 8 8 12"},
      {"left edge past the right one", "12 8 40 12", 90, 0, -30, 19, "44 8 8 12"},
      // 12 pixels are 7 units down, which are 11 pixels: the least size takes 8.
      {"bottom edge past the top one", "12 8 40 12", 0, 0, 60, -40, "12 8 40 8"},
      {"right edge past the dialog's", "150 8 40 12", 0, 0, 1000, 19, "150 8 50 12"},
  };
  // Moved far right, the 60 pixel wide label stops at 300 - 60 = 240 pixels, (960 + 3) div 6 = 160
  // units. With the left edge dragged past the right one, the right edge stays at 18 + 60 = 78
  // pixels and the left is held 12 before it, at 66, which gives 44 units.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row is written anew for each case, so no case starts from the position the one before it
    // left.
    rt::SETLIST(dlg.datalist, 2, props(string("NAME=label1;TYPEOF=Label;CAPTION=Name;POSITION=") + c.start));
    int32_t x = 0, y = 0, w = 0, h = 0;
    // Only x and y are needed, to find the pixel the drag starts from; the width and height are
    // read along with them.
    std::istringstream(c.start) >> x >> y >> w >> h;
    const auto [px, py] = pixel(x, y);
    driver.queue(act::track(px + c.dx, py + c.dy, c.width, c.height));
    send(SYSTEM::CLICK_EVENT, at({px + 2, py + 2}));
    EXPECT_EQ(position(2), c.want);
  }
}

TEST_F(DialogWindow, KeysEscapeUnitReportArrowsAndDelete) {
  rt::SETCAPTION(dlg.hilite1, "2");
  ASSERT_TRUE(driver.press_key("dialogdlg", SYSTEM::KEY_ESCAPE));
  EXPECT_EQ(caption(dlg.hilite1), "");
  ASSERT_TRUE(driver.press_key("dialogdlg", SYSTEM::KEY_ESCAPE));  // nothing selected: still fine
  EXPECT_EQ(caption(dlg.hilite1), "");

  // Arrows without a selected control beep.
  ASSERT_TRUE(driver.press_key("dialogdlg", SYSTEM::KEY_LEFT));
  // The exact count also shows that the second Escape, with nothing selected, did not beep.
  EXPECT_EQ(beeps(), 1);

  rt::SETCAPTION(dlg.hilite1, "2");
  driver.queue(act::answer("OK"));
  EXPECT_EQ(send(SYSTEM::KEY_EVENT, SYSTEM::KEY_F3), 1);
  ASSERT_EQ(questions().size(), 1u);
  // The pixels follow from 6 x 13: 12 x 6 div 4 = 18, 8 x 13 div 8 = 13, 40 x 6 div 4 = 60 and 12
  // x 13 div 8 = 19, the half pixel being cut off.
  EXPECT_NE(questions()[0].find("\"label1:Label\" \"Size of 4 x 8 RC file units in pixels = {6,13}\\nSize of "
                                "Label in RC file units = {12,8,40,12}\\nSize of Label in pixels = "
                                "{18,13,60,19}\\n\" [OK]"),
            string::npos)
      << questions()[0];

  // An arrow key moves the selected control by one dialog unit, not by one pixel.
  EXPECT_EQ(send(SYSTEM::KEY_EVENT, SYSTEM::KEY_RIGHT), 0);
  EXPECT_EQ(position(2), "13 8 40 12");
  EXPECT_TRUE(DLGEDIT::DIALOGGETMODIFY());

  EXPECT_EQ(send(SYSTEM::KEY_EVENT, SYSTEM::KEY_DEL), 0);
  EXPECT_EQ(items(dlg.datalist).size(), 1u);
  EXPECT_EQ(caption(dlg.hilite1), "");

  // With the window selected the report is the window's own.
  rt::SETCAPTION(dlg.hilite1, "1");
  driver.queue(act::answer("OK"));
  send(SYSTEM::KEY_EVENT, SYSTEM::KEY_F3);
  EXPECT_NE(questions().back().find("\"Main:Dialog\""), string::npos) << questions().back();
  EXPECT_NE(questions().back().find("in RC file units = {0,0,200,120}"), string::npos) << questions().back();
}

TEST_F(DialogWindow, ARightClickEditsTheObjectUnderTheMouseADoubleClickShowsItsCode) {
  const string cls = ide.write("prog/Demo.cls",
                               "Quendrel class Demo\ncallback function Main(in e : integer)\n  case LOAD_EVENT =>\n"
                               "end function\nend class\n");
  ide.write("prog/Demo.rc", "// the script of the program\n");  // the code is looked for beside a script
  rt::LOAD(TEXTEDIT::sdiedit);
  // The point (13, 9) is one unit inside the label, whose corner is at (12, 8), so the click finds
  // the label and not the window behind it.
  const auto p = pixel(13, 9);
  Action fill = act::fill("propertiesdlg", "edit1", "label9");
  fill.element = 1;  // the NAME row
  driver.queue({fill, act::click("propertiesdlg", "pushbutton1")});
  send(SYSTEM::RCLICK_EVENT, at(p));
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items(dlg.datalist)[1], "NAME"), "label9");
  EXPECT_EQ(caption(dlg.hilite1), "0") << "a right click leaves the selection";
  EXPECT_TRUE(DLGEDIT::DIALOGGETMODIFY());

  // The window selected: its LOAD_EVENT branch.
  rt::SETCAPTION(dlg.hilite1, "1");
  send(SYSTEM::DBLCLICK_EVENT, 0);
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), cls);
  int32_t start = 0, length = 0;
  // The two lines before the branch have 20 and 39 characters with their newlines, so the
  // selection starts at 1 + 59 = 60, the beginning of the line and not the word case after its
  // indent.
  rt::GETSELECTION(TEXTEDIT::sdiedit, start, length);
  // Line 3, counted from 1 like the selection's start.
  EXPECT_EQ(start, 1 + static_cast<int32_t>(string("Quendrel class Demo\ncallback function Main(in e : integer)\n").size()));
}

TEST_F(DialogWindow, ResizingFollowsTheSizeButNeverMovesTheDialog) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  rt::GETPOSITION(DLGEDIT::dialogdlg, 0, x, y, w, h);
  // A pure move: the size stays the same, so neither the stored position nor the modified mark may
  // change, although the window is now elsewhere on the screen.
  rt::SETPOSITION(DLGEDIT::dialogdlg, 0, x + 40, y + 30, w, h);
  send(SYSTEM::RESIZE_EVENT, 0);
  EXPECT_EQ(position(1), "0 0 200 120");
  EXPECT_FALSE(DLGEDIT::DIALOGGETMODIFY());

  rt::SETPOSITION(DLGEDIT::dialogdlg, 0, x + 40, y + 30, w + 30, h + 26);  // 20 x 16 units more
  send(SYSTEM::RESIZE_EVENT, 0);
  EXPECT_EQ(position(1), "0 0 220 136");
  EXPECT_TRUE(DLGEDIT::DIALOGGETMODIFY());
}

TEST_F(DialogWindow, ClosingAsksToSaveAndAFailedSaveKeepsItOpen) {
  // Unchanged: no question, the toolbox goes.
  DLGEDIT::TOOLBOXOPEN("", "");
  // The handler's result decides: 0 lets the window close and 1 keeps it open.
  EXPECT_EQ(send(SYSTEM::CLOSE_EVENT, 0), 0);
  EXPECT_TRUE(questions().empty());
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::toolboxdlg));

  DLGEDIT::DIALOGSETMODIFY(true);
  // Answers name the button by its full label, ampersand included, as in the recorded
  // [&Yes|&No|&Cancel].
  driver.queue(act::answer("&Cancel"));
  EXPECT_EQ(send(SYSTEM::CLOSE_EVENT, 0), 1);
  EXPECT_NE(questions().back().find("\"Dialog Editor\" \"Dialog Main has been edited.\\nDo you want to save the "
                                    "changes?\\n\" [&Yes|&No|&Cancel]"),
            string::npos)
      << questions().back();

  // The script is made read-only so that the save chosen with Yes fails. The second answer is for
  // the box that follows the failure. This is an ASSERT because with a writable script the rest
  // would test nothing.
  ASSERT_EQ(::chmod(rc.c_str(), 0444), 0);
  driver.queue({act::answer("&Yes"), act::answer("OK")});
  EXPECT_EQ(send(SYSTEM::CLOSE_EVENT, 0), 1) << "the read-only script refused the save";
  ::chmod(rc.c_str(), 0644);

  // The refused save left the dialog modified, so closing asks again. With the script writable
  // once more the save goes through, and label1 can have come into the file only that way, since
  // SetUp created it empty.
  driver.queue(act::answer("&Yes"));
  EXPECT_EQ(send(SYSTEM::CLOSE_EVENT, 0), 0);
  EXPECT_NE(ide.read(rc).find("label1"), string::npos);
}

}  // namespace
}  // namespace dlgedit::testing
