// Selecting, moving and deleting objects of the edited dialog: the click test, keyboard moves,
// drawing-order moves and deletion, on the Dialog window's hidden lists.
#include "dialog_session.h"
#include "dialogs/proputil.h"

namespace dlgedit::testing {
namespace {

using DLGEDIT::dlg;

// Headless text metrics: 6 x 13 pixels, so a dialog unit is 1.5 pixels across and 1.625 down.
class Selecting : public DialogSession {
 protected:
  // Builds the property string of one object. POSITION is "x y width height" in dialog units, not
  // pixels, and the type is Label where a test does not care about it.
  string control(const string& name, const string& position, const string& type = "Label") {
    return props("NAME=" + name + ";TYPEOF=" + type + ";POSITION=" + position);
  }
  // Takes the number the editor uses, counted from 1 with the window itself as item 1, hence the -
  // 1 for the vector.
  string position(int32_t item) { return PROPUTIL::GETPROPVALUE(items(dlg.datalist)[item - 1], "POSITION"); }
  // Joins the names in list order, which is the drawing order. Each name is followed by a space,
  // the last one too, so the expected strings must end in a space.
  string names() {
    string out;
    for (const string& o : items(dlg.datalist)) out += PROPUTIL::GETPROPVALUE(o, "NAME") + " ";
    return out;
  }
  // Clicks at a pixel of the Dialog window, using the margins and mode it currently holds. The
  // result starts at 99, which no case expects, so a call that left it unset would be noticed.
  int32_t click(int32_t x, int32_t y) {
    int32_t index = 99;
    DLGEDIT::GETCLICKINDEX(x, y, DLGEDIT::dialogdlg, dlg.datalist, caption(dlg.marginstr), caption(dlg.modestr),
                           index);
    return index;
  }
};

TEST_F(Selecting, AClickSelectsTheTopmostControlTheMenuBarOrTheWindow) {
  // Client area at (14, 14 + caption 21 + menu bar 20) = (14, 55) of the Dialog window with
  // margins 10 and a 4-pixel border; the menu bar from y 39 to 58 in the window.
  open("x.rc", "Main",
       {props("NAME=Main;TYPEOF=Dialog;POSITION=0 0 200 120;BORDERSTYLE=2;CAPTION=Main;MENU=mainmenu"),
        control("under", "0 0 40 16"), control("over", "20 8 40 16")},
       {props("NAME=mainmenu;POSITION=0"), props("NAME=file;CAPTION=File;POSITION=1")});
  DLGDRAW::TRECT client, frame, caption_bar, menu_bar;
  DLGEDIT::CALCOFFSETS(DLGEDIT::dialogdlg, items(dlg.datalist)[0] + "\n", "10 10 10 10", "2", client, frame,
                       caption_bar, menu_bar);
  // The rectangles do not include the margin of 10, so it is added here: cx, cy is the window
  // pixel of the edited dialog's client origin, the base for the controls' places.
  const int32_t cx = 10 + client.x, cy = 10 + client.y;
  // Expected indexes are list items: 1 the window, 2 "under", 3 "over", and -1 the menu bar. In
  // pixels "over" starts at 20 * 1.5 = 30 and 8 * 1.625 = 13 and is 60 by 26, so its last column
  // is 89 and its last row 38. A click that hits nothing else selects the window, even far outside
  // it.
  struct Case {
    const char* what;
    int32_t x, y, index;
  } cases[] = {
      {"inside the first only", cx + 1, cy + 1, 2},
      {"the common area: the later control", cx + 35, cy + 14, 3},
      {"first pixel of the later control", cx + 30, cy + 13, 3},
      {"right edge pixel cx + cw misses", cx + 90, cy + 14, 1},
      {"bottom edge pixel cy + ch misses", cx + 35, cy + 13 + 26, 1},
      {"the menu bar", 10 + menu_bar.x + 5, 10 + menu_bar.y + 2, -1},
      {"the caption bar", 10 + caption_bar.x + 5, 10 + caption_bar.y + 2, 1},
      {"outside the frame", 2, 2, 1},
      {"far away", 5000, 5000, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(click(c.x, c.y), c.index) << c.what;

  // A control that overlaps the menu bar is hit before it.
  rt::ADDITEM(dlg.datalist, control("high", "0 -20 200 30"));
  // At -20 units the control begins about 32 pixels above the client area and is about 48 high, so
  // it covers the clicked spot of the menu bar. Item 4 instead of -1 shows that controls are
  // tested first.
  EXPECT_EQ(click(10 + menu_bar.x + 5, 10 + menu_bar.y + 2), 4);

  // Controls of other types than expected give 0.
  int32_t index = 99;
  DLGEDIT::GETCLICKINDEX(cx, cy, DLGEDIT::dialogdlg, dlg.hilite1, "10 10 10 10", "2", index);
  EXPECT_EQ(index, 0);
}

TEST_F(Selecting, ArrowMovesStayInsideTheWindow) {
  // The window is 100 by 50 units. "left" touches its left edge, and "right" ends exactly at its
  // corner: 80 + 20 = 100 and 39 + 11 = 50.
  open("x.rc", "Main",
       {props("NAME=Main;TYPEOF=Dialog;POSITION=0 0 100 50"), control("left", "0 10 20 10"),
        control("right", "80 39 20 11")});
  // The rows run in order on one opened dialog, so each expects the positions left by those before
  // it: the second takes "left" to x 1, and later rows keep that 1. A move stopped by an edge
  // beeps; a selection that names no movable control does nothing, silently.
  struct Case {
    const char* selection;
    int32_t dx, dy;
    bool changed;
    const char* left, *right;
    int beeps;
  } cases[] = {
      {"2", -1, 0, false, "0 10 20 10", "80 39 20 11", 1},  // at x 0: no move left
      {"2", 1, 0, true, "1 10 20 10", "80 39 20 11", 0},
      {"2", 0, -1, true, "1 9 20 10", "80 39 20 11", 0},
      {"3", 1, 0, false, "1 9 20 10", "80 39 20 11", 1},   // right edge at the window's width
      {"3", 0, 1, false, "1 9 20 10", "80 39 20 11", 1},   // bottom edge at its height
      {"3", -1, 0, true, "1 9 20 10", "79 39 20 11", 0},
      {"1", 1, 0, false, "1 9 20 10", "79 39 20 11", 0},   // the window is not moved
      {"", 1, 0, false, "1 9 20 10", "79 39 20 11", 0},
      {"x", 1, 0, false, "1 9 20 10", "79 39 20 11", 0},
      {"7", 1, 0, false, "1 9 20 10", "79 39 20 11", 0},   // beyond the last item
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(string(c.selection) + " " + std::to_string(c.dx) + "," + std::to_string(c.dy));
    rt::SETCAPTION(dlg.hilite1, c.selection);
    // The counter runs on through the rows, so only the difference belongs to this call.
    const int32_t before = DLGEDIT::beeps;
    // Starts as the opposite of the expected value, so a call that never sets it fails the check.
    bool changed = !c.changed;
    DLGEDIT::MOVECONTROLXY(dlg.datalist, dlg.hilite1, c.dx, c.dy, changed);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(position(2), c.left);
    EXPECT_EQ(position(3), c.right);
    EXPECT_EQ(DLGEDIT::beeps - before, c.beeps);
  }
  // Covers the selections "x" and "7" as well: neither may leave an error pending.
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Selecting, MovingInTheDrawingOrderAsks) {
  // Item 3 overlaps items 5 and 8; items 4, 6 and 7 lie elsewhere.
  const Lines objects = {props("NAME=Main;TYPEOF=Dialog;POSITION=0 0 200 120"),
                         control("c2", "100 100 10 10"),
                         control("sel", "10 10 20 20", "Pushbutton"),
                         control("c4", "100 0 10 10"),
                         control("c5", "29 29 10 10"),
                         control("c6", "150 0 10 10"),
                         control("c7", "30 10 10 10"),
                         control("c8", "0 0 11 11", "Edit")};
  // Direction 1 moves the control behind the last later item it overlaps, so "sel" goes from 3 to
  // 8, passing c6 and c7 too. Direction -1 puts it before the overlapped earlier item: c8 goes
  // from 8 to 3. The selection follows the moved control.
  struct Case {
    const char* answer;
    int32_t direction;
    const char* selection;
    bool changed;
    const char* order;
    const char* hilite;
  } cases[] = {
      {"Yes please", 1, "3", true, "Main c2 c4 c5 c6 c7 c8 sel ", "8"},
      {"No thanks", 1, "3", false, "Main c2 sel c4 c5 c6 c7 c8 ", "3"},
      {"", 1, "3", false, "Main c2 sel c4 c5 c6 c7 c8 ", "3"},
      {"Yes please", -1, "8", true, "Main c2 c8 sel c4 c5 c6 c7 ", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(string(c.answer) + " " + std::to_string(c.direction));
    // Opened anew for each row, as a confirmed move changes the list.
    open("x.rc", "Main", objects);
    rt::SETCAPTION(dlg.hilite1, c.selection);
    // With an empty answer nothing is queued; the question is still asked, and the order must stay
    // as after a refusal.
    if (*c.answer) driver.queue(kesh::act::answer(c.answer));
    bool changed = !c.changed;
    DLGEDIT::MOVECONTROLZ(dlg.datalist, dlg.hilite1, c.direction, changed);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(names(), c.order);
    EXPECT_EQ(caption(dlg.hilite1), c.hilite);
    ASSERT_EQ(questions().size(), 1u);
    close_dialog();
    // Emptied so that the count of one question holds for the next row as well.
    screen().questions.clear();
  }

  open("x.rc", "Main", objects);
  rt::SETCAPTION(dlg.hilite1, "3");
  driver.queue(kesh::act::answer("No thanks"));
  bool changed = true;
  DLGEDIT::MOVECONTROLZ(dlg.datalist, dlg.hilite1, 1, changed);
  ASSERT_EQ(questions().size(), 1u);
  // The message names only the overlapped controls, c5 and c8, as name:type. Line breaks appear in
  // the recorded question as a backslash and n, but tabs as they are, hence the mixed escapes.
  EXPECT_NE(questions()[0].find("msgbox \"Move Control?\" \"Pushbutton object sel is underneath the following "
                                "control(s):\\n\\n\tc5:Label\\n\tc8:Edit\\n\\nDo you want to move it on top of "
                                "these?\" [Yes please|No thanks]"),
            string::npos)
      << questions()[0];

  // Nothing overlapping in that direction, the window, the menu bar or nothing selected: a beep.
  for (const auto& [selection, direction] : {std::pair{"2", 1}, {"8", 1}, {"1", 1}, {"-1", 1}, {"", -1}}) {
    // No answer is queued in this loop: these calls must beep without asking.
    screen().questions.clear();
    rt::SETCAPTION(dlg.hilite1, selection);
    const int32_t before = DLGEDIT::beeps;
    DLGEDIT::MOVECONTROLZ(dlg.datalist, dlg.hilite1, direction, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(DLGEDIT::beeps - before, 1) << selection;
    EXPECT_EQ(questions().size(), 0u);
  }
}

TEST_F(Selecting, TwelveOverlapsListTenAndMore) {
  Lines objects = {props("NAME=Main;TYPEOF=Dialog;POSITION=0 0 200 120"), control("sel", "0 0 50 50")};
  // All twelve lie within the 50 by 50 units of "sel" and come after it in the list, so each one
  // is an overlap for direction 1.
  for (int i = 1; i <= 12; ++i) objects.push_back(control("o" + std::to_string(i), "10 10 5 5"));
  open("x.rc", "Main", objects);
  rt::SETCAPTION(dlg.hilite1, "2");
  driver.queue(kesh::act::answer("No thanks"));
  bool changed = true;
  DLGEDIT::MOVECONTROLZ(dlg.datalist, dlg.hilite1, 1, changed);
  ASSERT_EQ(questions().size(), 1u);
  string list;
  // Only o1 to o10 are listed, in drawing order; o11 and o12 are covered by the "more" line.
  for (int i = 1; i <= 10; ++i) list += "\to" + std::to_string(i) + ":Label\\n";
  EXPECT_NE(questions()[0].find(":\\n\\n" + list + "\t...(more)...\\n\\nDo you want"), string::npos)
      << questions()[0];
}

TEST_F(Selecting, DeletingAControlOrTheMenu) {
  const Lines objects = {props("NAME=Main;TYPEOF=Dialog;POSITION=0 0 200 120;MENU=mainmenu"),
                         control("a", "0 0 10 10"), control("b", "20 0 10 10")};
  const Lines menu = {props("NAME=mainmenu;POSITION=0"), props("NAME=file;CAPTION=File;POSITION=1")};
  // Index -1 deletes the whole menu, both of its items, and leaves the controls alone. Protection,
  // the window itself (1) and numbers without an object (0 and 9) refuse with one beep and change
  // nothing.
  struct Case {
    const char* protect;
    int32_t index;
    bool changed;
    const char* order;
    size_t menu_items;
    int beeps;
  } cases[] = {
      {"0", 2, true, "Main b ", 2, 0},  {"0", -1, true, "Main a b ", 0, 0}, {"1", 2, false, "Main a b ", 2, 1},
      {"0", 1, false, "Main a b ", 2, 1}, {"0", 0, false, "Main a b ", 2, 1}, {"0", 9, false, "Main a b ", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " protect " + c.protect);
    open("x.rc", "Main", objects, menu);
    rt::SETCAPTION(dlg.ctlprotectstr, c.protect);
    bool changed = !c.changed;
    DLGEDIT::DELETEOBJECT(dlg.datalist, dlg.menulist, c.index, dlg.ctlprotectstr, changed);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(names(), c.order);
    EXPECT_EQ(items(dlg.menulist).size(), c.menu_items);
    // Deleting the menu must also empty the window's MENU property, or the dialog would still name
    // a menu that is gone. Deleting a control leaves it.
    EXPECT_EQ(PROPUTIL::GETPROPVALUE(items(dlg.datalist)[0], "MENU"), c.index == -1 ? "" : "mainmenu");
    // Compared without a value taken beforehand, so this relies on the count starting afresh for
    // each row.
    EXPECT_EQ(beeps(), c.beeps);
    EXPECT_EQ(rt::pending(), 0);
    close_dialog();
  }
}

}  // namespace
}  // namespace dlgedit::testing
