// Adding objects to the edited dialog, the toolbox, opening a dialog of a resource script and
// going from an object to its event-handler code.
#include <algorithm>
#include <filesystem>

#include "dialog_session.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "dlgedit/dlgedit_editing.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/reference.h"
#include "runtime/text.h"

namespace dlgedit::testing {
namespace {

using DLGEDIT::dlg;

// Drives the dialog editor through its own routines and checks the state it keeps: the list of
// objects, the list of menu entries, the selection and the changed mark. Objects are texts of
// properties; the edited window is object 1 and its controls follow from 2, which is the numbering
// the tests and the selection share. Three fixtures build on each other: one opens a dialog from
// given properties, one reads it from a resource script, and one adds a class source to jump into.
// Message boxes are answered from a queue filled before the call that asks.
const string kDialog = "NAME=Main;TYPEOF=Dialog;POSITION=0 0 200 120;CAPTION=Main";

// Base of the later fixtures. Its helpers read the editor's shared state in DLGEDIT::dlg afresh on
// each call, so they show the effect of the latest operation.
class Editing : public DialogSession {
 protected:
  // Opens a dialog whose window has the given properties and the controls, in Demo.rc.
  void start(const string& window = kDialog, const Lines& controls = {}, const Lines& menu = {}) {
    // The script starts out empty, so names already in use can come only from the opened dialog
    // unless a test rewrites the file.
    rc = ide.write("prog/Demo.rc", "");
    // The window has to come first: object 1 is taken as the dialog itself.
    Lines objects{props(window)};
    for (const string& c : controls) objects.push_back(props(c));
    open(rc, "Main", objects, menu);
  }
  void add(const string& type, const string& qualifier = "") {
    // The point (-1, -1) leaves the place to ADDOBJECT; a real pixel point is passed in the
    // conversion test.
    DLGEDIT::ADDOBJECT(DLGEDIT::dialogdlg, type, qualifier, -1, -1);
  }
  // i counts from 1, as the selection does; at() throws for a number outside the list.
  string item(int32_t i, const string& key) { return PROPUTIL::GETPROPVALUE(items(dlg.datalist).at(i - 1), key); }
  // Counts the window too, so a dialog with one control gives 2.
  int32_t count() { return static_cast<int32_t>(items(dlg.datalist).size()); }
  // The text of the last box asked.
  string last_box() { return questions().empty() ? string() : questions().back(); }

  // A dialog left changed would ask to be saved when the session closes the Dialog window.
  void TearDown() override { DLGEDIT::DIALOGSETMODIFY(false); }

  // Path of the resource script; the derived fixtures set it in SetUp.
  string rc;
};

TEST_F(Editing, TheFirstPushButtonIsNamedSizedPlacedAndSelected) {
  start();
  add("pushbutton", "ctl");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(item(2, "NAME"), "Pushbutton1");
  EXPECT_EQ(item(2, "CAPTION"), "Pushbutton1");
  EXPECT_EQ(item(2, "TYPEOF"), "Pushbutton");
  EXPECT_EQ(item(2, "POSITION"), "0 0 55 15");
  // The selection is kept as text in a control's caption: the new button is object 2, after the
  // window.
  EXPECT_EQ(caption(dlg.hilite1), "2");
  EXPECT_TRUE(DLGEDIT::DIALOGGETMODIFY());
  // The asterisk in the title goes with the changed mark.
  EXPECT_EQ(title(), "Dialog Window - Main *");
  bool visible = false;
  rt::GETVISIBLE_WINDOW(DLGEDIT::dialogdlg, visible);
  EXPECT_TRUE(visible);
  // Another spelling of the type still continues the same numbering, so the case of the letters
  // does not count. The corner (0, 0) is taken by now, which moves the button on by 8 in both
  // directions.
  add("PushButton");
  EXPECT_EQ(item(3, "NAME"), "Pushbutton2");
  EXPECT_EQ(item(3, "POSITION"), "8 8 55 15");
}

TEST_F(Editing, AutomaticPlacesFollowTheDiagonalAndStopPastTheWidth) {
  start();
  // Three labels walk down the diagonal in steps of 8.
  for (int i = 0; i < 3; ++i) add("label");
  EXPECT_EQ(item(2, "POSITION"), "0 0 80 12");
  EXPECT_EQ(item(3, "POSITION"), "8 8 80 12");
  EXPECT_EQ(item(4, "POSITION"), "16 16 80 12");
  EXPECT_EQ(item(4, "NAME"), "Label3");

  // Width 20: (0, 0) and (8, 8) taken, the search stops at (16, 16) though 16 + 8 passes 20.
  close_dialog();
  start("NAME=Main;TYPEOF=Dialog;POSITION=0 0 20 100",
        {"NAME=a;TYPEOF=Label;POSITION=0 0 4 4", "NAME=b;TYPEOF=Label;POSITION=8 8 4 4"});
  add("shape");
  // Object 4, because the window and the two labels come before it.
  EXPECT_EQ(item(4, "POSITION"), "16 16 24 24");

  // Height 10: y starts again at 0 once y + 8 would pass it.
  close_dialog();
  // The search tries (0, 0), then (8, 8), as 8 still lies within 10; next 8 + 8 = 16 passes 10, so
  // y returns to 0 while x goes on to 16.
  start("NAME=Main;TYPEOF=Dialog;POSITION=0 0 200 10",
        {"NAME=a;TYPEOF=Label;POSITION=0 0 4 4", "NAME=b;TYPEOF=Label;POSITION=8 8 4 4"});
  add("shape");
  EXPECT_EQ(item(4, "POSITION"), "16 0 24 24");
}

TEST_F(Editing, SizesAndOrientationByTypeAndQualifier) {
  // The qualifier picks the orientation. "h" and "Vert" show that a beginning of the word is
  // enough, in either case. An empty one gives the horizontal size yet keeps the default
  // ALIGNMENT, and "ctl" leaves a scroll bar upright.
  struct Case {
    const char* type;
    const char* qualifier;
    const char* size;
    const char* alignment;  // nullptr: the default's
  } cases[] = {
      {"scrollbar", "HORIZONTAL", "80 12", "4"},
      {"scrollbar", "h", "80 12", "4"},
      {"scrollbar", "", "80 12", nullptr},
      {"scrollbar", "ctl", "12 64", nullptr},
      {"scrollbar", "Vert", "12 64", "5"},
      {"progressbar", "horizontally", "12 64", nullptr},  // longer than the word: neither
      {"edit", "", "80 12", nullptr},
      {"checkbox", "ctl", "80 12", nullptr},
      {"radiobutton", "ctl", "80 12", nullptr},
      {"bitmapbutton", "ctl", "16 16", nullptr},
      {"groupbox", "ctl", "80 64", nullptr},
      {"combobox", "ctl", "80 64", nullptr},
      {"listbox", "ctl", "80 64", nullptr},
      {"iconlist", "ctl", "80 64", nullptr},
      {"image", "ctl", "80 64", nullptr},
      {"icon", "ctl", "21 20", nullptr},  // 32 x 32 pixels at 6 x 13: (128 + 3) div 6, (256 + 7) div 13
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(string(c.type) + " " + c.qualifier);
    start();
    // The expected default comes from PROPEDIT's own table, so a changed default does not break
    // the test.
    const string defaults = PROPEDIT::GETOBJECTDEFAULTS(c.type);
    add(c.type, c.qualifier);
    ASSERT_EQ(count(), 2);
    const string position = item(2, "POSITION");
    // Skips two blanks to reach the size: in "0 0 80 12" the second blank is at index 3, so the
    // text from index 4 is "80 12".
    EXPECT_EQ(position.substr(position.find(' ', position.find(' ') + 1) + 1), c.size);
    EXPECT_EQ(item(2, "ALIGNMENT"), c.alignment ? string(c.alignment) : PROPUTIL::GETPROPVALUE(defaults, "ALIGNMENT"));
    // An icon list keeps its default caption instead of receiving its numbered name, as the push
    // button above does.
    if (string(c.type) == "iconlist") {
      EXPECT_EQ(item(2, "CAPTION"), PROPUTIL::GETPROPVALUE(defaults, "CAPTION"));
    }
    close_dialog();
  }
}

TEST_F(Editing, AGivenPixelPointIsConvertedFromTheClientArea) {
  start();
  int32_t ox = 0, oy = 0;
  // Yields the pixel offset of the dialog's client area within the Dialog window, which has to be
  // added to a point meant to lie inside the dialog.
  DLGEDIT::CALCOFFSETS(DLGEDIT::dialogdlg, items(dlg.datalist)[0] + "\n", "10 10 10 10", "2", ox, oy);
  // 30 / 1.5 = 20 and 26 / 1.625 = 16, the place expected below.
  DLGEDIT::ADDOBJECT(DLGEDIT::dialogdlg, "label", "", ox + 30, oy + 26);  // 1.5 and 1.625 pixels a unit
  EXPECT_EQ(item(2, "POSITION"), "20 16 80 12");
}

TEST_F(Editing, RefusalsShowTheirMessagesAndStillRepaint) {
  start("NAME=Main;TYPEOF=Editwindow;POSITION=0 0 200 120");
  // The answer is queued first, because ADDOBJECT does not return until its box is answered.
  driver.queue(kesh::act::answer("OK"));
  add("label");
  EXPECT_EQ(count(), 1);
  // Boxes are recorded with line breaks spelled as a backslash and an n, hence the doubled
  // backslashes in the expected texts.
  EXPECT_NE(last_box().find("Cannot add a control object, controls can only be added to Dialogs.\\n"
                            "The type of the current window is Editwindow."),
            string::npos)
      << last_box();
  EXPECT_FALSE(DLGEDIT::DIALOGGETMODIFY());
  close_dialog();

  // 254 controls take a 255th; 255 take no more.
  Lines controls;
  for (int i = 1; i <= 254; ++i) controls.push_back("NAME=c" + std::to_string(i) + ";TYPEOF=Label;POSITION=0 0 4 4");
  start(kDialog, controls);
  add("label");
  // 255 controls and the window itself.
  EXPECT_EQ(count(), 256);
  EXPECT_EQ(caption(dlg.hilite1), "256");
  // The box from the first half of the test is still on record, so the new one is counted from
  // here.
  const std::size_t asked = questions().size();
  driver.queue(kesh::act::answer("OK"));
  add("label");
  EXPECT_EQ(count(), 256);
  ASSERT_EQ(questions().size(), asked + 1);
  EXPECT_NE(last_box().find("Cannot add a control object, this dialog has too many control objects.\\n"
                            "The maximum number allowed is 255.\\n"),
            string::npos)
      << last_box();
}

TEST_F(Editing, ANewMenuTakesTheNextFreeMenuNameOfTheScriptAndOnlyOne) {
  start();
  // Written after the dialog was opened: the opened dialog has no menu, so Menu1 and Menu2 can be
  // known as taken only by reading the script when the menu is added.
  ide.write("prog/Demo.rc",
            "Menu1 MENU\nBEGIN\n    NAME=Menu1\n    POSITION=0\nEND\n\nMenu2 MENU\nBEGIN\n    NAME=Menu2\n"
            "    POSITION=0\nEND\n\n");
  add("menuitem", "ctl");
  ASSERT_EQ(items(dlg.menulist).size(), 1u);
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items(dlg.menulist)[0], "NAME"), "Menu3");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items(dlg.menulist)[0], "POSITION"), "0");
  // The window refers to its menu by name, so adding the menu has to set this property too.
  EXPECT_EQ(item(1, "MENU"), "Menu3");
  // -1 selects the menu bar; objects of the dialog have positive numbers.
  EXPECT_EQ(caption(dlg.hilite1), "-1");
  EXPECT_TRUE(DLGEDIT::DIALOGGETMODIFY());

  driver.queue(kesh::act::answer("OK"));
  add("menuitem", "ctl");
  // The refused second menu leaves the list as it was.
  EXPECT_EQ(items(dlg.menulist).size(), 1u);
  EXPECT_NE(last_box().find("Cannot add a menu, this window already has a menu."), string::npos) << last_box();
}

TEST_F(Editing, NothingHappensWithoutDefaultsAValidFileOrTheDialogWindow) {
  start();
  // A type without default properties adds nothing and leaves the selection at 0.
  add("nosuchtype");
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(caption(dlg.hilite1), "0");
  // A name with a wildcard is not a usable file, so the same label that would otherwise be added
  // is dropped without a message.
  rt::SETCAPTION(dlg.rcfile, "prog/*.rc");
  add("label");
  EXPECT_EQ(count(), 1);
  EXPECT_FALSE(DLGEDIT::DIALOGGETMODIFY());
  EXPECT_TRUE(questions().empty());
  close_dialog();
  add("label");  // the Dialog window is not loaded
  EXPECT_EQ(rt::pending(), 0);
}

// ---- The toolbox ------------------------------------------------------------------------------

TEST_F(Editing, TheToolboxLoadsOnceAndSitsAThirdDownTheScreen) {
  DLGEDIT::TOOLBOXOPEN("a.hlp", "first");
  kesh::Window* box = driver.window("toolboxdlg");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->topmost);
  int32_t x = 0, y = 0, w = 0, h = 0;
  // Moved away from x 20, where the load event would put it, so that a second load would show.
  rt::SETPOSITION(DLGEDIT::toolboxdlg, 1, 300, 40, 150, 300);
  // Opening the toolbox again replaces its help file and help key and leaves the window where it
  // is.
  DLGEDIT::TOOLBOXOPEN("b.hlp", "second");
  rt::GETPOSITION(DLGEDIT::toolboxdlg, 1, x, y, w, h);
  EXPECT_EQ(x, 300) << "not loaded again";
  EXPECT_EQ(caption(DLGEDIT::toolbox.helpfile), "b.hlp");
  EXPECT_EQ(caption(DLGEDIT::toolbox.helpkey), "second");

  // The load event's placement: (768 - 300) / 3 = 156 down, 20 across.
  ASSERT_EQ(rt::GETPAGEHEIGHT(SYSTEM::Sysscreen), 768);
  // The event is sent by hand. The height of 300 set above is the one that enters the calculation
  // and is kept.
  DLGEDIT::TOOLBOXDLG(SYSTEM::LOAD_EVENT, 0, 0);
  rt::GETPOSITION(DLGEDIT::toolboxdlg, 1, x, y, w, h);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 156);
  EXPECT_EQ(h, 300);

  bool visible = false;
  DLGEDIT::TOOLBOXGETVISIBLE(visible);
  EXPECT_TRUE(visible);
  string type, qualifier;
  DLGEDIT::TOOLBOXGETSELECTION(type, qualifier);
  // With no tool clicked, the selection is the pointer, "pointer_tool" split into its two parts.
  EXPECT_EQ(type, "pointer");
  EXPECT_EQ(qualifier, "tool");
  DLGEDIT::TOOLBOXCLOSE();
  DLGEDIT::TOOLBOXGETVISIBLE(visible);
  EXPECT_FALSE(visible);
  DLGEDIT::TOOLBOXGETSELECTION(type, qualifier);
  // Joined, the two are empty only if both are: a closed toolbox has no selection.
  EXPECT_EQ(type + qualifier, "");
}

TEST_F(Editing, ToolNamesSplitAtTheFirstUnderscore) {
  struct Case {
    // Without an underscore the whole name is the type, and further underscores stay in the
    // qualifier.
    const char* name, *type, *qualifier;
  } cases[] = {{"scrollbar_vertical", "scrollbar", "vertical"},
               {"menuitem_ctl", "menuitem", "ctl"},
               {"a_b_c", "a", "b_c"},
               {"label", "label", ""}};
  for (const Case& c : cases) {
    string type, qualifier;
    DLGEDIT::split_tool_name(c.name, type, qualifier);
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(qualifier, c.qualifier) << c.name;
  }
}

TEST_F(Editing, ToolsAddObjectsAndTheEditingKeysOnlyBeep) {
  start();
  DLGEDIT::TOOLBOXOPEN("", "");
  // The control's name carries the request: the part before the underscore is the type, the rest
  // the qualifier, so this adds an upright scroll bar of 12 by 64.
  ASSERT_TRUE(driver.click("toolboxdlg", "scrollbar_vertical"));
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(item(2, "NAME"), "Scrollbar1");
  EXPECT_EQ(item(2, "POSITION"), "0 0 12 64");
  ASSERT_TRUE(driver.click("toolboxdlg", "menuitem_ctl"));
  // The script is empty here, so the numbering starts at 1. Adding the menu also selects the menu
  // bar, on which the up tool below depends.
  EXPECT_EQ(item(1, "MENU"), "Menu1");

  // A copy, so that later comparisons show whether a key or tool has altered an object.
  const Lines before = items(dlg.datalist);
  for (int32_t key : {SYSTEM::KEY_DEL, SYSTEM::KEY_UP, SYSTEM::KEY_LEFT, SYSTEM::KEY_F2, SYSTEM::KEY_ENTER}) {
    const int32_t beeps_before = beeps();
    // Returning 1 marks the key as dealt with, so the toolbox swallows the editing keys with a
    // beep; a plain letter returns 0.
    EXPECT_EQ(DLGEDIT::TOOLBOXDLG(SYSTEM::KEY_EVENT, 0, key), 1) << key;
    EXPECT_EQ(beeps(), beeps_before + 1) << key;
  }
  EXPECT_EQ(DLGEDIT::TOOLBOXDLG(SYSTEM::KEY_EVENT, 0, 'A'), 0);
  EXPECT_EQ(items(dlg.datalist), before);

  // The up tool with the menu bar selected: a beep and nothing moves.
  const int32_t beeps_before = beeps();
  ASSERT_TRUE(driver.click("toolboxdlg", "up_tool"));
  EXPECT_EQ(beeps(), beeps_before + 1);
  EXPECT_EQ(items(dlg.datalist), before);

  // Escape closes the toolbox.
  DLGEDIT::TOOLBOXDLG(SYSTEM::KEY_EVENT, 0, SYSTEM::KEY_ESCAPE);
  // Escape is the one key here that has an effect beyond the beep.
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::toolboxdlg));
}

TEST_F(Editing, TheDownToolMovesTheSelectedControlUnderTheOnesItOverlaps) {
  start(kDialog, {"NAME=low;TYPEOF=Label;POSITION=0 0 40 12", "NAME=high;TYPEOF=Label;POSITION=10 4 40 12"});
  DLGEDIT::TOOLBOXOPEN("", "");
  // Object 3 is "high", whose area from (10, 4) overlaps "low", which reaches to (40, 12).
  rt::SETCAPTION(dlg.hilite1, "3");
  // Moving a control under another asks for confirmation first.
  driver.queue(kesh::act::answer("Yes please"));
  ASSERT_TRUE(driver.click("toolboxdlg", "down_tool"));
  // Later objects lie on top, so moving down means an earlier place in the list; the selection has
  // to follow from 3 to 2.
  EXPECT_EQ(item(2, "NAME"), "high");
  EXPECT_EQ(caption(dlg.hilite1), "2");
  EXPECT_TRUE(DLGEDIT::DIALOGGETMODIFY());
}

// ---- Opening a dialog ---------------------------------------------------------------------------

const string kScript =
    "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n    CAPTION=\"Main\"\n"
    "    MENU=mainmenu\n    CONTROL\n    BEGIN\n        NAME=ok\n        TYPEOF=Pushbutton\n"
    "        POSITION=5 5 50 14\n        CAPTION=\"OK\"\n    END\n    CONTROL\n    BEGIN\n        NAME=text1\n"
    "        TYPEOF=Label\n        POSITION=5 25 50 10\n        CAPTION=\"Name\"\n    END\nEND\n\n"
    "mainmenu MENU\nBEGIN\n    NAME=mainmenu\n    POSITION=0\n    MENUITEM\n    BEGIN\n        NAME=file\n"
    "        CAPTION=\"&File\"\n        POSITION=1\n    END\nEND\n\n"
    "Other DIALOG\nBEGIN\n    NAME=Other\n    TYPEOF=Dialog\n    POSITION=0 0 100 60\n    CAPTION=\"Other\"\nEND\n\n"
    "Broken DIALOG\nBEGIN\n    NAME=Broken\n    TYPEOF=Dialog\n    POSITION=0 0 100 60\n    MENU=nomenu\nEND\n\n";

// Opens dialogs from the script above instead of from given properties, so loading and parsing are
// covered as well. "Broken" names a menu that the script does not contain, which provokes the
// failed menu load.
class Opening : public Editing {
 protected:
  // Passes the title, the help names, the grid, the flags, the file and the dialog's name; the
  // first test reads most of these back from the window's controls.
  void open_dialog(const string& name, int32_t flags = 0) {
    DLGEDIT::DIALOGOPEN("Dialog Window - " + name, "ide.hlp", "Dialog Editor", "View_Visual Object Toolbox",
                        "Design Time Properties", "Menu Editor", "8 8", flags, rc, name);
  }
  void SetUp() override { rc = ide.write("prog/Demo.rc", kScript); }
};

TEST_F(Opening, TheDialogAndItsMenuFillTheDialogWindow) {
  open_dialog("Main");
  ASSERT_TRUE(SYSTEM::ISLOADED(DLGEDIT::dialogdlg));
  EXPECT_EQ(title(), "Dialog Window - Main");
  ASSERT_EQ(count(), 3);
  EXPECT_EQ(item(1, "NAME"), "Main");
  EXPECT_EQ(item(3, "NAME"), "text1");
  // The menu itself is entry 1 and its single item entry 2.
  ASSERT_EQ(items(dlg.menulist).size(), 2u);
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(items(dlg.menulist)[1], "NAME"), "file");
  // Holds references to the controls, so the captions are read when the loop runs and not when the
  // table is built.
  struct Case {
    const rt::Value& control;
    const char* text;
  } cases[] = {{dlg.marginstr, "10 10 10 10"}, {dlg.modestr, "2"},         {dlg.linkstr, "1"},
               {dlg.ctlprotectstr, "0"},       {dlg.dlgname, "Main"},      {dlg.gridstr, "8 8"},
               {dlg.helpkey, "Dialog Editor"}, {dlg.prophelpkey, "Design Time Properties"},
               {dlg.menuhelpkey, "Menu Editor"}, {dlg.hilite1, "0"}};
  for (const Case& c : cases) EXPECT_EQ(caption(c.control), c.text) << rt::GETNAME(c.control);
  EXPECT_EQ(caption(dlg.rcfile), rc);
  EXPECT_FALSE(DLGEDIT::DIALOGGETMODIFY());
  bool visible = false;
  DLGEDIT::TOOLBOXGETVISIBLE(visible);
  EXPECT_TRUE(visible);
  EXPECT_EQ(caption(DLGEDIT::toolbox.helpkey), "View_Visual Object Toolbox");
  int32_t x = 0, y = 0, w = 0, h = 0;
  // The least Dialog window: a 32 x 32 client area a control can be dragged to, inside the
  // drawing's borders, caption bar and menu bar (nothing smaller is ever stored).
  rt::GETMINPOSITION(DLGEDIT::dialogdlg, 0, x, y, w, h);
  // 32 + 8 across and 32 + 47 down, the extra being the borders and the two bars.
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 79);

  // Protected and changed from the start.
  open_dialog("Other", DLGEDIT::DLGOPEN_PROTECT + DLGEDIT::DLGOPEN_CHANGED);
  EXPECT_EQ(caption(dlg.ctlprotectstr), "1");
  EXPECT_TRUE(DLGEDIT::DIALOGGETMODIFY());
  // The second dialog replaces the first altogether: one object, and none of the menu entries of
  // "Main".
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(items(dlg.menulist).empty());
}

TEST_F(Opening, ASecondDialogStartsWithNothingSelected) {
  open_dialog("Main");
  // Object 3 exists in "Main" but not in "Other", which has just its window.
  rt::SETCAPTION(dlg.hilite1, "3");
  open_dialog("Other");
  EXPECT_EQ(caption(dlg.hilite1), "0");
  // Delete then has nothing to delete rather than another dialog's third object.
  bool changed = true;
  // changed is preset to true, so false shows that DELETEOBJECT has reported on it.
  DLGEDIT::DELETEOBJECT(dlg.datalist, dlg.menulist, DLGEDIT::selection(), dlg.ctlprotectstr, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(count(), 1);
}

TEST_F(Opening, CancellingTheSaveQuestionKeepsTheChangedDialog) {
  open_dialog("Main");
  DLGEDIT::DIALOGSETMODIFY(true);
  // Cancel has to stop the opening before anything of "Main" is replaced: name, objects and
  // changed mark are checked below.
  driver.queue(kesh::act::answer("&Cancel"));
  open_dialog("Other");
  ASSERT_EQ(questions().size(), 1u);
  EXPECT_NE(questions()[0].find("Save Changes?"), string::npos) << questions()[0];
  EXPECT_EQ(caption(dlg.dlgname), "Main");
  EXPECT_TRUE(DLGEDIT::DIALOGGETMODIFY());
  EXPECT_EQ(count(), 3);
}

TEST_F(Opening, AnUnreadableDialogOrMenuOpensNothingUnlessContinued) {
  driver.queue(kesh::act::answer("OK"));
  open_dialog("Missing");
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::dialogdlg));
  ASSERT_EQ(questions().size(), 1u);
  EXPECT_NE(questions()[0].find("Can't load properties for 'Missing' from file '" + rc + "'.\\n"), string::npos)
      << questions()[0];

  // The order matters: "&Yes" comes last and leaves "Broken" open for the saves that follow. The
  // ampersand belongs to the button's caption.
  for (const char* answer : {"&No", "&Yes"}) {
    SCOPED_TRACE(answer);
    // Emptied on each pass, so that the size and the first entry refer to this opening alone.
    screen().questions.clear();
    const int32_t beeps_before = DLGEDIT::beeps;
    driver.queue(kesh::act::answer(answer));
    open_dialog("Broken");
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_NE(questions()[0].find("\"Error\" \"An error occurred while loading the menu of 'Broken' from file '" +
                                  rc + "'.\\n"),
              string::npos)
        << questions()[0];
    EXPECT_NE(questions()[0].find("\\n\\nDo you want to continue loading 'Broken'?\" [&Yes|&No]"), string::npos)
        << questions()[0];
    EXPECT_EQ(DLGEDIT::beeps, beeps_before + 1);
    // The dialog opens only when the user chose to go on without the menu.
    EXPECT_EQ(SYSTEM::ISLOADED(DLGEDIT::dialogdlg), string(answer) == "&Yes");
  }
  EXPECT_TRUE(items(dlg.menulist).empty());

  // The menu that could not be read at open is no change of another program: a save without
  // unsaved changes, then ones with, write the dialog and ask nothing.
  for (const bool edited : {false, true, true}) {
    // The repeated edited pass shows that the file written by the save before it is not taken for
    // a change from outside either.
    SCOPED_TRACE(edited ? "edited" : "unedited");
    screen().questions.clear();
    DLGEDIT::DIALOGSETMODIFY(edited);
    DLGEDIT::DIALOGSAVE();
    EXPECT_TRUE(questions().empty()) << questions()[0];
    EXPECT_FALSE(DLGEDIT::DIALOGGETMODIFY());
    EXPECT_TRUE(SYSTEM::ISLOADED(DLGEDIT::dialogdlg));
  }
}

TEST_F(Opening, APositionThatDoesNotComeBackFromPixelsIsAnAssertion) {
  // At font size 2 (2 x 3) a dialog unit is less than a pixel: x 2 is 1 pixel, which is
  // (4 + 3) div 2 = 3 units; y 2 is no pixel, which is 7 div 3 = 2 units again.
  rc = ide.write("prog/Demo.rc",
                 "Tiny DIALOG\nBEGIN\n    NAME=Tiny\n    TYPEOF=Dialog\n    POSITION=2 2 100 60\nEND\n\n");
  // The window is loaded ahead of DIALOGOPEN, because the font size has to be in force when the
  // position is converted.
  rt::LOAD(DLGEDIT::dialogdlg);
  rt::SETFONTSIZE(DLGEDIT::dialogdlg, 2);
  open_dialog("Tiny");
  EXPECT_EQ(rt::pending(), rt::ERR_ASSERT);
  // The size drifts the same way: 100 is 50 pixels, and (200 + 3) div 2 = 101; 60 is 22 pixels,
  // and (176 + 7) div 3 = 61.
  EXPECT_EQ(rt::assertion_text(),
            "Position of Tiny is not invertible.\nStart position={2,2,100,60}\nRecalculated position={3,2,101,61}");
  // Clears the expected error, so that it does not stay pending for whatever runs next.
  rt::clear();
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::dialogdlg));
}

// ---- Event-handler code ---------------------------------------------------------------------------

const string kSource =
    "Quendrel class Demo\n"                          // 1
    "callback function SubMain(in e : integer)\n"    // 2  ends in Main, but is not Main
    "  case COMMAND_EVENT =>\n"                      // 3
    "end function\n"                                 // 4
    "callback function Main(in e : integer,\n"       // 5
    "                       in id : integer)\n"      // 6
    "  case LOAD_EVENT =>\n"                         // 7
    "  case COMMAND_EVENT =>\n"                      // 8
    "end function\n"                                 // 9
    "end class\n";                                   // 10

// Adds a class source beside the resource script, under the same base name, which is where the
// jump looks for the callback. The line numbers noted in the source are the ones the tests expect.
class Code : public Editing {
 protected:
  void SetUp() override {
    rc = ide.write("prog/Demo.rc", kScript);
    cls = ide.write("prog/Demo.cls", kSource);
    rt::LOAD(TEXTEDIT::sdiedit);  // the environment's Code window is loaded from its start
  }
  // The line the Code window selects after the jump; 0 when it did not open.
  int32_t jump(const string& type, const string& window = "Main") {
    DLGEDIT::SHOWCODEFILE(rc, window, "ok", type);
    // A Code window showing another file, or none, means that the jump did not happen.
    if (TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit) != cls) return 0;
    int32_t start = 0, length = 0;
    rt::GETSELECTION(TEXTEDIT::sdiedit, start, length);
    const string text = rt::GETTEXT_WINDOW(TEXTEDIT::sdiedit);
    // The selection's start counts from 1.
    return 1 + static_cast<int32_t>(std::count(text.begin(), text.begin() + (start - 1), '\n'));
  }
  string cls;
};

TEST_F(Code, AnObjectJumpsToItsEventBranchElseToTheCallback) {
  struct Case {
    const char* type;
    int32_t line;
  } cases[] = {
      {"Pushbutton", 8}, {"Menuitem", 8}, {"Dialog", 7}, {"Editwindow", 7},
      {"Edit", 5},  // no CHANGE_EVENT branch
      {"Label", 5},      {"", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jump(c.type), c.line) << c.type;
    EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), cls);
  }
  EXPECT_TRUE(questions().empty());
}

TEST_F(Code, UnsavedCodeWindowTextIsSearched) {
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, cls, false, 1);
  rt::SETTEXT_WINDOW(TEXTEDIT::sdiedit, "Quendrel class Demo\n\n\n" + kSource.substr(kSource.find('\n') + 1));
  EXPECT_EQ(jump("Pushbutton"), 10);
}

TEST_F(Code, WithoutACallbackTheMessageSaysWhere) {
  // SubMain alone must not pass for Main, although its name ends in it.
  ide.write("prog/Demo.cls", "Quendrel class Demo\ncallback function SubMain(in e : integer)\nend function\n");
  driver.queue(kesh::act::answer("OK"));
  const int32_t beeps_before = DLGEDIT::beeps;
  EXPECT_EQ(jump("Pushbutton"), 0);
  ASSERT_EQ(questions().size(), 1u);
  EXPECT_NE(questions()[0].find("It is not possible to view code for the window object 'Main'.\\nThe code should "
                                "be in the following file:\\n\\n\t" + cls +
                                "\\n\\nbut the file does not contain an event handler for the object.\\n"
                                "The event handler should be declared 'callback function Main()'."),
            string::npos)
      << questions()[0];
  EXPECT_EQ(DLGEDIT::beeps, beeps_before + 1);

  // With the source gone, the same jump gives the other reason, that the file does not exist.
  std::filesystem::remove(cls);
  driver.queue(kesh::act::answer("OK"));
  jump("Pushbutton");
  ASSERT_EQ(questions().size(), 2u);
  EXPECT_NE(questions()[1].find("\t" + cls + "\\n\\nbut the file does not exist."), string::npos) << questions()[1];

  // An empty resource file or a window without a name: nothing at all.
  jump("Pushbutton", "");
  // Both silent cases are tried while the source is missing, where an ordinary jump would have
  // asked; the count of boxes therefore stays at 2.
  ide.write("prog/Demo.rc", "");
  jump("Pushbutton");
  EXPECT_EQ(questions().size(), 2u);
}

}  // namespace
}  // namespace dlgedit::testing
